// Owner of one host action parameter block for the span of one document
// operation: made empty, filled through one setter per parameter (the key is
// fixed inside each setter), handed to exactly one play, given back.
#pragma once

#include "plugin/shell/errors.h"
#include "plugin/shell/suites.h"
#include "sdk/abi.h"
#include "sdk/action_suite.h"
#include "sdk/ai_types.h"
#include "sdk/codes.h"

namespace fenwarp {

class ActionParamBlock {
 public:
  // Never fails outward: a missing suite or a refused block leaves the
  // reference null (or whatever the host wrote), and the first setter reports.
  ActionParamBlock() noexcept {
    if (AllHeld(sActionManager)) sActionManager->NewParamBlock(&ref_);
  }
  // Offers the block back even when null; a refusal is dropped.
  ~ActionParamBlock() {
    if (AllHeld(sActionManager)) sActionManager->DisposeParamBlock(ref_);
    ref_ = nullptr;
  }
  ActionParamBlock(const ActionParamBlock&) = delete;
  ActionParamBlock& operator=(const ActionParamBlock&) = delete;

  sdk::ActionParamBlockRef GetRef() const noexcept { return ref_; }

  // Setters throw ai::Error: 'CANT' without the suite, else the host's code.
  // Each sets the one key written in it.
  // New document.
  void PutTitle(const ai::UnicodeString& title) { PutUnicode(sdk::FourCC("name"), title); }
  void PutColor(std::int32_t color) { PutInteger(sdk::FourCC("colr"), color); }
  void PutWidth(float width) { PutReal(sdk::FourCC("wdth"), width); }
  void PutHeight(float height) { PutReal(sdk::FourCC("heit"), height); }
  void PutRuler(std::int32_t ruler) { PutInteger(sdk::FourCC("rulr"), ruler); }
  // Kind 1: 150, kind 2: 300, any other: 72.
  void PutRaster(std::int32_t kind) { PutInteger(sdk::FourCC("rast"), RasterValue(kind)); }
  // Kind 1: 64, kind 2: 256, any other: 32.
  void PutPxpr(std::int32_t kind) { PutInteger(sdk::FourCC("pxpr"), PxprValue(kind)); }

  // Export.
  void PutExportPath(const ai::FilePath& path) { PutPath(sdk::FourCC("name"), path); }  // the full path text
  void PutFormatName(const char* name) { PutString(sdk::FourCC("frmt"), name); }
  void PutExtension(const char* extension) { PutString(sdk::FourCC("extn"), extension); }
  void PutZeroParm() {  // 'parm', four zero bytes
    const unsigned char zeros[4] = {0, 0, 0, 0};
    ThrowIfError(Held(sActionManager).SetRawData(ref_, sdk::FourCC("parm"), sizeof zeros, zeros));
  }

