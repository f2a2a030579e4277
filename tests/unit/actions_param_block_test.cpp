// ActionParamBlock against the host's action manager: keys, value types and
// mappings as the host receives them, and the failure rules.
#include <functional>

#include "export_fixture.h"
#include "plugin/actions/action_param_block.h"
#include "sdk/codes.h"
#include "support/module_fixture.h"

namespace {

using fenwarp::ActionParamBlock;
using host::ParamEntry;
using Type = host::ParamEntry::Type;

// Gives the tests the host's own record of a block, so that they check what arrived rather than
// what the setters meant to send.
class ParamBlockTest : public fwtest::InProcessTest {
 protected:
  // Finds the record by the block's reference, so the ActionParamBlock must still be alive when
  // the result is read.
  const host::ActionManager::Block* BlockOf(const ActionParamBlock& block) {
    return host.Get<host::ActionManager>().Find(block.GetRef());
  }
};

// One setter call and the single entry it must leave. The key is four ASCII characters with the
// first in the highest byte: 0x70646620 is 70 'p', 64 'd', 66 'f', 20 blank.
struct SetterCase {
  const char* what;
  std::function<void(ActionParamBlock&)> put;
  std::uint32_t key;  // as the host must receive it, written out in hex
  Type type;
  std::int32_t value;  // integer or boolean value
};

TEST_F(ParamBlockTest, SettersPutTheirKeyTypeAndMappedValue) {
  // Rows outside a mapping's range fix its fallback. Raster kinds 0, 1 and 2 give 72, 150 and 300,
  // while kind 5 gives 72 again. Compatibility 20 to 23 passes through, and 24 and 0 both become
  // 19.
  const SetterCase cases[] = {
      {"raster kind 0", [](ActionParamBlock& b) { b.PutRaster(0); }, 0x72617374, Type::Integer, 72},
      {"raster kind 1", [](ActionParamBlock& b) { b.PutRaster(1); }, 0x72617374, Type::Integer, 150},
      {"raster kind 2", [](ActionParamBlock& b) { b.PutRaster(2); }, 0x72617374, Type::Integer, 300},
      {"raster kind 5", [](ActionParamBlock& b) { b.PutRaster(5); }, 0x72617374, Type::Integer, 72},
      {"pxpr kind 0", [](ActionParamBlock& b) { b.PutPxpr(0); }, 0x70787072, Type::Integer, 32},
      {"pxpr kind 1", [](ActionParamBlock& b) { b.PutPxpr(1); }, 0x70787072, Type::Integer, 64},
      {"pxpr kind 2", [](ActionParamBlock& b) { b.PutPxpr(2); }, 0x70787072, Type::Integer, 256},
      {"pxpr kind -1", [](ActionParamBlock& b) { b.PutPxpr(-1); }, 0x70787072, Type::Integer, 32},
      {"comp 20", [](ActionParamBlock& b) { b.PutCompatibility(20); }, 0x636F6D70, Type::Integer, 20},
      {"comp 21", [](ActionParamBlock& b) { b.PutCompatibility(21); }, 0x636F6D70, Type::Integer, 21},
      {"comp 22", [](ActionParamBlock& b) { b.PutCompatibility(22); }, 0x636F6D70, Type::Integer, 22},
      {"comp 23", [](ActionParamBlock& b) { b.PutCompatibility(23); }, 0x636F6D70, Type::Integer, 23},
      {"comp 19", [](ActionParamBlock& b) { b.PutCompatibility(19); }, 0x636F6D70, Type::Integer, 19},
      {"comp 24", [](ActionParamBlock& b) { b.PutCompatibility(24); }, 0x636F6D70, Type::Integer, 19},
      {"comp 0", [](ActionParamBlock& b) { b.PutCompatibility(0); }, 0x636F6D70, Type::Integer, 19},
      {"colr", [](ActionParamBlock& b) { b.PutColor(1); }, 0x636F6C72, Type::Integer, 1},
      {"rulr", [](ActionParamBlock& b) { b.PutRuler(3); }, 0x72756C72, Type::Integer, 3},
      {"pdf  ends with a blank", [](ActionParamBlock& b) { b.PutPdfCompatible(true); }, 0x70646620, Type::Boolean, 1},
      {"all. ends with a full stop", [](ActionParamBlock& b) { b.PutAll(false); }, 0x616C6C2E, Type::Boolean, 0},
      {"FSbs", [](ActionParamBlock& b) { b.PutFontSubsetting(1); }, 0x46536273, Type::Integer, 1},
      {"RLoc", [](ActionParamBlock& b) { b.PutImageLocation(1); }, 0x524C6F63, Type::Integer, 1},
      {"DTDt", [](ActionParamBlock& b) { b.PutDtd(0); }, 0x44544474, Type::Integer, 0},
      {"fFmt", [](ActionParamBlock& b) { b.PutFontFormat(0); }, 0x66466D74, Type::Integer, 0},
      {"crtr", [](ActionParamBlock& b) { b.PutCreator(13); }, 0x63727472, Type::Integer, 13},
      {"rato", [](ActionParamBlock& b) { b.PutSubsetRatio(100); }, 0x7261746F, Type::Integer, 100},
      {"gprm", [](ActionParamBlock& b) { b.PutGetParams(false); }, 0x6770726D, Type::Boolean, 0},
      {"ithm", [](ActionParamBlock& b) { b.PutIncludeThumbnail(true); }, 0x6974686D, Type::Boolean, 1},
      {"tmpl", [](ActionParamBlock& b) { b.PutTemplate(true); }, 0x746D706C, Type::Boolean, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row has a new block, so its entry is the only one and sits at index 0.
    ActionParamBlock block;
    c.put(block);
    const auto* b = BlockOf(block);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->entries.size(), 1u);
    EXPECT_EQ(static_cast<std::uint32_t>(b->entries[0].key), c.key);
    EXPECT_EQ(b->entries[0].type, c.type);
    // Booleans are read from the same integer field, as 1 or 0.
    EXPECT_EQ(b->entries[0].integer, c.value);
  }
}

TEST_F(ParamBlockTest, TextRealRawAndPathValuesArriveUnchanged) {
  // The five setters append in call order, and the checks below address the entries by that
  // position.
  ActionParamBlock block;
  ai::UnicodeString title("MyDocument");
  ai::UnicodeString pathText("C:\\Art\\out.emf");
  ai::FilePath path(pathText);
  block.PutTitle(title);
  // 612.5 has an exact float value, so comparing with == is sound.
  block.PutWidth(612.5f);
  block.PutFormatName("Enhanced Metafile");
  block.PutZeroParm();
  block.PutSettingsFile(path);
  const auto* b = BlockOf(block);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->entries.size(), 5u);
  EXPECT_EQ(b->entries[0].type, Type::Unicode);
  EXPECT_EQ(b->entries[0].text, "MyDocument");
  EXPECT_EQ(static_cast<std::uint32_t>(b->entries[1].key), 0x77647468u);
  EXPECT_EQ(b->entries[1].real, 612.5f);
  EXPECT_EQ(b->entries[2].type, Type::String);
  EXPECT_EQ(b->entries[2].text, "Enhanced Metafile");
  EXPECT_EQ(static_cast<std::uint32_t>(b->entries[3].key), 0x7061726Du);
  // The raw value is compared byte by byte: four bytes, all zero.
  EXPECT_EQ(b->entries[3].raw, (std::vector<unsigned char>{0, 0, 0, 0}));
  EXPECT_EQ(static_cast<std::uint32_t>(b->entries[4].key), 0x73657466u);
  EXPECT_EQ(b->entries[4].type, Type::Unicode);
  // The file path arrives as Unicode text, spelled as it was given.
  EXPECT_EQ(b->entries[4].text, "C:\\Art\\out.emf");
}

