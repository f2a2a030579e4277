#include "plugin/export/send_command.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "plugin/export/bounded_text.h"
#include "plugin/export/document_export.h"
#include "plugin/export/selection.h"
#include "plugin/platform/platform.h"
#include "plugin/shell/alert_texts.h"
#include "plugin/settings/settings.h"
#include "plugin/settings/target_apps.h"
#include "plugin/shell/acquired_suite.h"
#include "plugin/shell/alerts.h"
#include "plugin/shell/buffer_sizes.h"
#include "plugin/shell/errors.h"
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/file_format_suite.h"

namespace fenwarp {
namespace {

constexpr const char* kImagesFile = "\\Images\\ai_export.emf";

constexpr std::size_t kCommandLineSize = 512;

// The causes the message list has advice for that no host or system code
// names: nothing was open and no earlier export was there to hand over; the
// export left no file the application can take.
constexpr sdk::Err kNoDocumentCause = sdk::FourCC("NDOC");
constexpr sdk::Err kNoFileCause = sdk::FourCC("NEMF");

// The send's steps answer codes, and each failing step shows its own alert;
// what the rooms below throw is caught where they are called (Guarded).

// An alert's text completed by the code shown and the advice for its cause.
std::string WithCode(sdk::PluginRef plugin, const std::string& text, sdk::Err shown, sdk::Err cause) {
  return text + std::to_string(shown) + CodeAdvice(plugin, shown, cause);
}

// A failed start's text: the command line as started, its paths in the one
// form the system shows them in (empty before the start was tried), then the
// code and its advice.
std::string StartFailure(sdk::PluginRef plugin, const char* commandLine, sdk::Err code) {
  std::string shown(commandLine);
  platform::ToShownPath(shown.data());
  return WithCode(plugin, shown + texts::kStartFailed, code, code);
}

// What the application is handed: the file the export writes, and the line
// that starts the application on it with the switches the settings ask for.
struct HandOver {
  BoundedText<kPathSize> targetPath;
  BoundedText<kCommandLineSize> commandLine;
};

void MakeHandOver(const char* appFolder, const TargetApp& app, const PluginGlobals& settings, HandOver* handOver) {
  handOver->targetPath.Append(appFolder).Append(kImagesFile);
  BoundedText<kCommandLineSize>& line = handOver->commandLine;
  // The program, then the file in quotes: the file's path is the folder and
  // the file's part again.
  line.Append("\"").Append(appFolder).Append(app.executable).Append("\"");
  line.Append(" \"").Append(appFolder).Append(kImagesFile).Append("\"");
  if (settings.optimiseCurves) line.Append(" -opt");
  if (settings.exportType == 1) line.Append(" -direct");
  if (settings.exportType == 2) line.Append(" -wizard");
}

// The longest folder whose hand-over path and command line both fit: the
// folder is once in the path and twice in the line.
std::size_t LongestFolder(std::size_t folderLength, std::size_t targetLength, std::size_t commandLength) {
  std::size_t inPath = kPathSize - 1 - (targetLength - folderLength);
  std::size_t restOfLine = commandLength - 2 * folderLength;
  std::size_t inLine = restOfLine < kCommandLineSize ? (kCommandLineSize - 1 - restOfLine) / 2 : 0;
  return std::min(inPath, inLine);
}

// 0 when the folder can be handed over; else the alert and 'PARM'.
sdk::Err CheckHandOver(const char* appFolder, const HandOver& handOver) {
  // A quote would close the program's name early on the command line, and
  // the rest of the folder would name another program to start.
  if (std::strchr(appFolder, '"') != nullptr) {
    ShowAlert(AlertKind::kFailure, texts::kQuoteInFolder);
    return sdk::kParmErr;
  }
  // A path or line that would not fit its buffer is refused rather than cut,
  // since a cut path names another file.
  if (!handOver.targetPath.fits() || !handOver.commandLine.fits()) {
    std::size_t length = std::strlen(appFolder);
    std::size_t longest = LongestFolder(length, handOver.targetPath.length(), handOver.commandLine.length());
    ShowAlert(AlertKind::kFailure, (texts::kTooLongFolder + std::to_string(length) + texts::kTooLongMiddle +
                                    std::to_string(longest) + texts::kTooLongEnd)
                                       .c_str());
    return sdk::kParmErr;
  }
  return sdk::kNoErr;
}

// The bytes IsEmfExtension can read: "emf" and its terminator.
constexpr std::size_t kEmfExtensionRead = 4;

bool IsEmfExtension(const char* text) {
  return (text[0] == 'e' || text[0] == 'E') && (text[1] == 'm' || text[1] == 'M') &&
         (text[2] == 'f' || text[2] == 'F') && text[3] == '\0';
}

// Looks up the host's EMF writer among its formats. Answers 0 and the name,
// or the failing request's code. `found` is false when no format has the
// extension "emf" or its name comes back null.
sdk::Err FindEmfFormat(const sdk::FileFormatSuite& formats, char (&name)[kPathSize], bool* found) {
  *found = false;
  std::int32_t count = 0;
  if (sdk::Err err = formats.CountFileFormats(&count)) return err;
  for (std::int32_t index = 0; index < count; ++index) {
    sdk::FileFormatHandle format = nullptr;
    if (formats.GetNthFileFormat(index, &format) != sdk::kNoErr) continue;
    // Only what the check reads needs a known value should the host write
    // less than it: the rest of the buffer is never looked at.
    char extension[sdk::kExtensionBufferSize];
    std::memset(extension, 0, kEmfExtensionRead);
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

// The EMF writer's name, with the file-format suite held only for the search.
// Answers 0, the host's code for the acquisition, the search or the release
// (the release's only when the search went well), or 'CANT' for a suite
// acquired as null.
sdk::Err FindEmfWriter(sdk::SPBasicSuite* basic, char (&name)[kPathSize], bool* found) {
  *found = false;
  AcquiredSuite<sdk::FileFormatSuite> formats(basic);
  if (formats.status() != sdk::kNoErr) return formats.status();
  sdk::Err result = AllHeld(formats.get()) ? FindEmfFormat(*formats.get(), name, found) : sdk::kCantErr;
  sdk::Err released = formats.Release();
  return result != sdk::kNoErr ? result : released;
}

// Writes the document or its selection to `targetPath`; `documentOpen` says
// whether a document was open to write. Answers 0, 'CANT' for a failed
// export, or the code of a refused document query or selection test.
sdk::Err ExportTo(const char* targetPath, const char* formatName, bool* documentOpen) {
  *documentOpen = false;
  sdk::DocumentHandle document = nullptr;
  // A refusal is not "nothing open": the earlier file handed over in its
  // place would make the failure look like success.
  if (sdk::Err err = GetCurrentDocument(&document)) return err;
  if (document == nullptr) return sdk::kNoErr;  // nothing open: an earlier file is handed over
  *documentOpen = true;
  // The path's string and the selection test throw the host's code; the
  // export answers its own, which the send tells as 'CANT'.
  return Guarded([&] {
    ai::UnicodeString path(targetPath, sdk::kPlatformEncoding);
    DocumentExport exporter;
    sdk::Err exported = HasSelectedArt(-1) ? exporter.ExportSelectionAs(path, formatName, "emf")
                                           : exporter.ExportDocumentAs(path, formatName, "emf");
    return exported == sdk::kNoErr ? sdk::kNoErr : sdk::kCantErr;
  });
}

// Starts the application on the hand-over file; nothing of it is kept. The
// line has been checked to fit the buffer.
sdk::Err StartApplication(sdk::PluginRef plugin, const BoundedText<kCommandLineSize>& commandLine) {
  // The system may write into the line it is given: it gets a copy, and the
  // failure shows the line as it was.
  char startLine[kCommandLineSize];
  std::memcpy(startLine, commandLine.c_str(), commandLine.length() + 1);
  if (platform::StartProcess(startLine)) return sdk::kNoErr;
  sdk::Err error = static_cast<sdk::Err>(platform::LastError());
  if (error == sdk::kNoErr) error = sdk::kCantErr;  // a failed start is never a success
  ShowAlert(AlertKind::kFailure, StartFailure(plugin, commandLine.c_str(), error).c_str());
  return error;
}

}  // namespace

sdk::Err SendToEmbApplication(sdk::MenuMessage* message) {
  if (gGlobals == nullptr) return sdk::kCantErr;
  sdk::PluginRef plugin = message->d.pluginRef;

  char appFolder[kPathSize];
  const TargetApp* app = TargetAppByBit(gGlobals->embAppType);
  if (app == nullptr || !ReadAppFolder(*app, appFolder)) {
    ShowAlert(AlertKind::kFailure, texts::kNotInstalled);
    return sdk::kParmErr;
  }

  HandOver handOver;
  MakeHandOver(appFolder, *app, *gGlobals, &handOver);
  if (sdk::Err refused = CheckHandOver(appFolder, handOver)) return refused;
  const char* targetPath = handOver.targetPath.c_str();
  if (platform::FileExists(targetPath) && !platform::FileIsReadWrite(targetPath)) platform::ClearReadOnly(targetPath);

  char emfFormatName[kPathSize];
  emfFormatName[0] = '\0';
  bool found = false;
  if (sdk::Err err = FindEmfWriter(message->d.basicSuite, emfFormatName, &found)) {
    ShowAlert(AlertKind::kFailure, StartFailure(plugin, "", err).c_str());
    return err;
  }
  // No writer for "emf" is a failure, not a silent success.
  if (!found) {
    ShowAlert(AlertKind::kFailure, WithCode(plugin, texts::kExportFailed, sdk::kCantErr, sdk::kCantErr).c_str());
    return sdk::kCantErr;
  }

  bool documentOpen = false;
  if (sdk::Err err = ExportTo(targetPath, emfFormatName, &documentOpen)) {
    ShowAlert(AlertKind::kFailure, WithCode(plugin, texts::kExportFailed, err, err).c_str());
    return err;
  }
  // The file must be there and writable. Nothing open and nothing earlier
  // is another cause than an export that left no file, with other advice.
  bool there = platform::FileExists(targetPath);
  if (!there || !platform::FileIsReadWrite(targetPath)) {
    auto error = static_cast<sdk::Err>(platform::LastError());
    sdk::Err cause = !documentOpen && !there ? kNoDocumentCause : kNoFileCause;
    ShowAlert(AlertKind::kFailure, WithCode(plugin, texts::kExportFailed, error, cause).c_str());
    return sdk::kParmErr;
  }
  return StartApplication(plugin, handOver.commandLine);
}

}  // namespace fenwarp
