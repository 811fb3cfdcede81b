#include "platform/save/temporary_file_windows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/save/removal_on_stop_windows.h"
#include "platform/save/save_paths.h"

namespace zelvor {

bool TemporaryFile::CreateBeside(const std::wstring& file) {
  target_ = file;
  if (FileNameOf<wchar_t>(target_, PathStyle::kWindows).empty()) return false;
  static unsigned next_attempt = 0;
  for (int tries = 0; tries < 100 && handle_ == INVALID_HANDLE_VALUE; ++tries) {
    const std::wstring name = TemporaryPathBeside<wchar_t>(target_, PathStyle::kWindows,
                                                           ::GetCurrentProcessId(), next_attempt++);
    StopLock held;
    handle_ = ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) RemoveOnStop(handle_);
    if (handle_ == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return handle_ != INVALID_HANDLE_VALUE;
}

DWORD TemporaryFile::MoveTo(std::wstring_view path, bool replace) {
  const std::size_t bytes = sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t);
  std::vector<FILE_RENAME_INFO> room(bytes / sizeof(FILE_RENAME_INFO) + 1);
  FILE_RENAME_INFO* rename = room.data();
  rename->ReplaceIfExists = replace;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
  std::copy(path.begin(), path.end(), rename->FileName);
  StopLock held;
  if (!::SetFileInformationByHandle(handle_, FileRenameInfo, rename, static_cast<DWORD>(bytes))) {
    return ::GetLastError();
  }
  ReleaseOnStop(handle_);
  ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
  return ERROR_SUCCESS;
}

void TemporaryFile::Remove() {
  if (handle_ == INVALID_HANDLE_VALUE) return;
  StopLock held;
  ReleaseOnStop(handle_);
  FILE_DISPOSITION_INFO removal = {TRUE};
  ::SetFileInformationByHandle(handle_, FileDispositionInfo, &removal, sizeof removal);
  ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
}

}  // namespace zelvor