TEST_F(ParamBlockTest, RefusedCreationIsDroppedAndTheNullBlockIsStillOffered) {
  // Code 42 is not reported anywhere: the constructor swallows it and leaves a null reference.
  // What the caller sees later is kParmErr, the host's answer to a setter on a null block.
  host.faults().FailNth("NewParamBlock", 1, 42);
  {
    ActionParamBlock block;
    EXPECT_EQ(block.GetRef(), nullptr);
    // The host answers a null block; its code is what the operation sees.
    try {
      block.PutColor(1);
      FAIL() << "no throw";
    } catch (const ai::Error& e) {
      EXPECT_EQ(e.Code(), sdk::kParmErr);
    }
  }
  // The inner scope has ended, so the destructor has run. It offers the null block for disposal
  // all the same, and the host's refusal of that is not thrown.
  auto disposals = host.transcript().Of("DisposeParamBlock");
  ASSERT_EQ(disposals.size(), 1u);
  EXPECT_EQ(disposals[0]->args["block"], "null");
  EXPECT_NE(disposals[0]->result, 0);
}

TEST_F(ParamBlockTest, RefusedDisposalIsDropped) {
  host.faults().FailAlways("DisposeParamBlock", 9);
  // The block is destroyed inside the macro's braces. Destructors are noexcept by default, so a
  // refusal thrown from one would end the program instead of failing the test.
  EXPECT_NO_THROW({ ActionParamBlock block; });
  EXPECT_EQ(host.transcript().Of("DisposeParamBlock").size(), 1u);
}

