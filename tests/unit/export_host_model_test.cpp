// The host side the export rests on, held to the same standard as the module:
// drawings from data, and the misuse checks that must fire on a module that
// breaks the contract.
#include "export_fixture.h"
#include "host/documents/codes.h"
#include "sdk/codes.h"

namespace {

// Checks the host model from two sides: drawings as JSON data, and suite calls made with handles
// that are stale, forged or null. The drawing tests send a sample through ToJson and FromJson and
// feed in data that must be refused with a reason. The misuse tests hold the module's suites from
// a fresh host, call them directly, and compare both the return codes and the host's list of
// misuses. That list is compared whole and in order, so the sequence of calls matters.
TEST(HostDrawing, JsonRoundTripKeepsGeometryColoursTypesAndSelection) {
  host::DocumentSpec spec;
  ASSERT_TRUE(host::SampleDrawing("three shapes", &spec));
  spec.art[0].selected = true;
  spec.art[2].type = sdk::art_type::kText;
  spec.art[1].path.stroked = true;
  spec.art[1].path.stroke = {1, 2, 3};
  host::DocumentSpec back;
  std::string error;
  ASSERT_TRUE(host::FromJson(host::ToJson(spec), &back, &error)) << error;
  EXPECT_EQ(host::ToJson(back), host::ToJson(spec));
  // Comparing two JSON texts cannot show a field that ToJson leaves out, because it would be
  // absent from both; these checks read the rebuilt drawing itself.
  ASSERT_EQ(back.art.size(), 3u);
  EXPECT_TRUE(back.art[0].selected);
  EXPECT_EQ(back.art[2].type, sdk::art_type::kText);
  EXPECT_EQ(back.art[0].path.anchors[0].out.x, spec.art[0].path.anchors[0].out.x);
}

TEST(HostDrawing, DataThatCannotBeUsedIsRefusedWithAReason) {
  // Each text breaks one rule, such as a colour channel of 300, an anchor with a single
  // coordinate, or a selection that names no shape in the sample.
  const char* bad[] = {
      R"({"sample": "no such drawing"})",
      R"({"width": -1})",
      R"({"art": [{"fill": [0, 0, 300], "anchors": [[0, 0]]}]})",
      R"({"art": [{"type": "spline"}]})",
      R"({"art": [{"anchors": [[0]]}]})",
      R"({"sample": "three shapes", "select": ["purple circle"]})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    host::DocumentSpec spec;
    std::string error;
    EXPECT_FALSE(host::FromJson(nlohmann::json::parse(text), &spec, &error));
    EXPECT_FALSE(error.empty());
  }
  // The accepted counterpart of the last bad text: the same keys with a name that exists, which
  // selects that shape and leaves the first one alone.
  host::DocumentSpec spec;
  std::string error;
  ASSERT_TRUE(host::FromJson(nlohmann::json::parse(R"({"sample": "three shapes", "select": ["blue triangle"]})"),
                             &spec, &error))
      << error;
  EXPECT_TRUE(spec.art[2].selected);
  EXPECT_FALSE(spec.art[0].selected);
}

TEST(HostMisuse, HandlesTheHostNeverGaveOutOrTookBackAreCaught) {
  host::Host h;
  fwtest::HeldSuites held(h);
  ASSERT_EQ(held.result(), 0);
  host::Document& doc = fwtest::OpenThreeShapes(h);
  // The host uses the address of its Document as the handle, so the test can make one by a cast.
  sdk::DocumentHandle handle = reinterpret_cast<sdk::DocumentHandle>(&doc);
  // Its address is real memory, but the host never gave it out as a handle.
  int forged = 0;

  sdk::ArtSetHandle set = nullptr;
  ASSERT_EQ(fenwarp::sArtSet->NewArtSet(&set), 0);
  // Disposing clears the caller's variable, so the old handle has to be kept here. A second call
  // with the cleared one would be accepted as disposing of no set.
  sdk::ArtSetHandle copy = set;
  ASSERT_EQ(fenwarp::sArtSet->DisposeArtSet(&set), 0);
  EXPECT_EQ(set, nullptr);
  EXPECT_NE(fenwarp::sArtSet->DisposeArtSet(&copy), 0);

  sdk::ActionParamBlockRef block = nullptr;
  ASSERT_EQ(fenwarp::sActionManager->NewParamBlock(&block), 0);
  // The block is passed by value, so the variable still holds the dead handle for the two calls
  // below.
  ASSERT_EQ(fenwarp::sActionManager->DisposeParamBlock(block), 0);
  EXPECT_NE(fenwarp::sActionManager->SetInteger(block, sdk::FourCC("colr"), 1), 0);
  EXPECT_NE(fenwarp::sActionManager->PlayActionEvent("adobe_copy", 3, block), 0);

  ASSERT_EQ(fenwarp::sDocumentList->Close(handle), 0);
  EXPECT_NE(fenwarp::sDocumentList->Activate(handle, 1), 0);
  EXPECT_NE(fenwarp::sDocumentList->Close(reinterpret_cast<sdk::DocumentHandle>(&forged)), 0);
  std::int16_t type = 0;
  // The art itself was never disposed of; it is refused because its document has been closed.
  EXPECT_NE(fenwarp::sArt->GetArtType(reinterpret_cast<sdk::ArtHandle>(doc.art[0]), &type), 0);

  // One line for each of the six refused calls, in the order they were made.
  const std::vector<std::string> expected = {
      "AI Art Set Suite:DisposeArtSet: art set used after it was disposed of",
      "AI Action Manager Suite:SetInteger: parameter block used after it was disposed of",
      "AI Action Manager Suite:PlayActionEvent: parameter block used after it was disposed of",
      "AI Document List Suite:Activate: document used after it was closed",
      "AI Document List Suite:Close: handle is not a document the host gave out",
      "AI Art Suite:GetArtType: art of a closed document",
  };
  EXPECT_EQ(h.misuses(), expected);
}

TEST(HostMisuse, WhatTheModuleMayDoIsAnsweredWithoutAMisuse) {
  host::Host h;
  fwtest::HeldSuites held(h);
  // Offering back a block it never got, disposing of no set, saving with no
  // block: answered, not misuses.
  EXPECT_EQ(fenwarp::sActionManager->DisposeParamBlock(nullptr), sdk::kParmErr);
  sdk::ArtSetHandle none = nullptr;
  // No set gives 0 while no block gives kParmErr, so an error code alone does not mean that a
  // misuse was recorded.
  EXPECT_EQ(fenwarp::sArtSet->DisposeArtSet(&none), 0);
  // The error is about the document, as none is open on this fresh host; the null block is not
  // what gets refused.
  EXPECT_EQ(fenwarp::sActionManager->PlayActionEvent("adobe_saveDocument", 3, nullptr), host::kNoDocumentErr);
  EXPECT_TRUE(h.misuses().empty());
}

}  // namespace
