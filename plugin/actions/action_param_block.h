// Owner of one host action parameter block for the span of one document
// operation: made empty, filled through one setter per parameter (the key is
// fixed inside each setter), handed to exactly one play, given back.
#pragma once

#include "sdk/abi.h"
#include "sdk/ai_types.h"

namespace fenwarp {

class ActionParamBlock {
 public:
  // Never fails outward: a missing suite or a refused block leaves the
  // reference null (or whatever the host wrote), and the first setter reports.
  ActionParamBlock() noexcept;
  // Offers the block back even when null; a refusal is dropped.
  ~ActionParamBlock();
  ActionParamBlock(const ActionParamBlock&) = delete;
  ActionParamBlock& operator=(const ActionParamBlock&) = delete;

  sdk::ActionParamBlockRef GetRef() const noexcept { return ref_; }

  // Setters throw ai::Error: 'CANT' without the suite, else the host's code.
  // New document.
  void PutTitle(const ai::UnicodeString& title);  // 'name'
  void PutColor(std::int32_t color);              // 'colr'
  void PutWidth(float width);                     // 'wdth'
  void PutHeight(float height);                   // 'heit'
  void PutRuler(std::int32_t ruler);              // 'rulr'
  // Kind 1: 150, kind 2: 300, any other: 72.
  void PutRaster(std::int32_t kind);              // 'rast'
  // Kind 1: 64, kind 2: 256, any other: 32.
  void PutPxpr(std::int32_t kind);                // 'pxpr'

  // Export.
  void PutExportPath(const ai::FilePath& path);   // 'name', the full path text
  void PutFormatName(const char* name);           // 'frmt'
  void PutExtension(const char* extension);       // 'extn'
  void PutZeroParm();                             // 'parm', four zero bytes

  // Open, save as, close, place.
  void PutFilePath(const ai::FilePath& path);     // 'name', the full path text
  void PutColorModel(std::int32_t model);         // 'colr'
  void PutSettingsFile(const ai::FilePath& path); // 'setf', the full path text
  void PutGetParams(bool value);                  // 'gprm'
  // Native writer.
  void PutCreator(std::int32_t value);            // 'crtr'
  void PutPdfCompatible(bool value);              // 'pdf '
  void PutIncludeFiles(std::int32_t value);       // 'incl'
  void PutEmbedFonts(std::int32_t value);         // 'embd'
  void PutSubsetRatio(std::int32_t value);        // 'rato'
  void PutSubsetFonts(bool value);                // 'sbst'
  // EPS writer.
  void PutIncludeThumbnail(bool value);           // 'ithm'
  void PutCmykPostScript(bool value);             // 'cgpt'
  void PutCmykPreview(bool value);                // 'cmyk'
  void PutIncludePlaced(bool value);              // 'iplc'
  // PDF writer. 20 to 23 are stored as given, anything else as 19.
  void PutCompatibility(std::int32_t level);      // 'comp'
  void PutReduceTransparency(bool value);         // 'rdtr'
  void PutThumbnails(bool value);                 // 'thum'
  void PutViewPdf(bool value);                    // 'vpdf'
  void PutFastWebView(bool value);                // 'fwev'
  // SVG writer.
  void PutFontSubsetting(std::int32_t value);     // 'FSbs'
  void PutImageLocation(std::int32_t value);      // 'RLoc'
  void PutDtd(std::int32_t value);                // 'DTDt'
  void PutFontFormat(std::int32_t value);         // 'fFmt'
  // Close.
  void PutSave(bool value);                       // 'save'
  void PutAll(bool value);                        // 'all.'
  // Place.
  void PutLink(bool value);                       // 'link'
  void PutReplace(bool value);                    // 'rplc'
  void PutTemplate(bool value);                   // 'tmpl'

  // The stored values of the mapped setters.
  static std::int32_t RasterValue(std::int32_t kind) noexcept;
  static std::int32_t PxprValue(std::int32_t kind) noexcept;
  static std::int32_t CompatibilityValue(std::int32_t level) noexcept;

 private:
  void PutInteger(std::int32_t key, std::int32_t value);
  void PutReal(std::int32_t key, float value);
  void PutBoolean(std::int32_t key, bool value);
  void PutString(std::int32_t key, const char* value);
  void PutUnicode(std::int32_t key, const ai::UnicodeString& value);
  void PutPath(std::int32_t key, const ai::FilePath& path);

  sdk::ActionParamBlockRef ref_ = nullptr;
};

}  // namespace fenwarp
