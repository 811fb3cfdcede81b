#include "platform/file_update.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/file_handles_windows.h"
#include "platform/windows_file_path.h"

namespace zelvor {
namespace {

// An OVERLAPPED naming |offset|: a handle opened for synchronous use then
// reads or writes there, whatever its own position.
OVERLAPPED At(uint64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

}  // namespace

OpenFile OpenForUpdate(std::string_view path) {
  return OpenFile(::_wfopen(WindowsFilePath(path).c_str(), L"rb+"));
}

// Both halves of the length, so a file of 2 GiB or more is seen at its
// length, not wrapped.
FileStamp StampOf(std::FILE* file) {
  const HANDLE handle = HandleOf(file);
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info)) return {};
  const auto joined = [](DWORD high, DWORD low) {
    return static_cast<int64_t>(uint64_t{high} << 32 | low);
  };
  return {joined(info.nFileSizeHigh, info.nFileSizeLow),
          joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
}

// Positioned reads and writes: each names its offset (At), so the
// stream's own position is never used.
bool ReadBytesAt(std::FILE* file, int64_t offset, std::size_t count, std::string* bytes) {
  const HANDLE handle = HandleOf(file);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::string read(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    OVERLAPPED at = At(static_cast<uint64_t>(offset) + filled);
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - filled, 1 << 30));
    if (!::ReadFile(handle, read.data() + filled, chunk, &got, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return false;
    }
    if (got == 0) break;  // the end of the file
    filled += got;
  }
  read.resize(filled);
  *bytes = std::move(read);
  return true;
}

bool WriteBytesAt(std::FILE* file, int64_t offset, std::string_view bytes) {
  const HANDLE handle = HandleOf(file);
  if (handle == INVALID_HANDLE_VALUE) return false;
  while (!bytes.empty()) {
    OVERLAPPED at = At(static_cast<uint64_t>(offset));
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
    if (!::WriteFile(handle, bytes.data(), chunk, &put, &at) || put == 0) return false;
    bytes.remove_prefix(put);
    offset += put;
  }
  return true;
}

bool MarkModifiedNow(std::FILE* file) {
  const HANDLE handle = HandleOf(file);
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return handle != INVALID_HANDLE_VALUE && ::SetFileTime(handle, nullptr, nullptr, &now);
}

}  // namespace zelvor
