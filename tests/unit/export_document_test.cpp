// ExportSelectionAs and ExportDocumentAs against the host: the order in which
// the host is asked, the export block, what the EMF holds, and what every
// failure leaves behind.
#include "export_fixture.h"
#include "host/documents/codes.h"
#include "host/documents/files.h"
#include "host/emf/emf.h"
#include "host/file_formats.h"
#include "host/module_paths.h"
#include "plugin/export/document_export.h"
#include "sdk/codes.h"
#include "support/module_fixture.h"

namespace {

using fenwarp::DocumentExport;
using Strings = std::vector<std::string>;

const char* const kEmf = host::FileFormats::kEmfFormatName;
const host::emf::Colour kRed{220, 30, 30}, kGreen{30, 160, 60}, kBlue{30, 60, 200};

class ExportTest : public fwtest::InProcessTest {
 protected:
  host::Documents& docs() { return host.Get<host::Documents>(); }
  host::emf::Summary ReadEmf(const std::string& modulePath) {
    host::emf::Summary summary;
    std::string error;
    EXPECT_TRUE(host::emf::Read(host::RealFilePath(modulePath), &summary, &error)) << error;
    return summary;
  }
  DocumentExport actions;
};

TEST_F(ExportTest, ExportSelectionAsAsksTheHostInOrder) {
  host::Document& source = fwtest::OpenThreeShapes(host, {"green rectangle"});
  std::string target = fwtest::ScratchPath("ai_export.emf");
  ai::UnicodeString path(target.c_str());
  std::size_t from = host.transcript().Records().size();
  ASSERT_EQ(actions.ExportSelectionAs(path, kEmf, "emf"), 0);

  EXPECT_EQ(fwtest::DocumentCalls(host, from),
            (Strings{"play adobe_copy", "put name", "put colr", "put wdth", "put heit", "put rulr", "put rast",
                     "put pxpr", "play adobe_newDocument", "GetNthDocument", "Activate", "play adobe_paste",
                     "put parm", "put name", "put frmt", "put extn", "play adobe_exportDocument",
                     "SetDocumentModified", "Close"}));
  auto nth = host.transcript().Of("GetNthDocument");
  auto activate = host.transcript().Of("Activate");
  auto close = host.transcript().Of("AI Document List Suite:Close");
  ASSERT_EQ(nth.size(), 1u);
  ASSERT_EQ(activate.size(), 1u);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(nth[0]->args["index"], 0);
  EXPECT_EQ(activate[0]->args["bringToFront"], 1);
  EXPECT_EQ(activate[0]->args["document"], nth[0]->out["document"]);
  EXPECT_EQ(close[0]->args["document"], nth[0]->out["document"]);
  EXPECT_EQ(host.transcript().Of("SetDocumentModified")[0]->args["modified"], 0);
  for (const auto& play : fwtest::Plays(host)) EXPECT_EQ(play.dialogMode, 3) << play.actionId;

  // The temporary document is gone; the source is current again, unchanged.
  ASSERT_EQ(docs().list().size(), 1u);
  EXPECT_EQ(docs().current(), &source);
  EXPECT_EQ(source.art.size(), 3u);
  EXPECT_FALSE(source.modified);
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Document), 0u);
  EXPECT_EQ(fwtest::Leftovers(host), "unicode string \"" + target + "\"; ");  // the test's own
}

// The export's file path and block live until the temporary document is
// closed, and go in that order, path first.
TEST_F(ExportTest, ExportSelectionAsReleasesPathAndBlockAfterTheTemporaryDocumentCloses) {
  fwtest::OpenThreeShapes(host, {"green rectangle"});
  ai::UnicodeString path(fwtest::ScratchPath("ai_export.emf").c_str());
  ASSERT_EQ(actions.ExportSelectionAs(path, kEmf, "emf"), 0);

  Strings after;
  bool exported = false;
  for (const auto& r : host.transcript().Records()) {
    if (r.kind != "call") continue;
    if (exported) after.push_back(r.suite + ":" + r.op);
    if (r.op == "PlayActionEvent" && r.args.value("action", std::string()) == "adobe_exportDocument")
      exported = true;
  }
  EXPECT_EQ(after, (Strings{"AI Document Suite:SetDocumentModified", "AI Document List Suite:Close",
                            "AI File Path Suite:Release", "AI Action Manager Suite:DisposeParamBlock"}));
}

