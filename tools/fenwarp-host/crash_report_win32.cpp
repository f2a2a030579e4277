// The crash report on Windows: an unhandled exception reaches the process's
// exception filter, an abort the C runtime's SIGABRT handler (the module and
// the host share msvcrt.dll, so the module's abort and std::terminate, which
// ends in abort, come here too). Either walks the stack from where it
// happened with dbghelp, which reads the DWARF in MinGW's PE files, and ends
// the process at once: after a crash nothing else of the program may run.
#include <windows.h>
// dbghelp.h needs windows.h before it.
#include <dbghelp.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "cli.h"
#include "crash_report.h"

namespace fwhost {
namespace {

constexpr int kMostFrames = 64;

// Set by the first report: a crash inside the report itself only ends the process.
volatile LONG reporting = 0;

const char* ExceptionName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_BREAKPOINT: return "breakpoint";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: return "non-continuable exception";
    case 0x20474343: return "C++ exception not caught";  // GCC's code for a thrown exception
    default: return "exception";
  }
}

// The module of `address`, or none.
HMODULE HolderOf(DWORD64 address) {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(address)), &module);
  return module;
}

// "Fenwarp.aip+0x1a2b", or the bare address outside every module.
void PrintPlace(DWORD64 address) {
  HMODULE module = HolderOf(address);
  char path[MAX_PATH];
  DWORD n = module != nullptr ? GetModuleFileNameA(module, path, sizeof path) : 0;
  if (n == 0 || n >= sizeof path) {
    std::fprintf(stderr, "0x%llx", static_cast<unsigned long long>(address));
    return;
  }
  const char* file = path;
  for (const char* at = path; *at != '\0'; ++at)
    if (*at == '\\' || *at == '/') file = at + 1;
  std::fprintf(stderr, "%s+0x%llx", file, static_cast<unsigned long long>(address - reinterpret_cast<ULONG_PTR>(module)));
}

// The function and the source line of `address` from the module's debug
// information, looked up `before` bytes before it (see PrintBacktrace). A
// module without any still has its exports, which would name the export
// nearest before the address, some function or none: those are not shown.
void PrintSymbol(HANDLE process, DWORD64 address, DWORD64 before) {
  alignas(SYMBOL_INFO) char storage[sizeof(SYMBOL_INFO) + 256];
  auto* symbol = reinterpret_cast<SYMBOL_INFO*>(storage);
  std::memset(storage, 0, sizeof storage);
  symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
  symbol->MaxNameLen = 256;
  DWORD64 displacement = 0;
  if (!SymFromAddr(process, address - before, &displacement, symbol) || (symbol->Flags & SYMFLAG_EXPORT) != 0) return;
  std::fprintf(stderr, " %s+0x%llx", symbol->Name, static_cast<unsigned long long>(displacement + before));
  IMAGEHLP_LINE64 line{};
  line.SizeOfStruct = sizeof line;
  DWORD column = 0;
  if (SymGetLineFromAddr64(process, address - before, &column, &line) && line.FileName != nullptr)
    std::fprintf(stderr, " [%s:%lu]", line.FileName, static_cast<unsigned long>(line.LineNumber));
}

#ifdef _WIN64
// The unwind data of the function at `address` from its module's own table,
// as the system's unwinder finds it: the program's module is not among
// dbghelp's (StartSymbols), and its frames must unwind all the same.
PVOID CALLBACK FunctionTableOf(HANDLE, DWORD64 address) {
  DWORD64 base = 0;
  return RtlLookupFunctionEntry(address, &base, nullptr);
}

DWORD64 CALLBACK ModuleBaseOf(HANDLE, DWORD64 address) { return reinterpret_cast<ULONG_PTR>(HolderOf(address)); }
#endif

// The return addresses of the stack that `context` describes, innermost
// first (the first is where it stands); answers how many.
int WalkStack(HANDLE process, CONTEXT context, DWORD64 (&pcs)[kMostFrames]) {
  STACKFRAME64 frame{};
#ifdef _WIN64
  const DWORD machine = IMAGE_FILE_MACHINE_AMD64;
  frame.AddrPC.Offset = context.Rip;
  frame.AddrFrame.Offset = context.Rbp;
  frame.AddrStack.Offset = context.Rsp;
#else
  const DWORD machine = IMAGE_FILE_MACHINE_I386;
  frame.AddrPC.Offset = context.Eip;
  frame.AddrFrame.Offset = context.Ebp;
  frame.AddrStack.Offset = context.Esp;
#endif
  frame.AddrPC.Mode = frame.AddrFrame.Mode = frame.AddrStack.Mode = AddrModeFlat;
  const DWORD64 start = frame.AddrPC.Offset;
  int count = 0;
  while (count < kMostFrames) {
#ifdef _WIN64
    const bool walked = StackWalk64(machine, process, GetCurrentThread(), &frame, &context, nullptr,
                                    FunctionTableOf, ModuleBaseOf, nullptr);
#else
    // 32-bit code has no unwind table: dbghelp unwinds by the modules' DWARF.
    const bool walked = StackWalk64(machine, process, GetCurrentThread(), &frame, &context, nullptr,
                                    SymFunctionTableAccess64, SymGetModuleBase64, nullptr);
#endif
    const DWORD64 pc = frame.AddrPC.Offset;
    if (walked && pc != 0) {
      pcs[count++] = pc;
      continue;
    }
    // Wine's walk fails on the frame whose caller it cannot find (in a
    // module without unwind information, such as a stripped one), with the
    // frame itself already found: it is the last one there is.
    if (pc != 0 && pc != (count > 0 ? pcs[count - 1] : 0) && HolderOf(pc) != nullptr) pcs[count++] = pc;
    break;
  }
  // The place it stands is a frame even when nothing could be walked.
  if (count == 0) pcs[count++] = start;
  return count;
}

