// "ADM Basic Suite": indexed strings from the module's string lists, and the
// two alerts. Alerts are recorded (text); the scripted dialog manager
// dismisses them at once, the windows one shows a real message box first.
#include <algorithm>
#include <cstring>

#include "host/adm/dialog_manager.h"
#include "host/adm/string_lists.h"
#include "host/host.h"
#include "host/suites/catalog.h"
#include "sdk/adm_suites.h"
#include "sdk/codes.h"

namespace host {
namespace {

constexpr const char* kSuite = sdk::ADMBasicSuite::kName;

sdk::Err FWAPI GetIndexString(sdk::PluginRef plugin, std::int32_t listId, std::int32_t index, char* buffer,
                              std::int32_t maxLength) {
  HostCall call(kSuite, "GetIndexString", {{"list", listId}, {"index", index}, {"maxLength", maxLength}});
  if (call.fault()) return call.Return(*call.fault());
  if (plugin != call.host().PluginRef()) call.Misuse("plug-in reference the host never gave out");
  if (buffer == nullptr || maxLength <= 0) {
    call.Misuse("no buffer");
    return call.Return(sdk::kCantErr);
  }
  buffer[0] = '\0';
  std::optional<std::string> text = call.host().Get<StringLists>().Entry(listId, index);
  if (!text) return call.Return(sdk::kCantErr, {{"found", false}});
  std::size_t n = std::min<std::size_t>(text->size(), static_cast<std::size_t>(maxLength) - 1);
  std::memcpy(buffer, text->data(), n);
  buffer[n] = '\0';
  return call.Return(sdk::kNoErr, {{"text", std::string(buffer, n)}});
}

void ShowAlert(const char* op, const char* kind, const char* text) {
  HostCall call(kSuite, op, {{"text", text ? text : ""}}, false);
  // An alert cannot fail; it returns when the user dismisses it.
  if (text == nullptr) {
    call.Misuse("null text");
    return;
  }
  call.host().alerts().push_back({kind, text});
  if (call.host().Get<DialogManager>().backend() == DialogBackend::Windows) ShowWindowsAlert(text, call.host().Get<DialogManager>().interactive());
}

void FWAPI MessageAlert(const char* text) { ShowAlert("MessageAlert", "plug-in", text); }
void FWAPI ErrorAlert(const char* text) { ShowAlert("ErrorAlert", "acquisition", text); }

const sdk::ADMBasicSuite kTable = {GetIndexString, MessageAlert, ErrorAlert};

}  // namespace

const void* ADMBasicSuiteTable() { return &kTable; }

}  // namespace host
