// DocumentActions: the export of the selection (through a temporary document)
// or of the whole document, copy and paste, and the preset exports.
#include <cstring>

#include "plugin/export/document_export.h"
#include "plugin/shell/errors.h"
#include "plugin/shell/suites.h"
#include "sdk/action_suite.h"
#include "sdk/codes.h"

namespace fenwarp {
namespace {

constexpr std::int32_t kMode = sdk::kActionDialogMode;

// Fills and plays the export block for the current document. The file path
// lives as long as the block and goes before it.
void PlayExport(DocumentActions& actions, const ai::UnicodeString& path, const char* formatName,
                const char* extension) {
  ActionParamBlock block;
  ai::FilePath file(path, 1);
  // The EMF writer wants 'parm'; only the exact lower-case text asks for it.
  if (extension != nullptr && std::strcmp(extension, "emf") == 0) block.PutZeroParm();
  block.PutExportPath(file);
  block.PutFormatName(formatName);
  block.PutExtension(extension);
  ThrowIfError(actions.PlayExportDocument(kMode, block.GetRef()));
}

const sdk::DocumentListSuite& DocumentList() {
  ThrowIfFalse(sDocumentList != nullptr, sdk::kCantErr);
  return *sDocumentList;
}

}  // namespace

sdk::Err DocumentActions::CopySelection() {
  try {
    ActionParamBlock block;
    sdk::Err result = PlayCopy(kMode, block.GetRef());
    ThrowIfError(result);
    return result;
  } catch (const ai::Error& e) {
    return e.Code();
  }
}

sdk::Err DocumentActions::PasteClipboard() {
  try {
    ActionParamBlock block;
    sdk::Err result = PlayPaste(kMode, block.GetRef());
    ThrowIfError(result);
    return result;
  } catch (const ai::Error& e) {
    return e.Code();
  }
}

sdk::Err DocumentActions::ExportSelectionAs(const ai::UnicodeString& path, const char* formatName,
                                            const char* extension) {
  try {
    ThrowIfError(CopySelection());
    ThrowIfError(CreateDocument());
    // The host lists the document it has just opened first.
    sdk::DocumentHandle temporary = nullptr;
    ThrowIfError(DocumentList().GetNthDocument(&temporary, 0));
    ThrowIfFalse(temporary != nullptr, sdk::kCantErr);
    ThrowIfError(DocumentList().Activate(temporary, 1));
    ThrowIfError(PasteClipboard());
    PlayExport(*this, path, formatName, extension);
    // The temporary document goes without a question about saving it.
    ThrowIfFalse(sDocument != nullptr, sdk::kCantErr);
    ThrowIfError(sDocument->SetDocumentModified(0));
    ThrowIfError(DocumentList().Close(temporary));
  } catch (const ai::Error& e) {
    return e.Code();
  }
  return sdk::kNoErr;
}

sdk::Err DocumentActions::ExportDocumentAs(const ai::UnicodeString& path, const char* formatName,
                                           const char* extension) {
  try {
    PlayExport(*this, path, formatName, extension);
  } catch (const ai::Error& e) {
    return e.Code();
  }
  return sdk::kNoErr;
}

sdk::Err DocumentActions::ExportAsNative(const ai::UnicodeString& path) {
  return ExportSelectionAs(path, "Adobe Illustrator Any Format Writer", "ai");
}
sdk::Err DocumentActions::ExportAsEps(const ai::UnicodeString& path) {
  return ExportSelectionAs(path, "Adobe Illustrator EPSF", "eps");
}
sdk::Err DocumentActions::ExportAsDwg(const ai::UnicodeString& path) {
  return ExportDocumentAs(path, "DWG", "dwg");
}
sdk::Err DocumentActions::ExportAsDxf(const ai::UnicodeString& path) {
  return ExportDocumentAs(path, "DXF", "dxf");
}
sdk::Err DocumentActions::ExportAsPsd(const ai::UnicodeString& path) {
  return ExportDocumentAs(path, "Photoshop psd", "psd, pdd");
}

}  // namespace fenwarp
