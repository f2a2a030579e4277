# How tests are registered with ctest, in one place.
#
# Each test carries a label naming its kind (unit, e2e, cli, reliability,
# dialogs, emf, module, bench), so `ctest -L unit` runs one kind.
#
# Each test process sets up the registry it needs in a place of its own, so
# tests run side by side and never see or change a developer's own state:
# on Linux a registry file of its own (ScopedRegistry), and nothing inherited
# from the caller's FENWARP_REGISTRY; under Wine a copy of its own of a clean
# prepared prefix, with a wineserver of its own (cmake/wine-run.sh --own-prefix).
include(GoogleTest)

# The Wine runner of this build: the toolchain's (wine-run.sh for the 32-bit
# build, wine64-run.sh for the 64-bit one).
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(FENWARP_WINE_RUN ${CMAKE_CROSSCOMPILING_EMULATOR})
else()
  set(FENWARP_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
endif()

# Runs `target` (an executable) in a prefix of its own whenever ctest runs it.
function(fenwarp_test_isolation target)
  if(WIN32)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${FENWARP_WINE_RUN} --own-prefix)
  endif()
endfunction()

# The environment every test starts from.
if(WIN32)
  set(FENWARP_TEST_ENVIRONMENT "")
else()
  set(FENWARP_TEST_ENVIRONMENT ENVIRONMENT_MODIFICATION "FENWARP_REGISTRY=unset:")
endif()

# The test programs and the command-line host are not shipped: under MinGW
# their directories compile at -Og rather than the release's -O3, which takes
# about half off their compile time (-O1 a third, and -O0 less than -Og with
# objects four times the size). What they test keeps its own flags: the
# module's objects, and the host library, which the bench times too.
function(fenwarp_unshipped_optimization)
  if(WIN32)
    add_compile_options(-Og)
  endif()
endfunction()

# GoogleTest's header and the JSON library's, which nearly every test source
# includes, compiled once per test program rather than once per translation
# unit: for programs of four units or more only. A unity build's batch is one
# unit, and a batch that parses the headers itself compiles about as fast as
# one that loads them precompiled, so making them is then time lost; none of
# today's test programs has four batches.
option(FENWARP_PRECOMPILED_HEADERS "Precompile the headers the tests and the host include everywhere" ON)
function(fenwarp_precompile_test_headers target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources units)
  if(FENWARP_UNITY_BUILD)
    math(EXPR units "(${units} + ${FENWARP_UNITY_BATCH_SIZE} - 1) / ${FENWARP_UNITY_BATCH_SIZE}")
  endif()
  if(FENWARP_PRECOMPILED_HEADERS AND units GREATER_EQUAL 4)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <nlohmann/json.hpp>)
  endif()
endfunction()

# A test program's sources are compiled a batch at a time (CMake's unity
# build): each batch parses GoogleTest's, the JSON library's and the host's
# headers once rather than once per source, which takes a fifth to two fifths
# off the test programs' compile time (docs/debugging.md has the figures).
# Sources of a batch share one translation unit, so a helper two sources of
# one program need lives in tests/support/, and a source's own helpers take
# names no other source of its program uses. Larger batches gain little more
# and make a one-file change rebuild more. -DFENWARP_UNITY_BUILD=OFF
# compiles each source on its own. The host library and the command-line
# host's are built the same way (host/CMakeLists.txt); the module never is,
# since its objects are the product.
option(FENWARP_UNITY_BUILD "Compile the test programs' and the host's sources in batches (unity build)" ON)
set(FENWARP_UNITY_BATCH_SIZE 8 CACHE STRING "Sources of a test program or of the host compiled together")
function(fenwarp_unity_build target)
  if(FENWARP_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${FENWARP_UNITY_BATCH_SIZE})
  endif()
endfunction()

# The GoogleTest cases of `target`, labelled `label`; more test properties may
# follow PROPERTIES. On Linux one ctest test per case (ctest -R Suite.Case).
# Under Wine one per test suite (ctest -R Suite), its cases in one process:
# each process starts in a fresh copy of the clean prefix, which costs seconds,
# so each suite starts from a clean registry and pays that once. The suites
# named after EACH_CASE, whose cases take long, keep one test per case there
# too, so they run side by side and each has the whole time limit.
set(FENWARP_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuites.cmake)
function(fenwarp_add_gtests target label)
  cmake_parse_arguments(ARG "" "" "PROPERTIES;EACH_CASE" ${ARGN})
  fenwarp_test_isolation(${target})
  fenwarp_precompile_test_headers(${target})
  fenwarp_unity_build(${target})
  if(NOT WIN32)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
      PROPERTIES LABELS ${label} ${FENWARP_TEST_ENVIRONMENT} ${ARG_PROPERTIES})
    return()
  endif()
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites)
  set(properties LABELS ${label} ${FENWARP_TEST_ENVIRONMENT} ${ARG_PROPERTIES})
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT
"set(FENWARP_SUITES_TARGET [==[${target}]==])
set(FENWARP_SUITES_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
set(FENWARP_SUITES_EMULATOR [==[${emulator}]==])
set(FENWARP_SUITES_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(FENWARP_SUITES_PROPERTIES [==[${properties}]==])
set(FENWARP_SUITES_EACH_CASE [==[${ARG_EACH_CASE}]==])
set(FENWARP_SUITES_FILE [==[${base}_tests.cmake]==])
set(FENWARP_SUITES_INCLUDE [==[${base}_include.cmake]==])
include([==[${FENWARP_GTEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DFENWARP_SUITES_LIST_ONLY=ON -P ${base}_include.cmake
    COMMENT "Listing the test cases of ${target} under Wine" VERBATIM)
endfunction()

# A test that takes long says so with the COST property, its usual seconds
# on one core: a fresh build has no timings of an earlier run, and ctest then
# starts its tests in the order they are declared, so a test of minutes
# declared late would run alone at the end of a run on two cores. With COST
# ctest starts the costliest first and the short ones fill the other cores.
# The Windows builds' long GoogleTest suites (EACH_CASE) get theirs below.

# A test that is a command line; `label` as above.
function(fenwarp_add_test name label)
  cmake_parse_arguments(ARG "" "" "COMMAND;PROPERTIES" ${ARGN})
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS ${label} ${FENWARP_TEST_ENVIRONMENT} ${ARG_PROPERTIES})
endfunction()
