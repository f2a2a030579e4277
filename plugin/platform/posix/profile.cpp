// Profile (INI) files on POSIX with the rules of the Windows profile-string
// functions that the plug-in relies on:
// - section and key names match without regard to (ASCII) case; blanks and
//   tabs around names, "=" and values do not count; a section's name is what
//   stands between "[" and the last "]" of its line;
// - one pair of matching quotes, double or single, around a value (or the
//   default) is removed;
//   a ";" inside a line is part of the value; a line without "=" is a key
//   without a value, which reads as the default;
// - the first of two keys with one name wins, in the first section of the name;
// - at most size - 1 characters are returned, and the count says how many.
// Writes touch only the line that changes: a new key goes after the last line
// of its section, a new section at the end of the file, and new lines end in
// CRLF. A file with a UTF-16 or UTF-8 byte-order mark is read through it and
// written back in the same form. Damaged files (binary garbage, NUL bytes,
// huge lines) read as whatever lines they hold and never crash; whatever is
// not a regular file (a folder, a FIFO, a device) in the file's place reads
// as a missing file and cannot be written. A file of any size is read; its
// bytes are held once, the lines being views into them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/platform/last_error.h"
#include "plugin/platform/platform.h"
#include "plugin/platform/posix/paths.h"

namespace fenwarp::platform {
namespace {

enum class Encoding { kNarrow, kUtf8Bom, kUtf16Le, kUtf16Be };

constexpr std::string_view kCrLf = "\r\n";

struct Line {
  std::string_view text;  // without its line end
  std::string_view end;   // "\r\n", "\n", "\r", or "" on a last line without one
};

// A loaded file: its text once, and its lines as views into it or into the
// lines a write made. Never copied or moved once loaded.
struct Profile {
  Encoding encoding = Encoding::kNarrow;
  std::string text;
  std::deque<std::string> made;
  std::vector<Line> lines;
  std::string oddByte;  // a UTF-16 file's stray last byte, written back as found

