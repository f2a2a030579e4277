// Writing the selection or the whole current document to a file in one of
// the host's formats, by playing the host's export action. The selection goes
// through a temporary document that is exported and closed; the whole
// document is exported in place. Holds no data: any instance serves.
//
// Every operation returns 0 or the code of the ai::Error that ended it; no
// ai::Error leaves one. Every action is played with dialog mode 3.
#pragma once

#include "plugin/actions/document_actions.h"
#include "sdk/abi.h"
#include "sdk/ai_types.h"

namespace fenwarp {

class DocumentExport {
 public:
  // 'parm' is added to the export block only for the extension text "emf".
  sdk::Err ExportSelectionAs(const ai::UnicodeString& path, const char* formatName, const char* extension);
  sdk::Err ExportDocumentAs(const ai::UnicodeString& path, const char* formatName, const char* extension);

  // Copy and paste, each played with an empty block.
  sdk::Err CopySelection();
  sdk::Err PasteClipboard();

  // Preset exports in other formats.
  sdk::Err ExportAsNative(const ai::UnicodeString& path);
  sdk::Err ExportAsEps(const ai::UnicodeString& path);
  sdk::Err ExportAsDwg(const ai::UnicodeString& path);
  sdk::Err ExportAsDxf(const ai::UnicodeString& path);
  sdk::Err ExportAsPsd(const ai::UnicodeString& path);

 private:
  DocumentActions actions_;
};

}  // namespace fenwarp