TEST_F(ExportTest, OnlyTheExactExtensionEmfAddsParmFirst) {
  fwtest::OpenThreeShapes(host, {"red blob"});
  struct Case {
    const char* extension;
    Strings keys;
  } cases[] = {{"emf", {"parm", "name", "frmt", "extn"}},
               {"EMF", {"name", "frmt", "extn"}},
               {"emf ", {"name", "frmt", "extn"}},
               {"dxf", {"name", "frmt", "extn"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    std::string target = fwtest::ScratchPath("out.emf");
    EXPECT_EQ(actions.ExportDocumentAs(ai::UnicodeString(target.c_str()), kEmf, c.extension), 0);
    const auto& play = fwtest::Plays(host).back();
    EXPECT_EQ(play.actionId, "adobe_exportDocument");
    EXPECT_EQ(fwtest::Keys(play.entries), c.keys);
    EXPECT_EQ(play.entries[c.keys.size() - 3].text, target);
    EXPECT_EQ(play.entries[c.keys.size() - 2].text, kEmf);
    EXPECT_EQ(play.entries[c.keys.size() - 1].text, c.extension);
    EXPECT_TRUE(fwtest::FileThere(target));
  }
  // The whole document is exported in place: one play each, no document requests.
  EXPECT_EQ(fwtest::Plays(host).size(), 4u);
  for (const char* op : {"GetNthDocument", "Activate", "SetDocumentModified", "AI Document List Suite:Close"})
    EXPECT_TRUE(host.transcript().Of(op).empty()) << op;
}

TEST_F(ExportTest, TheEmfHoldsTheSelectionOrTheWholeDocument) {
  host::Document& source = fwtest::OpenThreeShapes(host, {"green rectangle"});
  std::string selection = fwtest::ScratchPath("selection.emf");
  std::string whole = fwtest::ScratchPath("whole.emf");
  ASSERT_EQ(actions.ExportSelectionAs(ai::UnicodeString(selection.c_str()), kEmf, "emf"), 0);
  ASSERT_EQ(actions.ExportDocumentAs(ai::UnicodeString(whole.c_str()), kEmf, "emf"), 0);

  host::emf::Summary s = ReadEmf(selection);
  EXPECT_EQ(s.paths, 1u);
  EXPECT_EQ(s.fills, (std::vector<host::emf::Colour>{kGreen}));
  host::emf::Summary w = ReadEmf(whole);
  EXPECT_EQ(w.paths, 3u);
  EXPECT_EQ(w.fills, (std::vector<host::emf::Colour>{kRed, kGreen, kBlue}));

  ASSERT_EQ(docs().list().size(), 1u);
  EXPECT_EQ(docs().current(), &source);
  ASSERT_EQ(source.art.size(), 3u);
  ASSERT_EQ(source.Selected().size(), 1u);
  EXPECT_EQ(source.Selected()[0]->name, "green rectangle");
  EXPECT_FALSE(source.modified);
}

TEST_F(ExportTest, OtherWritersWriteTheirStandInAndAnUnknownWriterIsRefused) {
  fwtest::OpenThreeShapes(host, {"blue triangle"});
  std::string dxf = fwtest::ScratchPath("out.dxf");
  EXPECT_EQ(actions.ExportAsDxf(ai::UnicodeString(dxf.c_str())), 0);
  EXPECT_TRUE(fwtest::FileThere(dxf));
  std::string eps = fwtest::ScratchPath("out.eps");
  EXPECT_EQ(actions.ExportAsEps(ai::UnicodeString(eps.c_str())), 0);
  // The selection alone went to the EPS stand-in: it opens with one artwork.
  host::DocumentSpec read;
  ASSERT_EQ(host::ReadDrawing(eps, &read), 0);
  ASSERT_EQ(read.art.size(), 1u);
  EXPECT_EQ(read.art[0].name, "blue triangle");

  std::string none = fwtest::ScratchPath("out.xyz");
  EXPECT_EQ(actions.ExportDocumentAs(ai::UnicodeString(none.c_str()), "No Such Writer", "xyz"),
            host::kUnknownFormatErr);
  EXPECT_FALSE(fwtest::FileThere(none));
}

// Whatever fails once the temporary document exists, it is closed with its
// modified flag cleared first (so the host asks nothing about saving it), and
// the user's drawing is current again. Only a close the host itself refuses
// leaves it open.
TEST_F(ExportTest, EveryFailureAfterTheTemporaryDocumentExistsClosesIt) {
  struct Case {
    const char* op;
    std::uint64_t nth;
    bool closes;
  } cases[] = {{"GetNthDocument", 1, true},      {"Activate", 1, true},
               {"PlayActionEvent", 3, true},     // the paste
               {"PlayActionEvent", 4, true},     // the export
               {"SetDocumentModified", 1, true}, {"AI Document List Suite:Close", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " #" + std::to_string(c.nth));
    host::Host h;
    fwtest::HeldSuites held(h);
    ASSERT_EQ(held.result(), 0);
    host::Document& source = fwtest::OpenThreeShapes(h, {"red blob"});
    h.faults().FailNth(c.op, c.nth, 77);
    std::string target = fwtest::ScratchPath("never.emf");
    EXPECT_EQ(DocumentExport().ExportSelectionAs(ai::UnicodeString(target.c_str()), kEmf, "emf"), 77);
    for (const auto& m : h.misuses()) ADD_FAILURE() << "misuse: " << m;
    auto& docs = h.Get<host::Documents>();
    EXPECT_EQ(fwtest::Leftovers(h), "");
    if (!c.closes) {
      EXPECT_EQ(h.ledger().Count(host::ObjectKind::Document), 1u);
      continue;
    }
    EXPECT_EQ(h.ledger().Count(host::ObjectKind::Document), 0u);
    ASSERT_EQ(docs.list().size(), 1u);
    EXPECT_EQ(docs.current(), &source);
    EXPECT_EQ(source.art.size(), 3u);
    EXPECT_FALSE(source.modified);
    // The flag was cleared while the temporary document was current, before it closed.
    std::vector<std::string> tail;
    for (const auto& r : h.transcript().Records())
      if (r.kind == "call" && !r.injected && (r.op == "SetDocumentModified" || r.op == "Close"))
        tail.push_back(r.op + (r.op == "SetDocumentModified" ? " " + r.args["modified"].dump() : ""));
    if (std::string(c.op) == "SetDocumentModified")
      EXPECT_EQ(tail, (Strings{"Close"}));  // refused: it closes all the same
    else
      EXPECT_EQ(tail, (Strings{"SetDocumentModified 0", "Close"}));
    if (std::string(c.op) != "SetDocumentModified") {
      EXPECT_FALSE(fwtest::FileThere(target));
    }
  }
}

TEST_F(ExportTest, AFailedCopyLeavesEveryDocumentAsItWas) {
  host::Document& source = fwtest::OpenThreeShapes(host);  // nothing selected
  EXPECT_EQ(actions.ExportSelectionAs(ai::UnicodeString(fwtest::ScratchPath("x.emf").c_str()), kEmf, "emf"),
            host::kNothingSelectedErr);
  ASSERT_EQ(docs().list().size(), 1u);
  EXPECT_EQ(docs().current(), &source);
  EXPECT_EQ(fwtest::Plays(host).size(), 1u);
}

// Every host call of ExportSelectionAs fails in turn, on a fresh host. A
// failure comes back as the operation's code and nothing made is left; a
// refused release is dropped, and only the object the host kept stays; a
// refused block is never reported with the host's own code (copy and paste
// then play without one, the others fail at their first entry); the temporary
// document goes whatever failed.
TEST(ExportFaults, EveryHostCallOfExportSelectionAsFailsInTurn) {
  std::size_t calls = 0;
  std::vector<std::string> ops;
  {
    host::Host h;
    fwtest::HeldSuites held(h);
    ASSERT_EQ(held.result(), 0);
    fwtest::OpenThreeShapes(h, {"green rectangle"});
    ai::UnicodeString path(fwtest::ScratchPath("turn.emf").c_str());
    std::uint64_t before = h.faults().CallsSeen();
    ASSERT_EQ(DocumentExport().ExportSelectionAs(path, kEmf, "emf"), 0);
    calls = h.faults().CallsSeen() - before;
    for (const auto& r : h.transcript().Records())
      if (r.callNumber > before) ops.push_back(r.suite + ":" + r.op);
  }
  ASSERT_GT(calls, 20u);
  ASSERT_EQ(ops.size(), calls);
  for (std::size_t k = 1; k <= calls; ++k) {
    const std::string& op = ops[k - 1];
    SCOPED_TRACE("call " + std::to_string(k) + ": " + op);
    host::Host h;
    fwtest::HeldSuites held(h);
    fwtest::OpenThreeShapes(h, {"green rectangle"});
    ai::UnicodeString path(fwtest::ScratchPath("turn.emf").c_str());
    auto mark = fwtest::Mark(h);
    const sdk::Err code = static_cast<sdk::Err>(1000 + k);
    h.faults().FailCall(h.faults().CallsSeen() + k, code);
    sdk::Err result = DocumentExport().ExportSelectionAs(path, kEmf, "emf");

    bool release = op.find(":Destroy") != std::string::npos || op.find(":Release") != std::string::npos ||
                   op.find(":DisposeParamBlock") != std::string::npos;
    if (release) {
      EXPECT_EQ(result, 0);
      EXPECT_NE(fwtest::Leftovers(h, mark), "");
    } else if (op == "AI Action Manager Suite:NewParamBlock") {
      EXPECT_NE(result, code);
      EXPECT_EQ(fwtest::Leftovers(h, mark), "");
    } else {
      EXPECT_EQ(result, code);
      EXPECT_EQ(fwtest::Leftovers(h, mark), "");
    }
    // No failure leaves the temporary document open, unless the host refused to close it.
    EXPECT_EQ(h.ledger().Count(host::ObjectKind::Document), op == "AI Document List Suite:Close" ? 1u : 0u);
    for (const auto& m : h.misuses()) ADD_FAILURE() << "misuse: " << m;
  }
}

}  // namespace
