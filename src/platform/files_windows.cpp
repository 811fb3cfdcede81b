#include "platform/files.h"

#include <windows.h>
#include <aclapi.h>
#include <io.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_save.h"
#include "platform/removal_on_stop_windows.h"
#include "platform/save_paths.h"
#include "platform/windows_file_path.h"
#include "text/wtf8.h"

namespace zelvor {
namespace {

// The handle of the file |file| has open; INVALID_HANDLE_VALUE when none.
HANDLE HandleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
}

// An OVERLAPPED naming |offset|: a handle opened for synchronous use then
// reads or writes there, whatever its own position.
OVERLAPPED At(uint64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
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

enum class SaveWay { kTemporaryFile, kInPlace, kRefused };

// True when |a| and |b| are handles of the very same file: the same volume
// and file index.
bool AreSameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE &&
         ::GetFileInformationByHandle(a, &first) && ::GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// True when |path| names the very file that |file| has open.
bool IsSameFileAt(const std::wstring& path, std::FILE* file) {
  const HANDLE named = OpenToQuery(path);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool same = AreSameFile(named, HandleOf(file));
  ::CloseHandle(named);
  return same;
}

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

struct FileSave::Body {
  ~Body() { Discard(); }

  // Creates a new temporary file beside |file|, named after it, open for
  // writing and for its rename and removal through the handle; no other
  // program may open it; a request to stop removes it
  // (removal_on_stop_windows.h). Names left by killed runs are passed over.
  // Refused when none can be made.
  void CreateTemporaryBeside(const std::wstring& file) {
    target = file;
    if (FileNameOf<wchar_t>(target, PathStyle::kWindows).empty()) return;
    static unsigned next_attempt = 0;
    for (int tries = 0; tries < 100 && handle == INVALID_HANDLE_VALUE; ++tries) {
      const std::wstring temporary = TemporaryPathBeside<wchar_t>(
          target, PathStyle::kWindows, ::GetCurrentProcessId(), next_attempt++);
      StopLock held;
      handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE | WRITE_DAC, 0, nullptr,
                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle != INVALID_HANDLE_VALUE) RemoveOnStop(handle);
      if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (handle != INVALID_HANDLE_VALUE) way = SaveWay::kTemporaryFile;
  }

  // Gives the temporary file the access list (DACL) of |old|, the file it
  // replaces, inherited entries and protection as they are, as ReplaceFileW
  // does. A list its user may not read or set is left as the folder gave it.
  void KeepAccessList(const std::wstring& old) {
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(old.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
      return;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED)
                                         ? PROTECTED_DACL_SECURITY_INFORMATION
                                         : UNPROTECTED_DACL_SECURITY_INFORMATION);
    ::SetSecurityInfo(handle, SE_FILE_OBJECT, what, nullptr, nullptr, list, nullptr);
    ::LocalFree(descriptor);
  }

  // Gives the temporary file its final |attributes| and flushes it to disk.
  // False on failure.
  bool Seal(DWORD attributes) {
    sealed = true;
    FILE_BASIC_INFO basic = {};  // times of 0 stay as they are
    basic.FileAttributes = attributes;
    return written &&
           ::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) &&
           ::FlushFileBuffers(handle);
  }

  // Renames the temporary file, through its handle, to |path|, a path in
  // its own folder, replacing a file there when |replace|. (A name without
  // its folder would be taken from the current folder by Wine.)
  SaveResult Rename(std::wstring_view path, bool replace) {
    const std::size_t bytes = sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t);
    std::vector<FILE_RENAME_INFO> room(bytes / sizeof(FILE_RENAME_INFO) + 1);
    FILE_RENAME_INFO* rename = room.data();
    rename->ReplaceIfExists = replace;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
    std::copy(path.begin(), path.end(), rename->FileName);
    DWORD error;
    {
      StopLock held;
      if (::SetFileInformationByHandle(handle, FileRenameInfo, rename, static_cast<DWORD>(bytes))) {
        ReleaseOnStop(handle);
        ::CloseHandle(std::exchange(handle, INVALID_HANDLE_VALUE));
        return SaveResult::kSaved;
      }
      error = ::GetLastError();
    }
    if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
      return SaveResult::kNameTaken;
    }
    return Discard();
  }

  // Removes the temporary file through its handle, if it is still there,
  // or closes the device; the save is over.
  SaveResult Discard() {
    if (handle != INVALID_HANDLE_VALUE) {
      StopLock held;
      ReleaseOnStop(handle);
      if (way == SaveWay::kTemporaryFile) {
        FILE_DISPOSITION_INFO removal = {TRUE};
        ::SetFileInformationByHandle(handle, FileDispositionInfo, &removal, sizeof removal);
      }
      ::CloseHandle(std::exchange(handle, INVALID_HANDLE_VALUE));
    }
    way = SaveWay::kRefused;
    return SaveResult::kFailed;
  }

  SaveWay way = SaveWay::kRefused;
  HANDLE handle = INVALID_HANDLE_VALUE;  // the temporary file, or the device or pipe
  std::wstring target;                   // the file the temporary file replaces
  bool written = true;                   // every write so far succeeded
  bool sealed = false;                   // Seal was called
};

