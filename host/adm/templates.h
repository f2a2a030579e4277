// Dialog templates as the dialog manager reads them from the module: the
// dialog's frame and its items in template order. On Windows they come from
// the module's own RT_DIALOG resources; a module built for Linux carries no
// resources, so there the host parses the very .rc source the Windows build
// compiles, compiled into the host at build time (see docs/dialog-manager.md).
// Either way there is one description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Window styles the templates use; the values are the Windows ones.
namespace style {
constexpr std::uint32_t kPopup = 0x80000000u, kChild = 0x40000000u, kVisible = 0x10000000u;
constexpr std::uint32_t kCaption = 0x00C00000u, kSysMenu = 0x00080000u;
constexpr std::uint32_t kGroup = 0x00020000u, kTabStop = 0x00010000u;
constexpr std::uint32_t kModalFrame = 0x80u, kSetFont = 0x40u;
constexpr std::uint32_t kPushButton = 0, kDefPushButton = 1, kAutoCheckBox = 3, kGroupBox = 7,
                        kAutoRadioButton = 9;
constexpr std::uint32_t kLeftText = 0, kBlackFrame = 7;
}  // namespace style

// What an item is, from its class and the low bits of its style.
enum class ItemKind { PushButton, DefaultPushButton, RadioButton, CheckBox, StaticText, GroupBox, Frame, PopupList, Other };
const char* KindName(ItemKind kind);

struct ItemTemplate {
  int id = -1;
  std::string windowClass;  // "Button", "Static", "ComboBox" or a registered name
  std::string text;
  std::uint32_t style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  ItemKind kind() const;
};

struct DialogTemplate {
  int id = 0;
  std::uint32_t style = 0;
  std::string caption;
  std::string font;
  int pointSize = 0;
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<ItemTemplate> items;
  const ItemTemplate* Item(int id) const;
};

// A DLGTEMPLATE or DLGTEMPLATEEX as stored in a module; false with `error`
// when the bytes are malformed.
bool ParseDialogResource(const std::vector<unsigned char>& bytes, int id, DialogTemplate* out, std::string* error);

// Every "n DIALOG" block of an .rc text written with CONTROL statements, with
// names resolved from `#define`s in `headerText` and the style names above.
bool ParseRcDialogs(const std::string& rcText, const std::string& headerText, std::vector<DialogTemplate>* out,
                    std::string* error);

// Template `id` of the plug-in module, or false with `error`. The raw bytes
// come back too on Windows (empty elsewhere).
bool LoadModuleTemplate(int id, DialogTemplate* out, std::string* error);

}  // namespace host
