#include "plugin/actions/action_param_block.h"

#include "plugin/shell/errors.h"
#include "plugin/shell/suites.h"
#include "sdk/codes.h"

namespace fenwarp {

using sdk::FourCC;

ActionParamBlock::ActionParamBlock() noexcept {
  // The host's own code is not passed on: a refused block is 'CANT', and that
  // is dropped here, so the first setter is where a failure shows.
  Guarded([&] {
    const sdk::ActionManagerSuite& actions = Held(sActionManager);
    ThrowIfFalse(actions.NewParamBlock(&ref_) == sdk::kNoErr, sdk::kCantErr);
    ThrowIfFalse(ref_ != nullptr, sdk::kCantErr);
  });
}

ActionParamBlock::~ActionParamBlock() {
  // Offered back also when null; the host's refusal changes nothing here.
  Guarded([&] {
    const sdk::ActionManagerSuite& actions = Held(sActionManager);
    ThrowIfFalse(actions.DisposeParamBlock(ref_) == sdk::kNoErr, sdk::kCantErr);
  });
  ref_ = nullptr;
}

std::int32_t ActionParamBlock::RasterValue(std::int32_t kind) noexcept {
  switch (kind) {
    case 1: return 150;
    case 2: return 300;
    default: return 72;
  }
}

std::int32_t ActionParamBlock::PxprValue(std::int32_t kind) noexcept {
  switch (kind) {
    case 1: return 64;
    case 2: return 256;
    default: return 32;
  }
}

std::int32_t ActionParamBlock::CompatibilityValue(std::int32_t level) noexcept {
  return level >= 20 && level <= 23 ? level : 19;
}

void ActionParamBlock::PutInteger(std::int32_t key, std::int32_t value) {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  ThrowIfError(actions.SetInteger(ref_, key, value));
}

void ActionParamBlock::PutReal(std::int32_t key, float value) {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  ThrowIfError(actions.SetReal(ref_, key, value));
}

void ActionParamBlock::PutBoolean(std::int32_t key, bool value) {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  ThrowIfError(actions.SetBoolean(ref_, key, value ? 1 : 0));
}

void ActionParamBlock::PutString(std::int32_t key, const char* value) {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  ThrowIfError(actions.SetString(ref_, key, value));
}

void ActionParamBlock::PutUnicode(std::int32_t key, const ai::UnicodeString& value) {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  ThrowIfError(actions.SetUnicodeString(ref_, key, value.Ref()));
}

void ActionParamBlock::PutPath(std::int32_t key, const ai::FilePath& path) {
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

void ActionParamBlock::PutTitle(const ai::UnicodeString& title) { PutUnicode(FourCC("name"), title); }
void ActionParamBlock::PutColor(std::int32_t color) { PutInteger(FourCC("colr"), color); }
void ActionParamBlock::PutWidth(float width) { PutReal(FourCC("wdth"), width); }
void ActionParamBlock::PutHeight(float height) { PutReal(FourCC("heit"), height); }
void ActionParamBlock::PutRuler(std::int32_t ruler) { PutInteger(FourCC("rulr"), ruler); }
void ActionParamBlock::PutRaster(std::int32_t kind) { PutInteger(FourCC("rast"), RasterValue(kind)); }
void ActionParamBlock::PutPxpr(std::int32_t kind) { PutInteger(FourCC("pxpr"), PxprValue(kind)); }

void ActionParamBlock::PutExportPath(const ai::FilePath& path) { PutPath(FourCC("name"), path); }
void ActionParamBlock::PutFormatName(const char* name) { PutString(FourCC("frmt"), name); }
void ActionParamBlock::PutExtension(const char* extension) { PutString(FourCC("extn"), extension); }

void ActionParamBlock::PutZeroParm() {
  const sdk::ActionManagerSuite& actions = Held(sActionManager);
  const unsigned char zeros[4] = {0, 0, 0, 0};
  ThrowIfError(actions.SetRawData(ref_, FourCC("parm"), sizeof zeros, zeros));
}

void ActionParamBlock::PutFilePath(const ai::FilePath& path) { PutPath(FourCC("name"), path); }
void ActionParamBlock::PutColorModel(std::int32_t model) { PutInteger(FourCC("colr"), model); }
void ActionParamBlock::PutSettingsFile(const ai::FilePath& path) { PutPath(FourCC("setf"), path); }
void ActionParamBlock::PutGetParams(bool value) { PutBoolean(FourCC("gprm"), value); }
void ActionParamBlock::PutCreator(std::int32_t value) { PutInteger(FourCC("crtr"), value); }
void ActionParamBlock::PutPdfCompatible(bool value) { PutBoolean(FourCC("pdf "), value); }
void ActionParamBlock::PutIncludeFiles(std::int32_t value) { PutInteger(FourCC("incl"), value); }
void ActionParamBlock::PutEmbedFonts(std::int32_t value) { PutInteger(FourCC("embd"), value); }
void ActionParamBlock::PutSubsetRatio(std::int32_t value) { PutInteger(FourCC("rato"), value); }
void ActionParamBlock::PutSubsetFonts(bool value) { PutBoolean(FourCC("sbst"), value); }
void ActionParamBlock::PutIncludeThumbnail(bool value) { PutBoolean(FourCC("ithm"), value); }
void ActionParamBlock::PutCmykPostScript(bool value) { PutBoolean(FourCC("cgpt"), value); }
void ActionParamBlock::PutCmykPreview(bool value) { PutBoolean(FourCC("cmyk"), value); }
void ActionParamBlock::PutIncludePlaced(bool value) { PutBoolean(FourCC("iplc"), value); }
void ActionParamBlock::PutCompatibility(std::int32_t level) {
  PutInteger(FourCC("comp"), CompatibilityValue(level));
}
void ActionParamBlock::PutReduceTransparency(bool value) { PutBoolean(FourCC("rdtr"), value); }
void ActionParamBlock::PutThumbnails(bool value) { PutBoolean(FourCC("thum"), value); }
void ActionParamBlock::PutViewPdf(bool value) { PutBoolean(FourCC("vpdf"), value); }
void ActionParamBlock::PutFastWebView(bool value) { PutBoolean(FourCC("fwev"), value); }
void ActionParamBlock::PutFontSubsetting(std::int32_t value) { PutInteger(FourCC("FSbs"), value); }
void ActionParamBlock::PutImageLocation(std::int32_t value) { PutInteger(FourCC("RLoc"), value); }
void ActionParamBlock::PutDtd(std::int32_t value) { PutInteger(FourCC("DTDt"), value); }
void ActionParamBlock::PutFontFormat(std::int32_t value) { PutInteger(FourCC("fFmt"), value); }
void ActionParamBlock::PutSave(bool value) { PutBoolean(FourCC("save"), value); }
void ActionParamBlock::PutAll(bool value) { PutBoolean(FourCC("all."), value); }
void ActionParamBlock::PutLink(bool value) { PutBoolean(FourCC("link"), value); }
void ActionParamBlock::PutReplace(bool value) { PutBoolean(FourCC("rplc"), value); }
void ActionParamBlock::PutTemplate(bool value) { PutBoolean(FourCC("tmpl"), value); }

}  // namespace fenwarp
