// The temporary file of a save, made in the folder of the file it replaces
// or beside which it makes a new one, and either put in place or removed.
// Its folder is opened once, and the file is created, renamed and removed
// relative to it. Linux only.
#ifndef ZELVOR_PLATFORM_SAVE_TEMPORARY_FILE_POSIX_H_
#define ZELVOR_PLATFORM_SAVE_TEMPORARY_FILE_POSIX_H_

#include <string>

namespace zelvor {

class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  // Removes the file unless it went into place, and closes its folder.
  ~TemporaryFile();

  // Opens the folder of |file|, a local path, and a new temporary file in
  // it, named after |file|, its owner's alone, which a signal to stop
  // removes (removal_on_stop_posix.h); names left by killed runs are passed
  // over. False when either cannot be made.
  bool CreateBeside(const std::string& file);

  int fd() const { return fd_; }                         // the file, open for writing; -1 once over
  int folder() const { return folder_; }                 // its folder
  const std::string& name() const { return name_; }      // its name in folder()
  const std::string& target() const { return target_; }  // the name of |file| in folder()

  // After a rename that put the file in place: closes it and flushes the
  // folder, so the new name lasts. Neither can take the rename back.
  void Placed();

  // Closes and removes the file, if its name still leads to it.
  void Remove();

 private:
  int fd_ = -1;
  int folder_ = -1;
  std::string name_;
  std::string target_;
};

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_TEMPORARY_FILE_POSIX_H_
