/*
 * Runs the host's document commands. A command with parameters fills an ActionParamBlock through
 * its setters and hands the reference to one play, and the block's destructor then gives it back.
 * The format-specific saves put in their own parameters first, then share SaveAsWithBlock, which
 * adds the path and plays the save. The DocList operations play no action and call the document
 * list suite directly. Failures inside a guarded body travel as ai::Error, and Guarded turns them
 * into the returned code.
 */
#include "plugin/actions/document_actions.h"

#include "plugin/shell/errors.h"
#include "plugin/shell/suites.h"
#include "sdk/action_suite.h"
#include "sdk/codes.h"

namespace fenwarp {
namespace {

constexpr const char* kNativeWriter = "Adobe Illustrator Any Format Writer";

}  // namespace

sdk::Err DocumentActions::CreateDocument() {
  return Guarded([&] {
    // Checked before a block is made, so a missing suite costs the host nothing.
    Held(sActionManager);
    ActionParamBlock block;
    ai::UnicodeString title("MyDocument", sdk::kPlatformEncoding);
    block.PutTitle(title);
    block.PutColor(1);
    // 612 by 792 points is 8.5 by 11 inches at 72 points to the inch.
    block.PutWidth(612.0f);
    block.PutHeight(792.0f);
    block.PutRuler(1);
    // Kind 0 takes the fallback of both mapped setters: 'rast' gets 72 and 'pxpr' gets 32, not 0.
    block.PutRaster(0);
    block.PutPxpr(0);
    sdk::Err result = PlayNewDocument(sdk::kActionDialogMode, block.GetRef());
    ThrowIfError(result);
    // Reached only with 0; any other code was thrown just above and comes back through Guarded.
    return result;
  });
}

sdk::Err DocumentActions::OpenFromPath(const ai::UnicodeString& path) {
  return Guarded([&] {
    Held(sActionManager);  // as for a new document: no block without the suite
    ActionParamBlock block;
    ai::FilePath file(path, 1);
    block.PutFilePath(file);
    block.PutColorModel(1);
    ThrowIfError(PlayOpenDocument(sdk::kActionDialogMode, block.GetRef()));
  });
}

// Needs no Guarded: Play checks the suite itself and answers with a code.
sdk::Err DocumentActions::SaveCurrent() { return PlaySaveDocument(sdk::kActionDialogMode, nullptr); }

// The format parameters must already be in the block. A setter that fails skips the play, and its
// code is returned, not thrown.
sdk::Err DocumentActions::SaveAsWithBlock(const ai::UnicodeString& path, ActionParamBlock& block) {
  return Guarded([&] {
    ai::FilePath file(path, 1);
    block.PutFilePath(file);
    block.PutGetParams(false);
    ThrowIfError(PlaySaveDocumentAs(sdk::kActionDialogMode, block.GetRef()));
  });
}

sdk::Err DocumentActions::SaveAsNative(const ai::UnicodeString& path) {
  return Guarded([&] {
    // Without the suite the block stays null and the first setter throws 'CANT', so nothing is
    // played.
    ActionParamBlock block;
    block.PutFormatName(kNativeWriter);
    block.PutCreator(13);
    block.PutPdfCompatible(true);
    block.PutIncludeFiles(0);
    block.PutEmbedFonts(0);
    block.PutSubsetRatio(100);
    block.PutSubsetFonts(true);
    // The inner call has its own guard, so a failure arrives here as a code; dropping the return
    // would make a failed save look successful.
    return SaveAsWithBlock(path, block);
  });
}

sdk::Err DocumentActions::SaveAsEps(const ai::UnicodeString& path) {
  return Guarded([&] {
    ActionParamBlock block;
    block.PutFormatName("Adobe Illustrator EPSF");
    block.PutIncludeThumbnail(false);
    block.PutCmykPostScript(true);
    block.PutCmykPreview(true);
    block.PutIncludePlaced(true);
    return SaveAsWithBlock(path, block);
  });
}

sdk::Err DocumentActions::SaveAsPdf(const ai::UnicodeString& path) {
  return Guarded([&] {
    ActionParamBlock block;
    block.PutFormatName("PDF File Format");
    // 23 lies within 20 to 23 and is stored unchanged; 24 would be stored as 19.
    block.PutCompatibility(23);
    block.PutReduceTransparency(true);
    block.PutThumbnails(true);
    block.PutViewPdf(true);
    block.PutFastWebView(true);
    return SaveAsWithBlock(path, block);
  });
}

sdk::Err DocumentActions::SaveAsSvg(const ai::UnicodeString& path) {
  return Guarded([&] {
    ActionParamBlock block;
    block.PutFormatName("svg file format");
    block.PutFontSubsetting(1);
    block.PutImageLocation(1);
    block.PutDtd(0);
    block.PutFontFormat(0);
    return SaveAsWithBlock(path, block);
  });
}

sdk::Err DocumentActions::SaveAsSvgz(const ai::UnicodeString& path) {
  return Guarded([&] {
    ActionParamBlock block;
    block.PutFormatName("svg compressed file format");
    return SaveAsWithBlock(path, block);
  });
}

sdk::Err DocumentActions::CloseCurrent() {
  return Guarded([&] {
    ActionParamBlock block;
    block.PutSave(false);
    block.PutAll(false);
    ThrowIfError(PlayCloseDocument(sdk::kActionDialogMode, block.GetRef()));
  });
}

sdk::Err DocumentActions::PlaceFromPath(const ai::UnicodeString& path) {
  return Guarded([&] {
    ActionParamBlock block;
    ai::FilePath file(path, 1);
    block.PutFilePath(file);
    block.PutLink(true);
    block.PutReplace(true);
    block.PutTemplate(false);
    ThrowIfError(PlayPlaceDocument(sdk::kActionDialogMode, block.GetRef()));
  });
}

sdk::Err DocumentActions::DocListNew(const ai::UnicodeString& name, sdk::DocumentHandle* document) {
  return Guarded([&] {
    const sdk::DocumentListSuite& list = Held(sDocumentList);
    ThrowIfFalse(document != nullptr, sdk::kCantErr);
    ThrowIfError(list.New(name.Ref(), nullptr, 0, document));
    ThrowIfFalse(*document != nullptr, sdk::kCantErr);
  });
}

sdk::Err DocumentActions::DocListNewSized(const ai::UnicodeString& name, float width, float height,
                                          sdk::DocumentHandle* document) {
  return Guarded([&] {
    const sdk::DocumentListSuite& list = Held(sDocumentList);
    ThrowIfFalse(document != nullptr, sdk::kCantErr);
    // Zeroed because the owner below adopts the title on every exit, even when the preset call
    // fails before writing one.
    sdk::NewDocumentSettings settings{};
    // Whatever title the host puts into the record is released on the way out.
    struct TitleOwner {
      sdk::NewDocumentSettings& record;
      ~TitleOwner() { ai::UnicodeString::Adopt(record.title); }
    } titleOwner{settings};
    ThrowIfError(list.GetPresetSettings(name.Ref(), &settings));
    // Set after the preset call, which fills the same record and could overwrite them. The title
    // stays alive through New, since its owner ends with the lambda.
    settings.width = width;
    settings.height = height;
    ThrowIfError(list.New(name.Ref(), &settings, 0, document));
    ThrowIfFalse(*document != nullptr, sdk::kCantErr);
  });
}

sdk::Err DocumentActions::DocListOpen(const ai::UnicodeString& path, sdk::DocumentHandle* document) {
  return Guarded([&] {
    const sdk::DocumentListSuite& list = Held(sDocumentList);
    ThrowIfFalse(document != nullptr, sdk::kCantErr);
    ai::FilePath file(path, 1);
    ThrowIfError(list.Open(file.Ref(), -1, 1, 0, document));
    ThrowIfFalse(*document != nullptr, sdk::kCantErr);
  });
}

sdk::Err DocumentActions::DocListActivate(sdk::DocumentHandle document) {
  return Guarded([&] {
    ThrowIfFalse(document != nullptr, sdk::kCantErr);
    ThrowIfError(Held(sDocumentList).Activate(document, 1));
  });
}

sdk::Err DocumentActions::DocListClose(sdk::DocumentHandle document) {
  return Guarded([&] {
    // The handle comes by value, so the caller's copy is not cleared by a successful close.
    ThrowIfFalse(document != nullptr, sdk::kCantErr);
    ThrowIfError(Held(sDocumentList).Close(document));
  });
}

}  // namespace fenwarp
