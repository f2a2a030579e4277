#include "plugin/export/send_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "plugin/export/document_export.h"
#include "plugin/export/selection.h"
#include "plugin/platform/platform.h"
#include "plugin/settings/registry_key.h"
#include "plugin/settings/target_apps.h"
#include "plugin/shell/errors.h"
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/file_format_suite.h"
#include "sdk/sp_basic.h"

namespace fenwarp {
namespace {

constexpr const char* kNotInstalledText = "Embroidery application is not installed in your computer!";
constexpr const char* kExportFailedFormat = "Export to Embroidery failed with error: %d";
constexpr const char* kFailureTailFormat = " returned with error: %d";
constexpr const char* kQuoteInFolderText =
    "The embroidery application's folder path contains a double quote (\"), which its command line cannot carry!";
constexpr const char* kFolderTooLongFormat =
    "The embroidery application's folder path is too long for the hand-over file: %d characters, at most %d "
    "allowed!";
constexpr const char* kImagesFile = "\\Images\\ai_export.emf";

constexpr std::size_t kPathSize = 256;
constexpr std::size_t kCommandLineSize = 512;

void Alert(const char* text) {
  if (sADMBasic != nullptr) sADMBasic->MessageAlert(text);
}

void AlertWithCode(const char* format, sdk::Err code) {
  char text[kPathSize];
  std::snprintf(text, sizeof text, format, static_cast<int>(code));
  Alert(text);
}

// Reads the selected application's "AppPath" into `appFolder`. False when the
// application counts as not installed.
bool ReadAppFolder(const TargetApp* app, char (&appFolder)[kPathSize]) {
  std::memset(appFolder, 0, sizeof appFolder);
  if (app == nullptr) return false;
  UserRegistryKey key(app->registryKey);
  std::int32_t status = key.status();
  if (status == 0) {
    std::uint32_t size = kPathSize;
    status = platform::QueryValue(key.get(), kAppPathValue, reinterpret_cast<unsigned char*>(appFolder), &size);
    if (size > kPathSize) status = -1;
  }
  // A value that fills every byte carries no terminator: it does not fit.
  if (status != 0 || std::memchr(appFolder, '\0', sizeof appFolder) == nullptr) return false;
  return appFolder[0] != '\0';
}

bool IsEmfExtension(const char* text) {
  return (text[0] == 'e' || text[0] == 'E') && (text[1] == 'm' || text[1] == 'M') &&
         (text[2] == 'f' || text[2] == 'F') && text[3] == '\0';
}

// Looks up the host's EMF writer. Answers 0 and the name, or the failing
// request's code. `found` is false when no format has the extension "emf" or
// its name comes back null.
sdk::Err FindEmfFormat(const sdk::FileFormatSuite& formats, char (&name)[kPathSize], bool* found) {
  *found = false;
  std::int32_t count = 0;
  if (sdk::Err err = formats.CountFileFormats(&count)) return err;
  for (std::int32_t index = 0; index < count; ++index) {
    sdk::FileFormatHandle format = nullptr;
    if (formats.GetNthFileFormat(index, &format) != sdk::kNoErr) continue;
    char extension[sdk::kExtensionBufferSize];
    std::memset(extension, 0, sizeof extension);
    if (formats.GetFileFormatExtension(format, extension) != sdk::kNoErr) continue;
    extension[sizeof extension - 1] = '\0';
    if (!IsEmfExtension(extension)) continue;
    const char* hostName = nullptr;
    if (sdk::Err err = formats.GetFileFormatName(format, &hostName)) return err;
    if (hostName == nullptr) return sdk::kNoErr;
    // A name that does not fit would name another writer.
    if (std::strlen(hostName) >= sizeof name) return sdk::kCantErr;
    std::strcpy(name, hostName);
    *found = true;
    return sdk::kNoErr;
  }
  return sdk::kNoErr;
}

// The longest folder whose hand-over path and command line both fit: the
// folder is once in the path and twice in the line.
std::size_t LongestFolder(std::size_t folderLength, std::size_t targetLength, std::size_t commandLength) {
  std::size_t inPath = kPathSize - 1 - (targetLength - folderLength);
  std::size_t restOfLine = commandLength - 2 * folderLength;
  std::size_t inLine = restOfLine < kCommandLineSize ? (kCommandLineSize - 1 - restOfLine) / 2 : 0;
  return std::min(inPath, inLine);
}

// Writes the document or its selection to `targetPath`. Answers 0, 'CANT'
// for a failed export, or the code of a refused document query or selection
// test.
sdk::Err ExportTo(const char* targetPath, const char* formatName) {
  try {
    sdk::DocumentHandle document = nullptr;
    // A refusal is not "nothing open": the earlier file handed over in its
    // place would make the failure look like success.
    ThrowIfError(GetCurrentDocument(&document));
    if (document == nullptr) return sdk::kNoErr;  // nothing open: an earlier file is handed over
    ai::UnicodeString path(targetPath, sdk::kPlatformEncoding);
    DocumentActions actions;
    sdk::Err exported = HasSelectedArt(-1) ? actions.ExportSelectionAs(path, formatName, "emf")
                                           : actions.ExportDocumentAs(path, formatName, "emf");
    ThrowIfFalse(exported == sdk::kNoErr, sdk::kCantErr);
    return sdk::kNoErr;
  } catch (const ai::Error& e) {
    return e.Code();
  }
}

}  // namespace

sdk::Err SendToEmbApplication(sdk::MenuMessage* message) {
  if (gGlobals == nullptr) return sdk::kCantErr;

  // 1. The application's folder.
  char appFolder[kPathSize];
  const TargetApp* app = TargetAppByBit(gGlobals->embAppType);
  if (!ReadAppFolder(app, appFolder)) {
    Alert(kNotInstalledText);
    return sdk::kParmErr;
  }

  // A quote would close the program's name early on the command line, and
  // the rest of the folder would name another program to start.
  if (std::strchr(appFolder, '"') != nullptr) {
    Alert(kQuoteInFolderText);
    return sdk::kParmErr;
  }

  // 2. The hand-over file and the command line. Both are known now; one that
  // would not fit its buffer is refused rather than cut, since a cut path
  // names another file.
  std::string target = std::string(appFolder) + kImagesFile;
  std::string command = "\"" + std::string(appFolder) + app->executable + "\" \"" + target + "\"";
  if (gGlobals->optimiseCurves) command += " -opt";
  if (gGlobals->exportType == 1) command += " -direct";
  if (gGlobals->exportType == 2) command += " -wizard";
  if (target.size() >= kPathSize || command.size() >= kCommandLineSize) {
    std::size_t length = std::strlen(appFolder);
    char text[kPathSize];
    std::snprintf(text, sizeof text, kFolderTooLongFormat, static_cast<int>(length),
                  static_cast<int>(LongestFolder(length, target.size(), command.size())));
    Alert(text);
    return sdk::kParmErr;
  }
  char targetPath[kPathSize];
  std::strcpy(targetPath, target.c_str());
  if (platform::FileExists(targetPath) && !platform::FileIsReadWrite(targetPath))
    platform::ClearReadOnly(targetPath);

  // The command line stays empty until the application is started, so a
  // failure before that shows the tail alone.
  char commandLine[kCommandLineSize];
  commandLine[0] = '\0';
  sdk::Err result = sdk::kNoErr;

  // 3.-5. The host's EMF writer, with its suite held only for the search.
  char emfFormatName[kPathSize];
  std::memset(emfFormatName, 0, sizeof emfFormatName);
  bool found = false;
  sdk::SPBasicSuite* basic = message->d.basicSuite;
  const void* suite = nullptr;
  result = basic->AcquireSuite(sdk::FileFormatSuite::kName, sdk::FileFormatSuite::kVersion, &suite);
  if (result == sdk::kNoErr) {
    result = suite != nullptr
                 ? FindEmfFormat(*static_cast<const sdk::FileFormatSuite*>(suite), emfFormatName, &found)
                 : sdk::kCantErr;
    sdk::Err released = basic->ReleaseSuite(sdk::FileFormatSuite::kName, sdk::FileFormatSuite::kVersion);
    if (result == sdk::kNoErr) result = released;
  }

  if (result == sdk::kNoErr) {
    // No writer for "emf" is a failure, not a silent success.
    if (!found) {
      AlertWithCode(kExportFailedFormat, sdk::kCantErr);
      return sdk::kCantErr;
    }
    // 6.-7. The export.
    result = ExportTo(targetPath, emfFormatName);
    if (result != sdk::kNoErr) {
      AlertWithCode(kExportFailedFormat, result);
      return result;
    }
    // 8. The file must be there and writable.
    if (!platform::FileExists(targetPath) || !platform::FileIsReadWrite(targetPath)) {
      AlertWithCode(kExportFailedFormat, static_cast<sdk::Err>(platform::LastError()));
      return sdk::kParmErr;
    }
    // 9. Start the application; nothing of it is kept.
    std::strcpy(commandLine, command.c_str());
    char startLine[kCommandLineSize];
    std::strcpy(startLine, commandLine);  // the system may write into the line it is given
    if (platform::StartProcess(startLine)) return sdk::kNoErr;
    result = static_cast<sdk::Err>(platform::LastError());
    if (result == sdk::kNoErr) result = sdk::kCantErr;  // a failed start is never a success
  }

  // 10. The failure tail, shown in full after whatever the line holds.
  char tail[48];
  std::snprintf(tail, sizeof tail, kFailureTailFormat, static_cast<int>(result));
  std::string text = std::string(commandLine) + tail;
  Alert(text.c_str());
  return result;
}

}  // namespace fenwarp
