#include "plugin/export/selection.h"

#include "plugin/export/art_set_helper.h"
#include "plugin/shell/errors.h"
#include "plugin/shell/suites.h"
#include "sdk/codes.h"

namespace fenwarp {

bool HasCurrentDocument() {
  sdk::DocumentHandle document = nullptr;
  return GetCurrentDocument(&document) == sdk::kNoErr && document != nullptr;
}

bool HasSelectedArt(std::int32_t artType) {
  // A refused question is no answer: taken for "nothing open" it would have
  // the send export the whole drawing in place of the selection.
  sdk::DocumentHandle document = nullptr;
  ThrowIfError(GetCurrentDocument(&document));
  if (document == nullptr) return false;
  ArtSetHelper selection;
  selection.FillWithSelection();
  if (artType != -1) selection = selection.FilterByType(artType);
  return selection.Count() > 0;
}

}  // namespace fenwarp
