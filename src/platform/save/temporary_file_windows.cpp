/*
 * Makes a temporary file and finishes it by rename or deletion through the handle held since its
 * creation. CreateBeside and RemakeAsAnyNewFile both go through Create; a successful MoveTo, or
 * Remove, then resets handle_, which tells the destructor that nothing is left to undo. A StopLock
 * is held wherever the file and its registration for removal on stop change together.
 */
#include "platform/save/temporary_file_windows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/save/removal_on_stop_windows.h"
#include "platform/save/save_paths.h"
#include "platform/save/wine_rights_windows.h"
#include "platform/under_wine.h"

namespace zelvor {

namespace {

// Removes the temporary file open as |file| through its handle, and closes it.
void RemoveThrough(HANDLE file) {
  StopLock held;
  // Released before the close, since Windows may give a closed handle's value to another object.
  ReleaseOnStop(file);
  FILE_DISPOSITION_INFO removal = {TRUE};
  ::SetFileInformationByHandle(file, FileDispositionInfo, &removal, sizeof removal);
  ::CloseHandle(file);
}

}  // namespace

bool TemporaryFile::CreateBeside(const std::wstring& file) {
  target_ = file;
  return Create(false);
}

bool TemporaryFile::RemakeAsAnyNewFile() {
  // handle_ has to be emptied first, because Create's loop runs only while it is invalid. The old
  // file stays open in composed until its bytes are copied.
  const HANDLE composed = std::exchange(handle_, INVALID_HANDLE_VALUE);
  const bool copied = Create(true) && CopyWhole(composed, handle_);
  RemoveThrough(composed);
  if (!copied) Remove();
  return copied;
}

bool TemporaryFile::Create(bool as_any_new_file) {
  if (FileNameOf<wchar_t>(target_, PathStyle::kWindows).empty()) return false;
  const bool owners_alone = !as_any_new_file && RunsUnderWine();
  // Shared by all objects of the class, so a second temporary file for the same target starts from
  // a fresh name.
  static unsigned next_attempt = 0;
  for (int tries = 0; tries < 100 && handle_ == INVALID_HANDLE_VALUE; ++tries) {
    const std::wstring name = TemporaryPathBeside<wchar_t>(target_, PathStyle::kWindows,
                                                           ::GetCurrentProcessId(), next_attempt++);
    StopLock held;
    handle_ = owners_alone ? CreateOwnersAloneFile(name)
                           : ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, 0,
                                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) RemoveOnStop(handle_);
    // Only a name already taken is worth another try; other errors would most likely meet the next
    // name too.
    if (handle_ == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return handle_ != INVALID_HANDLE_VALUE;
}

DWORD TemporaryFile::MoveTo(std::wstring_view path, bool replace) {
  const std::size_t bytes = sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t);
  // A vector of the struct, not of bytes, keeps the buffer aligned for it. The division rounds
  // down, so one more element covers the rest: with a 24-byte struct and 10 characters, 44 bytes
  // need 44 / 24 + 1 = 2 elements.
  std::vector<FILE_RENAME_INFO> room(bytes / sizeof(FILE_RENAME_INFO) + 1);
  FILE_RENAME_INFO* rename = room.data();
  rename->ReplaceIfExists = replace;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
  std::copy(path.begin(), path.end(), rename->FileName);
  StopLock held;
  if (!::SetFileInformationByHandle(handle_, FileRenameInfo, rename, static_cast<DWORD>(bytes))) {
    // handle_ and its registration are kept, so the file can still be moved elsewhere or removed.
    return ::GetLastError();
  }
  // From here the file is the saved one, and a request to stop must no longer remove it.
  ReleaseOnStop(handle_);
  ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
  return ERROR_SUCCESS;
}

void TemporaryFile::Remove() {
  if (handle_ != INVALID_HANDLE_VALUE) RemoveThrough(std::exchange(handle_, INVALID_HANDLE_VALUE));
}

}  // namespace zelvor