  Profile() = default;
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  std::string_view Keep(std::string line) {
    made.push_back(std::move(line));
    return made.back();
  }
};

struct Parsed {
  enum Kind { kBlank, kSection, kEntry } kind = kBlank;
  std::string_view name;
  bool hasValue = false;
  std::string_view value;
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view Trim(std::string_view s) {
  std::size_t begin = 0, end = s.size();
  while (begin < end && IsSpace(s[begin])) ++begin;
  while (end > begin && IsSpace(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// Names and values are C strings to the caller: a NUL byte ends them.
std::string_view CText(std::string_view s) { return s.substr(0, s.find('\0')); }

bool SameName(std::string_view a, std::string_view b) {
  std::string_view x = CText(a), y = CText(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i]))) return false;
  }
  return true;
}

Parsed ParseLine(std::string_view raw) {
  Parsed p;
  std::string_view text = Trim(raw);
  if (text.empty()) return p;
  if (text[0] == '[') {
    std::size_t close = text.find_last_of(']');
    if (close != std::string_view::npos && close > 0) {
      p.kind = Parsed::kSection;
      p.name = Trim(text.substr(1, close - 1));
      return p;
    }
  }
  p.kind = Parsed::kEntry;
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) {
    p.name = text;
    return p;
  }
  p.name = Trim(text.substr(0, eq));
  p.hasValue = true;
  p.value = Trim(text.substr(eq + 1));
  return p;
}

// ---- Encodings ----------------------------------------------------------------

void AppendUtf8(std::string* out, std::uint32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-16 to UTF-8; a lone surrogate is kept as its own three bytes so that
// writing the file back gives the same units.
std::string FromUtf16(const std::string& bytes, std::size_t start, bool bigEndian, std::string* oddByte) {
  std::string out;
  std::size_t n = (bytes.size() - start) / 2;
  auto unit = [&](std::size_t i) -> std::uint32_t {
    auto a = static_cast<unsigned char>(bytes[start + 2 * i]), b = static_cast<unsigned char>(bytes[start + 2 * i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
      u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    }
    AppendUtf8(&out, u);
  }
  if ((bytes.size() - start) % 2 != 0) *oddByte = bytes.substr(bytes.size() - 1);
  return out;
}

// UTF-8 back to UTF-16. A byte that starts no valid sequence (narrow text the
// caller wrote) stands for the character of the same number.
std::string ToUtf16(const std::string& text, bool bigEndian) {
  std::string out;
  auto put = [&](std::uint32_t u) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (bigEndian) {
      out.push_back(hi);
      out.push_back(lo);
    } else {
      out.push_back(lo);
      out.push_back(hi);
    }
  };
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    if (c >= 0xF5) extra = 0;
    std::uint32_t cp = c;
    bool valid = c < 0x80 || extra > 0;
    if (extra > 0) {
      if (i + extra >= text.size()) valid = false;
      cp = c & (0x3F >> extra);
      for (int k = 1; valid && k <= extra; ++k) {
        auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80) valid = false;
        cp = cp << 6 | (cc & 0x3F);
      }
      if (cp > 0x10FFFF) valid = false;
    }
    if (!valid) {
      put(c);
      ++i;
      continue;
    }
    i += 1 + extra;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

// ---- Loading and saving -------------------------------------------------------

enum class LoadResult { kLoaded, kMissing, kFailed };

// Only a regular file is a profile: anything else (a folder, a FIFO, a
// device) is opened without waiting and refused with 5, as Windows refuses
// what is not a file.
LoadResult Load(const std::string& path, Profile* profile, std::uint32_t* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    int why = errno;
    *error = posix::WinErrorFromErrno(why, path);
    return why == ENOENT || why == ENOTDIR ? LoadResult::kMissing : LoadResult::kFailed;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *error = kErrorAccessDenied;
    return LoadResult::kFailed;
  }
  std::string bytes;
  try {
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  } catch (...) {
    close(fd);
    *error = kErrorNotEnoughMemory;
    return LoadResult::kFailed;
  }
  char chunk[65536];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = posix::WinErrorFromErrno(errno, path);
      close(fd);
      return LoadResult::kFailed;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);

  std::string& text = profile->text;
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    profile->encoding = Encoding::kUtf16Le;
    text = FromUtf16(bytes, 2, false, &profile->oddByte);
  } else if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
    profile->encoding = Encoding::kUtf16Be;
    text = FromUtf16(bytes, 2, true, &profile->oddByte);
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    profile->encoding = Encoding::kUtf8Bom;
    bytes.erase(0, 3);
    text = std::move(bytes);
  } else {
    text = std::move(bytes);
  }
  bytes = std::string();
  const std::string_view all = text;

  // A line ends at CR, at LF or at CR LF, whatever the other lines use.
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find_first_of("\r\n", pos);
    Line line;
    if (nl == std::string::npos) {
      line.text = all.substr(pos);
      pos = text.size();
    } else {
      line.text = all.substr(pos, nl - pos);
      // Each line keeps its own end when the file is written back.
      bool crlf = text[nl] == '\r' && nl + 1 < text.size() && text[nl + 1] == '\n';
      line.end = all.substr(nl, crlf ? 2 : 1);
      pos = nl + line.end.size();
    }
    profile->lines.push_back(std::move(line));
  }
  return LoadResult::kLoaded;
}

