// Owner of one host art set: a host-made list of artwork handles. The artwork
// belongs to the document; the set only lists it, in the host's order.
// Failures are thrown as ai::Error('CANT'), except a refused type query in
// FilterByType, which carries the host's code.
#pragma once

#include "plugin/shell/errors.h"
#include "plugin/shell/suites.h"
#include "sdk/abi.h"
#include "sdk/codes.h"
#include "sdk/document_suites.h"

namespace fenwarp {

class ArtSetHelper {
 public:
  // A new, empty host set.
  ArtSetHelper() { NewSet(&artSet); }
  // A second host set listing the same artwork in the same order. A failure
  // leaves no host set behind.
  ArtSetHelper(const ArtSetHelper& other);
  // Gives the own set back and builds a new copy; a failure leaves no set.
  ArtSetHelper& operator=(const ArtSetHelper& other);
  virtual ~ArtSetHelper() { DisposeNoThrow(); }

  std::int32_t Count() const {
    std::int32_t count = 0;
    ThrowIfFalse(Held(sArtSet).CountArtSet(artSet, &count) == sdk::kNoErr, sdk::kCantErr);
    return count;
  }
  // 'CANT' for an index outside 0..Count()-1, without asking the host for art.
  sdk::ArtHandle ArtAt(std::int32_t index) const;
  void AddArt(sdk::ArtHandle art) {
    ThrowIfFalse(Held(sArtSet).AddArtToArtSet(artSet, art) == sdk::kNoErr, sdk::kCantErr);
  }
  // The set then lists the artwork selected in the current document.
  void FillWithSelection() { ThrowIfFalse(Held(sArtSet).SelectedArtSet(artSet) == sdk::kNoErr, sdk::kCantErr); }
  // A new set with the artwork whose type (widened with its sign) is `artType`.
  ArtSetHelper FilterByType(std::int32_t artType) const;

 private:
  static void NewSet(sdk::ArtSetHandle* set) {
    ThrowIfFalse(Held(sArtSet).NewArtSet(set) == sdk::kNoErr, sdk::kCantErr);
    ThrowIfFalse(*set != nullptr, sdk::kCantErr);
  }
  void CopyFrom(const ArtSetHelper& source);
  // A refused disposal is dropped: the handle is forgotten either way, since a
  // destructor has no one to report to and asking twice would be a misuse.
  void DisposeNoThrow() noexcept {
    if (artSet != nullptr && AllHeld(sArtSet)) sArtSet->DisposeArtSet(&artSet);
    artSet = nullptr;
  }

  sdk::ArtSetHandle artSet = nullptr;
};

}  // namespace fenwarp