  // Open, save as, close, place.
  void PutFilePath(const ai::FilePath& path) { PutPath(sdk::FourCC("name"), path); }  // the full path text
  void PutColorModel(std::int32_t model) { PutInteger(sdk::FourCC("colr"), model); }
  void PutSettingsFile(const ai::FilePath& path) { PutPath(sdk::FourCC("setf"), path); }  // the full path text
  void PutGetParams(bool value) { PutBoolean(sdk::FourCC("gprm"), value); }
  // Native writer.
  void PutCreator(std::int32_t value) { PutInteger(sdk::FourCC("crtr"), value); }
  void PutPdfCompatible(bool value) { PutBoolean(sdk::FourCC("pdf "), value); }
  void PutIncludeFiles(std::int32_t value) { PutInteger(sdk::FourCC("incl"), value); }
  void PutEmbedFonts(std::int32_t value) { PutInteger(sdk::FourCC("embd"), value); }
  void PutSubsetRatio(std::int32_t value) { PutInteger(sdk::FourCC("rato"), value); }
  void PutSubsetFonts(bool value) { PutBoolean(sdk::FourCC("sbst"), value); }
  // EPS writer.
  void PutIncludeThumbnail(bool value) { PutBoolean(sdk::FourCC("ithm"), value); }
  void PutCmykPostScript(bool value) { PutBoolean(sdk::FourCC("cgpt"), value); }
  void PutCmykPreview(bool value) { PutBoolean(sdk::FourCC("cmyk"), value); }
  void PutIncludePlaced(bool value) { PutBoolean(sdk::FourCC("iplc"), value); }
  // PDF writer. 20 to 23 are stored as given, anything else as 19.
  void PutCompatibility(std::int32_t level) { PutInteger(sdk::FourCC("comp"), CompatibilityValue(level)); }
  void PutReduceTransparency(bool value) { PutBoolean(sdk::FourCC("rdtr"), value); }
  void PutThumbnails(bool value) { PutBoolean(sdk::FourCC("thum"), value); }
  void PutViewPdf(bool value) { PutBoolean(sdk::FourCC("vpdf"), value); }
  void PutFastWebView(bool value) { PutBoolean(sdk::FourCC("fwev"), value); }
  // SVG writer.
  void PutFontSubsetting(std::int32_t value) { PutInteger(sdk::FourCC("FSbs"), value); }
  void PutImageLocation(std::int32_t value) { PutInteger(sdk::FourCC("RLoc"), value); }
  void PutDtd(std::int32_t value) { PutInteger(sdk::FourCC("DTDt"), value); }
  void PutFontFormat(std::int32_t value) { PutInteger(sdk::FourCC("fFmt"), value); }
  // Close.
  void PutSave(bool value) { PutBoolean(sdk::FourCC("save"), value); }
  void PutAll(bool value) { PutBoolean(sdk::FourCC("all."), value); }
  // Place.
  void PutLink(bool value) { PutBoolean(sdk::FourCC("link"), value); }
  void PutReplace(bool value) { PutBoolean(sdk::FourCC("rplc"), value); }
  void PutTemplate(bool value) { PutBoolean(sdk::FourCC("tmpl"), value); }

  // The stored values of the mapped setters.
  static constexpr std::int32_t RasterValue(std::int32_t kind) noexcept {
    return kind == 1 ? 150 : kind == 2 ? 300 : 72;
  }
  static constexpr std::int32_t PxprValue(std::int32_t kind) noexcept { return kind == 1 ? 64 : kind == 2 ? 256 : 32; }
  static constexpr std::int32_t CompatibilityValue(std::int32_t level) noexcept {
    return level >= 20 && level <= 23 ? level : 19;
  }

 private:
  void PutInteger(std::int32_t key, std::int32_t value) {
    ThrowIfError(Held(sActionManager).SetInteger(ref_, key, value));
  }
  void PutReal(std::int32_t key, float value) { ThrowIfError(Held(sActionManager).SetReal(ref_, key, value)); }
  void PutBoolean(std::int32_t key, bool value) {
    ThrowIfError(Held(sActionManager).SetBoolean(ref_, key, value ? 1 : 0));
  }
  void PutString(std::int32_t key, const char* value) {
    ThrowIfError(Held(sActionManager).SetString(ref_, key, value));
  }
  void PutUnicode(std::int32_t key, const ai::UnicodeString& value) {
    ThrowIfError(Held(sActionManager).SetUnicodeString(ref_, key, value.Ref()));
  }
  void PutPath(std::int32_t key, const ai::FilePath& path) {
    const sdk::ActionManagerSuite& actions = Held(sActionManager);
    sdk::Err result;
    {
      // The temporary text is released before any error leaves, whatever the
      // host answered.
      ai::UnicodeString text = path.GetFullPath(0);
      result = actions.SetUnicodeString(ref_, key, text.Ref());
    }
    ThrowIfError(result);
  }

  sdk::ActionParamBlockRef ref_ = nullptr;
};

}  // namespace fenwarp
