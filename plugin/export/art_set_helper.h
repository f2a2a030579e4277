// Owner of one host art set: a host-made list of artwork handles. The artwork
// belongs to the document; the set only lists it, in the host's order.
// Failures are thrown as ai::Error('CANT'), except a refused type query in
// FilterByType, which carries the host's code.
#pragma once

#include "sdk/abi.h"

namespace fenwarp {

class ArtSetHelper {
 public:
  // A new, empty host set.
  ArtSetHelper();
  // A second host set listing the same artwork in the same order. A failure
  // leaves no host set behind.
  ArtSetHelper(const ArtSetHelper& other);
  // Gives the own set back and builds a new copy; a failure leaves no set.
  ArtSetHelper& operator=(const ArtSetHelper& other);
  virtual ~ArtSetHelper();

  std::int32_t Count() const;
  // 'CANT' for an index outside 0..Count()-1, without asking the host for art.
  sdk::ArtHandle ArtAt(std::int32_t index) const;
  void AddArt(sdk::ArtHandle art);
  // The set then lists the artwork selected in the current document.
  void FillWithSelection();
  // A new set with the artwork whose type (widened with its sign) is `artType`.
  ArtSetHelper FilterByType(std::int32_t artType) const;

 private:
  void CopyFrom(const ArtSetHelper& source);
  void DisposeNoThrow() noexcept;

  sdk::ArtSetHandle artSet = nullptr;
};

}  // namespace fenwarp
