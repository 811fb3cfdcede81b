// The temporary file of a save, made in the folder of the file it replaces
// or beside which it makes a new one, and either renamed into place or
// removed, both through its handle. Windows only.
#ifndef ZELVOR_PLATFORM_SAVE_TEMPORARY_FILE_WINDOWS_H_
#define ZELVOR_PLATFORM_SAVE_TEMPORARY_FILE_WINDOWS_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace zelvor {

class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  // Removes the file unless it went into place.
  ~TemporaryFile() { Remove(); }

  // Creates a new temporary file beside |file|, named after it, open for
  // writing and for its rename and removal through the handle; no other
  // program may open it; a request to stop removes it
  // (removal_on_stop_windows.h). Names left by killed runs are passed over.
  // Under Wine it is its owner's alone, and may be read back
  // (wine_rights_windows.h). False when none can be made.
  bool CreateBeside(const std::wstring& file);

  // Under Wine: moves the bytes written into a second temporary file beside
  // the same file, made as any new file is (0666 less the umask of Wine's
  // server, or the folder's default ACL), which this one becomes; the first
  // is removed. False on failure, with both removed.
  bool RemakeAsAnyNewFile();

  HANDLE handle() const { return handle_; }               // INVALID_HANDLE_VALUE once over
  const std::wstring& target() const { return target_; }  // |file|

  // Renames the file, through its handle, to |path|, a path in its own
  // folder, replacing a file there when |replace|, and closes it.
  // ERROR_SUCCESS, or the error that kept it where it was. (A name without
  // its folder would be taken from the current folder by Wine.)
  DWORD MoveTo(std::wstring_view path, bool replace);

  // Removes the file through its handle, if it is still there.
  void Remove();

 private:
  // Creates the file as CreateBeside says; under Wine as any new file is
  // when |as_any_new_file|.
  bool Create(bool as_any_new_file);

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::wstring target_;
};

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_TEMPORARY_FILE_WINDOWS_H_
