#include "platform/files.h"

#include <windows.h>
#include <io.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/save_paths.h"
#include "platform/spool_file.h"
#include "platform/windows_file_path.h"
#include "text/cp1251.h"

namespace zelvor {
namespace {

// The UTF-16 form of a UTF-8 path, for the W file functions: every path
// reaches Windows through here, so a folder named with a character that no
// 8-bit code page holds (U+02BC) opens as typed.
std::wstring WidePath(std::string_view path) {
  return WindowsFilePath(path);
}

// The attributes a replaced file keeps. Read-only is not among them: a
// read-only file is never replaced.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Opens whatever stands at |path| (file, folder or device) only to ask about
// it; any other program may go on using it.
HANDLE OpenToQuery(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Writes all of |bytes| to |file|. False on an error.
bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
    if (!::WriteFile(file, bytes.data(), chunk, &put, nullptr) || put == 0) return false;
    bytes.remove_prefix(put);
  }
  return true;
}

// The path of the very file |file| has open, links followed (the form
// "\\?\C:\folder\name"), or empty when the system cannot tell it.
std::wstring FinalPath(HANDLE file) {
  std::wstring path(MAX_PATH, L'\0');
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), path.size(),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return {};
    if (length < path.size()) return path.substr(0, length);
    path.assign(length, L'\0');
  }
  return {};
}

// Writes |bytes| into the device or pipe at |path| where it is; never
// creates, truncates or removes anything.
WriteResult WriteInPlace(const std::wstring& path, std::string_view bytes) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return WriteResult::kFailed;
  bool written = WriteAll(file, bytes);
  written = ::CloseHandle(file) && written;
  return written ? WriteResult::kWritten : WriteResult::kFailed;
}

