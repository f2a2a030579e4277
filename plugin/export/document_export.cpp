#include "plugin/export/document_export.h"

#include <cstring>
#include <optional>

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

// The temporary document from the moment the new-document action made it:
// closed without a question about saving it, on the way out of a failure as
// after the export, so the user is back in the drawing. Until the host has
// named it, it is the current document, the one the action just opened.
class TemporaryDocument {
 public:
  TemporaryDocument() = default;
  TemporaryDocument(const TemporaryDocument&) = delete;
  TemporaryDocument& operator=(const TemporaryDocument&) = delete;
  ~TemporaryDocument() {
    if (!closed_) Close();
  }

  // The host's answer to "document 0", the one it opened last.
  sdk::Err Name() {
    sdk::Err result = sDocumentList->GetNthDocument(&handle_, 0);
    if (result != sdk::kNoErr) handle_ = nullptr;
    return result == sdk::kNoErr && handle_ == nullptr ? sdk::kCantErr : result;
  }
  sdk::DocumentHandle handle() const { return handle_; }

  // Clears its modified flag (it is current) and closes it. A refused flag
  // does not keep it open: a question about saving it beats a stray document.
  sdk::Err Close() {
    closed_ = true;
    sdk::Err cleared = sDocument->SetDocumentModified(0);
    if (handle_ == nullptr && sDocument->GetDocument(&handle_) != sdk::kNoErr) return sdk::kCantErr;
    if (handle_ == nullptr) return sdk::kCantErr;
    sdk::Err closed = sDocumentList->Close(handle_);
    return closed != sdk::kNoErr ? closed : cleared;
  }

 private:
  sdk::DocumentHandle handle_ = nullptr;
  bool closed_ = false;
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
    // Checked before the document exists, so that closing it cannot lack them.
    Held(sDocument);
    Held(sDocumentList);
    // The block and its path stay until the temporary document is closed.
    std::optional<ExportBlock> block;
    ThrowIfError(actions_.CreateDocument());
    TemporaryDocument temporary;
    ThrowIfError(temporary.Name());
    ThrowIfError(sDocumentList->Activate(temporary.handle(), 1));
    ThrowIfError(PasteClipboard());
    block.emplace(path, formatName, extension);
    ThrowIfError(actions_.PlayExportDocument(sdk::kActionDialogMode, block->GetRef()));
    ThrowIfError(temporary.Close());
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
