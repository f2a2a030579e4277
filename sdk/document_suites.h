// The host's documents and artwork: "AI Document Suite" 10, "AI Document List
// Suite" 5, "AI Art Set Suite" 6 and "AI Art Suite" 13.
#pragma once

#include "sdk/abi.h"

namespace sdk {

struct DocumentSuite {
  static constexpr const char* kName = "AI Document Suite";
  static constexpr std::int32_t kVersion = 10;

  // The current document into *document; 0 with a null handle when none is open.
  Err(FWAPI* GetDocument)(DocumentHandle* document);
  // Set the current document's modified flag (0 or 1).
  Err(FWAPI* SetDocumentModified)(std::int32_t modified);
};

// The host's new-document settings: title, size, and host-defined fields the
// host fills and reads back unchanged.
struct NewDocumentSettings {
  UnicodeStringRef title;   // owned by whoever made the record
  float width;
  float height;
  std::int32_t hostFields[8];
};

struct DocumentListSuite {
  static constexpr const char* kName = "AI Document List Suite";
  static constexpr std::int32_t kVersion = 5;

  // A new document titled `title`, with `settings` or null for defaults.
  Err(FWAPI* New)(UnicodeStringRef title, NewDocumentSettings* settings, std::int32_t dialog,
                  DocumentHandle* document);
  // Fill `settings` with the host's presets for the named document kind.
  Err(FWAPI* GetPresetSettings)(UnicodeStringRef name, NewDocumentSettings* settings);
  // Open the file `path`; the three values are the host's options.
  Err(FWAPI* Open)(FilePathRef path, std::int32_t colorModel, std::int32_t dialog, std::int32_t forceCopy,
                   DocumentHandle* document);
  // The document at `index` in the host's list; index 0 is the newest.
  Err(FWAPI* GetNthDocument)(DocumentHandle* document, std::int32_t index);
  // Make `document` the current one (`bringToFront` 1).
  Err(FWAPI* Activate)(DocumentHandle document, std::int32_t bringToFront);
  // Close `document` without saving. The handle is invalid afterwards.
  Err(FWAPI* Close)(DocumentHandle document);
};

// "AI Art Set Suite" 6: host-made lists of artwork handles. The handles belong
// to the document; the set only lists them.
struct ArtSetSuite {
  static constexpr const char* kName = "AI Art Set Suite";
  static constexpr std::int32_t kVersion = 6;

  Err(FWAPI* NewArtSet)(ArtSetHandle* set);
  // Dispose of *set and write null into it.
  Err(FWAPI* DisposeArtSet)(ArtSetHandle* set);
  Err(FWAPI* CountArtSet)(ArtSetHandle set, std::int32_t* count);
  Err(FWAPI* IndexArtSet)(ArtSetHandle set, std::int32_t index, ArtHandle* art);
  // Replace the set's content with the artwork selected in the current document.
  Err(FWAPI* SelectedArtSet)(ArtSetHandle set);
  Err(FWAPI* AddArtToArtSet)(ArtSetHandle set, ArtHandle art);
};

// Art types the host reports (16-bit signed).
namespace art_type {
constexpr std::int16_t kGroup = 1;
constexpr std::int16_t kPath = 2;
constexpr std::int16_t kCompoundPath = 3;
constexpr std::int16_t kText = 4;
}  // namespace art_type

struct ArtSuite {
  static constexpr const char* kName = "AI Art Suite";
  static constexpr std::int32_t kVersion = 13;

  Err(FWAPI* GetArtType)(ArtHandle art, std::int16_t* type);
};

}  // namespace sdk
