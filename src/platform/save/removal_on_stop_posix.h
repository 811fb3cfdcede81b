// A temporary file that a signal to stop removes: SIGINT (Ctrl+C), SIGTERM
// or SIGHUP (the terminal closed) while it exists unlinks it, then ends the
// process as the signal would have, so the shell sees the run stopped by
// it. A signal its caller ignores (nohup) stays ignored. Linux only.
#ifndef ZELVOR_PLATFORM_SAVE_REMOVAL_ON_STOP_POSIX_H_
#define ZELVOR_PLATFORM_SAVE_REMOVAL_ON_STOP_POSIX_H_

#include <signal.h>

#include <string>

namespace zelvor {

// Holds the stop signals back for its lifetime, so that the steps taken
// meanwhile are never cut between: one arriving is handled at its end.
class StopLock {
 public:
  StopLock();
  ~StopLock();
  StopLock(const StopLock&) = delete;
  StopLock& operator=(const StopLock&) = delete;

 private:
  sigset_t previous_;
};

// Creates the new file |name| in the folder open as |folder|, for writing
// and its owner's alone, and guards it until ReleaseOnStop. The signals wait
// while it is made, so none finds it unguarded. Its descriptor, or -1 with
// errno set (EEXIST: the name is taken).
int CreateRemovedOnStop(int folder, const std::string& name);

// Ends the guard of |name| in |folder|, once it is renamed or removed;
// |folder| must stay open until then.
void ReleaseOnStop(int folder, const std::string& name);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_REMOVAL_ON_STOP_POSIX_H_
