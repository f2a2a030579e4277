# Writes OUT, a C++ source that holds the bytes of RC (the module's dialog
# templates) and IDS (their identifiers) as arrays, so the Linux host carries
# the templates in itself and reads nothing from the source tree at run time.
#   cmake -DRC=dialogs.rc -DIDS=resource_ids.h -DOUT=embedded_templates.cpp -P embed_templates.cmake
function(as_array file name out)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  set(${out} "extern const char ${name}[] = {${bytes}'\\0'};\nextern const std::size_t ${name}Size = ${size};\n" PARENT_SCOPE)
endfunction()
as_array(${RC} kEmbeddedDialogsRc rc)
as_array(${IDS} kEmbeddedResourceIds ids)
file(WRITE ${OUT}.part "// Generated from the module's dialog resources; do not edit.\n#include <cstddef>\nnamespace host {\n${rc}${ids}}  // namespace host\n")
file(COPY_FILE ${OUT}.part ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.part)
