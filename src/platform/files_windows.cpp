#include "platform/files.h"

#include <windows.h>
#include <io.h>

#include <algorithm>
#include <string>
#include <utility>

#include "text/cp1251.h"

namespace zelvor {
namespace {

// The UTF-16 form of a UTF-8 path, for the W file functions: every path
// reaches Windows through here, so a folder named with a character that no
// 8-bit code page holds (U+02BC) opens as typed.
std::wstring WidePath(std::string_view path) {
  const std::u16string wide = Utf16FromUtf8(path);
  return std::wstring(wide.begin(), wide.end());
}

}  // namespace

bool IsExistingFile(std::string_view path) {
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadFileUnshared(std::string_view path, std::string* bytes) {
  // Read-only, and no other program may open the file while it is read.
  const HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, 0, nullptr,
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
                    nullptr) ||
        got == 0) {
      break;
    }
    filled += got;
  }
  ::CloseHandle(file);
  read.resize(filled);
  *bytes = std::move(read);
  return true;
}

std::FILE* OpenForUpdate(std::string_view path) {
  return ::_wfopen(WidePath(path).c_str(), L"rb+");
}

// 64-bit, so a file of 2 GiB or more is seen at its length, not wrapped.
int64_t FileLength(std::FILE* file) { return ::_filelengthi64(::_fileno(file)); }

bool SetFileLength(std::FILE* file, int64_t length) {
  std::fflush(file);
  return ::_chsize_s(::_fileno(file), length) == 0;
}

WriteResult WriteWholeFile(std::string_view path, std::string_view bytes) {
  const std::wstring wide = WidePath(path);
  const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return WriteResult::kFailed;
  const bool regular = ::GetFileType(file) == FILE_TYPE_DISK;
  bool written = true;
  while (written && !bytes.empty()) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
    written = ::WriteFile(file, bytes.data(), chunk, &put, nullptr) && put > 0;
    bytes.remove_prefix(put);
  }
  written = ::CloseHandle(file) && written;
  if (written) return WriteResult::kWritten;
  if (regular) ::DeleteFileW(wide.c_str());
  return WriteResult::kFailed;
}

}  // namespace zelvor
