// The settings file: where it is, reading it at start-up, writing it.
#include <charconv>
#include <cstring>
#include <string>

#include "plugin/platform/platform.h"
#include "plugin/settings/settings.h"
#include "plugin/shell/errors.h"
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/ai_types.h"
#include "sdk/folders_suite.h"

namespace fenwarp {
namespace {

constexpr const char* kFileName = "\\FenwarpSettings.ini";
// The system's "invalid parameter": a save with no record or no file name;
// and its "no such file" and "no such folder".
constexpr std::uint32_t kErrorInvalidParameter = 87;
constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr const char* kSection = "General";
constexpr const char* kEmbAppTypeKey = "EmbAppType";
constexpr const char* kExportTypeKey = "ExportType";
constexpr const char* kOptimiseCurvesKey = "OptimiseCurves";

// Values are read through 10 bytes: the system cuts a longer one to its first
// 9 characters.
constexpr std::uint32_t kReadBufferSize = 10;

// Leading white space, an optional sign, then digits up to the first other
// character; no digits give 0. Saturates instead of overflowing.
std::int32_t DecimalValue(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  return static_cast<std::int32_t>(value);
}

// The key's number, or false for an empty (or missing) value. The file is
// there: a key that reads as missing is read once more, since a file another
// program holds for a moment (a scanner, a backup) reads as nothing but
// defaults, and the system says no more.
bool ReadNumber(const char* key, const char* fileName, std::int32_t* value) {
  char text[kReadBufferSize];
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::memset(text, 0, sizeof text);
    platform::ReadProfileString(kSection, key, "", text, sizeof text, fileName);
    text[sizeof text - 1] = '\0';
    if (text[0] != '\0') break;
  }
  if (text[0] == '\0') return false;
  *value = DecimalValue(text);
  return true;
}

bool WriteNumber(const char* key, std::int32_t value, const char* fileName) {
  // Values the dialog can set fit in 4 characters. A larger one can only come
  // from a hand-edited file; it is written whole rather than cut to 4, so that
  // a save never turns one number into another.
  char text[12];  // "-2147483648" and its terminator
  *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
  return platform::WriteProfileString(kSection, key, text, fileName);
}

void MakeReadWrite(const char* fileName) {
  if (platform::FileExists(fileName) && !platform::FileIsReadWrite(fileName)) platform::ClearReadOnly(fileName);
}

constexpr const char* kKeys[] = {kEmbAppTypeKey, kExportTypeKey, kOptimiseCurvesKey};
constexpr int kKeyCount = 3;

// What the file held for each key before a save. A value cannot hold a line
// end, so that default tells a missing key; a value longer than the buffer
// (only a hand-edited file has one) is put back cut to it.
constexpr const char* kMissing = "\n";
constexpr std::uint32_t kHeldValueSize = 512;
struct HeldValues {
  char text[kKeyCount][kHeldValueSize];
};

void ReadHeld(const char* fileName, HeldValues* held) {
  for (int i = 0; i < kKeyCount; ++i)
    platform::ReadProfileString(kSection, kKeys[i], kMissing, held->text[i], kHeldValueSize, fileName);
}

// Writes the three values of the record, in the file's order, and answers 0
// or the system's code of the first that cannot be written. With `held`, the
// values written before it are put back as they were (a missing key is
// removed again), so that the file changes whole or not at all.
std::uint32_t WriteValues(const PluginGlobals& settings, const char* fileName, const HeldValues* held) {
  const std::int32_t values[kKeyCount] = {settings.embAppType, settings.exportType, settings.optimiseCurves ? 1 : 0};
  for (int i = 0; i < kKeyCount; ++i) {
    if (WriteNumber(kKeys[i], values[i], fileName)) continue;
    const std::uint32_t error = platform::LastError();
    for (int j = 0; held != nullptr && j < i; ++j) {
      const char* was = held->text[j];
      platform::WriteProfileString(kSection, kKeys[j], std::strcmp(was, kMissing) == 0 ? nullptr : was, fileName);
    }
    return error != 0 ? error : kErrorInvalidParameter;
  }
  return 0;
}

}  // namespace

