// Reading on Windows: the system's own metafile player tells what the file
// holds. The record parser looks at the bytes first, so a damaged file is
// refused with a reason before GDI walks it.
#include "host/emf/emf.h"
#include "host/emf/gdi.h"
#include "host/emf/records.h"

namespace host::emf {
namespace {

Bounds FromRect(const RECTL& r) { return Bounds{r.left, r.top, r.right, r.bottom}; }

int CALLBACK Count(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
  auto* s = reinterpret_cast<Summary*>(data);
  ++s->records;
  if (record->iType == EMR_BEGINPATH) ++s->paths;
  if (record->iType == EMR_CREATEBRUSHINDIRECT) {
    const auto* brush = reinterpret_cast<const EMRCREATEBRUSHINDIRECT*>(record);
    if (brush->lb.lbStyle == BS_SOLID) {
      COLORREF c = brush->lb.lbColor;
      s->fills.push_back(Colour{GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  return 1;
}

}  // namespace

bool Read(const std::string& path, Summary* summary, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(path, &bytes, error)) return false;
  if (!ParseRecords(bytes.data(), bytes.size(), nullptr, error)) return false;

  HENHMETAFILE file = GetEnhMetaFileA(path.c_str());
  if (!file) {
    *error = "GDI cannot open '" + path + "' as a metafile (system error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  Summary s;
  ENHMETAHEADER header{};
  bool ok = GetEnhMetaFileHeader(file, sizeof header, &header) != 0 &&
            EnumEnhMetaFile(nullptr, file, &Count, &s, nullptr) != 0;
  DeleteEnhMetaFile(file);
  if (!ok) {
    *error = "GDI cannot play '" + path + "'";
    return false;
  }
  s.bounds = FromRect(header.rclBounds);
  s.frame = FromRect(header.rclFrame);
  s.device = Size{header.szlDevice.cx, header.szlDevice.cy};
  s.millimeters = Size{header.szlMillimeters.cx, header.szlMillimeters.cy};
  if (summary) *summary = std::move(s);
  return true;
}

}  // namespace host::emf
