/*
 * Passes messages to the module's entry point and keeps what it answers. Send and SendMenu each
 * build a zeroed record and give it to Play, which fills in the shared fields, makes the call and
 * stores the result in the transcript. The globals slot goes out in the record and is read back
 * after the call, so the next message starts with it. Load has to succeed first, or Play reports a
 * misuse.
 */
#include "host/player.h"

#include <cstring>
#include <exception>

#include "host/menus.h"

#include "sdk/codes.h"

namespace host {

Player::Player(Host& host) : host_(host) {}

bool Player::Load(const std::string& path) {
  return module_.Load(path.empty() ? Module::DefaultPath() : path, &error_);
}

sdk::Err Player::Play(const char* caller, const char* selector, sdk::HostMessage* message) {
  if (!module_.loaded()) {
    host_.Misuse("PluginMain", std::string("message ") + caller + "/" + selector + " sent with no module loaded");
    return sdk::kCantErr;
  }
  CallRecord record;
  record.kind = "message";
  record.suite = caller;
  record.op = selector;
  record.depth = host_.messageDepth();
  std::size_t index = host_.transcript().Begin(std::move(record));

  message->check = 0;
  message->pluginRef = host_.PluginRef();
  message->globalsSlot = globalsSlot_;
  message->basicSuite = host_.BasicSuite();

  host_.EnterMessage();
  // This stays the answer when an exception escapes, because the assignment below is then never
  // completed.
  sdk::Err result = sdk::kCantErr;
  try {
    result = module_.entry()(caller, selector, message);
  } catch (...) {
    // Only a native build can get here; on Windows this would end the host.
    host_.Misuse("PluginMain", std::string("an exception escaped ") + caller + "/" + selector);
  }
  host_.LeaveMessage();

  globalsSlot_ = message->globalsSlot;
  host_.transcript().At(index).result = result;
  // A plug-in that has been shut down keeps no menu items, whatever it answered.
  if (std::strcmp(caller, sdk::caller::kInterface) == 0 && std::strcmp(selector, sdk::selector::kShutdown) == 0)
    host_.Get<Menus>().RemovePlugin(host_.PluginRef());
  return result;
}

sdk::Err Player::Send(const char* caller, const char* selector) {
  sdk::HostMessage message{};
  return Play(caller, selector, &message);
}

sdk::Err Player::SendMenu(const char* selector, sdk::MenuItemHandle item) {
  sdk::MenuMessage message{};
  message.menuItem = item;
  // Play sees only the HostMessage inside the record; the menu item travels in the MenuMessage
  // around it.
  return Play(sdk::caller::kMenu, selector, &message.d);
}

sdk::Err Player::Unload() {
  sdk::Err result = Send(sdk::caller::kAccess, sdk::selector::kUnload);
  // The code goes whatever the module answered; globalsSlot_ is left alone for Reload to send
  // again.
  module_.Unload();
  return result;
}

sdk::Err Player::Reload() {
  if (!module_.loaded()) {
    std::string path = module_.path();
    if (!module_.Load(path, &error_)) return sdk::kCantErr;
  }
  return Send(sdk::caller::kAccess, sdk::selector::kReload);
}

}  // namespace host
