# Run after the program is linked and by ctest (from the include file
# fenwarp_add_gtests writes for a Windows build): lists the GoogleTest program's cases once per build of it, under its
# runner, and adds one ctest test per test suite, which runs that suite's
# cases in one process (--gtest_filter=SUITE.*). Under Wine a process starts
# in a fresh copy of the clean prefix, seconds each, so a suite pays that
# once, not each of its cases. gtest prints each case's result in the test's
# output.
#
# Set by the include file: FENWARP_SUITES_TARGET, _EXECUTABLE, _EMULATOR (a
# list), _EACH_CASE (suites whose cases are long enough to run one a
# process), _WORKING_DIRECTORY, _PROPERTIES (test properties, flattened), _FILE
# (the generated test list), _INCLUDE (the include file itself).
if(NOT EXISTS "${FENWARP_SUITES_EXECUTABLE}")
  add_test("${FENWARP_SUITES_TARGET}_NOT_BUILT" "${FENWARP_SUITES_TARGET}_NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${FENWARP_SUITES_FILE}" OR
   NOT "${FENWARP_SUITES_FILE}" IS_NEWER_THAN "${FENWARP_SUITES_EXECUTABLE}" OR
   NOT "${FENWARP_SUITES_FILE}" IS_NEWER_THAN "${FENWARP_SUITES_INCLUDE}" OR
   NOT "${FENWARP_SUITES_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  execute_process(COMMAND ${FENWARP_SUITES_EMULATOR} "${FENWARP_SUITES_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${FENWARP_SUITES_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "listing the cases of ${FENWARP_SUITES_EXECUTABLE} failed (${result}):\n${listing}${errors}")
  endif()
  string(REPLACE "\r" "" listing "${listing}")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  # A suite is registered when it holds a case gtest runs by default; a suite
  # named in _EACH_CASE as its cases, one test each.
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
      set(case "${CMAKE_MATCH_1}")
      if(NOT case MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
        list(FIND FENWARP_SUITES_EACH_CASE "${suite}" each_case)
        if(each_case GREATER -1)
          list(APPEND suites "${suite}.${case}")
        else()
          list(APPEND suites "${suite}")
        endif()
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  if(suites STREQUAL "")
    message(FATAL_ERROR "${FENWARP_SUITES_EXECUTABLE} lists no test case:\n${listing}")
  endif()
  set(content "")
  foreach(suite IN LISTS suites)
    set(filter "${suite}.*")
    if(suite MATCHES "\\.")
      set(filter "${suite}")
    endif()
    set(command "")
    foreach(word IN LISTS FENWARP_SUITES_EMULATOR ITEMS "${FENWARP_SUITES_EXECUTABLE}" "--gtest_filter=${filter}")
      string(APPEND command " [==[${word}]==]")
    endforeach()
    set(properties "")
    foreach(word IN LISTS FENWARP_SUITES_PROPERTIES)
      string(APPEND properties " [==[${word}]==]")
    endforeach()
    # A case of a long suite takes tens of seconds: started before the short
    # suites, it does not end a run alone.
    if(suite MATCHES "\\.")
      string(APPEND properties " COST 30")
    endif()
    string(APPEND content "add_test([==[${suite}]==]${command})\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${FENWARP_SUITES_WORKING_DIRECTORY}]==]${properties})\n")
  endforeach()
  file(WRITE "${FENWARP_SUITES_FILE}" "${content}")
endif()
# Run after the program's link with FENWARP_SUITES_LIST_ONLY, it only writes
# the list, so the Wine start it costs falls in the build, beside other
# compiles, and not at the start of ctest, where each program's listing ran
# one after another.
if(NOT FENWARP_SUITES_LIST_ONLY)
  include("${FENWARP_SUITES_FILE}")
endif()
