// The host's own document commands, played as recorded actions with their
// parameters, and a few operations over the host's document list. Holds no
// data: any instance serves.
//
// Every operation returns 0 or the code of the ai::Error that ended it; no
// ai::Error leaves one. Every action is played with dialog mode 3.
#pragma once

#include "plugin/actions/action_param_block.h"
#include "plugin/shell/suites.h"
#include "sdk/abi.h"
#include "sdk/ai_types.h"

namespace fenwarp {

class DocumentActions {
 public:
  // One action ID each; `block` may be null.
  sdk::Err PlayNewDocument(std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
    return Play("adobe_newDocument", dialogMode, block);
  }
  sdk::Err PlayOpenDocument(std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
    return Play("adobe_openDocument", dialogMode, block);
  }
  sdk::Err PlaySaveDocument(std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
    return Play("adobe_saveDocument", dialogMode, block);
  }
  sdk::Err PlaySaveDocumentAs(std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
    return Play("adobe_saveDocumentAs", dialogMode, block);
  }
  sdk::Err PlayCloseDocument(std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
    return Play("adobe_closeDocument", dialogMode, block);
  }
  sdk::Err PlayPlaceDocument(std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
    return Play("adobe_placeDocument", dialogMode, block);
  }
  sdk::Err PlayExportDocument(std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
    return Play("adobe_exportDocument", dialogMode, block);
  }
  sdk::Err PlayCopy(std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
    return Play("adobe_copy", dialogMode, block);
  }
  sdk::Err PlayPaste(std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
    return Play("adobe_paste", dialogMode, block);
  }

  // A new letter-sized document "MyDocument"; the host lists it first.
  sdk::Err CreateDocument();

  sdk::Err OpenFromPath(const ai::UnicodeString& path);
  // Saves in place: played with no block at all.
  sdk::Err SaveCurrent();
  sdk::Err SaveAsNative(const ai::UnicodeString& path);
  sdk::Err SaveAsEps(const ai::UnicodeString& path);
  sdk::Err SaveAsPdf(const ai::UnicodeString& path);
  sdk::Err SaveAsSvg(const ai::UnicodeString& path);
  sdk::Err SaveAsSvgz(const ai::UnicodeString& path);
  // Adds 'name' and 'gprm' to a block the caller made and filled, and plays
  // the save; the block stays the caller's.
  sdk::Err SaveAsWithBlock(const ai::UnicodeString& path, ActionParamBlock& block);
  sdk::Err CloseCurrent();
  sdk::Err PlaceFromPath(const ai::UnicodeString& path);

  // Document list. A handle the host answers as null is 'CANT'.
  sdk::Err DocListNew(const ai::UnicodeString& name, sdk::DocumentHandle* document);
  sdk::Err DocListNewSized(const ai::UnicodeString& name, float width, float height, sdk::DocumentHandle* document);
  sdk::Err DocListOpen(const ai::UnicodeString& path, sdk::DocumentHandle* document);
  // A null handle is 'CANT' and the host is not asked.
  sdk::Err DocListActivate(sdk::DocumentHandle document);
  sdk::Err DocListClose(sdk::DocumentHandle document);

 private:
  // 'CANT' without the suite, else the host's answer.
  sdk::Err Play(const char* actionId, std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
    if (!AllHeld(sActionManager)) return sdk::kCantErr;
    return sActionManager->PlayActionEvent(actionId, dialogMode, block);
  }
};

}  // namespace fenwarp
