#include "plugin/settings/settings_dialog.h"

#include <string>

#include "plugin/platform/platform.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/settings/settings.h"
#include "plugin/settings/target_apps.h"
#include "plugin/shell/alerts.h"
#include "plugin/shell/alert_texts.h"
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"
#include "sdk/ai_types.h"
#include "sdk/codes.h"

namespace fenwarp {
namespace {

constexpr const char* kDialogName = "FenwarpSettingsDialog";
// A save after Apply that failed: the choices are already in PluginGlobals
// and stay there; the user is told so (texts::kNotSavedTo and the others).
using namespace texts;

// Set when the host refused one of the dialog's controls while it was open
// (an item, the list, an entry, an on/off state): what the user saw or chose
// may then differ from what the settings hold. An Apply then puts the
// settings back as they were before the dialog, writes nothing and ends with
// 'CANT', which the host reports: no setting changes on a guess.
bool controlRefused = false;

sdk::ADMItemRef Item(sdk::ADMDialogRef dialog, int itemId) {
  sdk::ADMItemRef item = sADMDialog->GetItem(dialog, itemId);
  if (item == nullptr) controlRefused = true;
  return item;
}

// The user data of the list entries: each entry points at the 16-bit bit of
// its row. Module storage, so it stays valid for as long as the dialog is open.
std::int16_t entryBits[kTargetAppCount];

sdk::ADMListRef AppList(sdk::ADMDialogRef dialog) {
  sdk::ADMItemRef item = Item(dialog, IDC_SETTINGS_APP_LIST);
  sdk::ADMListRef list = item != nullptr ? sADMItem->GetList(item) : nullptr;
  if (list == nullptr) controlRefused = true;
  return list;
}

void SetOn(sdk::ADMDialogRef dialog, int itemId, bool on) {
  if (sdk::ADMItemRef item = Item(dialog, itemId)) sADMItem->SetBooleanValue(item, on);
}

enum class Read { Off, On, Refused };

// A refused read (no item, or an answer that is neither on nor off) is not
// taken as "off": the caller keeps what the setting had.
Read ReadOn(sdk::ADMDialogRef dialog, int itemId) {
  sdk::ADMItemRef item = Item(dialog, itemId);
  if (item == nullptr) return Read::Refused;
  switch (sADMItem->GetBooleanValue(item)) {
    case 0: return Read::Off;
    case 1: return Read::On;
    default:
      controlRefused = true;
      return Read::Refused;
  }
}

std::string Code(sdk::Err code) { return std::to_string(static_cast<int>(code)); }

std::string Shown(std::string path) {
  platform::ToShownPath(path.data());
  return path;
}

bool SuitesHeld() {
  return gGlobals != nullptr && AllHeld(sADMDialog, sADMItem, sADMList, sADMEntry, sADMBasic);
}

void FillAppList(sdk::ADMListRef list) {
  std::int32_t remembered = 0;
  for (int row = 0; row < kTargetAppCount; ++row) {
    const TargetApp& app = TargetApps[row];
    if ((gGlobals->installedAppMask & app.bit) == 0) continue;
    sdk::ADMEntryRef entry = sADMList->InsertEntry(list, sADMList->NumberOfEntries(list));
    if (entry == nullptr) {
      controlRefused = true;
      continue;
    }
    std::int32_t id = sADMList->NumberOfEntries(list);
    sADMEntry->SetId(entry, id);
    sADMEntry->SetText(entry, app.label);
    entryBits[row] = static_cast<std::int16_t>(app.bit);
    sADMEntry->SetUserData(entry, &entryBits[row]);
    if (gGlobals->embAppType == static_cast<std::int32_t>(app.bit)) remembered = id;
  }
  // With 0 remembered there is no such entry and nothing is selected.
  if (sdk::ADMEntryRef selected = sADMList->FindEntry(list, remembered)) sADMEntry->Select(selected, true);
}

}  // namespace

sdk::Err ShowSettingsDialog(sdk::HostMessage* message) {
  if (!AllHeld(sADMDialog, sADMBasic)) return sdk::kNoErr;
  controlRefused = false;
  const PluginGlobals before = gGlobals != nullptr ? *gGlobals : PluginGlobals{};
  std::int32_t closedBy = sADMDialog->Modal(message->pluginRef, kDialogName, IDD_SETTINGS, 0, InitSettingsDialog,
                                            nullptr, 0);
  // Neither button: the dialog could not be shown at all.
  if (closedBy != IDC_SETTINGS_APPLY && closedBy != IDC_SETTINGS_CANCEL) return sdk::kCantErr;
  // Cancel writes nothing and puts nothing back.
  if (closedBy != IDC_SETTINGS_APPLY) return sdk::kNoErr;
  // Shut down while the dialog was open: the settings are gone with the
  // record, and no alert may say they stay in effect.
  if (gGlobals == nullptr) return sdk::kCantErr;
  if (controlRefused) {
    gGlobals->embAppType = before.embAppType;
    gGlobals->exportType = before.exportType;
    gGlobals->optimiseCurves = before.optimiseCurves;
    return sdk::kCantErr;
  }

  // Settings the user applied but that cannot be kept are never lost in
  // silence: the alert says where and why, and the code goes to the host. The
  // alert is the one report of the failure: the host's error dialog does not
  // follow it.
  char fileName[kPathSize] = {0};
  std::string wholeName;
  sdk::Err err = SettingsFilePath(fileName, &wholeName);
  if (err != sdk::kNoErr) {
    std::string text = wholeName.empty()
                           ? kNoFolder + std::string(kSettingsFileName) + kErrorOpen + Code(err) + kErrorClose
                           : kNotSavedTo + Shown(wholeName) + kNameTooLong;
    ShowAlert(AlertKind::kFailure, (text + kStayInEffect).c_str());
    return err;
  }
  err = static_cast<sdk::Err>(SaveSettings(fileName));
  if (err != sdk::kNoErr) {
    ShowAlert(AlertKind::kFailure,
              (kNotSavedTo + Shown(fileName) + kErrorOpen + Code(err) + kErrorClose + kStayInEffect).c_str());
    return err;
  }
  return sdk::kNoErr;
}

sdk::Err FWAPI InitSettingsDialog(sdk::ADMDialogRef dialog) {
  if (!SuitesHeld()) return sdk::kNoErr;
  sADMDialog->SetNotifyProc(dialog, OnSettingsDialogNotify);

  sdk::ADMListRef list = AppList(dialog);
  if (list != nullptr) sADMList->SetMenuId(list, ADM_LIST_MENU_ID);
  if (gGlobals->installedAppMask != 0) {
    if (list != nullptr) FillAppList(list);
  } else {
    if (sdk::ADMItemRef item = Item(dialog, IDC_SETTINGS_APP_LIST)) sADMItem->Enable(item, false);
    // Told, but no failure: the dialog still opens, and what it ends with is reported.
    ShowAlert(AlertKind::kNotice, kNothingInstalled);
  }

  SetOn(dialog, IDC_SETTINGS_VECTOR_ONLY, gGlobals->exportType == 0);
  SetOn(dialog, IDC_SETTINGS_DIRECT, gGlobals->exportType == 1);
  SetOn(dialog, IDC_SETTINGS_WIZARD, gGlobals->exportType == 2);
  SetOn(dialog, IDC_SETTINGS_OPTIMISE, gGlobals->optimiseCurves);
  return sdk::kNoErr;
}

void FWAPI OnSettingsDialogNotify(sdk::ADMDialogRef dialog, sdk::ADMNotifierRef) {
  if (!SuitesHeld()) return;
  if (sdk::ADMListRef list = AppList(dialog)) {
    if (sdk::ADMEntryRef active = sADMList->GetActiveEntry(list)) {
      if (auto* bit = static_cast<const std::int16_t*>(sADMEntry->GetUserData(active)))
        gGlobals->embAppType = *bit;  // sign-extended
    }
  }
  // The first button on gives the type; with none read as on (all off, or
  // the one that is on could not be read) the type stays.
  if (ReadOn(dialog, IDC_SETTINGS_VECTOR_ONLY) == Read::On)
    gGlobals->exportType = 0;
  else if (ReadOn(dialog, IDC_SETTINGS_DIRECT) == Read::On)
    gGlobals->exportType = 1;
  else if (ReadOn(dialog, IDC_SETTINGS_WIZARD) == Read::On)
    gGlobals->exportType = 2;
  Read optimise = ReadOn(dialog, IDC_SETTINGS_OPTIMISE);
  if (optimise != Read::Refused) gGlobals->optimiseCurves = optimise == Read::On;
}

}  // namespace fenwarp