// Writes the lines out as they go, in the file's encoding, so that the text
// is never held a second time.
bool Save(const std::string& path, const Profile& profile) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    RecordFailure(posix::WinErrorFromErrno(errno, path));
    return false;
  }
  std::string pending;
  bool ok = true;
  auto flush = [&]() {
    std::size_t done = 0;
    while (ok && done < pending.size()) {
      ssize_t put = write(fd, pending.data() + done, pending.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        RecordFailure(posix::WinErrorFromErrno(errno, path));
        ok = false;
      } else {
        done += static_cast<std::size_t>(put);
      }
    }
    pending.clear();
  };
  auto put = [&](std::string_view part) {
    switch (profile.encoding) {
      case Encoding::kNarrow:
      case Encoding::kUtf8Bom: pending.append(part); break;
      case Encoding::kUtf16Le: pending += ToUtf16(std::string(part), false); break;
      case Encoding::kUtf16Be: pending += ToUtf16(std::string(part), true); break;
    }
    if (pending.size() >= (1u << 16)) flush();
  };
  switch (profile.encoding) {
    case Encoding::kNarrow: break;
    case Encoding::kUtf8Bom: pending = "\xEF\xBB\xBF"; break;
    case Encoding::kUtf16Le: pending = "\xFF\xFE"; break;
    case Encoding::kUtf16Be: pending = "\xFE\xFF"; break;
  }
  for (const auto& line : profile.lines) {
    put(line.text);
    put(line.end);
  }
  pending += profile.oddByte;
  flush();
  if (close(fd) != 0 && ok) {
    RecordFailure(posix::WinErrorFromErrno(errno, path));
    ok = false;
  }
  return ok;
}

// ---- Finding sections and keys ----------------------------------------------

struct SectionRange {
  std::size_t header;  // index of the "[name]" line
  std::size_t end;     // one past its last line (the next header, or the end)
};

bool FindSection(const Profile& profile, std::string_view name, SectionRange* range, std::size_t from = 0) {
  for (std::size_t i = from; i < profile.lines.size(); ++i) {
    Parsed p = ParseLine(profile.lines[i].text);
    if (p.kind != Parsed::kSection || CText(p.name).empty() || !SameName(p.name, name)) continue;
    std::size_t end = i + 1;
    while (end < profile.lines.size() && ParseLine(profile.lines[end].text).kind != Parsed::kSection) ++end;
    *range = {i, end};
    return true;
  }
  return false;
}

// Index of the first line of the section that holds `key`, or npos.
std::size_t FindKey(const Profile& profile, const SectionRange& range, std::string_view key, Parsed* parsed) {
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    Parsed p = ParseLine(profile.lines[i].text);
    if (p.kind == Parsed::kEntry && !CText(p.name).empty() && SameName(p.name, key)) {
      *parsed = p;
      return i;
    }
  }
  return std::string::npos;
}

std::uint32_t CopyOut(std::string_view text, char* buffer, std::uint32_t size) {
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<std::uint32_t>(n);
}

// The copy of a value (or the default) into a buffer of `size`: one pair of
// matching quotes around it goes, but the text is cut before the closing
// quote is dropped, so a value whose closing quote falls just past the
// buffer loses one more character, as the Windows calls do.
std::uint32_t CopyValue(std::string_view value, char* buffer, std::uint32_t size) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    std::string_view inner = value.substr(1);
    std::size_t n = std::min<std::size_t>(inner.size(), size - 1);
    // Only what is kept is copied: the bytes after the terminator stay as
    // the caller left them.
    if (size >= inner.size() && n > 0) --n;
    return CopyOut(inner.substr(0, n), buffer, size);
  }
  return CopyOut(value, buffer, size);
}

void EnsureLineEnd(Profile* profile, std::size_t index) {
  if (index < profile->lines.size() && profile->lines[index].end.empty()) profile->lines[index].end = kCrLf;
}

}  // namespace

