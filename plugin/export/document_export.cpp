#include "plugin/export/document_export.h"

#include <cstring>

#include "plugin/actions/action_param_block.h"
#include "plugin/shell/errors.h"
#include "plugin/shell/suites.h"
#include "sdk/action_suite.h"
#include "sdk/codes.h"

namespace fenwarp {
namespace {

// The export block for the current document, with the file path it names.
// The path is made after the block, so it goes before it.
class ExportBlock {
 public:
  ExportBlock(const ai::UnicodeString& path, const char* formatName, const char* extension) : file_(path, 1) {
    // The EMF writer wants 'parm'; only the exact lower-case text asks for it.
    if (extension != nullptr && std::strcmp(extension, "emf") == 0) block_.PutZeroParm();
    block_.PutExportPath(file_);
    block_.PutFormatName(formatName);
    block_.PutExtension(extension);
  }
  sdk::ActionParamBlockRef GetRef() const noexcept { return block_.GetRef(); }

 private:
  ActionParamBlock block_;
  ai::FilePath file_;
};

}  // namespace

sdk::Err DocumentExport::CopySelection() {
  return Guarded([&] {
    ActionParamBlock block;
    sdk::Err result = actions_.PlayCopy(sdk::kActionDialogMode, block.GetRef());
    ThrowIfError(result);
    return result;
  });
}

sdk::Err DocumentExport::PasteClipboard() {
  return Guarded([&] {
    ActionParamBlock block;
    sdk::Err result = actions_.PlayPaste(sdk::kActionDialogMode, block.GetRef());
    ThrowIfError(result);
    return result;
  });
}

sdk::Err DocumentExport::ExportSelectionAs(const ai::UnicodeString& path, const char* formatName,
                                           const char* extension) {
  return Guarded([&] {
    ThrowIfError(CopySelection());
    ThrowIfError(actions_.CreateDocument());
    // The host lists the document it has just opened first.
    const sdk::DocumentListSuite& documents = Held(sDocumentList);
    sdk::DocumentHandle temporary = nullptr;
    ThrowIfError(documents.GetNthDocument(&temporary, 0));
    ThrowIfFalse(temporary != nullptr, sdk::kCantErr);
    ThrowIfError(documents.Activate(temporary, 1));
    ThrowIfError(PasteClipboard());
    // The block and its path stay until the temporary document is closed.
    ExportBlock block(path, formatName, extension);
    ThrowIfError(actions_.PlayExportDocument(sdk::kActionDialogMode, block.GetRef()));
    // The temporary document goes without a question about saving it.
    ThrowIfError(Held(sDocument).SetDocumentModified(0));
    ThrowIfError(documents.Close(temporary));
  });
}

sdk::Err DocumentExport::ExportDocumentAs(const ai::UnicodeString& path, const char* formatName,
                                          const char* extension) {
  return Guarded([&] {
    ExportBlock block(path, formatName, extension);
    ThrowIfError(actions_.PlayExportDocument(sdk::kActionDialogMode, block.GetRef()));
  });
}

sdk::Err DocumentExport::ExportAsNative(const ai::UnicodeString& path) {
  return ExportSelectionAs(path, "Adobe Illustrator Any Format Writer", "ai");
}
sdk::Err DocumentExport::ExportAsEps(const ai::UnicodeString& path) {
  return ExportSelectionAs(path, "Adobe Illustrator EPSF", "eps");
}
sdk::Err DocumentExport::ExportAsDwg(const ai::UnicodeString& path) {
  return ExportDocumentAs(path, "DWG", "dwg");
}
sdk::Err DocumentExport::ExportAsDxf(const ai::UnicodeString& path) {
  return ExportDocumentAs(path, "DXF", "dxf");
}
sdk::Err DocumentExport::ExportAsPsd(const ai::UnicodeString& path) {
  return ExportDocumentAs(path, "Photoshop psd", "psd, pdd");
}

}  // namespace fenwarp
