// "AI File Format Suite" 10 over the host's list of writers (host/file_formats.h).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/file_formats.h"
#include "host/suites/catalog.h"
#include "sdk/codes.h"
#include "sdk/file_format_suite.h"

namespace host {
namespace {

// Lets a module walk the host's list of file formats and read the extension and name of one. The
// module asks for the count, turns an index below it into a handle, and passes that handle to the
// two getters, which map it back to a list entry through FormatOf. Each operation opens a
// HostCall, gives way to a fault set for that call before it checks its arguments, and answers
// through call.Return. The list belongs to the FileFormats component, so a handle means the same
// format only while the list keeps its order.
constexpr const char* kSuite = sdk::FileFormatSuite::kName;

// A format handle is its position in the list, plus one so that none is null.
sdk::FileFormatHandle HandleOf(std::size_t index) {
  // Index 0 becomes handle 1 and index 3 becomes handle 4; FormatOf takes the one off again.
  return reinterpret_cast<sdk::FileFormatHandle>(static_cast<std::uintptr_t>(index + 1));
}

const FileFormats::Format* FormatOf(HostCall& call, sdk::FileFormatHandle handle) {
  auto& list = call.host().Get<FileFormats>().formats();
  auto index = reinterpret_cast<std::uintptr_t>(handle);
  // With four formats the valid handles are 1 to 4, so a handle equal to the size is still good.
  if (index == 0 || index > list.size()) {
    call.Misuse("handle is not a file format the host gave out");
    return nullptr;
  }
  return &list[index - 1];
}

sdk::Err FWAPI CountFileFormats(std::int32_t* count) {
  HostCall call(kSuite, "CountFileFormats");
  if (call.fault()) return call.Return(*call.fault());
  if (count == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  *count = static_cast<std::int32_t>(call.host().Get<FileFormats>().formats().size());
  return call.Return(sdk::kNoErr, {{"count", *count}});
}

sdk::Err FWAPI GetNthFileFormat(std::int32_t index, sdk::FileFormatHandle* format) {
  HostCall call(kSuite, "GetNthFileFormat", {{"index", index}});
  if (call.fault()) return call.Return(*call.fault());
  auto& list = call.host().Get<FileFormats>().formats();
  if (format == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  // Running past the end is an ordinary answer here and records no misuse.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return call.Return(sdk::kParmErr);
  *format = HandleOf(static_cast<std::size_t>(index));
  return call.Return(sdk::kNoErr, {{"format", list[static_cast<std::size_t>(index)].name}});
}

sdk::Err FWAPI GetFileFormatExtension(sdk::FileFormatHandle handle, char* extension) {
  HostCall call(kSuite, "GetFileFormatExtension");
  if (call.fault()) return call.Return(*call.fault());
  const FileFormats::Format* f = FormatOf(call, handle);
  if (f == nullptr || extension == nullptr) return call.Return(sdk::kCantErr);
  // Keeps one byte for the terminator, so a longer extension is cut. The caller's buffer must have
  // room for kExtensionBufferSize bytes, which cannot be checked from here.
  std::size_t n = std::min<std::size_t>(f->extension.size(), sdk::kExtensionBufferSize - 1);
  std::memcpy(extension, f->extension.data(), n);
  extension[n] = '\0';
  return call.Return(sdk::kNoErr, {{"extension", std::string(extension, n)}});
}

// Hands out a pointer into the host's own string. A format marked nameIsNull still answers kNoErr
// but with a null name, so success alone does not promise text.
sdk::Err FWAPI GetFileFormatName(sdk::FileFormatHandle handle, const char** name) {
  HostCall call(kSuite, "GetFileFormatName");
  if (call.fault()) return call.Return(*call.fault());
  const FileFormats::Format* f = FormatOf(call, handle);
  if (f == nullptr || name == nullptr) return call.Return(sdk::kCantErr);
  *name = f->nameIsNull ? nullptr : f->name.c_str();
  return call.Return(sdk::kNoErr, {{"name", *name ? nlohmann::json(f->name) : nlohmann::json(nullptr)}});
}

const sdk::FileFormatSuite kTable = {CountFileFormats, GetNthFileFormat, GetFileFormatExtension,
                                     GetFileFormatName};

}  // namespace

const void* FileFormatSuiteTable() { return &kTable; }

}  // namespace host
