// The module's three dialog templates as the dialog manager reads them: from
// the built module's resources on Windows, from the resource source that the
// Windows build compiles elsewhere. Compared item by item with the layouts
// the dialogs are designed to.
#include <gtest/gtest.h>

#include <cctype>

#include "fenwarp_version.h"
#include "host/adm/templates.h"

namespace {

using host::ItemKind;
namespace st = host::style;

// Compares three dialog templates with a hand-written table, then checks that two parsers refuse
// bad input. Each entry of kLayouts becomes one run of TemplateTest, which loads the template by
// its id, checks caption, font, size and frame style, and then walks the expected rows and the
// loaded items in step. An item's position is therefore part of what is tested, not only its id.
// Ids 16000 and 16050 get one further check each, and the TemplateSource test feeds its parsers
// literal input instead.
struct Row {
  int id;
  ItemKind kind;
  const char* text;  // null: any non-empty text of our own
  int x, y, w, h;
  bool tabStop, group;
};

struct Layout {
  int id;
  const char* caption;
  int width, height;
  std::vector<Row> rows;
};

// Rows stand in the template's own item order, which is not id order: in 16000 the radio buttons
// run 4, 6, 5. Only item 4 of the three has the group flag, and item 7 starts the next group, so
// 4, 6 and 5 form one set of exclusive choices. Reordering rows here fails the test even when
// every id is still present.
const Layout kLayouts[] = {
    {16000, "Fenwarp Settings", 233, 158,
     {{1, ItemKind::PushButton, "Apply", 54, 134, 57, 14, true, false},
      {2, ItemKind::PushButton, "Cancel", 121, 134, 57, 14, true, false},
      {3, ItemKind::PopupList, "Custom1", 68, 32, 113, 43, true, false},
      {4, ItemKind::RadioButton, "Load vector data only.", 27, 63, 188, 10, true, true},
      {6, ItemKind::RadioButton, "Create embroidery objects directly.", 27, 77, 188, 10, false, false},
      {5, ItemKind::RadioButton, "Start with Tracewise wizard after load.", 27, 91, 188, 10, false, false},
      {7, ItemKind::CheckBox, "Optimize curve data", 27, 114, 188, 10, true, true},
      {9, ItemKind::StaticText, "Select one of the available Embroidery applications as an export target:", 25, 11,
       184, 16, false, true},
      {8, ItemKind::GroupBox, "Export type", 10, 50, 213, 56, false, false}}},
    {16050, "About This Plug-in", 159, 80,
     {{1, ItemKind::DefaultPushButton, "OK", 109, 12, 40, 14, true, false},
      {-1, ItemKind::StaticText, nullptr, 7, 12, 93, 27, false, false},
      {-1, ItemKind::StaticText, nullptr, 11, 44, 129, 20, false, false}}},
    {16051, "Plug-in Error", 185, 92,
     {{1, ItemKind::DefaultPushButton, "OK", 127, 65, 50, 14, false, false},
      {2, ItemKind::StaticText, "Message", 43, 12, 126, 28, false, false},
      {3, ItemKind::StaticText, "Code", 13, 66, 30, 8, false, false},
      {4, ItemKind::Frame, "", 10, 10, 18, 20, false, false}}},
};

class TemplateTest : public ::testing::TestWithParam<Layout> {};

TEST_P(TemplateTest, MatchesItsLayout) {
  const Layout& want = GetParam();
  host::DialogTemplate t;
  std::string error;
  ASSERT_TRUE(host::LoadModuleTemplate(want.id, &t, &error)) << error;
  EXPECT_EQ(t.caption, want.caption);
  EXPECT_EQ(t.font, "MS Sans Serif");
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.width, want.width);
  EXPECT_EQ(t.height, want.height);
  // Only these bits are required; the mask lets a template carry further style bits without
  // failing.
  const std::uint32_t frame = st::kCaption | st::kSysMenu | st::kModalFrame | st::kSetFont;
  EXPECT_EQ(t.style & frame, frame) << std::hex << t.style;

  // This has to be fatal, because the loop below indexes the loaded items by the row number.
  ASSERT_EQ(t.items.size(), want.rows.size());
  for (std::size_t i = 0; i < want.rows.size(); ++i) {
    const Row& r = want.rows[i];
    const host::ItemTemplate& item = t.items[i];
    SCOPED_TRACE("template " + std::to_string(want.id) + ", item " + std::to_string(i));
    EXPECT_EQ(item.id, r.id);
    EXPECT_EQ(item.kind(), r.kind) << host::KindName(item.kind()) << " style " << std::hex << item.style;
    if (r.text != nullptr) {
      EXPECT_EQ(item.text, r.text);
    } else {
      EXPECT_FALSE(item.text.empty());
    }
    EXPECT_EQ(item.x, r.x);
    EXPECT_EQ(item.y, r.y);
    EXPECT_EQ(item.width, r.w);
    EXPECT_EQ(item.height, r.h);
    EXPECT_EQ((item.style & st::kTabStop) != 0, r.tabStop);
    EXPECT_EQ((item.style & st::kGroup) != 0, r.group);
    EXPECT_EQ(item.style & (st::kChild | st::kVisible), st::kChild | st::kVisible);
  }
  if (want.id == 16000) {
    // Window class names do not depend on case (the resource compiler stores them upper-cased).
    std::string cls = t.items[2].windowClass;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : cls) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(cls, "ADM POPUP LIST TYPE");
  }
  if (want.id == 16050) {
    // Item 1 is the first static text, whose row holds a null text, so its content is checked here
    // instead.
    EXPECT_NE(t.items[1].text.find('\n'), std::string::npos) << "the credit has two lines";
    EXPECT_NE(t.items[1].text.find(std::string("version ") + FENWARP_VERSION_TEXT), std::string::npos)
        << "the project's version: " << t.items[1].text;
  }
}

INSTANTIATE_TEST_SUITE_P(Module, TemplateTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return "Template" + std::to_string(info.param.id); });

TEST(TemplateSource, ErrorsNameWhatIsWrong) {
  std::vector<host::DialogTemplate> out;
  std::string error;
  // NOPE stands where the CONTROL statement has its id, and the error must repeat the word.
  EXPECT_FALSE(host::ParseRcDialogs("1 DIALOG 0, 0, 10, 10\nBEGIN\n  CONTROL \"x\", NOPE, \"Button\", 0, 1, 2, 3, 4\nEND\n",
                                    "", &out, &error));
  EXPECT_NE(error.find("NOPE"), std::string::npos) << error;
  // A stored template cut short is refused rather than read past its end.
  host::DialogTemplate t;
  // Ten bytes are fewer than the 18 that the fixed head of a DLGTEMPLATE takes.
  EXPECT_FALSE(host::ParseDialogResource({0xC0, 0x00, 0xC8, 0x80, 0, 0, 0, 0, 3, 0}, 1, &t, &error));
}

}  // namespace
