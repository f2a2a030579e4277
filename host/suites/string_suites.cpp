// "AI Unicode String Suite" and "AI File Path Suite".
#include "host/suites/string_suites.h"

#include <cstring>
#include <algorithm>
#include <deque>
#include <vector>

#include "host/host.h"
#include "sdk/codes.h"
#include "sdk/string_suites.h"

namespace host {
namespace {

// Host objects stay allocated until the host goes, so handles are unique.
struct StringStore : Component {
  // A string handle is the address of an element here. Appending to a deque leaves existing
  // elements where they are, so earlier handles stay valid; a vector could move them.
  std::deque<std::string> strings;
  std::deque<std::string> paths;
};

constexpr const char* kStr = sdk::UnicodeStringSuite::kName;
constexpr const char* kPath = sdk::FilePathSuite::kName;

// Turns a handle into the host's string, or records a misuse and gives null. The ledger is asked
// before the cast, so an unknown pointer is never read as a string.
const std::string* LiveString(HostCall& call, sdk::UnicodeStringRef ref) {
  Ledger& ledger = call.host().ledger();
  if (!ledger.IsAlive(ObjectKind::UnicodeString, ref)) {
    call.Misuse(ledger.WasRetired(ObjectKind::UnicodeString, ref) ? "string used after it was released"
                                                                   : "handle is not a host string");
    return nullptr;
  }
  return reinterpret_cast<const std::string*>(ref);
}

// Keeps the bytes of text as they come, up to the terminator; encoding is recorded but converts
// nothing.
sdk::Err FWAPI StrInitialize(const char* text, std::int32_t encoding, sdk::UnicodeStringRef* out) {
  HostCall call(kStr, "Initialize", {{"text", text ? text : ""}, {"encoding", encoding}});
  if (call.fault()) return call.Return(*call.fault());
  if (text == nullptr || out == nullptr) {
    call.Misuse("null argument");
    return call.Return(sdk::kCantErr);
  }
  *out = NewString(text);
  return call.Return(sdk::kNoErr, {{"string", HandleName(*out)}});
}

// The copy is a separate object with its own ledger entry, so source and copy must each be
// destroyed. A null source yields a real handle to an empty string.
sdk::Err FWAPI StrCopy(sdk::UnicodeStringRef src, sdk::UnicodeStringRef* out) {
  HostCall call(kStr, "Copy", {{"string", HandleName(src)}});
  if (call.fault()) return call.Return(*call.fault());
  auto text = StringText(call, src);
  if (!text || out == nullptr) return call.Return(sdk::kCantErr);
  *out = NewString(*text);
  return call.Return(sdk::kNoErr, {{"string", HandleName(*out)}});
}

// Only the ledger entry goes; the text stays in StringStore. That is how a second release can be
// told from a handle the host never gave out.
sdk::Err FWAPI StrDestroy(sdk::UnicodeStringRef ref) {
  HostCall call(kStr, "Destroy", {{"string", HandleName(ref)}});
  if (call.fault()) return call.Return(*call.fault());
  Ledger& ledger = call.host().ledger();
  if (!ledger.Remove(ObjectKind::UnicodeString, ref)) {
    call.Misuse(ledger.WasRetired(ObjectKind::UnicodeString, ref) ? "string released twice"
                                                                   : "handle is not a host string");
    return call.Return(sdk::kCantErr);
  }
  return call.Return(sdk::kNoErr);
}

// The length is in bytes, without a terminator and whatever the encoding. It goes through
// LiveString, so a null handle gets no special treatment as in StringText.
sdk::Err FWAPI StrGetLength(sdk::UnicodeStringRef ref, std::int32_t encoding, std::int32_t* length) {
  HostCall call(kStr, "GetLength", {{"string", HandleName(ref)}, {"encoding", encoding}});
  if (call.fault()) return call.Return(*call.fault());
  const std::string* s = LiveString(call, ref);
  if (s == nullptr || length == nullptr) return call.Return(sdk::kCantErr);
  *length = static_cast<std::int32_t>(s->size());
  return call.Return(sdk::kNoErr, {{"length", *length}});
}

// Copies as much text as fits and always terminates it on success. A text that was cut still
// answers kNoErr, so a caller that wants all of it needs GetLength plus one bytes.
sdk::Err FWAPI StrGetText(sdk::UnicodeStringRef ref, std::int32_t encoding, char* buffer, std::int32_t size) {
  HostCall call(kStr, "GetText", {{"string", HandleName(ref)}, {"encoding", encoding}, {"size", size}});
  if (call.fault()) return call.Return(*call.fault());
  const std::string* s = LiveString(call, ref);
  // A size of 0 must be turned away before the subtraction below, which would wrap to a huge
  // unsigned number.
  if (s == nullptr || buffer == nullptr || size <= 0) return call.Return(sdk::kCantErr);
  // With "abcdef" and size 4, n is 3 and the buffer receives "abc" and the terminator. The cut
  // counts bytes, not characters.
  std::size_t n = std::min<std::size_t>(s->size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, s->data(), n);
  buffer[n] = '\0';
  return call.Return(sdk::kNoErr, {{"text", std::string(buffer, n)}});
}

// The path counterpart of LiveString. Kinds are kept apart in the ledger, so the lookup asks for a
// live FilePath, not just for a known address.
const std::string* LivePath(HostCall& call, sdk::FilePathRef ref) {
  Ledger& ledger = call.host().ledger();
  if (!ledger.IsAlive(ObjectKind::FilePath, ref)) {
    call.Misuse(ledger.WasRetired(ObjectKind::FilePath, ref) ? "path used after it was released"
                                                              : "handle is not a host path");
    return nullptr;
  }
  return reinterpret_cast<const std::string*>(ref);
}

// The text is copied into the path, so the module still owns its string and may destroy it at
// once. A null string handle makes an empty path.
sdk::Err FWAPI PathNewFromText(sdk::UnicodeStringRef text, std::int32_t flag, sdk::FilePathRef* out) {
  HostCall call(kPath, "NewFromText", {{"string", HandleName(text)}, {"flag", flag}});
  if (call.fault()) return call.Return(*call.fault());
  auto s = StringText(call, text);
  if (!s || out == nullptr) return call.Return(sdk::kCantErr);
  *out = NewPath(*s);
  return call.Return(sdk::kNoErr, {{"path", HandleName(*out)}, {"text", *s}});
}

// Gives the stored text back unchanged as a new string; flag is only recorded. The module must
// destroy that string as well as release the path.
sdk::Err FWAPI PathGetFullPath(sdk::FilePathRef path, std::int32_t flag, sdk::UnicodeStringRef* out) {
  HostCall call(kPath, "GetFullPath", {{"path", HandleName(path)}, {"flag", flag}});
  if (call.fault()) return call.Return(*call.fault());
  const std::string* p = LivePath(call, path);
  if (p == nullptr || out == nullptr) return call.Return(sdk::kCantErr);
  *out = NewString(*p);
  return call.Return(sdk::kNoErr, {{"string", HandleName(*out)}, {"text", *p}});
}

sdk::Err FWAPI PathRelease(sdk::FilePathRef path) {
  HostCall call(kPath, "Release", {{"path", HandleName(path)}});
  if (call.fault()) return call.Return(*call.fault());
  Ledger& ledger = call.host().ledger();
  if (!ledger.Remove(ObjectKind::FilePath, path)) {
    call.Misuse(ledger.WasRetired(ObjectKind::FilePath, path) ? "path released twice"
                                                               : "handle is not a host path");
    return call.Return(sdk::kCantErr);
  }
  return call.Return(sdk::kNoErr);
}

const sdk::UnicodeStringSuite kStringSuite = {StrInitialize, StrCopy, StrDestroy, StrGetLength, StrGetText};
const sdk::FilePathSuite kPathSuite = {PathNewFromText, PathGetFullPath, PathRelease};

}  // namespace

// Returns a copy, so the result outlives a later release of the handle. Callers must test the
// optional itself: an empty string is a valid text, nullopt a refused handle.
std::optional<std::string> StringText(HostCall& call, sdk::UnicodeStringRef ref) {
  if (ref == nullptr) return std::string();
  const std::string* s = LiveString(call, ref);
  if (s == nullptr) return std::nullopt;
  return *s;
}

// Takes the host from Host::Current() because it gets no HostCall. The text is stored before its
// address is taken, and the handle is live only once the ledger has it.
sdk::UnicodeStringRef NewString(const std::string& text) {
  Host& host = Host::Current();
  auto& store = host.Get<StringStore>().strings;
  store.push_back(text);
  auto ref = reinterpret_cast<sdk::UnicodeStringRef>(&store.back());
  // The quotes keep an empty string visible in the ledger's detail.
  host.ledger().Add(ObjectKind::UnicodeString, ref, "\"" + text + "\"");
  return ref;
}

std::optional<std::string> PathText(HostCall& call, sdk::FilePathRef ref) {
  const std::string* p = LivePath(call, ref);
  if (p == nullptr) return std::nullopt;
  return *p;
}

// Works as NewString does but stores into paths and registers a FilePath, so the handle passes
// LivePath and PathRelease.
sdk::FilePathRef NewPath(const std::string& text) {
  Host& host = Host::Current();
  auto& store = host.Get<StringStore>().paths;
  store.push_back(text);
  auto ref = reinterpret_cast<sdk::FilePathRef>(&store.back());
  host.ledger().Add(ObjectKind::FilePath, ref, text);
  return ref;
}

const void* UnicodeStringSuiteTable() { return &kStringSuite; }
const void* FilePathSuiteTable() { return &kPathSuite; }

}  // namespace host
