// The GDI metafile API for both builds: gdi32 on Windows, libEMF (which
// exposes the same functions) on Linux. Only the EMF sources include this;
// the rest of the host never sees the Windows types it brings along.
#pragma once

#include <string>

// The build's own: win32/gdi_api.h or posix/gdi_api.h, by the include path
// CMake gives the EMF library.
#include "gdi_api.h"

namespace host::emf::gdi {

// Handles are pointers in gdi32 and integers in libEMF; `HDC{}` and
// `HGDIOBJ{}` are the null handle of both.

// One pen or brush selected into a metafile context while it lives. It puts
// the previous object back first and then deletes the object when it made it
// (`owned`; stock objects are never deleted), so nothing is deleted while
// selected.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object, bool owned) : dc_(dc), object_(object), owned_(owned) {
    if (object_ != HGDIOBJ{}) previous_ = SelectObject(dc_, object_);
  }
  ~SelectedObject() {
    if (previous_ != HGDIOBJ{}) SelectObject(dc_, previous_);
    if (object_ != HGDIOBJ{} && owned_) DeleteObject(object_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  bool ok() const { return object_ != HGDIOBJ{} && previous_ != HGDIOBJ{}; }

 private:
  HDC dc_;
  HGDIOBJ object_;
  bool owned_;
  HGDIOBJ previous_{};
};

// What the system says about the GDI call that just failed, as a note to
// append to a message (" (system error n)"); empty where there is none.
std::string LastErrorNote();

}  // namespace host::emf::gdi
