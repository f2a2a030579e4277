// The host's list of file writers.
#include "host/file_formats.h"

namespace host {

// Initialised from a literal, so it is set before any constructor runs, even that of a FileFormats
// with static storage.
const char* const FileFormats::kEmfFormatName = "Enhanced Metafile";

FileFormats::FileFormats()
    : formats_{{"Adobe Illustrator Any Format Writer", "ai"},
               {"Adobe Illustrator EPSF", "eps"},
               {"PDF File Format", "pdf"},
               {"svg file format", "svg"},
               {"svg compressed file format", "svgz"},
               {"DXF", "dxf"},
               {"DWG", "dwg"},
               {kEmfFormatName, "emf"},
               {"Photoshop psd", "psd, pdd"}} {}

// The name must match exactly, case included. The result points into `formats_` and is null for an
// unknown name.
const FileFormats::Format* FileFormats::FindByName(const std::string& name) const {
  for (const Format& f : formats_)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace host
