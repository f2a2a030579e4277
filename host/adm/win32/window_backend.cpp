// The windows backend of the dialog manager: the module's template in a real
// Win32 dialog (DialogBoxParamA on the module), the popup list as a window
// class of the host's wrapping a drop-down combo box, the plug-in's
// procedures driven by real window messages. A script is played by sending
// the messages a user's clicks would cause.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/adm/dialog_manager.h"
#include "host/adm/png.h"
#include "host/adm/win32/module_resources.h"

namespace host {
namespace {

constexpr UINT kNextAction = WM_APP + 1;
constexpr UINT kShootWhenShown = WM_APP + 2;
constexpr const char* kPopupListClass = "ADM Popup List Type";

// ---- the popup list: a host window class that wraps a drop-down list ----

HWND Combo(HWND wrapper) { return GetWindow(wrapper, GW_CHILD); }

LRESULT CALLBACK PopupListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      RECT r;
      GetClientRect(hwnd, &r);
      HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0,
                                   r.right, r.bottom, hwnd, reinterpret_cast<HMENU>(1), GetModuleHandleA(nullptr),
                                   nullptr);
      return combo != nullptr ? 0 : -1;
    }
    case WM_SETFONT:
      SendMessageA(Combo(hwnd), WM_SETFONT, wParam, lParam);
      return 0;
    case WM_ENABLE:
      EnableWindow(Combo(hwnd), static_cast<BOOL>(wParam));
      return 0;
    case WM_SETFOCUS:
      SetFocus(Combo(hwnd));
      return 0;
    case WM_COMMAND:
      // The combo box's notifications reach the dialog as the item's own.
      if (HIWORD(wParam) == CBN_SELCHANGE)
        SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(hwnd));
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void RegisterPopupList() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA wc = {};
  wc.style = CS_GLOBALCLASS;  // found whatever module creates the dialog
  wc.lpfnWndProc = PopupListProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kPopupListClass;
  registered = RegisterClassA(&wc) != 0;
}

// ---- a screenshot of the dialog as it stands ----

std::string Screenshot(HWND hwnd, const std::string& folder, const std::string& name) {
  RECT r;
  GetWindowRect(hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return {};
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::string path;
  if (dib != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(mem, dib);
    // The dialog shows itself only once its loop is idle; show and paint it
    // now, children included, and copy what the window holds.
    ShowWindow(hwnd, SW_SHOW);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC win = GetWindowDC(hwnd);
    BitBlt(mem, 0, 0, w, h, win, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, win);
    GdiFlush();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    const auto* px = static_cast<const std::uint8_t*>(bits);
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
      rgb[i * 3] = px[i * 4 + 2];
      rgb[i * 3 + 1] = px[i * 4 + 1];
      rgb[i * 3 + 2] = px[i * 4];
    }
    std::string file;
    for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    path = folder + "/" + file + ".png";
    if (!WritePng(path, w, h, rgb)) path.clear();
    SelectObject(mem, old);
  }
  if (dib != nullptr) DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return path;
}

// ---- the dialog ----

struct Run : DialogView {
  DialogManager* manager = nullptr;
  AdmDialog* dialog = nullptr;
  sdk::ADMDialogInitProc init = nullptr;
  std::vector<DialogAction> script;
  std::size_t next = 0;
  HWND hwnd = nullptr;
  bool pressedDefault = false;

  static HWND Window(AdmItem& item) { return static_cast<HWND>(item.window); }

  void TextChanged(AdmItem& item) override { SetWindowTextA(Window(item), item.text.c_str()); }
  void ValueChanged(AdmItem& item) override {
    SendMessageA(Window(item), BM_SETCHECK, item.on ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  void EnabledChanged(AdmItem& item) override { EnableWindow(Window(item), item.enabled); }
  void EntriesChanged(AdmItem& item) override {
    HWND combo = Combo(Window(item));
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    int selected = -1;
    for (std::size_t i = 0; i < item.list->entries.size(); ++i) {
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.list->entries[i]->text.c_str()));
      if (item.list->entries[i] == item.list->selected) selected = static_cast<int>(i);
    }
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  }
  void Closed(AdmDialog& d) override {
    ReadBack();
    EndDialog(hwnd, d.result);
  }

