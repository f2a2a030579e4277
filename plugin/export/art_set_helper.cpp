#include "plugin/export/art_set_helper.h"

#include "plugin/shell/errors.h"
#include "plugin/shell/suites.h"
#include "sdk/codes.h"
#include "sdk/document_suites.h"

namespace fenwarp {
namespace {

void NewSet(sdk::ArtSetHandle* set) {
  ThrowIfFalse(Held(sArtSet).NewArtSet(set) == sdk::kNoErr, sdk::kCantErr);
  ThrowIfFalse(*set != nullptr, sdk::kCantErr);
}

}  // namespace

ArtSetHelper::ArtSetHelper() { NewSet(&artSet); }

ArtSetHelper::ArtSetHelper(const ArtSetHelper& other) {
  sdk::Err result = Guarded([&] {
    NewSet(&artSet);
    CopyFrom(other);
  });
  if (result != sdk::kNoErr) {
    DisposeNoThrow();
    throw ai::Error(sdk::kCantErr);
  }
}

ArtSetHelper& ArtSetHelper::operator=(const ArtSetHelper& other) {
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

ArtSetHelper::~ArtSetHelper() { DisposeNoThrow(); }

// A refused disposal is dropped: the handle is forgotten either way, since a
// destructor has no one to report to and asking twice would be a misuse.
void ArtSetHelper::DisposeNoThrow() noexcept {
  if (artSet != nullptr && AllHeld(sArtSet)) sArtSet->DisposeArtSet(&artSet);
  artSet = nullptr;
}

void ArtSetHelper::CopyFrom(const ArtSetHelper& source) {
  std::int32_t count = source.Count();
  for (std::int32_t index = 0; index < count; ++index) AddArt(source.ArtAt(index));
}

std::int32_t ArtSetHelper::Count() const {
  std::int32_t count = 0;
  ThrowIfFalse(Held(sArtSet).CountArtSet(artSet, &count) == sdk::kNoErr, sdk::kCantErr);
  return count;
}

sdk::ArtHandle ArtSetHelper::ArtAt(std::int32_t index) const {
  ThrowIfFalse(index >= 0 && index < Count(), sdk::kCantErr);
  sdk::ArtHandle art = nullptr;
  ThrowIfFalse(Held(sArtSet).IndexArtSet(artSet, index, &art) == sdk::kNoErr, sdk::kCantErr);
  return art;
}

void ArtSetHelper::AddArt(sdk::ArtHandle art) {
  ThrowIfFalse(Held(sArtSet).AddArtToArtSet(artSet, art) == sdk::kNoErr, sdk::kCantErr);
}

void ArtSetHelper::FillWithSelection() {
  ThrowIfFalse(Held(sArtSet).SelectedArtSet(artSet) == sdk::kNoErr, sdk::kCantErr);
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
  return ArtSetHelper(matching);
}

}  // namespace fenwarp
