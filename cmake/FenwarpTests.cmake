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

# One ctest test per GoogleTest case of `target`, labelled `label`; more test
# properties may follow PROPERTIES.
function(fenwarp_add_gtests target label)
  cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
  fenwarp_test_isolation(${target})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    PROPERTIES LABELS ${label} ${FENWARP_TEST_ENVIRONMENT} ${ARG_PROPERTIES})
endfunction()

# A test that is a command line; `label` as above.
function(fenwarp_add_test name label)
  cmake_parse_arguments(ARG "" "" "COMMAND;PROPERTIES" ${ARGN})
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS ${label} ${FENWARP_TEST_ENVIRONMENT} ${ARG_PROPERTIES})
endfunction()
