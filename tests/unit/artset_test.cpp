// ArtSetHelper and the selection test against the host's art sets.
#include "export_fixture.h"
#include "host/documents/codes.h"
#include "plugin/export/art_set_helper.h"
#include "plugin/export/selection.h"
#include "sdk/codes.h"
#include "sdk/document_suites.h"
#include "support/module_fixture.h"

namespace {

using fenwarp::ArtSetHelper;

// Counts host calls and live sets. FailNth counts calls from the start, so passing CallsOf(op) + 1
// makes the next call of that kind fail.
class ArtSetTest : public fwtest::InProcessTest {
 protected:
  std::size_t Calls() { return host.transcript().Records().size(); }
  std::size_t CallsOf(const char* op) { return host.transcript().Of(op).size(); }
  std::size_t LiveSets() { return host.ledger().Count(host::ObjectKind::ArtSet); }
};

template <typename F>
sdk::Err CodeOf(F&& f) {
  // Returns 0 when nothing is thrown. Only ai::Error is caught; another exception type goes on to
  // the test framework.
  try {
    f();
  } catch (const ai::Error& e) {
    return e.Code();
  }
  return 0;
}

TEST_F(ArtSetTest, ArtAtOutsideTheSetIsCantWithoutAskingForArt) {
  fwtest::OpenThreeShapes(host, {"red blob", "blue triangle"});
  ArtSetHelper set;
  set.FillWithSelection();
  ASSERT_EQ(set.Count(), 2);
  EXPECT_NE(set.ArtAt(1), nullptr);
  // Noted after the valid ArtAt(1). With two pieces the valid indexes are 0 and 1, so -1 and 2 lie
  // just outside on either side.
  std::size_t asked = CallsOf("IndexArtSet");
  EXPECT_EQ(CodeOf([&] { set.ArtAt(-1); }), sdk::kCantErr);
  EXPECT_EQ(CodeOf([&] { set.ArtAt(2); }), sdk::kCantErr);
  EXPECT_EQ(CallsOf("IndexArtSet"), asked);
}

TEST_F(ArtSetTest, CopyAndAssignmentListTheSameArtInTheirOwnHostSet) {
  fwtest::OpenThreeShapes(host, {"red blob", "blue triangle"});
  ArtSetHelper source;
  source.FillWithSelection();
  ArtSetHelper copy(source);
  ArtSetHelper assigned;
  assigned = source;
  // One host set each for source, copy and assigned: the art is shared, the sets are not.
  EXPECT_EQ(LiveSets(), 3u);
  for (const ArtSetHelper* s : {&copy, &assigned}) {
    ASSERT_EQ(s->Count(), 2);
    EXPECT_EQ(s->ArtAt(0), source.ArtAt(0));
    EXPECT_EQ(s->ArtAt(1), source.ArtAt(1));
  }

  std::size_t calls = Calls();
  // Assigns the object to itself through a second name. An unchanged call total shows that its set
  // was neither disposed nor refilled.
  ArtSetHelper& alias = assigned;
  assigned = alias;
  EXPECT_EQ(Calls(), calls) << "self-assignment asked the host";

  ArtSetHelper empty;
  std::size_t made = CallsOf("NewArtSet"), added = CallsOf("AddArtToArtSet");
  ArtSetHelper emptyCopy(empty);
  EXPECT_EQ(CallsOf("NewArtSet"), made + 1);
  // Copying an empty set still makes a host set, but there is no art to add.
  EXPECT_EQ(CallsOf("AddArtToArtSet"), added);
}

TEST_F(ArtSetTest, AFailingCopyOrAssignmentLeavesNoHostSetBehind) {
  fwtest::OpenThreeShapes(host, {"red blob", "green rectangle"});
  ArtSetHelper source;
  source.FillWithSelection();
  ASSERT_EQ(LiveSets(), 1u);
  // The first piece is added and the second refused. No destructor runs for an object whose
  // constructor throws, so the copy constructor has to release its half-filled set itself.
  host.faults().FailNth("AddArtToArtSet", 2, 17);
  EXPECT_EQ(CodeOf([&] { ArtSetHelper copy(source); }), sdk::kCantErr);
  EXPECT_EQ(LiveSets(), 1u);

  ArtSetHelper target;
  host.faults().FailNth("CountArtSet", CallsOf("CountArtSet") + 1, 18);
  EXPECT_EQ(CodeOf([&] { target = source; }), sdk::kCantErr);
  // `target` had a set of its own, making two. Only the source's is left, so a failed assignment
  // costs the target its old contents.
  EXPECT_EQ(LiveSets(), 1u);
  host.faults().FailNth("NewArtSet", CallsOf("NewArtSet") + 1, 19);
  EXPECT_EQ(CodeOf([] { ArtSetHelper made; }), sdk::kCantErr);
  EXPECT_EQ(LiveSets(), 1u);

  // The failed assignment left `target` with no set; the next one asks the
  // host to dispose all the same (a null set, answered 0), then copies.
  std::size_t from = host.transcript().Records().size();
  target = source;
  std::vector<std::string> calls;
  for (std::size_t i = from; i < host.transcript().Records().size(); ++i) {
    const auto& r = host.transcript().Records()[i];
    // The default "" stands in where a record has no "set" argument.
    if (r.op == "DisposeArtSet" || r.op == "NewArtSet") calls.push_back(r.op + " " + r.args.value("set", ""));
  }
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], "DisposeArtSet null");
  EXPECT_EQ(target.Count(), 2);
  EXPECT_EQ(LiveSets(), 2u);
}

