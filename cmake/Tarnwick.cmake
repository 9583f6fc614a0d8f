# Shared build rules for every component.

set(TARNWICK_WARNINGS -Wall -Wextra -Wpedantic)
if(TARNWICK_WERROR)
  list(APPEND TARNWICK_WARNINGS -Werror)
endif()

# Each function and datum in a section of its own, so that a program links
# only the code it reaches (see tarnwick_program).
add_compile_options(-ffunction-sections -fdata-sections)

if(TARNWICK_SANITIZE)
  add_compile_options(-fsanitize=${TARNWICK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TARNWICK_SANITIZE})
endif()

if(TARNWICK_FUZZ)
  # Every library is instrumented for coverage; only fuzz targets link the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# tarnwick_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [INCLUDE dir])
# A static library whose public headers live in include/ (or INCLUDE) beside
# its sources; with no sources, a library of headers alone.
function(tarnwick_library name)
  cmake_parse_arguments(ARG "" "INCLUDE" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_INCLUDE)
    set(ARG_INCLUDE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
    target_compile_options(${name} PRIVATE ${TARNWICK_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tarnwick_testing_library(NAME [DEPS ...])
# What a component offers the tests of itself and of others: headers in
# testing/include/, sources, if any, in testing/src/.
function(tarnwick_testing_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testing/src/*.cpp)
  tarnwick_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} INCLUDE ${CMAKE_CURRENT_SOURCE_DIR}/testing/include)
endfunction()

# tarnwick_test(NAME SOURCES ... [DEPS ...])
# A GoogleTest program whose cases are registered with CTest one by one.
function(tarnwick_test name)
  if(TARNWICK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TARNWICK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
endfunction()

# tarnwick_fuzzer(NAME SOURCES ... [DEPS ...] [CORPUS dir])
# A libFuzzer target, built only in the fuzzing build.
function(tarnwick_fuzzer name)
  if(NOT TARNWICK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY TARNWICK_FUZZERS "${name}|${ARG_CORPUS}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
endfunction()

# tarnwick_benchmark(NAME SOURCES ... [DEPS ...])
# A Google Benchmark program, built only when benchmarks are asked for.
function(tarnwick_benchmark name)
  if(NOT TARNWICK_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TARNWICK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()

# tarnwick_component(NAME [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
# The usual shape of a component folder:
#   include/<namespace>/*.hpp   public headers
#   src/*.cpp                   the library NAME
#   tests/*.cpp                 one GoogleTest program NAME_tests
#   fuzz/<target>.cpp           one libFuzzer program each, seeds in fuzz/corpus/<target>/
#   bench/*.cpp                 one Google Benchmark program bench_NAME
function(tarnwick_component name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  tarnwick_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    tarnwick_test(${name}_tests SOURCES ${tests} DEPS ${name} hosts_testing ${ARG_TEST_DEPS})
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
  set(fuzz_deps ${ARG_TEST_DEPS})
  list(REMOVE_ITEM fuzz_deps hosts_testing_home)
  foreach(fuzzer IN LISTS fuzzers)
    get_filename_component(stem ${fuzzer} NAME_WE)
    tarnwick_fuzzer(fuzz_${stem} SOURCES ${fuzzer} DEPS ${name} ${fuzz_deps}
      CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${stem})
  endforeach()
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(benches)
    tarnwick_benchmark(bench_${name} SOURCES ${benches} DEPS ${name} hosts_testing ${ARG_TEST_DEPS})
  endif()
endfunction()

# tarnwick_program(NAME SOURCES ... [DEPS ...])
# One of the shipped programs: a main over the component libraries, linked
# statically against them so that nothing is loaded from the bundle at run time.
# Code it never reaches is left out; a release build ships without a symbol
# table, as shipped programs do. Every run of a program and every check of a
# caller's seal reads the whole file.
function(tarnwick_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TARNWICK_WARNINGS})
  target_link_options(${name} PRIVATE -Wl,--gc-sections $<$<CONFIG:Release>:-s>)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()