FileSave FileSave::Replacing(std::string_view path) {
  auto body = std::make_unique<Body>();
  const std::wstring wide = WindowsFilePath(path);
  // Opened once, for writing: a named pipe opened only to be asked about
  // would spend one of its server's connections.
  const HANDLE existing =
      ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) {
    // Nothing there is made anew; a link whose file is missing is kept.
    if (::GetLastError() == ERROR_FILE_NOT_FOUND &&
        ::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
      body->CreateTemporaryBeside(wide);
    }
  } else if (::GetFileType(existing) != FILE_TYPE_DISK) {
    body->handle = existing;  // a device or a pipe, whatever its path's spelling
    body->way = SaveWay::kInPlace;
  } else {
    // A link stays a link: the file it leads to is the one replaced. A file
    // whose final path the system cannot tell is replaced where it is named,
    // unless it is a link.
    const std::wstring final_path = FinalPath(existing);
    ::CloseHandle(existing);
    if (!final_path.empty()) {
      body->CreateTemporaryBeside(final_path);
    } else if (const DWORD own = ::GetFileAttributesW(wide.c_str());
               own != INVALID_FILE_ATTRIBUTES && !(own & FILE_ATTRIBUTE_REPARSE_POINT)) {
      body->CreateTemporaryBeside(wide);
    }
  }
  return FileSave(std::move(body));
}

FileSave FileSave::NewBeside(std::string_view path) {
  auto body = std::make_unique<Body>();
  body->CreateTemporaryBeside(WindowsFilePath(path));
  return FileSave(std::move(body));
}

void FileSave::Write(std::string_view bytes) {
  if (body_->handle != INVALID_HANDLE_VALUE && !body_->sealed) {
    body_->written = body_->written && WriteAll(body_->handle, bytes);
  }
}

SaveResult FileSave::Finish() {
  Body& body = *body_;
  if (body.way == SaveWay::kInPlace) {
    const bool written =
        ::CloseHandle(std::exchange(body.handle, INVALID_HANDLE_VALUE)) && body.written;
    body.way = SaveWay::kRefused;
    return written ? SaveResult::kSaved : SaveResult::kFailed;
  }
  if (body.way != SaveWay::kTemporaryFile || body.sealed) return body.Discard();
  // The file replaced as it is now: a file that may be written keeps its
  // attributes; a read-only file or a folder is not replaced.
  const DWORD old = ::GetFileAttributesW(body.target.c_str());
  bool ready;
  if (old != INVALID_FILE_ATTRIBUTES) {
    ready = !(old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
    if (ready) body.KeepAccessList(body.target);
    ready = ready &&
            body.Seal((old & kKeptAttributes) ? old & kKeptAttributes : FILE_ATTRIBUTE_NORMAL);
  } else {
    ready = ::GetLastError() == ERROR_FILE_NOT_FOUND && body.Seal(FILE_ATTRIBUTE_NORMAL);
  }
  if (!ready) return body.Discard();
  return body.Rename(body.target, true);
}

SaveResult FileSave::FinishAs(std::string_view file_name) {
  Body& body = *body_;
  if (body.way != SaveWay::kTemporaryFile) return body.Discard();
  if (!body.sealed && !body.Seal(FILE_ATTRIBUTE_NORMAL)) return body.Discard();
  // A bare name, joined to the folder as it is: made full on its own it
  // would be taken from the current folder.
  const std::u16string name = Utf16FromWtf8(file_name);
  return body.Rename(std::wstring(FolderOf<wchar_t>(body.target, PathStyle::kWindows)) +
                         std::wstring(name.begin(), name.end()),
                     false);
}

bool IsExistingFile(std::string_view path) {
  const DWORD attributes = ::GetFileAttributesW(WindowsFilePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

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
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

// A Windows handle has no path of its own to be named by.
bool NamesOwnDescriptor(std::string_view) { return false; }

bool NameTheSameFile(std::string_view a, std::string_view b) {
  const HANDLE first = OpenToQuery(WindowsFilePath(a));
  const HANDLE second = OpenToQuery(WindowsFilePath(b));
  const bool same = AreSameFile(first, second);
  if (first != INVALID_HANDLE_VALUE) ::CloseHandle(first);
  if (second != INVALID_HANDLE_VALUE) ::CloseHandle(second);
  return same;
}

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

bool IsSameFile(std::string_view path, std::FILE* file) {
  return IsSameFileAt(WindowsFilePath(path), file);
}

FileSave::FileSave(std::unique_ptr<Body> body) : body_(std::move(body)) {}
FileSave::FileSave(FileSave&&) noexcept = default;
FileSave& FileSave::operator=(FileSave&&) noexcept = default;
FileSave::~FileSave() = default;

bool FileSave::WritesInPlace() const { return body_->way == SaveWay::kInPlace; }

bool FileSave::WouldReplace(std::FILE* file) const {
  return body_->way == SaveWay::kTemporaryFile && IsSameFileAt(body_->target, file);
}

}  // namespace zelvor
