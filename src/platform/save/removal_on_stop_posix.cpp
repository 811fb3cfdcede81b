#include "platform/save/removal_on_stop_posix.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/process.h"

namespace zelvor {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

// The files the handler removes. A slot is filled, then armed; the handler
// reads only armed slots, and a slot changes only with the signals held.
struct Guarded {
  std::atomic<bool> armed{false};
  int folder = -1;
  char name[NAME_MAX + 1] = {};
};
constexpr int kMostGuarded = 8;
Guarded guarded[kMostGuarded];
int guarded_count = 0;
struct sigaction before[kSignalCount];  // the actions replaced while any is guarded

// Removes every guarded file, then lets the signal end the process as its
// default action does. Only calls safe in a signal handler.
extern "C" void RemoveAndStop(int signal) {
  for (Guarded& file : guarded) {
    if (file.armed.load()) ::unlinkat(file.folder, file.name, 0);
  }
  struct sigaction by_default = {};
  by_default.sa_handler = SIG_DFL;
  ::sigaction(signal, &by_default, nullptr);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, signal);
  ::raise(signal);  // held while the handler runs, delivered on its return
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

// Puts the handler on every stop signal its caller does not ignore.
void CatchStopSignals() {
  for (int i = 0; i < kSignalCount; ++i) {
    ::sigaction(kStopSignals[i], nullptr, &before[i]);
    if (before[i].sa_handler == SIG_IGN) continue;
    struct sigaction removal = {};
    removal.sa_handler = RemoveAndStop;
    ::sigfillset(&removal.sa_mask);
    ::sigaction(kStopSignals[i], &removal, nullptr);
  }
}

void RestoreStopSignals() {
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kStopSignals[i], &before[i], nullptr);
}

}  // namespace

StopLock::StopLock() {
  sigset_t stop;
  ::sigemptyset(&stop);
  for (const int signal : kStopSignals) ::sigaddset(&stop, signal);
  ::pthread_sigmask(SIG_BLOCK, &stop, &previous_);
}

StopLock::~StopLock() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

// Nothing to put in place: until a temporary file exists, a stop signal not
// ignored is at its default action, which ends the process by it; the
// handler that guards a file ends it by the signal too, and gives the
// signals back their earlier actions once no file is guarded.
void EndRunOnRequestToStop() {}

int CreateRemovedOnStop(int folder, const std::string& name) {
  if (name.size() >= sizeof guarded[0].name) {
    errno = ENAMETOOLONG;
    return -1;
  }
  StopLock held;
  Guarded* free_slot = nullptr;
  for (Guarded& file : guarded) {
    if (!file.armed.load()) free_slot = &file;
  }
  const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 || !free_slot) return fd;  // more files than slots: the last go unguarded
  free_slot->folder = folder;
  std::memcpy(free_slot->name, name.c_str(), name.size() + 1);
  free_slot->armed.store(true);
  if (guarded_count++ == 0) CatchStopSignals();
  return fd;
}

void ReleaseOnStop(int folder, const std::string& name) {
  StopLock held;
  for (Guarded& file : guarded) {
    if (file.armed.load() && file.folder == folder && name == file.name) {
      file.armed.store(false);
      if (--guarded_count == 0) RestoreStopSignals();
      return;
    }
  }
}

}  // namespace zelvor