// A new temporary file beside |target|, open for writing, with
// |attributes|; INVALID_HANDLE_VALUE when none can be made. Names left by
// killed runs are passed over.
HANDLE CreateTemporaryBeside(const std::wstring& target, DWORD attributes,
                             std::wstring* temporary) {
  static unsigned next_attempt = 0;
  for (int tries = 0; tries < 100; ++tries) {
    *temporary = TemporaryPathBeside<wchar_t>(target, kWindowsSeparators,
                                              ::GetCurrentProcessId(), next_attempt++);
    const HANDLE file = ::CreateFileW(temporary->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      attributes, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// The attributes a new file is made with, for the |kept| ones of the file
// it replaces (none when there is none).
DWORD NewFileAttributes(DWORD kept) { return kept ? kept : FILE_ATTRIBUTE_NORMAL; }

// Puts the temporary file |temporary|, open as |file|, in place of
// |target|: flushes, closes and moves it over |target|. |written| is false
// when a write into it failed. On failure the temporary file is removed.
WriteResult PutInPlace(HANDLE file, const std::wstring& temporary, const std::wstring& target,
                       bool written) {
  written = written && ::FlushFileBuffers(file);
  written = ::CloseHandle(file) && written;
  written = written && ::MoveFileExW(temporary.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (written) return WriteResult::kWritten;
  ::DeleteFileW(temporary.c_str());
  return WriteResult::kFailed;
}

// Writes |bytes| into a temporary file beside |target| that has the
// |attributes| the new file keeps, and puts it in place (PutInPlace).
WriteResult ReplaceWhole(const std::wstring& target, DWORD attributes, std::string_view bytes) {
  std::wstring temporary;
  const HANDLE file = CreateTemporaryBeside(target, NewFileAttributes(attributes), &temporary);
  if (file == INVALID_HANDLE_VALUE) return WriteResult::kFailed;
  return PutInPlace(file, temporary, target, WriteAll(file, bytes));
}

// What a save finds at |path|; |target| is the file it writes (where a
// link leads), |attributes| the attributes a replaced file keeps.
SaveTarget FindSaveTarget(std::string_view path, std::wstring* target, DWORD* attributes) {
  *target = WidePath(path);
  *attributes = 0;
  // "\\.\" names a device or a pipe, never a file in a folder; a pipe opened
  // only to ask about it would take one of its server's connections.
  if (target->starts_with(L"\\\\.\\")) return SaveTarget::kOther;
  const HANDLE existing = OpenToQuery(*target);
  if (existing == INVALID_HANDLE_VALUE) {
    // Nothing there is made anew; a link whose file is missing is kept.
    const bool nothing = ::GetLastError() == ERROR_FILE_NOT_FOUND &&
                         ::GetFileAttributesW(target->c_str()) == INVALID_FILE_ATTRIBUTES;
    return nothing ? SaveTarget::kNothing : SaveTarget::kRefused;
  }
  const DWORD type = ::GetFileType(existing);
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = type == FILE_TYPE_DISK && ::GetFileInformationByHandle(existing, &info);
  // A link stays a link: the file it leads to is the one replaced. A file
  // whose final path the system cannot tell is replaced where it is named,
  // unless it is a link.
  const std::wstring final_path = known ? FinalPath(existing) : std::wstring();
  ::CloseHandle(existing);
  if (type != FILE_TYPE_DISK) return SaveTarget::kOther;
  if (!final_path.empty()) {
    *target = final_path;
  } else if (const DWORD own = ::GetFileAttributesW(target->c_str());
             own == INVALID_FILE_ATTRIBUTES || (own & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return SaveTarget::kRefused;
  }
  if (!known || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
    return SaveTarget::kRefused;
  }
  *attributes = info.dwFileAttributes & kKeptAttributes;
  return SaveTarget::kRegularFile;
}

// Reads the whole file at |path| into |bytes|.
bool ReadWideFile(const std::wstring& path, std::string* bytes) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[65536];
  DWORD got = 0;
  bool read = true;
  while ((read = ::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0) {
    bytes->append(buffer, got);
  }
  return ::CloseHandle(file) && read;
}

class WindowsSpoolFile final : public SpoolFile {
 public:
  // A spool for |target|, a file with the kept |attributes| or nothing;
  // false when no temporary file can be made beside it.
  bool Open(const std::wstring& target, DWORD attributes) {
    folder_ = FolderOf<wchar_t>(target, kWindowsSeparators);
    attributes_ = attributes;
    file_ = CreateTemporaryBeside(target, NewFileAttributes(attributes), &temporary_);
    return file_ != INVALID_HANDLE_VALUE;
  }

  ~WindowsSpoolFile() override { Discard(); }

  void Write(std::string_view bytes) override { written_ = written_ && WriteAll(file_, bytes); }

  WriteResult Commit(std::string_view path, std::string_view rest) override {
    std::wstring target;
    DWORD attributes = 0;
    const SaveTarget found = FindSaveTarget(path, &target, &attributes);
    if (found == SaveTarget::kRefused) {
      Discard();
      return WriteResult::kFailed;
    }
    if (found != SaveTarget::kOther && FolderOf<wchar_t>(target, kWindowsSeparators) == folder_) {
      Write(rest);
      const HANDLE file = std::exchange(file_, INVALID_HANDLE_VALUE);
      // The attributes of the file replaced, as they are now.
      if (attributes != attributes_) {
        FILE_BASIC_INFO basic = {};
        basic.FileAttributes = NewFileAttributes(attributes);
        written_ = written_ &&
                   ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
      }
      return PutInPlace(file, temporary_, target, written_);
    }
    // A device, or a link into another folder (the file system changed
    // while the text was made): the bytes are read back and saved as
    // WriteWholeFile saves them.
    std::string bytes;
    ::CloseHandle(std::exchange(file_, INVALID_HANDLE_VALUE));
    const bool read = written_ && ReadWideFile(temporary_, &bytes);
    ::DeleteFileW(temporary_.c_str());
    if (!read) return WriteResult::kFailed;
    bytes.append(rest);
    return WriteWholeFile(path, bytes);
  }

 private:
  // Closes and removes the temporary file, if it is still there.
  void Discard() {
    if (file_ == INVALID_HANDLE_VALUE) return;
    ::CloseHandle(std::exchange(file_, INVALID_HANDLE_VALUE));
    ::DeleteFileW(temporary_.c_str());
  }

  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::wstring temporary_;
  std::wstring folder_;  // the folder of the target it was made for
  DWORD attributes_ = 0;  // the kept attributes it was made with
  bool written_ = true;
};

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

OpenFile OpenForUpdate(std::string_view path) {
  return OpenFile(::_wfopen(WidePath(path).c_str(), L"rb+"));
}

// 64-bit, so a file of 2 GiB or more is seen at its length, not wrapped.
int64_t FileLength(std::FILE* file) { return ::_filelengthi64(::_fileno(file)); }

bool SetFileLength(std::FILE* file, int64_t length) {
  return std::fflush(file) == 0 && ::_chsize_s(::_fileno(file), length) == 0;
}

bool IsSameFile(std::string_view path, std::FILE* file) {
  const HANDLE named = OpenToQuery(WidePath(path));
  if (named == INVALID_HANDLE_VALUE) return false;
  const auto open = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
  BY_HANDLE_FILE_INFORMATION a, b;
  const bool known = ::GetFileInformationByHandle(named, &a) && open != INVALID_HANDLE_VALUE &&
                     ::GetFileInformationByHandle(open, &b);
  ::CloseHandle(named);
  return known && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

WriteResult WriteWholeFile(std::string_view path, std::string_view bytes) {
  std::wstring target;
  DWORD attributes = 0;
  switch (FindSaveTarget(path, &target, &attributes)) {
    case SaveTarget::kNothing:
    case SaveTarget::kRegularFile:
      return ReplaceWhole(target, attributes, bytes);
    case SaveTarget::kOther:
      return WriteInPlace(target, bytes);
    case SaveTarget::kRefused:
      break;
  }
  return WriteResult::kFailed;
}

std::unique_ptr<SpoolFile> SpoolFile::Create(std::string_view path) {
  std::wstring target;
  DWORD attributes = 0;
  const SaveTarget found = FindSaveTarget(path, &target, &attributes);
  if (found != SaveTarget::kNothing && found != SaveTarget::kRegularFile) return nullptr;
  auto spool = std::make_unique<WindowsSpoolFile>();
  if (!spool->Open(target, attributes)) return nullptr;
  return spool;
}

}  // namespace zelvor
