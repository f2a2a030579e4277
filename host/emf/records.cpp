// The record stream: a header record first, then records of (type, size)
// each a multiple of four bytes, up to and including the end-of-file record.
#include "host/emf/records.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace host::emf {
namespace {

// U32 reads little-endian, so on disk these are the bytes 20 45 4D 46.
constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kHeaderSize = 88;           // the header without its extensions
constexpr std::size_t kBrushRecordSize = 24;      // type, size, handle, style, colour, hatch
constexpr std::uint32_t kSolidBrush = 0;

// Puts the value together byte by byte, so neither the alignment of `p` nor the machine's byte
// order matters. The caller must have checked that four bytes are there. The bytes 2C 01 00 00
// give 300.
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
Bounds Rect(const std::uint8_t* p) { return Bounds{I32(p), I32(p + 4), I32(p + 8), I32(p + 12)}; }

// Always returns false, so a check can report and leave in one statement. `error` must not be null
// here.
bool Fail(std::string* error, const std::string& what) {
  *error = "not a valid EMF file: " + what;
  return false;
}

}  // namespace

// Walks the stream by each record's own size, then holds the result against the byte and record
// counts the header declares. The summary is built in a local and moved out at the very end, so a
// failure leaves `*summary` untouched; a null `summary` asks for the checks alone.
bool ParseRecords(const std::uint8_t* data, std::size_t size, Summary* summary, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (size < kHeaderSize) return Fail(error, "only " + std::to_string(size) + " bytes, too short for a header");
  if (U32(data) != kHeader) return Fail(error, "the first record is not a header");
  std::uint32_t headerSize = U32(data + 4);
  if (headerSize < kHeaderSize || headerSize % 4 != 0 || headerSize > size)
    return Fail(error, "header size " + std::to_string(headerSize) + " is impossible");
  if (U32(data + 40) != kSignature) return Fail(error, "the header has no EMF signature");
  std::uint32_t declaredBytes = U32(data + 48);
  std::uint32_t declaredRecords = U32(data + 52);
  // Only a declared length beyond the file is refused. The walk ends at `declaredBytes`, so bytes
  // after it are ignored.
  if (declaredBytes > size)
    return Fail(error, "the header declares " + std::to_string(declaredBytes) + " bytes but the file holds " +
                           std::to_string(size) + " (truncated?)");

  Summary s;
  s.bounds = Rect(data + 8);
  s.frame = Rect(data + 24);
  s.device = Size{I32(data + 72), I32(data + 76)};
  s.millimeters = Size{I32(data + 80), I32(data + 84)};

  // Starting at 0 makes the header count as the first record, as the declared record count
  // expects.
  std::size_t at = 0;
  bool sawEof = false;
  while (at < declaredBytes && !sawEof) {
    std::size_t left = declaredBytes - at;
    if (left < 8) return Fail(error, "a record at byte " + std::to_string(at) + " is cut off");
    std::uint32_t type = U32(data + at);
    std::uint32_t recordSize = U32(data + at + 4);
    // The minimum of 8 also keeps the walk moving: a size of 0 would leave `at` in place for good.
    if (recordSize < 8 || recordSize % 4 != 0 || recordSize > left)
      return Fail(error, "the record at byte " + std::to_string(at) + " has size " + std::to_string(recordSize) +
                             " with " + std::to_string(left) + " bytes left");
    if (type == kHeader && at != 0) return Fail(error, "a second header at byte " + std::to_string(at));
    if (type == kBeginPath) ++s.paths;
    if (type == kCreateBrushIndirect) {
      if (recordSize < kBrushRecordSize) return Fail(error, "a brush record at byte " + std::to_string(at) + " is too short");
      // Skips type, size and handle, four bytes each. The style is then at 0 and red, green and
      // blue at 4, 5 and 6.
      const std::uint8_t* brush = data + at + 12;
      if (U32(brush) == kSolidBrush) s.fills.push_back(Colour{brush[4], brush[5], brush[6]});
    }
    if (type == kEof) sawEof = true;
    ++s.records;
    at += recordSize;
  }
  if (!sawEof) return Fail(error, "no end-of-file record (truncated?)");
  // The loop stops at the first end-of-file record, so a shortfall here means that something
  // follows it.
  if (at != declaredBytes) return Fail(error, "the end-of-file record is not the last record");
  if (s.records != declaredRecords)
    return Fail(error, "the header declares " + std::to_string(declaredRecords) + " records, the file holds " +
                           std::to_string(s.records));
  if (summary) *summary = std::move(s);
  return true;
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) {
    *error = "cannot open '" + path + "'";
    return false;
  }
  bytes->clear();
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
  // fread returns 0 at the end of the file and on an error alike; only ferror tells a complete
  // read from a broken one.
  if (std::ferror(f.get())) {
    *error = "cannot read '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace host::emf
