/*
 * Copies, reads and filters host art sets. Copying and assignment both make a fresh set and refill
 * it through CopyFrom, which walks the source by index with ArtAt and appends with AddArt, so the
 * order is kept.
 */
#include "plugin/export/art_set_helper.h"

#include "plugin/shell/errors.h"
#include "plugin/shell/suites.h"
#include "sdk/codes.h"
#include "sdk/document_suites.h"

namespace fenwarp {

ArtSetHelper::ArtSetHelper(const ArtSetHelper& other) {
  sdk::Err result = Guarded([&] {
    NewSet(&artSet);
    CopyFrom(other);
  });
  // A constructor that throws gets no destructor call, so a partly filled set must be given back
  // here.
  if (result != sdk::kNoErr) {
    DisposeNoThrow();
    throw ai::Error(sdk::kCantErr);
  }
}

ArtSetHelper& ArtSetHelper::operator=(const ArtSetHelper& other) {
  // Without this test, self-assignment would dispose the very set it is about to copy.
  if (&other == this) return *this;
  sdk::Err result = Guarded([&] {
    // The host is asked even when no set is held.
    ThrowIfFalse(Held(sArtSet).DisposeArtSet(&artSet) == sdk::kNoErr, sdk::kCantErr);
    artSet = nullptr;
    NewSet(&artSet);
    CopyFrom(other);
  });
  if (result != sdk::kNoErr) {
    DisposeNoThrow();
    throw ai::Error(sdk::kCantErr);
  }
  return *this;
}

void ArtSetHelper::CopyFrom(const ArtSetHelper& source) {
  std::int32_t count = source.Count();
  for (std::int32_t index = 0; index < count; ++index) AddArt(source.ArtAt(index));
}

sdk::ArtHandle ArtSetHelper::ArtAt(std::int32_t index) const {
  ThrowIfFalse(index >= 0 && index < Count(), sdk::kCantErr);
  sdk::ArtHandle art = nullptr;
  ThrowIfFalse(Held(sArtSet).IndexArtSet(artSet, index, &art) == sdk::kNoErr, sdk::kCantErr);
  return art;
}

ArtSetHelper ArtSetHelper::FilterByType(std::int32_t artType) const {
  ArtSetHelper matching;
  std::int32_t count = Count();
  for (std::int32_t index = 0; index < count; ++index) {
    sdk::ArtHandle art = ArtAt(index);
    std::int16_t type = 0;
    ThrowIfError(Held(sArt).GetArtType(art, &type));
    if (static_cast<std::int32_t>(type) == artType) matching.AddArt(art);
  }
  // Copies into a second host set; the destructor of matching gives the first one back.
  return ArtSetHelper(matching);
}

}  // namespace fenwarp
