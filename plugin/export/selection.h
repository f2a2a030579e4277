// Is a document open, and does its selection hold artwork? The send command
// asks before it chooses between exporting the selection and the document.
#pragma once

#include "plugin/shell/suites.h"
#include "sdk/abi.h"
#include "sdk/codes.h"
#include "sdk/document_suites.h"

namespace fenwarp {

// The current document's handle (null when none is open) into *document;
// 0, the host's code, or 'CANT' without the document suite.
inline sdk::Err GetCurrentDocument(sdk::DocumentHandle* document) {
  if (document == nullptr || !AllHeld(sDocument)) return sdk::kCantErr;
  return sDocument->GetDocument(document);
}

// True when a document is open; a failed query counts as none.
bool HasCurrentDocument();

// True when the current document's selection holds artwork of `artType`
// (-1: any type). Makes no art set when no document is open. A refused
// document query is thrown as ai::Error with the host's code; an ai::Error of
// the art sets is not caught.
bool HasSelectedArt(std::int32_t artType);

}  // namespace fenwarp
