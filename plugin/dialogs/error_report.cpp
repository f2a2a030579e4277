#include <charconv>
#include <cmath>
#include <cstring>

#include "plugin/dialogs/dialogs.h"
#include "plugin/shell/suites.h"
#include "sdk/codes.h"

namespace fenwarp {
namespace {

// The host converts on length-prefixed text: one length byte, then the characters.
void ToLengthPrefixed(const char* text, unsigned char (&out)[256]) {
  std::size_t n = std::strlen(text);
  if (n > 255) n = 255;
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text, n);
}

void FromLengthPrefixed(const unsigned char (&in)[256], char* out, std::size_t size) {
  std::size_t n = in[0];
  if (n > size - 1) n = size - 1;
  std::memcpy(out, in + 1, n);
  out[n] = '\0';
}

// A code entry of the error-message list as the code it stands for.
sdk::Err EntryCode(const char* entry) {
  if (entry[0] == '-' || (entry[0] >= '0' && entry[0] <= '9')) {
    unsigned char text[256];
    ToLengthPrefixed(entry, text);
    float value = 0;
    if (AllHeld(sUser)) sUser->TextToReal(text, &value);
    // Truncated toward zero, then its low 16 bits read as a signed number.
    double truncated = std::trunc(static_cast<double>(value));
    std::int64_t whole = (std::isfinite(truncated) && std::fabs(truncated) < 9.2e18)
                             ? static_cast<std::int64_t>(truncated)
                             : 0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(whole) & 0xFFFF));
  }
  std::uint32_t code = 0;
  for (int i = 0; i < 4; ++i) {
    unsigned char c = entry[i] != '\0' ? static_cast<unsigned char>(entry[i]) : 0;
    code = code << 8 | c;
    if (c == 0) {
      code <<= 8 * (3 - i);
      break;
    }
  }
  return static_cast<sdk::Err>(code);
}

// An upper bound on the list scan, in case a host answers every index.
constexpr std::int32_t kMaxListIndex = 32767;

}  // namespace

void FormatCodeText(sdk::Err code, char (&text)[20]) {
  std::memset(text, 0, sizeof text);
  if (code >= -65536 && code <= 65535) {
    unsigned char converted[256] = {0};
    if (AllHeld(sUser)) sUser->RealToText(static_cast<float>(code), 0, converted);
    FromLengthPrefixed(converted, text, sizeof text);
    return;
  }
  char chars[5];
  if (!sdk::FourCCText(code, chars)) {
    // A code that is no four-character code (65536, a host's large number)
    // would show as nothing or as control characters; show its number.
    std::to_chars(text, text + sizeof text - 1, code);  // text is zeroed above: what follows ends it
    return;
  }
  std::memcpy(text, chars, 4);
}

bool LookUpErrorMessage(sdk::PluginRef plugin, sdk::Err code, char (&text)[256]) {
  std::memset(text, 0, sizeof text);
  if (!AllHeld(sADMBasic)) return false;
  char entry[256];
  std::int32_t n = 1;
  bool matched = false;
  for (; n < kMaxListIndex; n += 2) {
    std::memset(entry, 0, sizeof entry);
    if (sADMBasic->GetIndexString(plugin, kErrorStringListId, n, entry, 255) != sdk::kNoErr) break;
    if (entry[0] == '\0') break;
    if (EntryCode(entry) == code) {
      matched = true;
      break;
    }
  }
  // After a match its message; otherwise the message of the last pair, or
  // entry 0 when the list is empty.
  std::int32_t messageIndex = matched ? n + 1 : n - 1;
  if (sADMBasic->GetIndexString(plugin, kErrorStringListId, messageIndex, text, 256) != sdk::kNoErr) return false;
  text[sizeof text - 1] = '\0';
  return true;
}

void ReportError(sdk::HostMessage* message, sdk::Err code) {
  if (code == sdk::kNoErr || code == sdk::kStopErr) return;
  if (!AllHeld(sADMBasic, sADMDialog)) return;

  ErrorDialogData data;
  std::memset(&data, 0, sizeof data);
  if (!LookUpErrorMessage(message->pluginRef, code, data.message)) return;
  FormatCodeText(code, data.codeText);
  ShowErrorDialog(message, &data);
}

std::int32_t ShowErrorDialog(sdk::HostMessage* message, ErrorDialogData* data) {
  if (AllHeld(sADMDialog))
    sADMDialog->Modal(message->pluginRef, "Error Dialog", kErrorDialogId, 0, InitErrorDialog, data, 0);
  return 0;
}

void FWAPI CloseOnOk(sdk::ADMItemRef item, sdk::ADMNotifierRef notifier) {
  if (AllHeld(sADMItem)) sADMItem->DefaultNotify(item, notifier);
}

sdk::Err FWAPI InitErrorDialog(sdk::ADMDialogRef dialog) {
  if (!AllHeld(sADMDialog, sADMItem)) return sdk::kNoErr;
  sdk::ADMItemRef ok = sADMDialog->GetItem(dialog, IDC_ERROR_OK);
  if (ok != nullptr) sADMItem->SetNotifyProc(ok, CloseOnOk);
  auto* data = static_cast<ErrorDialogData*>(sADMDialog->GetUserData(dialog));
  if (data == nullptr) return sdk::kNoErr;
  if (sdk::ADMItemRef text = sADMDialog->GetItem(dialog, IDC_ERROR_MESSAGE)) sADMItem->SetText(text, data->message);
  if (sdk::ADMItemRef codeItem = sADMDialog->GetItem(dialog, IDC_ERROR_CODE)) sADMItem->SetText(codeItem, data->codeText);
  return sdk::kNoErr;
}

}  // namespace fenwarp
