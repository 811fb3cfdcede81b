#include "platform/file_reads.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/file_handles_windows.h"
#include "platform/windows_file_path.h"

namespace zelvor {
namespace {

// True when |path| (a WindowsFilePath) names a named pipe. Told by the name,
// as every open of a pipe, even one that only asks, takes a connection.
bool NamesAPipe(const std::wstring& path) {
  if (path.size() < 9) return false;
  std::wstring start = path.substr(0, 9);
  std::transform(start.begin(), start.end(), start.begin(),
                 [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c | 0x20) : c; });
  return start == L"\\\\.\\pipe\\" || start == L"\\\\?\\pipe\\";
}

}  // namespace

bool ReadFileUnshared(std::string_view path, std::string* bytes) {
  // Read-only, and no other program may open the file while it is read.
  const HANDLE file = ::CreateFileW(WindowsFilePath(path).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file, &size) || size.QuadPart > INT32_MAX) {
    ::CloseHandle(file);
    return false;
  }
  std::string read(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t filled = 0;
  while (filled < read.size()) {
    DWORD got = 0;
    if (!::ReadFile(file, read.data() + filled, static_cast<DWORD>(read.size() - filled), &got,
                    nullptr)) {
      ::CloseHandle(file);  // an error, not the end of the file
      return false;
    }
    if (got == 0) break;
    filled += got;
  }
  ::CloseHandle(file);
  read.resize(filled);
  *bytes = std::move(read);
  return true;
}

FileStart ReadStartOfRegularFile(std::string_view path, std::size_t count, std::string* bytes,
                                 int64_t* length) {
  const std::wstring file_path = WindowsFilePath(path);
  if (NamesAPipe(file_path)) return FileStart::kNone;
  const HANDLE file = ::CreateFileW(file_path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Denied reading, or open to another program that shares no reading.
    const HANDLE named = OpenToQuery(file_path);
    if (named == INVALID_HANDLE_VALUE) return FileStart::kNone;
    BY_HANDLE_FILE_INFORMATION info;
    const bool holds_bytes = ::GetFileType(named) == FILE_TYPE_DISK &&
                             ::GetFileInformationByHandle(named, &info) &&
                             !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                             (info.nFileSizeHigh != 0 || info.nFileSizeLow != 0);
    ::CloseHandle(named);
    return holds_bytes ? FileStart::kUnreadable : FileStart::kNone;
  }
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    return FileStart::kNone;
  }
  std::string start(count, '\0');
  DWORD got = 0;
  LARGE_INTEGER size;
  const bool sized = ::GetFileSizeEx(file, &size);
  const bool read = ::ReadFile(file, start.data(), static_cast<DWORD>(count), &got, nullptr);
  ::CloseHandle(file);
  if (!read || !sized) return FileStart::kUnreadable;
  start.resize(got);
  *bytes = std::move(start);
  *length = size.QuadPart;
  return FileStart::kRead;
}

}  // namespace zelvor
