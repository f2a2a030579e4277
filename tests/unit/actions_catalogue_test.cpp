// DocumentActions' catalogue played against the host: the entries each action
// carries, in order, and what the host then does with its documents.
#include <functional>

#include "export_fixture.h"
#include "host/documents/codes.h"
#include "plugin/actions/document_actions.h"
#include "plugin/export/document_export.h"
#include "sdk/codes.h"
#include "support/module_fixture.h"

namespace {

using fenwarp::DocumentActions;
using Strings = std::vector<std::string>;

// Runs DocumentActions inside the test program against a fresh host. Each test makes its call,
// then compares two things: the play as the host recorded it, and the documents the host holds
// afterwards.
class CatalogueTest : public fwtest::InProcessTest {
 protected:
  host::Documents& docs() { return host.Get<host::Documents>(); }
  // Needs at least one recorded play: the expectation notes an empty list as a failure but does
  // not leave the function.
  const host::ActionManager::Play& LastPlay() {
    const auto& plays = fwtest::Plays(host);
    EXPECT_FALSE(plays.empty());
    return plays.back();
  }
  DocumentActions actions;
};

TEST_F(CatalogueTest, CreateDocumentPlaysItsEntriesInOrderAndTheHostListsTheDocumentFirst) {
  // One document is open beforehand, so that the list of two below can show the new one placed in
  // front of the older one.
  fwtest::OpenThreeShapes(host);
  ASSERT_EQ(actions.CreateDocument(), 0);

  ASSERT_EQ(fwtest::Plays(host).size(), 1u);
  const auto& play = LastPlay();
  EXPECT_EQ(play.actionId, "adobe_newDocument");
  EXPECT_EQ(play.dialogMode, 3);
  // The order of the keys is part of the check, and the entries below are read by that index:
  // entry 2 is "wdth", entry 3 "heit".
  EXPECT_EQ(fwtest::Keys(play.entries), (Strings{"name", "colr", "wdth", "heit", "rulr", "rast", "pxpr"}));
  EXPECT_EQ(play.entries[0].text, "MyDocument");
  EXPECT_EQ(play.entries[1].integer, 1);
  EXPECT_EQ(play.entries[2].real, 612.0f);
  EXPECT_EQ(play.entries[3].real, 792.0f);
  EXPECT_EQ(play.entries[4].integer, 1);
  // 72 and 32 are the same numbers that PutRaster(0) and PutPxpr(0) store in the parameter block
  // tests.
  EXPECT_EQ(play.entries[5].integer, 72);
  EXPECT_EQ(play.entries[6].integer, 32);

  ASSERT_EQ(docs().list().size(), 2u);
  EXPECT_EQ(docs().list()[0]->title, "MyDocument");
  EXPECT_EQ(docs().current(), docs().list()[0]);
  // The two reals of the block come back as the document's size, which shows that the host acted
  // on the entries and did not merely record them.
  EXPECT_EQ(docs().current()->width, 612.0f);
  EXPECT_EQ(docs().current()->height, 792.0f);
  EXPECT_EQ(fwtest::Leftovers(host), "");
}

TEST_F(CatalogueTest, RefusedWidthEndsCreateDocumentWithoutPlayAndReleasesEverything) {
  // The width is the first real in the block, so the name and colour entries are already in when
  // the setter is refused. Code 5 must come back unchanged.
  host.faults().FailNth("SetReal", 1, 5);
  EXPECT_EQ(actions.CreateDocument(), 5);
  EXPECT_TRUE(fwtest::Plays(host).empty());
  EXPECT_TRUE(docs().list().empty());
  EXPECT_EQ(fwtest::Leftovers(host), "");
  // One string and one block had been made by the time of the refusal. A count of exactly one each
  // shows that they were released, and not released twice.
  EXPECT_EQ(host.transcript().Of("AI Unicode String Suite:Destroy").size(), 1u);
  EXPECT_EQ(host.transcript().Of("DisposeParamBlock").size(), 1u);
}

TEST_F(CatalogueTest, WithoutTheActionManagerEveryOperationIsCant) {
  // The suite pointer is a global shared with other tests, so it is kept here and put back after
  // the loop. The loop uses EXPECT because an ASSERT would return early and leave the pointer
  // null.
  const auto* held = fenwarp::sActionManager;
  fenwarp::sActionManager = nullptr;
  ai::UnicodeString path("C:\\Art\\a.ai");
  // The mark is taken after `path` is made, so the test's own string is not counted among the
  // leftovers.
  auto mark = fwtest::Mark(host);
  const std::pair<const char*, std::function<sdk::Err()>> ops[] = {
      {"CreateDocument", [&] { return actions.CreateDocument(); }},
      {"OpenFromPath", [&] { return actions.OpenFromPath(path); }},
      {"CloseCurrent", [&] { return actions.CloseCurrent(); }},
      {"SaveAsSvg", [&] { return actions.SaveAsSvg(path); }},
      {"PlayCopy", [&] { return actions.PlayCopy(3, nullptr); }},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    EXPECT_EQ(op(), sdk::kCantErr);
  }
  fenwarp::sActionManager = held;
  // The block-based ones stop at their first setter, before any file path.
  EXPECT_TRUE(host.transcript().Of("NewFromText").empty());
  // An empty list shows that the operations answered kCantErr themselves, without asking the host
  // for a block.
  EXPECT_TRUE(host.transcript().Of("AI Action Manager Suite:NewParamBlock").empty());
  EXPECT_EQ(fwtest::Leftovers(host, mark), "");
}

// The rows run in sequence on one host, so each finds the files and documents
// the ones before it made.
TEST_F(CatalogueTest, CatalogueActionsCarryTheirEntriesAndDoWhatTheySay) {
  fwtest::OpenThreeShapes(host, {"green rectangle"});
  ai::UnicodeString saved(fwtest::ScratchPath("drawing.ai").c_str());
  ai::UnicodeString other(fwtest::ScratchPath("drawing.svgz").c_str());
  auto mark = fwtest::Mark(host);
  // Each entry as "key value", the value as the transcript writes it; the
  // two files the rows name as {saved} and {other}.
  auto entries = [&](const std::vector<host::ParamEntry>& played) {
    // Turns a play into lines that can be compared with the table. The key keeps its own trailing
    // blank, so "pdf " with the value true reads "pdf  true" with two blanks, and text values keep
    // their JSON quotes.
    Strings out;
    for (const auto& e : played) {
      std::string value = host::EntryJson(e)["value"].dump();
      // The scratch path differs from run to run, so the two known files are replaced by fixed
      // marks before comparing.
      if (e.text == saved.as_Platform()) value = "{saved}";
      if (e.text == other.as_Platform()) value = "{other}";
      out.push_back(host::KeyText(e.key) + " " + value);
    }
    return out;
  };
  struct Row {
    const char* what;
    std::function<sdk::Err()> run;
    const char* actionId;
    Strings entries;
  };
  // The order matters. SaveAsNative writes the file that OpenFromPath and PlaceFromPath read
  // later, and the four exports after it all go to `other`, which becomes the first document's
  // path. CloseCurrent comes last and closes the document that OpenFromPath opened.
  const Row rows[] = {
      {"SaveAsNative", [&] { return actions.SaveAsNative(saved); }, "adobe_saveDocumentAs",
       {"frmt \"Adobe Illustrator Any Format Writer\"", "crtr 13", "pdf  true", "incl 0", "embd 0", "rato 100",
        "sbst true", "name {saved}", "gprm false"}},
      {"SaveAsEps", [&] { return actions.SaveAsEps(other); }, "adobe_saveDocumentAs",
       {"frmt \"Adobe Illustrator EPSF\"", "ithm false", "cgpt true", "cmyk true", "iplc true", "name {other}",
        "gprm false"}},
      {"SaveAsPdf", [&] { return actions.SaveAsPdf(other); }, "adobe_saveDocumentAs",
       {"frmt \"PDF File Format\"", "comp 23", "rdtr true", "thum true", "vpdf true", "fwev true", "name {other}",
        "gprm false"}},
      {"SaveAsSvg", [&] { return actions.SaveAsSvg(other); }, "adobe_saveDocumentAs",
       {"frmt \"svg file format\"", "FSbs 1", "RLoc 1", "DTDt 0", "fFmt 0", "name {other}", "gprm false"}},
      {"SaveAsSvgz", [&] { return actions.SaveAsSvgz(other); }, "adobe_saveDocumentAs",
       {"frmt \"svg compressed file format\"", "name {other}", "gprm false"}},
      {"OpenFromPath", [&] { return actions.OpenFromPath(saved); }, "adobe_openDocument",
       {"name {saved}", "colr 1"}},
      {"PlaceFromPath", [&] { return actions.PlaceFromPath(saved); }, "adobe_placeDocument",
       {"name {saved}", "link true", "rplc true", "tmpl false"}},
      {"CloseCurrent", [&] { return actions.CloseCurrent(); }, "adobe_closeDocument", {"save false", "all. false"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::size_t before = fwtest::Plays(host).size();
    EXPECT_EQ(row.run(), 0);
    // Exactly one more play must have been made. Otherwise LastPlay would answer with an earlier
    // row's play and the checks below would compare the wrong one.
    ASSERT_EQ(fwtest::Plays(host).size(), before + 1);
    EXPECT_EQ(LastPlay().actionId, row.actionId);
    EXPECT_EQ(LastPlay().dialogMode, 3);
    EXPECT_EQ(entries(LastPlay().entries), row.entries);
    EXPECT_EQ(fwtest::Leftovers(host, mark), "");
  }
  // What the host did: the file saved natively opened again with its three
  // shapes, placed into itself (three more, selected), then closed.
  EXPECT_TRUE(fwtest::FileThere(saved.as_Platform()));
  // Opening made a second document and closing took it away, so the first is current again. Its
  // path is `other` because the exports were saved after the native file.
  ASSERT_EQ(docs().list().size(), 1u);
  EXPECT_EQ(docs().current()->title, "Three shapes");
  EXPECT_EQ(docs().current()->filePath, other.as_Platform());
  // One document is still listed while this count is zero, so the document the test opened through
  // the fixture is not counted in the ledger.
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Document), 0u);
}

TEST_F(CatalogueTest, SaveCurrentPlaysWithNoBlock) {
  host::Document& doc = fwtest::OpenThreeShapes(host);
  // Never saved: the host refuses, and the code comes back.
  EXPECT_EQ(actions.SaveCurrent(), host::kFileErr);
  // The path and the modified flag are set directly on the host's document. The flag must be true
  // beforehand, or its being false afterwards would prove nothing.
  doc.filePath = fwtest::ScratchPath("saved.ai");
  doc.modified = true;
  EXPECT_EQ(actions.SaveCurrent(), 0);
  EXPECT_EQ(LastPlay().actionId, "adobe_saveDocument");
  EXPECT_FALSE(LastPlay().withBlock);
  // This covers the whole transcript, so the refused first attempt must not have made a block
  // either.
  EXPECT_TRUE(host.transcript().Of("NewParamBlock").empty());
  EXPECT_TRUE(fwtest::FileThere(doc.filePath));
  EXPECT_FALSE(doc.modified);
}

// Copy and paste pass a block that has no entries, which the host tells apart from no block at
// all: withBlock is true here and false for SaveCurrent.
TEST_F(CatalogueTest, CopyAndPastePlayAnEmptyBlock) {
  fwtest::OpenThreeShapes(host, {"blue triangle"});
  fenwarp::DocumentExport exporter;
  EXPECT_EQ(exporter.CopySelection(), 0);
  EXPECT_EQ(exporter.PasteClipboard(), 0);
  const auto& plays = fwtest::Plays(host);
  ASSERT_EQ(plays.size(), 2u);
  for (const auto& [play, id] : {std::pair{plays[0], "adobe_copy"}, std::pair{plays[1], "adobe_paste"}}) {
    EXPECT_EQ(play.actionId, id);
    EXPECT_TRUE(play.withBlock);
    EXPECT_TRUE(play.entries.empty());
  }
  // The pasted copy is the selection now, beside the original.
  host::Document* doc = docs().current();
  // Three shapes and one pasted copy make four. The copy is appended, so it is found at index 3.
  ASSERT_EQ(doc->art.size(), 4u);
  ASSERT_EQ(doc->Selected().size(), 1u);
  EXPECT_EQ(doc->Selected()[0], doc->art[3]);
  EXPECT_EQ(doc->art[3]->name, "blue triangle");
}

TEST_F(CatalogueTest, AnUnknownActionAndARefusedPlayReturnTheHostsCode) {
  fwtest::OpenThreeShapes(host);
  // Nothing selected: the host refuses to copy, and the clipboard stays empty.
  EXPECT_EQ(fenwarp::DocumentExport().CopySelection(), host::kNothingSelectedErr);
  EXPECT_FALSE(docs().clipboardFilled());
  EXPECT_EQ(host.Get<host::Documents>().current()->art.size(), 3u);
  EXPECT_EQ(fenwarp::sActionManager->PlayActionEvent("adobe_frobnicate", 3, nullptr), host::kUnknownActionErr);
  // Refused calls count too: the copy was the first PlayActionEvent and the unknown action the
  // second, so the fault meets the new document's play, the third.
  host.faults().FailNth("PlayActionEvent", 3, 11);
  EXPECT_EQ(actions.PlayNewDocument(3, nullptr), 11);
  EXPECT_EQ(docs().list().size(), 1u);
}

// Takes two documents through the host's list: make, activate, save, a failed open, and close. The
// handles are compared with the host's own Document pointers, which they are when cast back.
TEST_F(CatalogueTest, DocumentListOperations) {
  ai::UnicodeString name("Sized");
  auto mark = fwtest::Mark(host);
  sdk::DocumentHandle sized = nullptr;
  ASSERT_EQ(actions.DocListNewSized(name, 300, 200, &sized), 0);
  ASSERT_NE(sized, nullptr);
  EXPECT_EQ(docs().current()->title, "Sized");
  EXPECT_EQ(docs().current()->width, 300.0f);
  EXPECT_EQ(docs().current()->height, 200.0f);
  EXPECT_EQ(fwtest::Leftovers(host, mark), "");  // the record's title went back

  sdk::DocumentHandle plain = nullptr;
  ASSERT_EQ(actions.DocListNew(name, &plain), 0);
  EXPECT_EQ(docs().list()[0], reinterpret_cast<host::Document*>(plain));

  // `plain` was made last and stands first in the list, so activating `sized` has to change the
  // current document.
  ASSERT_EQ(actions.DocListActivate(sized), 0);
  EXPECT_EQ(docs().current(), reinterpret_cast<host::Document*>(sized));
  ASSERT_EQ(actions.SaveAsSvg(ai::UnicodeString(fwtest::ScratchPath("sized.svg").c_str())), 0);
  sdk::DocumentHandle opened = nullptr;
  ASSERT_EQ(actions.DocListOpen(ai::UnicodeString(fwtest::ScratchPath("missing.svg").c_str()), &opened),
            host::kFileErr);
  // A failed open must leave the caller's handle as it was, here null.
  EXPECT_EQ(opened, nullptr);
  // The open names the colour model -1, dialog 1 and no forced copy (0).
  auto open = host.transcript().Of("AI Document List Suite:Open");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->args["colorModel"], -1);
  EXPECT_EQ(open[0]->args["dialog"], 1);
  EXPECT_EQ(open[0]->args["forceCopy"], 0);

  ASSERT_EQ(actions.DocListClose(sized), 0);
  ASSERT_EQ(actions.DocListClose(plain), 0);
  EXPECT_TRUE(docs().list().empty());
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Document), 0u);

  // The total number of host calls is noted first. An unchanged total shows that a null handle is
  // turned away before the host is asked.
  std::size_t calls = host.transcript().Records().size();
  EXPECT_EQ(actions.DocListActivate(nullptr), sdk::kCantErr);
  EXPECT_EQ(actions.DocListClose(nullptr), sdk::kCantErr);
  EXPECT_EQ(host.transcript().Records().size(), calls);
  EXPECT_EQ(fwtest::Leftovers(host, mark), "");
}

TEST_F(CatalogueTest, ANewDocumentWithNowhereForTheHandleIsCantWithoutAsking) {
  ai::UnicodeString name("X");
  EXPECT_EQ(actions.DocListNew(name, nullptr), sdk::kCantErr);
  // The null result pointer has to be noticed before the call, since a document made by the host
  // would have no handle through which to close it.
  EXPECT_TRUE(host.transcript().Of("AI Document List Suite:New").empty());
}

}  // namespace
