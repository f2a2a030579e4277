/*
 * Saves a drawing through a named writer and loads one back. WriteDrawing looks the writer up
 * among the registered formats and produces either a metafile or the JSON form from ToJson.
 * ReadDrawing takes only that JSON form, which it recognises by its "writer" key.
 */
#include "host/documents/files.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "host/documents/codes.h"
#include "host/file_formats.h"
#include "host/module_paths.h"
#include "sdk/document_suites.h"

namespace host {

namespace {
// A writer whose extension is "emf" in any letter case writes Enhanced Metafiles.
bool IsEmfExtension(const std::string& extension) {
  if (extension.size() != 3) return false;
  std::string lower;
  // The cast matters because tolower is undefined for negative char values.
  for (char c : extension) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "emf";
}
}  // namespace

// An unregistered name answers false, just like a writer with another extension.
bool IsEmfWriter(const std::string& formatName) {
  const FileFormats::Format* f = Host::Current().Get<FileFormats>().FindByName(formatName);
  return f != nullptr && IsEmfExtension(f->extension);
}

sdk::Err WriteDrawing(const Document& drawing, const std::string& modulePath, const std::string& formatName,
                      std::string* detail) {
  const FileFormats::Format* format = Host::Current().Get<FileFormats>().FindByName(formatName);
  if (format == nullptr) {
    *detail = "no writer named \"" + formatName + "\"";
    return kUnknownFormatErr;
  }
  const std::string file = RealFilePath(modulePath);
  if (IsEmfExtension(format->extension)) {
    // Points at the document's own geometry instead of copying it, so the document must stay
    // unchanged until the write is done.
    std::vector<const emf::PathArt*> paths;
    for (const Art* a : drawing.art)
      if (a->type == sdk::art_type::kPath || a->type == sdk::art_type::kCompoundPath) paths.push_back(&a->path);
    std::string error;
    if (!emf::Write(file, paths, &error)) {
      *detail = "EMF writer: " + error;
      return kFileErr;
    }
    *detail = "EMF, " + std::to_string(paths.size()) + " paths";
    return sdk::kNoErr;
  }
  nlohmann::json j = ToJson(drawing.ToSpec());
  // ReadDrawing refuses a file without this key.
  j["writer"] = formatName;
  j["standIn"] = "Fenwarp substitute host";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << j.dump(2) << "\n";
  // Closing flushes the buffer, so a late write error shows in the check below; a failed open
  // shows there too.
  out.close();
  if (!out) {
    *detail = "cannot write " + file;
    return kFileErr;
  }
  *detail = "stand-in for \"" + formatName + "\", " + std::to_string(drawing.art.size()) + " artworks";
  return sdk::kNoErr;
}

sdk::Err ReadDrawing(const std::string& modulePath, DocumentSpec* drawing) {
  std::ifstream in(RealFilePath(modulePath), std::ios::binary);
  if (!in) return kFileErr;
  std::stringstream text;
  text << in.rdbuf();
  // The false turns exceptions off, so malformed text yields a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("writer")) return kNotADrawingErr;
  std::string error;
  // The error text is dropped; callers get only the code, and their drawing stays unchanged.
  if (!FromJson(j, drawing, &error)) return kNotADrawingErr;
  return sdk::kNoErr;
}

}  // namespace host
