// Profile (INI) files on POSIX, with the rules of the Windows profile-string
// functions that the plug-in relies on. The rules are docs/platform.md's
// "Profile files"; the table of tests/unit/platform_profile_test.cpp and the
// differential run (tests/differential/) hold this file to them and to Wine.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/platform/last_error.h"
#include "plugin/platform/platform.h"
#include "plugin/platform/posix/paths.h"
#include "plugin/platform/posix/system_call_seam.h"

namespace fenwarp::platform {
namespace {

enum class Encoding { kNarrow, kUtf8Bom, kUtf16Le, kUtf16Be };

constexpr std::string_view kCrLf = "\r\n";

// One line of a profile's text: where it starts, its text and its end.
struct Line {
  std::size_t start = 0;
  std::string_view text;  // without its line end
  std::string_view end;   // "\r\n", "\n", "\r", or "" on a last line without one
  std::size_t next() const { return start + text.size() + end.size(); }
};

// A line ends at CR, at LF or at CR LF, whatever the other lines use; each
// line keeps its own end when the file is written back.
Line LineAt(std::string_view all, std::size_t start) {
  Line line;
  line.start = start;
  // The first LF, then a CR before it: two memchr, each over this line only
  // (find_first_of would test every byte against the set in turn).
  const char* begin = all.data() + start;
  std::size_t rest = all.size() - start;
  const void* lf = std::memchr(begin, '\n', rest);
  std::size_t length = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : rest;
  const void* cr = std::memchr(begin, '\r', length);
  if (cr != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
  std::size_t nl = start + length;
  if (nl == all.size()) {
    line.text = all.substr(start);
    return line;
  }
  line.text = all.substr(start, nl - start);
  bool crlf = all[nl] == '\r' && nl + 1 < all.size() && all[nl + 1] == '\n';
  line.end = all.substr(nl, crlf ? 2 : 1);
  return line;
}

// A loaded file: its text once (UTF-8 for a UTF-16 file), in the encoding it
// is written back in.
struct Profile {
  Encoding encoding = Encoding::kNarrow;
  std::string text;
  std::string oddByte;  // a UTF-16 file's stray last byte, written back as found
};

// What a write changes: `erase` bytes of the text at `at` give way to `insert`.
struct Edit {
  std::size_t at = 0;
  std::size_t erase = 0;
  std::string insert;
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
  // Read straight into the one buffer the text lives in: a file that is
  // still growing is read as far as it had got.
  std::string bytes;
  try {
    bytes.resize(static_cast<std::size_t>(st.st_size));
  } catch (...) {
    close(fd);
    *error = kErrorNotEnoughMemory;
    return LoadResult::kFailed;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = read(fd, &bytes[done], bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = posix::WinErrorFromErrno(errno, path);
      close(fd);
      return LoadResult::kFailed;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  bytes.resize(done);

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
  return LoadResult::kLoaded;
}

// Writes all of `data` to `fd`; false with the system's number recorded.
bool WriteAll(int fd, const char* data, std::size_t size, const std::string& path) {
  while (size > 0) {
    ssize_t put = write(fd, data, std::min<std::size_t>(size, 1u << 20));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      RecordFailure(posix::WinErrorFromErrno(put < 0 ? errno : ENOSPC, path));
      return false;
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// Writes `part` in the file's encoding. UTF-16 goes out in pieces that never
// split a character, so the text is never held a second time whole.
bool Put(int fd, Encoding encoding, std::string_view part, const std::string& path) {
  if (encoding == Encoding::kNarrow || encoding == Encoding::kUtf8Bom) return WriteAll(fd, part.data(), part.size(), path);
  constexpr std::size_t kPiece = 1u << 16;
  while (!part.empty()) {
    std::size_t n = std::min(part.size(), kPiece);
    // Never end a piece before a continuation byte: a character is converted whole.
    while (n < part.size() && n > 1 && (static_cast<unsigned char>(part[n]) & 0xC0) == 0x80) --n;
    std::string wide = ToUtf16(std::string(part.substr(0, n)), encoding == Encoding::kUtf16Be);
    if (!WriteAll(fd, wide.data(), wide.size(), path)) return false;
    part.remove_prefix(n);
  }
  return true;
}

// A name in `folder` for the new contents that no other writer uses.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".~" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// Where the file really is: a symbolic link is written through, not replaced.
std::string Target(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string resolved = real;
  std::free(real);
  return resolved;
}

// The profile with `edit` made, written to a temporary file beside the old
// one and renamed over it once complete. On any failure the temporary file
// goes and the old file is left byte for byte; the system's number is
// recorded (112 for a full disk).
bool Save(const std::string& givenPath, const Profile& profile, const Edit& edit) {
  const std::string path = Target(givenPath);
  struct stat old {};
  const bool existed = stat(path.c_str(), &old) == 0;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = TemporaryName(path);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    RecordFailure(posix::WinErrorFromErrno(errno, path));
    return false;
  }
  const std::string_view all = profile.text;
  std::string_view bom;
  switch (profile.encoding) {
    case Encoding::kNarrow: break;
    case Encoding::kUtf8Bom: bom = "\xEF\xBB\xBF"; break;
    case Encoding::kUtf16Le: bom = "\xFF\xFE"; break;
    case Encoding::kUtf16Be: bom = "\xFE\xFF"; break;
  }
  bool ok = WriteAll(fd, bom.data(), bom.size(), path) && Put(fd, profile.encoding, all.substr(0, edit.at), path) &&
            Put(fd, profile.encoding, edit.insert, path) &&
            Put(fd, profile.encoding, all.substr(edit.at + edit.erase), path) &&
            WriteAll(fd, profile.oddByte.data(), profile.oddByte.size(), path);
  // The file keeps its permissions; a new one gets what the process's mask allows.
  if (ok && existed && fchmod(fd, old.st_mode & 07777) != 0) {
    RecordFailure(posix::WinErrorFromErrno(errno, path));
    ok = false;
  }
  // and its owner, where this process may give it one (root may).
  if (ok && existed && (old.st_uid != geteuid() || old.st_gid != getegid())) (void)!fchown(fd, old.st_uid, old.st_gid);
  if (close(fd) != 0 && ok) {
    RecordFailure(posix::WinErrorFromErrno(errno, path));
    ok = false;
  }
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    RecordFailure(posix::WinErrorFromErrno(errno, path));
    ok = false;
  }
  if (!ok) unlink(temporary.c_str());
  return ok;
}

// ---- Finding sections and keys ----------------------------------------------

struct SectionRange {
  std::size_t header;  // offset of the "[name]" line
  std::size_t body;    // offset of the line after it
  std::size_t end;     // offset of the next header line, or the end of the text
};

bool FindSection(std::string_view all, std::string_view name, SectionRange* range, std::size_t from = 0) {
  for (std::size_t pos = from; pos < all.size();) {
    Line line = LineAt(all, pos);
    pos = line.next();
    Parsed p = ParseLine(line.text);
    if (p.kind != Parsed::kSection || CText(p.name).empty() || !SameName(p.name, name)) continue;
    std::size_t end = pos;
    while (end < all.size()) {
      Line next = LineAt(all, end);
      if (ParseLine(next.text).kind == Parsed::kSection) break;
      end = next.next();
    }
    *range = {line.start, pos, end};
    return true;
  }
  return false;
}

// The first line of the section that holds `key`.
bool FindKey(std::string_view all, const SectionRange& range, std::string_view key, Parsed* parsed, Line* found) {
  for (std::size_t pos = range.body; pos < range.end;) {
    Line line = LineAt(all, pos);
    pos = line.next();
    Parsed p = ParseLine(line.text);
    if (p.kind == Parsed::kEntry && !CText(p.name).empty() && SameName(p.name, key)) {
      *parsed = p;
      *found = line;
      return true;
    }
  }
  return false;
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

// Text that puts `line` on a line of its own at `at`: a line end first when
// `at` is the end of a text whose last line has none.
std::string NewLineAt(std::string_view all, std::size_t at, const std::string& line) {
  bool needsEnd = at == all.size() && !all.empty() && all.back() != '\n' && all.back() != '\r';
  return (needsEnd ? std::string(kCrLf) : std::string()) + line + std::string(kCrLf);
}

}  // namespace

std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                std::uint32_t size, const char* file) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  if (section == nullptr || key == nullptr || file == nullptr) return 0;
  // A file the system cannot open reads as its default, as given.
  if (posix::Refused(sdk::SystemCall::kGetPrivateProfileStringA) != 0)
    return CopyOut(defaultValue != nullptr ? defaultValue : "", buffer, size);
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
    Line line;
    if (!wanted.empty() && FindSection(profile.text, Trim(section), &range) &&
        FindKey(profile.text, range, wanted, &entry, &line) && entry.hasValue) {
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
  if (section == nullptr || key == nullptr || file == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  if (std::uint32_t refused = posix::Refused(sdk::SystemCall::kWritePrivateProfileStringA)) {
    RecordFailure(refused);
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
    const std::string_view all = profile.text;

    std::string sectionName(Trim(section));
    SectionRange range{};
    bool haveSection = FindSection(all, sectionName, &range);
    std::string keyName(Trim(key));
    if (!haveSection) {
      if (value == nullptr) return true;
      std::string lines = NewLineAt(all, all.size(), "[" + sectionName + "]") + keyName + "=" + value + std::string(kCrLf);
      return Save(path, profile, {all.size(), 0, lines});
    }

    Parsed entry;
    Line at;
    bool found = FindKey(all, range, keyName, &entry, &at);
    // A key to delete is looked for in the later sections of the same name
    // too, where reads and changes see only the first.
    for (SectionRange later = range;
         value == nullptr && !found && FindSection(all, sectionName, &later, later.end);) {
      found = FindKey(all, later, keyName, &entry, &at);
    }
    if (found) {
      if (value == nullptr) return Save(path, profile, {at.start, at.next() - at.start, {}});
      if (entry.hasValue && entry.value == value) return true;  // unchanged: the file is left as it is
      return Save(path, profile, {at.start, at.text.size(), std::string(CText(entry.name)) + "=" + value});
    }
    if (value == nullptr) return true;
    // After the section's last line that holds anything, so that blank lines
    // before the next section stay where they are.
    Line last = LineAt(all, range.header);
    for (std::size_t pos = range.body; pos < range.end;) {
      Line line = LineAt(all, pos);
      pos = line.next();
      if (ParseLine(line.text).kind != Parsed::kBlank) last = line;
    }
    return Save(path, profile, {last.next(), 0, NewLineAt(all, last.next(), keyName + "=" + value)});
  } catch (...) {
    RecordFailure(kErrorNotEnoughMemory);
    return false;
  }
}

}  // namespace fenwarp::platform