  // What the windows show becomes what is recorded, so a test sees the screen.
  void ReadBack() {
    for (AdmItem* item : dialog->items) {
      HWND w = Window(*item);
      if (w == nullptr) continue;
      char text[512] = {0};
      GetWindowTextA(w, text, sizeof text);
      item->text = text;
      item->enabled = IsWindowEnabled(w) != FALSE;
      if (item->kind == ItemKind::RadioButton || item->kind == ItemKind::CheckBox)
        item->on = SendMessageA(w, BM_GETCHECK, 0, 0) == BST_CHECKED;
      if (item->list != nullptr) {
        LRESULT at = SendMessageA(Combo(w), CB_GETCURSEL, 0, 0);
        item->list->selected = at >= 0 && static_cast<std::size_t>(at) < item->list->entries.size()
                                   ? item->list->entries[static_cast<std::size_t>(at)]
                                   : nullptr;
      }
    }
  }

  AdmItem* ItemOf(HWND w) {
    for (AdmItem* item : dialog->items)
      if (item->window == w) return item;
    return nullptr;
  }

  BOOL InitDialog(HWND h) {
    hwnd = h;
    // Children come in template order; identifiers repeat (-1), windows do not.
    HWND child = GetWindow(hwnd, GW_CHILD);
    for (AdmItem* item : dialog->items) {
      item->window = child;
      child = child != nullptr ? GetWindow(child, GW_HWNDNEXT) : nullptr;
    }
    dialog->view = this;
    Centre();
    sdk::Err answer = init != nullptr ? init(reinterpret_cast<sdk::ADMDialogRef>(dialog)) : 0;
    if (answer != 0) {
      Host::Current().Misuse("ADM Dialog Suite:Modal", "init procedure answered " + std::to_string(answer));
      manager->Close(*dialog, 0);
      return TRUE;
    }
    // A person at the screen plays the actions; the first screenshot is what
    // they saw first.
    if (manager->interactive()) PostMessageA(hwnd, kShootWhenShown, 0, 0);
    else PostMessageA(hwnd, kNextAction, 0, 0);
    return TRUE;
  }

