# The Linux host carries the module's dialog templates in itself: nothing in
# the built program names the source tree's resource files, so a build that
# is moved, or whose sources are gone, still shows the dialogs.
#   cmake -DPROGRAM=fenwarp-host -DSOURCE=<source dir> -P check_no_source_paths.cmake
file(STRINGS ${PROGRAM} hits REGEX "plugin/resources/")
foreach(hit ${hits})
  string(FIND "${hit}" "${SOURCE}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} names a source file: ${hit}")
  endif()
endforeach()
file(STRINGS ${PROGRAM} templates REGEX "IDD_SETTINGS|DIALOG")
if(NOT templates)
  message(FATAL_ERROR "${PROGRAM} holds no dialog templates")
endif()
