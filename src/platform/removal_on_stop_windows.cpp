#include "platform/removal_on_stop_windows.h"

namespace zelvor {
namespace {

SRWLOCK stop_lock = SRWLOCK_INIT;
constexpr int kMostGuarded = 8;
HANDLE guarded[kMostGuarded] = {};  // changed only holding |stop_lock|
int guarded_count = 0;

// Deletes every guarded file through its handle and ends the process as the
// request would: at once, with the status Ctrl+C gives. Takes the lock for
// good, so the thread saving renames nothing after.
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

}  // namespace

StopLock::StopLock() { ::AcquireSRWLockExclusive(&stop_lock); }
StopLock::~StopLock() { ::ReleaseSRWLockExclusive(&stop_lock); }

void RemoveOnStop(HANDLE file) {
  for (HANDLE& slot : guarded) {
    if (slot) continue;
    slot = file;
    if (guarded_count++ == 0) ::SetConsoleCtrlHandler(RemoveAndStop, TRUE);
    return;
  }
}

void ReleaseOnStop(HANDLE file) {
  for (HANDLE& slot : guarded) {
    if (slot != file) continue;
    slot = nullptr;
    if (--guarded_count == 0) ::SetConsoleCtrlHandler(RemoveAndStop, FALSE);
    return;
  }
}

}  // namespace zelvor
