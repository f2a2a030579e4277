// "AI Folders Suite" 3 over the host's folders (host/folders.h).
#include <filesystem>
#include <system_error>

#include "host/folders.h"
#include "host/native_text.h"
#include "host/suites/catalog.h"
#include "host/suites/string_suites.h"
#include "sdk/folders_suite.h"

namespace host {
namespace fs = std::filesystem;

namespace {

// Answers where the host's settings folder is, creating it first when asked, and hands the
// location to the module as a new path handle. That handle is entered in the ledger by NewPath, so
// the module has to release it through the file path suite.
constexpr const char* kSuite = sdk::FoldersSuite::kName;

sdk::Err FWAPI FindFolder(std::int32_t kind, std::int32_t create, sdk::FilePathRef* path) {
  HostCall call(kSuite, "FindFolder", {{"kind", kind}, {"create", create}});
  if (call.fault()) return call.Return(*call.fault());
  if (path == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  if (kind != sdk::kSettingsFolderKind) return call.Return(kNoSuchFolderErr);
  const std::string& folder = call.host().Get<Folders>().settingsFolder();
  if (create != 0) {
    std::error_code ec;
    // The error_code overload reports failure without throwing through the module's call; the path
    // is handed out whatever the outcome.
    fs::create_directories(PathFromNative(folder), ec);
  }
  *path = NewPath(folder);
  return call.Return(sdk::kNoErr, {{"path", HandleName(*path)}, {"text", folder}});
}

const sdk::FoldersSuite kTable = {FindFolder};

}  // namespace

const void* FoldersSuiteTable() { return &kTable; }

}  // namespace host
