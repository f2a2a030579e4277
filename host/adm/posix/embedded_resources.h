// The module's resource sources that the Linux host carries in itself (an ELF
// module has no resources): the dialog templates and the string table source
// with their identifiers, and the version header the templates' texts use. Generated at build time by
// embed_resources.cmake from the files the Windows build compiles.
#pragma once

#include <cstddef>
#include <string>

namespace host {

extern const char kEmbeddedDialogsRc[];
extern const std::size_t kEmbeddedDialogsRcSize;
extern const char kEmbeddedStringsRc[];
extern const std::size_t kEmbeddedStringsRcSize;
extern const char kEmbeddedStringIds[];
extern const std::size_t kEmbeddedStringIdsSize;
extern const char kEmbeddedVersionHeader[];
extern const std::size_t kEmbeddedVersionHeaderSize;

inline std::string EmbeddedText(const char* bytes, std::size_t size) { return std::string(bytes, size); }

}  // namespace host
