# Assembles, seals and checks the application bundle; run by the build as
#   cmake -DBUNDLE=... -DINFO_PLIST=... -DDAEMON_PLIST=... -DDAEMON_PLIST_NAME=...
#         -DAPP=... -DCLI=... -DHELPER=... -DSEAL_TOOL=... -DIDENTIFIER=...
#         -DTOOL_IDENTIFIER=... -DTEAM_KEY=... -DTEAM_CERT=... -DANCHOR_PUB=... -P assemble.cmake
# APP, CLI and HELPER are the programs' files, empty for those a bundle leaves out.
# The bundle is made beside its final place and moved there once checked, so
# no half-made bundle is ever left at BUNDLE.

cmake_minimum_required(VERSION 3.25)

set(work "${BUNDLE}.assembling")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/Contents/MacOS" "${work}/Contents/Library/LaunchDaemons")

set(plain OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(runnable OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY_FILE "${INFO_PLIST}" "${work}/Contents/Info.plist")
file(CHMOD "${work}/Contents/Info.plist" PERMISSIONS ${plain})
file(COPY_FILE "${DAEMON_PLIST}" "${work}/Contents/Library/LaunchDaemons/${DAEMON_PLIST_NAME}")
file(CHMOD "${work}/Contents/Library/LaunchDaemons/${DAEMON_PLIST_NAME}" PERMISSIONS ${plain})

set(clients)
foreach(program IN ITEMS "APP|Tarnwick|${IDENTIFIER}" "CLI|tarnwick-cli|${TOOL_IDENTIFIER}" "HELPER|TarnwickHelper|")
  string(REPLACE "|" ";" parts "${program}")
  list(GET parts 0 variable)
  list(GET parts 1 name)
  list(LENGTH parts count)
  if(NOT ${variable})
    continue()
  endif()
  file(COPY_FILE "${${variable}}" "${work}/Contents/MacOS/${name}")
  # A shipped program carries no debug information; the build folder keeps
  # the full copy. It also keeps the seal's digest of each caller cheap.
  if(STRIP)
    execute_process(COMMAND "${STRIP}" --strip-debug "${work}/Contents/MacOS/${name}" RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR "${name} could not be stripped")
    endif()
  endif()
  file(CHMOD "${work}/Contents/MacOS/${name}" PERMISSIONS ${runnable})
  if(count EQUAL 3)
    list(GET parts 2 client_identifier)
    if(client_identifier)
      list(APPEND clients "${client_identifier}=Contents/MacOS/${name}")
    endif()
  endif()
endforeach()

execute_process(COMMAND "${SEAL_TOOL}" seal "${work}" "${IDENTIFIER}" "${TEAM_KEY}" "${TEAM_CERT}" ${clients}
                RESULT_VARIABLE sealed)
if(NOT sealed EQUAL 0)
  message(FATAL_ERROR "The bundle could not be sealed")
endif()
execute_process(COMMAND "${SEAL_TOOL}" check "${work}" "${ANCHOR_PUB}" RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "The sealed bundle does not check")
endif()

file(REMOVE_RECURSE "${BUNDLE}")
file(RENAME "${work}" "${BUNDLE}")