  // Where Windows puts a modal dialog: centred on its owner, or on the work
  // area of the screen when it has none, and kept on that screen.
  void Centre() {
    RECT area, own, box;
    HWND owner = GetWindow(hwnd, GW_OWNER);
    HMONITOR monitor = MonitorFromWindow(owner != nullptr ? owner : hwnd, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info) || !GetWindowRect(hwnd, &box)) return;
    area = info.rcWork;
    own = area;
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &own);
    int w = box.right - box.left, h = box.bottom - box.top;
    int x = own.left + ((own.right - own.left) - w) / 2;
    int y = own.top + ((own.bottom - own.top) - h) / 2;
    x = (std::max)(static_cast<int>(area.left), (std::min)(x, static_cast<int>(area.right) - w));
    y = (std::max)(static_cast<int>(area.top), (std::min)(y, static_cast<int>(area.bottom) - h));
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void Shoot() {
    if (!manager->screenshotFolder().empty() && dialog->screenshot.empty())
      dialog->screenshot = Screenshot(hwnd, manager->screenshotFolder(), dialog->name);
  }

  // One scripted action, sent as the messages the user's click would cause;
  // after the script, Cancel (or the only button) is pressed.
  void NextAction() {
    if (dialog->closed) return;
    DialogAction action = DialogAction::Push(DialogManager::DefaultCloseItem(*dialog));
    if (next < script.size()) {
      action = script[next++];
    } else if (!pressedDefault) {
      pressedDefault = true;
    } else {
      // The button was pressed and the dialog stayed: the user is stuck.
      Host::Current().Misuse("ADM Dialog Suite:Modal",
                             "dialog \"" + dialog->name + "\" did not close when its button was pressed");
      manager->Close(*dialog, DialogManager::DefaultCloseItem(*dialog));
      return;
    }
    if (action.kind == DialogAction::Press) Shoot();  // what the user saw before closing it
    AdmItem* item = dialog->Item(action.item);
    if (item == nullptr || !item->enabled || item->window == nullptr) {
      manager->Play(*dialog, action);  // records it as ignored
    } else if (action.kind == DialogAction::SelectEntry) {
      int at = -1;
      for (std::size_t i = 0; item->list != nullptr && i < item->list->entries.size(); ++i) {
        const AdmEntry* e = item->list->entries[i];
        if (action.entryText.empty() ? e->id == action.entryId : e->text == action.entryText) {
          at = static_cast<int>(i);
          break;
        }
      }
      if (at < 0) {
        manager->Play(*dialog, action);  // records it as ignored
      } else {
        HWND combo = Combo(Window(*item));
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        SendMessageA(Window(*item), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
      }
    } else {
      SendMessageA(Window(*item), BM_CLICK, 0, 0);
    }
    if (!dialog->closed) PostMessageA(hwnd, kNextAction, 0, 0);
  }

  void Command(WPARAM wParam, LPARAM lParam) {
    if (dialog->closed) return;
    auto control = reinterpret_cast<HWND>(lParam);
    AdmItem* item = control != nullptr ? ItemOf(control) : nullptr;
    if (item == nullptr) {
      // Escape or the close box: as if Cancel (or the only button) was pressed.
      if (LOWORD(wParam) == IDCANCEL && control == nullptr)
        if (AdmItem* button = dialog->Item(DialogManager::DefaultCloseItem(*dialog)))
          manager->UserChanged(*button, DialogAction::Push(button->tmpl.id));
      return;
    }
    WORD code = HIWORD(wParam);
    if (item->list != nullptr && code == CBN_SELCHANGE) {
      LRESULT at = SendMessageA(Combo(control), CB_GETCURSEL, 0, 0);
      item->list->selected = at >= 0 && static_cast<std::size_t>(at) < item->list->entries.size()
                                 ? item->list->entries[static_cast<std::size_t>(at)]
                                 : nullptr;
      manager->UserChanged(*item, item->list->selected ? DialogAction::Select(item->tmpl.id, item->list->selected->text)
                                                       : DialogAction::SelectId(item->tmpl.id, 0));
      return;
    }
    if (code != BN_CLICKED) return;
    DialogAction action = DialogAction::Push(item->tmpl.id);
    if (manager->interactive() && action.kind == DialogAction::Press) Shoot();
    if (item->kind == ItemKind::RadioButton) action = DialogAction::Radio(item->tmpl.id);
    if (item->kind == ItemKind::CheckBox) action = DialogAction::Toggle(item->tmpl.id);
    if (item->kind == ItemKind::RadioButton || item->kind == ItemKind::CheckBox) {
      // The click changed the buttons on screen (an automatic radio button
      // switches its group off); the model follows before anyone is told.
      for (AdmItem* other : dialog->items)
        if (other->kind == ItemKind::RadioButton || other->kind == ItemKind::CheckBox)
          other->on = SendMessageA(Window(*other), BM_GETCHECK, 0, 0) == BST_CHECKED;
    } else if (item->kind != ItemKind::PushButton && item->kind != ItemKind::DefaultPushButton) {
      return;
    }
    manager->UserChanged(*item, action);
  }
};

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    return reinterpret_cast<Run*>(lParam)->InitDialog(hwnd);
  }
  auto* run = reinterpret_cast<Run*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (run == nullptr) return FALSE;
  switch (msg) {
    case kNextAction:
      run->NextAction();
      return TRUE;
    case kShootWhenShown:
      run->Shoot();
      return TRUE;
    case WM_COMMAND:
      run->Command(wParam, lParam);
      return TRUE;
  }
  return FALSE;
}