// Prints the frames from `first` on, each with its module and offset and,
// where the module's debug information has it, its function and line.
void PrintBacktrace(HANDLE process, const DWORD64 (&pcs)[kMostFrames], int first, int count) {
  std::fprintf(stderr, "Backtrace:\n");
  for (int n = first; n < count; ++n) {
    std::fprintf(stderr, "  #%d ", n - first);
    PrintPlace(pcs[n]);
    // Past the innermost frame the address is the one returned to, which may
    // be the next line's or, after a call that never returns, the next
    // function's: the call is the byte before it.
    PrintSymbol(process, pcs[n], n == 0 ? 0 : 1);
    std::fprintf(stderr, "\n");
  }
}

// Every module of the process but the program itself. Wine's dbghelp
// (8.0) crashes reading the program's DWARF on the debug build, in the very
// long names of its C++ templates: the program's frames are shown by offset.
HANDLE StartSymbols() {
  HANDLE process = GetCurrentProcess();
  SymSetOptions(SYMOPT_UNDNAME | SYMOPT_LOAD_LINES | SYMOPT_DEFERRED_LOADS | SYMOPT_FAIL_CRITICAL_ERRORS);
  SymInitialize(process, nullptr, TRUE);
  SymUnloadModule64(process, reinterpret_cast<ULONG_PTR>(GetModuleHandleA(nullptr)));
  return process;
}

[[noreturn]] void End() {
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), kExitCrashed);
  _exit(kExitCrashed);
}

LONG WINAPI OnException(EXCEPTION_POINTERS* info) {
  if (InterlockedExchange(&reporting, 1) != 0) End();
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  const DWORD64 address = reinterpret_cast<ULONG_PTR>(record.ExceptionAddress);
  std::fprintf(stderr, "fenwarp-host: crashed: exception 0x%08lx (%s", static_cast<unsigned long>(record.ExceptionCode),
               ExceptionName(record.ExceptionCode));
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    const ULONG_PTR kind = record.ExceptionInformation[0];
    std::fprintf(stderr, ", %s 0x%llx", kind == 0 ? "reading" : kind == 1 ? "writing" : "executing",
                 static_cast<unsigned long long>(record.ExceptionInformation[1]));
  }
  std::fprintf(stderr, ") at 0x%llx in ", static_cast<unsigned long long>(address));
  PrintPlace(address);
  std::fprintf(stderr, "\n");
  HANDLE process = StartSymbols();
  DWORD64 pcs[kMostFrames];
  PrintBacktrace(process, pcs, 0, WalkStack(process, *info->ContextRecord, pcs));
  End();
}

// The frames above the C runtime's abort: those of the report and of the
// runtime itself are left out. With a frame pointer of its own: Wine's
// 32-bit RtlCaptureContext takes its caller's registers from the caller's
// frame pointer.
__attribute__((optimize("no-omit-frame-pointer"), noinline)) void OnAbort(int) {
  if (InterlockedExchange(&reporting, 1) != 0) End();
  CONTEXT context{};
  RtlCaptureContext(&context);
  HANDLE process = StartSymbols();
  DWORD64 pcs[kMostFrames];
  const int count = WalkStack(process, context, pcs);
  const HMODULE runtime = HolderOf(reinterpret_cast<ULONG_PTR>(GetProcAddress(GetModuleHandleA("msvcrt.dll"), "abort")));
  int first = 0;
  while (first < count && HolderOf(pcs[first]) != runtime) ++first;
  while (first < count && HolderOf(pcs[first]) == runtime) ++first;
  if (first == count) first = 0;
  std::fprintf(stderr, "fenwarp-host: crashed: abort called in ");
  if (first < count) PrintPlace(pcs[first]);
  std::fprintf(stderr, "\n");
  PrintBacktrace(process, pcs, first, count);
  End();
}

}  // namespace

void InstallCrashReport() {
  SetUnhandledExceptionFilter(OnException);
  std::signal(SIGABRT, OnAbort);
}

}  // namespace fwhost
