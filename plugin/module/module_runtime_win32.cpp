// What the statically linked C++ runtime takes from the host process while
// the module is loaded, given back when it is unloaded. A host may unload and
// reload a plug-in thousands of times in one session; whatever a load keeps
// after its unload adds up in the host's process, and thread-local-storage
// slots are a resource of the whole process, shared with every other module.
//
// Two things of GCC's runtime outlive an unload on their own:
// - the runtime's emergency pool for exception objects (about 19 KB, taken
//   by a static constructor at load): nothing frees it unless asked to;
// - the per-thread record of caught exceptions, which the runtime keeps in
//   emulated thread-local storage: its first use creates a TLS slot that is
//   never released, so every load in which the module threw and caught an
//   exception cost the process one slot for good, until after about a
//   thousand such loads none is left and the runtime aborts the host.
// The record is kept here instead, with the C++ ABI's own entry points
// (`__cxa_get_globals`), in one TLS slot of the module's that the unload
// gives back along with every thread's record.
#include <windows.h>

#include <cstdlib>

namespace __gnu_cxx {
// Frees the runtime's emergency pool (the hook leak checkers use).
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

// The C++ ABI's per-thread exception record: the caught exceptions, most
// recent first, and the count of exceptions thrown and not yet caught.
struct ExceptionRecord {
  void* caughtExceptions;
  unsigned int uncaughtExceptions;
};

// A thread's record, in the list of all of them so that the unload can free
// the records of threads that are still running.
struct ThreadRecord {
  ExceptionRecord record;
  ThreadRecord* previous;
  ThreadRecord* next;
};

constexpr DWORD kNoSlot = TLS_OUT_OF_INDEXES;

volatile LONG gSlot = static_cast<LONG>(kNoSlot);
// Guards the list; held only to link or unlink one record. A spin lock of
// our own, since the module runs on Windows versions without slim locks and
// a critical section would need setting up at load.
volatile LONG gLock = 0;
ThreadRecord* gRecords = nullptr;
// Set once the unload has given everything back: what still runs after it
// (static destructors) must not take a new slot.
bool gUnloading = false;
// For a thread whose record cannot be made (no slot, no memory): the runtime
// has no way to report that, and one shared record is right for the host's
// usual single thread.
ExceptionRecord gFallback;

void Lock() {
  while (InterlockedExchange(&gLock, 1) != 0) Sleep(0);
}
void Unlock() { InterlockedExchange(&gLock, 0); }

DWORD Slot() {
  auto slot = static_cast<DWORD>(gSlot);
  if (slot != kNoSlot || gUnloading) return slot;
  DWORD fresh = TlsAlloc();
  if (fresh == kNoSlot) return kNoSlot;
  auto earlier = static_cast<DWORD>(
      InterlockedCompareExchange(&gSlot, static_cast<LONG>(fresh), static_cast<LONG>(kNoSlot)));
  if (earlier == kNoSlot) return fresh;
  TlsFree(fresh);  // another thread was first
  return earlier;
}

ExceptionRecord* Find() {
  DWORD slot = Slot();
  if (slot == kNoSlot) return &gFallback;
  if (void* kept = TlsGetValue(slot)) return &static_cast<ThreadRecord*>(kept)->record;
  auto* mine = static_cast<ThreadRecord*>(std::calloc(1, sizeof(ThreadRecord)));
  if (mine == nullptr) return &gFallback;
  Lock();
  mine->next = gRecords;
  if (gRecords != nullptr) gRecords->previous = mine;
  gRecords = mine;
  Unlock();
  TlsSetValue(slot, mine);
  return &mine->record;
}

// The record is asked for while an exception is thrown and caught, between a
// failed system call and the reading of its error: that error must survive
// (TlsGetValue clears it).
ExceptionRecord* ThisThreadsRecord() {
  DWORD error = GetLastError();
  ExceptionRecord* record = Find();
  SetLastError(error);
  return record;
}

void Unlink(ThreadRecord* record) {
  if (record->previous != nullptr) record->previous->next = record->next;
  if (record->next != nullptr) record->next->previous = record->previous;
  if (gRecords == record) gRecords = record->next;
}

// A thread that leaves takes its record with it.
void ThreadEnds() {
  auto slot = static_cast<DWORD>(gSlot);
  if (slot == kNoSlot) return;
  auto* mine = static_cast<ThreadRecord*>(TlsGetValue(slot));
  if (mine == nullptr) return;
  Lock();
  Unlink(mine);
  Unlock();
  TlsSetValue(slot, nullptr);
  std::free(mine);
}

// The unload: no code of the module runs on any other thread now.
void ModuleEnds() {
  gUnloading = true;
  while (gRecords != nullptr) {
    ThreadRecord* record = gRecords;
    Unlink(record);
    std::free(record);
  }
  auto slot = static_cast<DWORD>(InterlockedExchange(&gSlot, static_cast<LONG>(kNoSlot)));
  if (slot != kNoSlot) TlsFree(slot);
  __gnu_cxx::__freeres();
}

}  // namespace

extern "C" {

void* __cxa_get_globals() noexcept { return ThisThreadsRecord(); }
void* __cxa_get_globals_fast() noexcept { return ThisThreadsRecord(); }

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_THREAD_DETACH) ThreadEnds();
  if (reason == DLL_PROCESS_DETACH) ModuleEnds();
  return TRUE;
}

}  // extern "C"
