// A temporary file that a request to stop removes: Ctrl+C, Ctrl+Break or
// the console closed while it exists marks it deleted through its handle,
// then ends the process with the status Ctrl+C gives it. From the moment
// the process starts, a request with no file guarded ends it with that
// status too. A process that ignores Ctrl+C is not asked. Windows only.
//
// The request is handled on a thread of its own. So every step that renames
// or closes a guarded file is taken holding a StopLock, which the handler
// takes too and never gives back: it deletes no file renamed into place, and
// no file is renamed once it has begun.
#ifndef ZELVOR_PLATFORM_SAVE_REMOVAL_ON_STOP_WINDOWS_H_
#define ZELVOR_PLATFORM_SAVE_REMOVAL_ON_STOP_WINDOWS_H_

#include <windows.h>

namespace zelvor {

// Holds back a request to stop for its lifetime. Not to be nested.
class StopLock {
 public:
  StopLock();
  ~StopLock();
  StopLock(const StopLock&) = delete;
  StopLock& operator=(const StopLock&) = delete;
};

// Guards |file|, a temporary file open with DELETE access, until
// ReleaseOnStop. Call holding a StopLock, taken before the file was made.
void RemoveOnStop(HANDLE file);

// Ends the guard of |file|, if it has one, before its handle is closed. Call
// holding a StopLock.
void ReleaseOnStop(HANDLE file);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_REMOVAL_ON_STOP_WINDOWS_H_
