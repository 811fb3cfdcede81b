#include "platform/save/removal_on_stop_windows.h"
#include "platform/process.h"

#include <atomic>

namespace zelvor {
namespace {

SRWLOCK stop_lock = SRWLOCK_INIT;
constexpr int kMostGuarded = 8;
HANDLE guarded[kMostGuarded] = {};  // changed only holding |stop_lock|

// Deletes every guarded file through its handle and ends the process as the
// request would: at once, with the status Ctrl+C gives (what the system's
// own handler does, guarded file or not). Takes the lock for good, so the
// thread saving renames nothing after.
BOOL WINAPI RemoveAndStop(DWORD) {
  ::AcquireSRWLockExclusive(&stop_lock);
  for (HANDLE file : guarded) {
    if (!file) continue;
    FILE_DISPOSITION_INFO removal = {TRUE};
    ::SetFileInformationByHandle(file, FileDispositionInfo, &removal, sizeof removal);
    ::CloseHandle(file);
  }
  ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

std::atomic<bool> handler_in_place{false};

// Puts the handler in place, the first time only. It is never taken away:
// the system holds its own lock of the handlers while it calls one, so
// changing them while holding |stop_lock| could wait forever on a handler
// that waits for |stop_lock|.
void PutHandlerInPlace() {
  if (!handler_in_place.exchange(true)) ::SetConsoleCtrlHandler(RemoveAndStop, TRUE);
}

// The loader calls it as the process starts (a TLS callback), before the
// program's own code, holding the loader lock that a thread the system
// starts to run the handlers takes first. So even a Ctrl+C while the
// process starts finds the handler in place, not only the system's own,
// which under Wine ends the process with status 0.
void NTAPI PutHandlerInPlaceAtStart(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_PROCESS_ATTACH) PutHandlerInPlace();
}

}  // namespace

// The loader calls every pointer between the C runtime's .CRT$XLA and
// .CRT$XLZ as a TLS callback.
extern "C" __attribute__((section(".CRT$XLY"), used))
const PIMAGE_TLS_CALLBACK zelvor_stop_handler_at_start = PutHandlerInPlaceAtStart;

// In place since the process started; the call makes sure of it.
void EndRunOnRequestToStop() { PutHandlerInPlace(); }

// The handler is in place before the lock is first taken.
StopLock::StopLock() {
  PutHandlerInPlace();
  ::AcquireSRWLockExclusive(&stop_lock);
}
StopLock::~StopLock() { ::ReleaseSRWLockExclusive(&stop_lock); }

void RemoveOnStop(HANDLE file) {
  for (HANDLE& slot : guarded) {
    if (slot) continue;
    slot = file;
    return;
  }
}

void ReleaseOnStop(HANDLE file) {
  for (HANDLE& slot : guarded) {
    if (slot != file) continue;
    slot = nullptr;
    return;
  }
}

}  // namespace zelvor