TEST_F(ArtSetTest, FilterByTypeKeepsMatchingArtAndPassesARefusedTypeQueryOn) {
  // Four selected pieces: a path at 0, text at 1, a path at 2 and the odd type at 3. Filtering for
  // paths therefore gives the pieces at 0 and 2, in that order.
  host::DocumentSpec spec;
  host::SampleDrawing("three shapes", &spec);
  spec.art[1].type = sdk::art_type::kText;
  host::ArtSpec odd = spec.art[0];
  odd.type = -5;  // a host-defined type with the sign bit set
  spec.art.push_back(odd);
  for (auto& a : spec.art) a.selected = true;
  host.Get<host::Documents>().Open(spec);

  ArtSetHelper all;
  all.FillWithSelection();
  ArtSetHelper paths = all.FilterByType(sdk::art_type::kPath);
  ASSERT_EQ(paths.Count(), 2);
  EXPECT_EQ(paths.ArtAt(0), all.ArtAt(0));
  EXPECT_EQ(paths.ArtAt(1), all.ArtAt(2));
  EXPECT_EQ(all.FilterByType(sdk::art_type::kGroup).Count(), 0);
  // A type that a 16-bit value cannot hold matches nothing.
  EXPECT_EQ(all.FilterByType(0x10002).Count(), 0);
  // The type is widened with its sign.
  EXPECT_EQ(all.FilterByType(-5).Count(), 1);
  // 0xFFFB is 65531. It has the same low 16 bits as -5 but is a different number once -5 is
  // widened, so it matches nothing.
  EXPECT_EQ(all.FilterByType(0xFFFB).Count(), 0);

  // The second type query fails after the first path was already accepted, so a partly filled
  // result has to be released. Code 23 passes through unchanged, unlike the refusals above that
  // become kCantErr.
  host.faults().FailNth("GetArtType", CallsOf("GetArtType") + 2, 23);
  std::size_t sets = LiveSets();
  EXPECT_EQ(CodeOf([&] { all.FilterByType(sdk::art_type::kPath); }), 23);
  EXPECT_EQ(LiveSets(), sets);
}

TEST_F(ArtSetTest, HasSelectedArtAnswersForTheCurrentDocument) {
  EXPECT_FALSE(fenwarp::HasCurrentDocument());
  EXPECT_FALSE(fenwarp::HasSelectedArt(-1));
  EXPECT_EQ(CallsOf("NewArtSet"), 0u) << "an art set was made with no document open";

  host::Document& doc = fwtest::OpenThreeShapes(host);
  EXPECT_TRUE(fenwarp::HasCurrentDocument());
  EXPECT_FALSE(fenwarp::HasSelectedArt(-1));
  // One selected path tells the three cases apart: -1 accepts a piece of any type, kPath matches
  // it and kText does not.
  doc.art[1]->selected = true;
  struct Case {
    std::int32_t type;
    bool expected;
  } cases[] = {{-1, true}, {sdk::art_type::kPath, true}, {sdk::art_type::kText, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(fenwarp::HasSelectedArt(c.type), c.expected);
  }
  EXPECT_EQ(LiveSets(), 0u);

  // A refused fill is not caught here; the send command catches it.
  host.faults().FailNth("SelectedArtSet", CallsOf("SelectedArtSet") + 1, 31);
  // The host's 31 is replaced by kCantErr, and the set made for the query is released.
  EXPECT_EQ(CodeOf([] { fenwarp::HasSelectedArt(-1); }), sdk::kCantErr);
  EXPECT_EQ(LiveSets(), 0u);
}

TEST_F(ArtSetTest, AFailedDocumentQueryCountsAsNoDocument) {
  fwtest::OpenThreeShapes(host, {"red blob"});
  host.faults().FailNth("GetDocument", 1, 44);
  sdk::DocumentHandle doc = nullptr;
  EXPECT_EQ(fenwarp::GetCurrentDocument(&doc), 44);
  EXPECT_EQ(doc, nullptr);
  host.faults().FailNth("GetDocument", 2, 44);
  EXPECT_FALSE(fenwarp::HasCurrentDocument());
  const auto* held = fenwarp::sDocument;
  // With no suite the query answers kCantErr itself. The pointer is put back before
  // HasSelectedArt, which needs it.
  fenwarp::sDocument = nullptr;
  EXPECT_EQ(fenwarp::GetCurrentDocument(&doc), sdk::kCantErr);
  fenwarp::sDocument = held;
  EXPECT_TRUE(fenwarp::HasSelectedArt(-1));
  // The selection test does not take a refusal for "nothing open": it passes
  // the host's code on, and makes no art set.
  host.faults().FailNth("GetDocument", CallsOf("GetDocument") + 1, 44);
  // HasCurrentDocument turns the same refusal into false, while HasSelectedArt throws 44, so a
  // caller of the latter must be ready for an exception.
  EXPECT_EQ(CodeOf([] { fenwarp::HasSelectedArt(-1); }), 44);
  EXPECT_EQ(LiveSets(), 0u);
}

}  // namespace