// ---- alerts ----

constexpr const char* kAlertTitle = "Plug-in Alert";

BOOL CALLBACK DismissIfAlert(HWND w, LPARAM) {
  char title[64] = {0};
  GetWindowTextA(w, title, sizeof title);
  if (IsWindowVisible(w) && std::strcmp(title, kAlertTitle) == 0) PostMessageA(w, WM_COMMAND, IDOK, 0);
  return TRUE;
}

VOID CALLBACK DismissAlert(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), DismissIfAlert, 0); }

}  // namespace

void ShowWindowsAlert(const std::string& text, bool interactive) {
  // The thread timer fires inside the message box's own loop.
  UINT_PTR timer = interactive ? 0 : SetTimer(nullptr, 0, 200, DismissAlert);
  MessageBoxA(GetActiveWindow(), text.c_str(), kAlertTitle, MB_OK | MB_TASKMODAL);
  if (timer != 0) KillTimer(nullptr, timer);
}

bool WindowsBackendBuilt() { return true; }

namespace {

// Whether this thread can make a window on its desktop.
bool CanMakeAWindow() {
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr),
                               nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Under Wine the windows of every program in a prefix go to the desktop its
// wineserver keeps, drawn through the display that desktop was started with:
// that of the first program to use it, none when that one had no DISPLAY,
// for as long as the server lives. A desktop of the run's own, taken before
// its first window, is started with the run's own display. Answers false when
// the thread stays on the desktop it had.
bool TakeADesktopOfItsOwn() {
  static HDESK own = nullptr;  // the thread's desktop until the program ends
  if (own != nullptr) return true;
  const std::string name = "fenwarp-host-" + std::to_string(GetCurrentProcessId());
  HDESK desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (desktop == nullptr) return false;
  if (!SetThreadDesktop(desktop)) {
    CloseDesktop(desktop);
    return false;
  }
  own = desktop;
  return true;
}

}  // namespace

bool WindowsDialogsAvailable(std::string* why) {
  const char* display = std::getenv("DISPLAY");
  const bool named = display != nullptr && *display != 0;
  const bool own = named && UnderWine() && TakeADesktopOfItsOwn();
  // Under Wine without an X display no window can be made at all.
  if (CanMakeAWindow()) return true;
  if (!named)
    *why = "no display to show the windows on (DISPLAY is not set); run it under a virtual one: "
           "xvfb-run -a cmake/wine-run.sh fenwarp-host.exe --dialogs windows ...";
  else if (own)
    *why = "no display to show the windows on: no X server answers at DISPLAY=" + std::string(display) +
           ", or it refuses this program";
  else
    *why = "no display to show the windows on: DISPLAY=" + std::string(display) +
           " is set, but no window can be made: no X server answers there, or the Wine desktop this run uses was "
           "started without a display by an earlier program in the same prefix (it lasts until that prefix's "
           "wineserver ends: wineserver -k ends it; cmake/wine-run.sh --own-prefix runs in a prefix of its own)";
  return false;
}

int RunWindowsDialog(DialogManager& manager, AdmDialog& dialog, sdk::ADMDialogInitProc init,
                     std::vector<DialogAction> script) {
  RegisterPopupList();
  Run run;
  run.manager = &manager;
  run.dialog = &dialog;
  run.init = init;
  run.script = std::move(script);
  HINSTANCE module = ModuleResourceHandle();
  INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(dialog.templateId), nullptr, DialogProc,
                                   reinterpret_cast<LPARAM>(&run));
  dialog.view = nullptr;
  for (AdmItem* item : dialog.items) item->window = nullptr;
  if (result == -1) {
    Host::Current().Misuse("ADM Dialog Suite:Modal",
                           "the dialog could not be created (error " + std::to_string(GetLastError()) + ")");
    manager.Close(dialog, 0);
  }
  return dialog.result;
}

}  // namespace host
