/*
 * Opens what the path leads to, so that the system follows the links, asks the handle for its
 * final path and keeps the last name in it; a failed step falls back to the given path's own name.
 */
#include "platform/link_target.h"

#include <windows.h>

#include "platform/save/save_paths.h"
#include "platform/windows_file_path.h"
#include "text/wtf8.h"

namespace zelvor {

std::string FileNameWhereLinksLead(std::string_view path) {
  const std::string_view given = FileNameOf<char>(path, PathStyle::kWindows);
  // Backup semantics let a folder be opened too.
  const HANDLE file = ::CreateFileW(WindowsFilePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string(given);
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(file, final_path.data(),
                                             static_cast<DWORD>(final_path.size()), 0);
  // A buffer too small returns the size needed with the terminator, a success the length without
  // it: for 300 characters, 301 and then 300.
  if (length >= final_path.size()) {
    final_path.resize(length);
    length = ::GetFinalPathNameByHandleW(file, final_path.data(),
                                         static_cast<DWORD>(final_path.size()), 0);
  }
  ::CloseHandle(file);
  if (length == 0 || length >= final_path.size()) return std::string(given);
  final_path.resize(length);
  const std::u16string wide(final_path.begin(), final_path.end());
  const std::string final_utf8 = Wtf8FromUtf16(wide);
  return std::string(FileNameOf<char>(final_utf8, PathStyle::kWindows));
}

}  // namespace zelvor