TEST_F(ParamBlockTest, WithoutTheSuiteNothingIsAskedAndTheFirstSetterIsCant) {
  const auto* held = fenwarp::sActionManager;
  fenwarp::sActionManager = nullptr;
  {
    ActionParamBlock block;
    EXPECT_EQ(block.GetRef(), nullptr);
    try {
      block.PutWidth(1);
      // ADD_FAILURE goes on where FAIL would return, so the suite pointer is put back below even
      // when the setter does not throw.
      ADD_FAILURE() << "no throw";
    } catch (const ai::Error& e) {
      // The code tells the two cases apart: kCantErr when there is no suite to ask, kParmErr when
      // the host itself refuses a null block.
      EXPECT_EQ(e.Code(), sdk::kCantErr);
    }
  }
  fenwarp::sActionManager = held;
  EXPECT_TRUE(host.transcript().Of("AI Action Manager Suite:NewParamBlock").empty());
  EXPECT_TRUE(host.transcript().Of("AI Action Manager Suite:DisposeParamBlock").empty());
}

// Writing a path takes two host calls that can fail, reading the full path and storing the text.
// Each is refused in turn, and its own code must reach the caller.
TEST_F(ParamBlockTest, PathSettersReleaseTheirTemporaryTextOnFailure) {
  ai::UnicodeString text("C:\\Art\\out.emf");
  ai::FilePath path(text);
  struct Case {
    const char* op;
    sdk::Err code;
  } cases[] = {{"SetUnicodeString", 7}, {"GetFullPath", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    host.faults().Clear();
    host.faults().FailNth(c.op, 1, c.code);
    // Counted after `text` and `path` exist, so that only strings made by the setter can change
    // the number.
    std::size_t stringsBefore = host.ledger().Count(host::ObjectKind::UnicodeString);
    ActionParamBlock block;
    try {
      block.PutExportPath(path);
      ADD_FAILURE() << "no throw";
    } catch (const ai::Error& e) {
      EXPECT_EQ(e.Code(), c.code);
    }
    // The block is still alive here, so the temporary string must have been released by the setter
    // itself and not by the block's destructor.
    EXPECT_EQ(host.ledger().Count(host::ObjectKind::UnicodeString), stringsBefore);
  }
}

}  // namespace
