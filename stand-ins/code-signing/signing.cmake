# The keys the build signs with, and the anchor's public key that the
# programs carry. Only public keys go into programs.
#
# A release build names all three files; a local build names none and gets a
# development anchor and team key, made once in the build folder.

set(TARNWICK_ANCHOR_PUBLIC_KEY "" CACHE FILEPATH
    "PEM public key of the signing anchor the programs trust (empty: a development anchor made in the build folder)")
set(TARNWICK_TEAM_PRIVATE_KEY "" CACHE FILEPATH "PEM private key of the team that seals the bundle")
set(TARNWICK_TEAM_CERTIFICATE "" CACHE FILEPATH "The anchor's certificate of the team key")
# The team that development keys are made for is the product's own, as the
# identity header names it.
file(STRINGS ${PROJECT_SOURCE_DIR}/hosts-identity-macos/include/hosts_identity_macos/identity.hpp team_line
     REGEX "team_identifier = \"[A-Za-z0-9]+\"")
# The line's own semicolon would make it a list, so the match stops at the quote.
string(REGEX MATCH "team_identifier = \"([A-Za-z0-9]+)\"" team_match "${team_line}")
set(TARNWICK_TEAM_IDENTIFIER "${CMAKE_MATCH_1}")
if(NOT TARNWICK_TEAM_IDENTIFIER)
  message(FATAL_ERROR "The team identifier cannot be read from the identity header")
endif()

set(signing_dir ${CMAKE_BINARY_DIR}/signing)
set(anchor_inc ${signing_dir}/generated/built_in_anchor.inc)

if(TARNWICK_ANCHOR_PUBLIC_KEY OR TARNWICK_TEAM_PRIVATE_KEY OR TARNWICK_TEAM_CERTIFICATE)
  if(NOT (TARNWICK_ANCHOR_PUBLIC_KEY AND TARNWICK_TEAM_PRIVATE_KEY AND TARNWICK_TEAM_CERTIFICATE))
    message(FATAL_ERROR "Name all of TARNWICK_ANCHOR_PUBLIC_KEY, TARNWICK_TEAM_PRIVATE_KEY and "
                        "TARNWICK_TEAM_CERTIFICATE, or none for development keys")
  endif()
  set(anchor_pub ${TARNWICK_ANCHOR_PUBLIC_KEY})
  set(team_key ${TARNWICK_TEAM_PRIVATE_KEY})
  set(team_cert ${TARNWICK_TEAM_CERTIFICATE})
  set(key_outputs)
else()
  set(keys_dir ${signing_dir}/development)
  set(anchor_pub ${keys_dir}/anchor.pub)
  set(team_key ${keys_dir}/team.key)
  set(team_cert ${keys_dir}/team.cert)
  set(key_outputs ${keys_dir}/anchor.key ${anchor_pub} ${team_key} ${team_cert})
  # No DEPENDS: the keys are made once and kept across rebuilds of the tool.
  add_custom_command(OUTPUT ${key_outputs}
    COMMAND tarnwick-seal make-development-keys ${keys_dir} ${TARNWICK_TEAM_IDENTIFIER}
    COMMENT "Making a development signing anchor and team key")
endif()

add_custom_command(OUTPUT ${anchor_inc}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${signing_dir}/generated
  COMMAND tarnwick-seal anchor-bytes ${anchor_pub} ${anchor_inc}
  DEPENDS ${anchor_pub}
  COMMENT "Building the anchor's public key into the programs")
add_custom_target(tarnwick_signing_keys DEPENDS ${key_outputs} ${anchor_inc})

set_property(GLOBAL PROPERTY TARNWICK_ANCHOR_PUBLIC_KEY_FILE ${anchor_pub})
set_property(GLOBAL PROPERTY TARNWICK_TEAM_KEY_FILE ${team_key})
set_property(GLOBAL PROPERTY TARNWICK_TEAM_CERTIFICATE_FILE ${team_cert})
set_property(GLOBAL PROPERTY TARNWICK_ANCHOR_INCLUDE_DIR ${signing_dir}/generated)