const char* const kSettingsFileName = kFileName + 1;

sdk::Err SettingsFilePath(char (&fileName)[kPathSize], std::string* wholeName) {
  if (wholeName != nullptr) wholeName->clear();
  fileName[0] = '\0';
  sdk::Err result = Guarded([&] {
    const sdk::FoldersSuite& folders = Held(sFolders);
    ThrowIfFalse(folders.FindFolder != nullptr, sdk::kCantErr);
    sdk::FilePathRef made = nullptr;
    sdk::Err err = folders.FindFolder(sdk::kSettingsFolderKind, 0, &made);
    ai::FilePath folder = ai::FilePath::Adopt(err == sdk::kNoErr ? made : nullptr);
    ThrowIfError(err);
    ThrowIfFalse(!folder.empty(), sdk::kCantErr);
    const ai::UnicodeString text = folder.GetFullPath(0);
    const std::size_t nameLength = std::strlen(kFileName);
    const std::size_t length = text.CopyPlatform(fileName, sizeof fileName - nameLength, sdk::kPlatformEncoding);
    if (length + nameLength >= sizeof fileName) {
      // Only a name that cannot be used is read a second time, whole.
      if (wholeName != nullptr) *wholeName = text.as_Platform(sdk::kPlatformEncoding) + kFileName;
      throw ai::Error(sdk::kCantErr);
    }
    std::memcpy(fileName + length, kFileName, nameLength + 1);
    if (wholeName != nullptr) *wholeName = fileName;
  });
  if (result != sdk::kNoErr) std::memset(fileName, 0, sizeof fileName);
  return result;
}

void LoadSettings() {
  const std::int32_t detection = DetectInstalledApps();
  char fileName[kPathSize];
  ThrowIfError(SettingsFilePath(fileName));
  ThrowIfFalse(gGlobals != nullptr, sdk::kCantErr);

  // Only a file the system says is not there is made anew. A check that
  // fails otherwise is made once more, as a read is, and a file that still
  // cannot be checked (access to its folder refused, say) is read like any
  // other, never written over with the defaults.
  bool exists = platform::FileExists(fileName);
  std::uint32_t checkError = exists ? 0 : platform::LastError();
  if (!exists && checkError != kErrorFileNotFound && checkError != kErrorPathNotFound) {
    exists = platform::FileExists(fileName);
    checkError = exists ? 0 : platform::LastError();
  }
  if (exists || (checkError != kErrorFileNotFound && checkError != kErrorPathNotFound)) {
    // Start-up only reads, but a later save must succeed: the file is made
    // writable now.
    MakeReadWrite(fileName);
    std::int32_t value = 0;
    if (ReadNumber(kEmbAppTypeKey, fileName, &value)) gGlobals->embAppType = value;
    if (ReadNumber(kExportTypeKey, fileName, &value)) gGlobals->exportType = value;
    if (ReadNumber(kOptimiseCurvesKey, fileName, &value)) gGlobals->optimiseCurves = value == 1;
  } else if (std::uint32_t error = WriteValues(*gGlobals, fileName, nullptr)) {
    // The first file is written whole or not at all, and a start-up that
    // could not write it says so. There is no file yet whose attributes
    // could be in the way.
    platform::RemoveFile(fileName);
    ThrowIfError(static_cast<sdk::Err>(error));
  }
  ChooseTargetApp();
  ThrowIfError(detection);
}

std::uint32_t SaveSettings(const char* fileName) {
  if (gGlobals == nullptr || fileName == nullptr || fileName[0] == '\0') return kErrorInvalidParameter;
  MakeReadWrite(fileName);
  HeldValues held;
  ReadHeld(fileName, &held);
  return WriteValues(*gGlobals, fileName, &held);
}

}  // namespace fenwarp
