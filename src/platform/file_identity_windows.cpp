/*
 * Turns each path into UTF-16, then reads its attributes or opens it to query, leaving the
 * comparison to AreSameFile.
 */
#include "platform/file_identity.h"

#include <windows.h>

#include "platform/file_handles_windows.h"
#include "platform/windows_file_path.h"

namespace zelvor {

bool IsExistingFile(std::string_view path) {
  const DWORD attributes = ::GetFileAttributesW(WindowsFilePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool NameTheSameFile(std::string_view a, std::string_view b) {
  const HANDLE first = OpenToQuery(WindowsFilePath(a));
  const HANDLE second = OpenToQuery(WindowsFilePath(b));
  // Both handles stay open until compared, as a file index is sure to identify a file only while
  // it is open. A failed open gives false.
  const bool same = AreSameFile(first, second);
  if (first != INVALID_HANDLE_VALUE) ::CloseHandle(first);
  if (second != INVALID_HANDLE_VALUE) ::CloseHandle(second);
  return same;
}

bool IsSameFile(std::string_view path, std::FILE* file) {
  const HANDLE named = OpenToQuery(WindowsFilePath(path));
  if (named == INVALID_HANDLE_VALUE) return false;
  // Only the handle opened here is closed; the stream keeps its own.
  const bool same = AreSameFile(named, HandleOf(file));
  ::CloseHandle(named);
  return same;
}

}  // namespace zelvor