std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                std::uint32_t size, const char* file) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  if (section == nullptr || key == nullptr || file == nullptr) return 0;
  try {
    // Trailing blanks of the default do not count.
    std::string fallback = defaultValue != nullptr ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();

    Profile profile;
    std::uint32_t error = 0;
    LoadResult loaded = Load(posix::ToPosixPath(file), &profile, &error);
    if (loaded != LoadResult::kLoaded) {
      // A missing file reads as an empty one; a file that cannot be opened
      // at all (in a missing folder, a folder, unreadable) gives the default
      // as it came, quotes and all.
      bool asEmpty = loaded == LoadResult::kMissing && error != kErrorPathNotFound;
      return asEmpty ? CopyValue(fallback, buffer, size) : CopyOut(fallback, buffer, size);
    }

    std::string_view wanted = Trim(key);
    SectionRange range{};
    Parsed entry;
    if (!wanted.empty() && FindSection(profile, Trim(section), &range) &&
        FindKey(profile, range, wanted, &entry) != std::string::npos && entry.hasValue) {
      return CopyValue(CText(entry.value), buffer, size);
    }
    return CopyValue(fallback, buffer, size);
  } catch (...) {
    // Out of memory on a damaged file: nothing was read.
    buffer[0] = '\0';
    return 0;
  }
}

bool WriteProfileString(const char* section, const char* key, const char* value, const char* file) {
  if (section == nullptr || file == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  try {
    std::string path = posix::ToPosixPath(file);
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0)) {
      RecordFailure(kErrorAccessDenied);
      return false;
    }
    Profile profile;
    std::uint32_t error = 0;
    // Even a change that finds nothing to do needs a file that could be
    // made: one in a missing folder is refused.
    LoadResult loaded = Load(path, &profile, &error);
    if (loaded == LoadResult::kFailed || (loaded == LoadResult::kMissing && error == kErrorPathNotFound)) {
      RecordFailure(error);
      return false;
    }
    // Blanks before the value are not written.
    while (value != nullptr && IsSpace(*value)) ++value;

    std::string sectionName(Trim(section));
    SectionRange range{};
    bool haveSection = FindSection(profile, sectionName, &range);
    if (key == nullptr) {
      // No key: the whole section goes.
      if (!haveSection) return true;
      profile.lines.erase(profile.lines.begin() + static_cast<std::ptrdiff_t>(range.header),
                          profile.lines.begin() + static_cast<std::ptrdiff_t>(range.end));
      return Save(path, profile);
    }
    std::string keyName(Trim(key));
    if (!haveSection) {
      if (value == nullptr) return true;
      if (!profile.lines.empty()) EnsureLineEnd(&profile, profile.lines.size() - 1);
      profile.lines.push_back({profile.Keep("[" + sectionName + "]"), kCrLf});
      profile.lines.push_back({profile.Keep(keyName + "=" + value), kCrLf});
      return Save(path, profile);
    }

    Parsed entry;
    std::size_t at = FindKey(profile, range, keyName, &entry);
    // A key to delete is looked for in the later sections of the same name
    // too, where reads and changes see only the first.
    for (SectionRange later = range; value == nullptr && at == std::string::npos &&
                                     FindSection(profile, sectionName, &later, later.end);) {
      at = FindKey(profile, later, keyName, &entry);
    }
    if (at != std::string::npos) {
      if (value == nullptr) {
        profile.lines.erase(profile.lines.begin() + static_cast<std::ptrdiff_t>(at));
      } else {
        if (entry.hasValue && entry.value == value) return true;  // unchanged: the file is left as it is
        profile.lines[at].text = profile.Keep(std::string(CText(entry.name)) + "=" + value);
      }
      return Save(path, profile);
    }
    if (value == nullptr) return true;
    // After the section's last line that holds anything, so that blank lines
    // before the next section stay where they are.
    std::size_t last = range.header;
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
      if (ParseLine(profile.lines[i].text).kind != Parsed::kBlank) last = i;
    }
    EnsureLineEnd(&profile, last);
    profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(last + 1),
                         {profile.Keep(keyName + "=" + value), kCrLf});
    return Save(path, profile);
  } catch (...) {
    RecordFailure(kErrorNotEnoughMemory);
    return false;
  }
}

}  // namespace fenwarp::platform
