# Runs each crashing module (CMakeLists.txt here) through the command-line
# host under Wine and checks what it says on standard error: where the crash
# happened as module and offset, the crashing function and its source file
# from the module's debug information (none named for a module stripped of
# it, not even its nearest export), and the exit code of a crash, 3.
set(address "Fenwarp\\.aip\\+0x[0-9a-f]+")
set(frame "\n  #0 ${address} fenwarp::ReleaseGlobalsBlock\\+0x[0-9a-f]+ \\[[^\n]*")
# Module|the report's first line|its first frame.
set(cases
  "${NULL_WRITE}|crashed: exception 0xc0000005 \\(access violation, writing 0x0\\) at 0x[0-9a-f]+ in ${address}\n|${frame}null-write\\.cpp:[0-9]+\\]\n"
  "${ABORT}|crashed: abort called in ${address}\n|${frame}abort\\.cpp:[0-9]+\\]\n"
  "${STRIPPED}|crashed: exception 0xc0000005 \\(access violation, writing 0x0\\) at 0x[0-9a-f]+ in ${address}\n|\n  #0 ${address}\n")
set(failures "")
foreach(row ${cases})
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 module)
  list(GET row 1 headline)
  list(GET row 2 first_frame)
  execute_process(COMMAND ${RUN} --own-prefix ${HOST} run --module ${module} ${SCENARIO}
    RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE report)
  # Standard error is in text mode: its line ends are CR LF.
  string(REPLACE "\r" "" report "${report}")
  if(NOT code STREQUAL "3" OR NOT report MATCHES "fenwarp-host: ${headline}Backtrace:${first_frame}")
    string(APPEND failures "${module}: exit code ${code}, standard error:\n${report}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
