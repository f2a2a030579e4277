// The host's writers and its reader. The EMF writer draws the document's
// paths through host::emf::Write. Every other writer writes an honest
// stand-in: the drawing as JSON (docs/host-documents.md) under the writer's
// name, which the host reads back when it opens or places the file.
#pragma once

#include <string>

#include "host/documents/documents.h"
#include "sdk/abi.h"

namespace host {

// Writes the document's artwork to `modulePath` (the path as the module
// gives it) with the writer named `formatName`: 0, kUnknownFormatErr or
// kFileErr. `detail` says what was written or why not. The EMF writer draws
// from the document itself, so a large drawing is never held twice.
sdk::Err WriteDrawing(const Document& drawing, const std::string& modulePath, const std::string& formatName,
                      std::string* detail);

// Reads a stand-in drawing from `modulePath`: 0, kFileErr or kNotADrawingErr.
sdk::Err ReadDrawing(const std::string& modulePath, DocumentSpec* drawing);

// True when `formatName` is the host's EMF writer.
bool IsEmfWriter(const std::string& formatName);

}  // namespace host
