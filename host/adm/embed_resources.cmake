# Writes OUT, a C++ source that holds the bytes of the module's dialog
# templates (DIALOGS), its string table source (STRINGS), their identifiers
# (IDS) and the generated version header (VERSION) as arrays, so the Linux
# host reads nothing from the source or build tree at run time
# (host/adm/posix/embedded_resources.h).
#   cmake -DDIALOGS=dialogs.rc -DSTRINGS=strings.rc -DIDS=resource_ids.h -DVERSION=fenwarp_version.h -DOUT=x.cpp
#         -P embed_resources.cmake
function(as_array file name out)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  set(${out} "extern const char ${name}[] = {${bytes}'\\0'};\nextern const std::size_t ${name}Size = ${size};\n" PARENT_SCOPE)
endfunction()
as_array(${DIALOGS} kEmbeddedDialogsRc dialogs)
as_array(${STRINGS} kEmbeddedStringsRc strings)
as_array(${IDS} kEmbeddedStringIds ids)
as_array(${VERSION} kEmbeddedVersionHeader version)
file(WRITE ${OUT}.part "// Generated from the module's resources; do not edit.\n#include <cstddef>\nnamespace host {\n${dialogs}${strings}${ids}${version}}  // namespace host\n")
file(COPY_FILE ${OUT}.part ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.part)
