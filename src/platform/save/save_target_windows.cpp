#include "platform/save/save_target_windows.h"

#include "platform/under_wine.h"
#include "platform/windows_file_path.h"

namespace zelvor {
namespace {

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

// True when a file can be made at |path|, where nothing asks as being there.
// Under Wine a link whose file is missing asks as nothing, though a file made
// anew there is refused; on Windows such a link asks as itself. The file
// made to ask is gone when closed.
bool IsFree(const std::wstring& path) {
  if (!RunsUnderWine()) return true;
  const HANDLE made = ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (made == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(made);
  return true;
}

}  // namespace

SaveTarget FindSaveTarget(std::string_view path) {
  SaveTarget target;
  const std::wstring wide = WindowsFilePath(path);
  // Opened once, for writing: a named pipe opened only to be asked about
  // would spend one of its server's connections.
  const HANDLE existing = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) {
    // Nothing there is made anew; a link whose file is missing is kept.
    if (::GetLastError() == ERROR_FILE_NOT_FOUND &&
        ::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES && IsFree(wide)) {
      target = {SaveWay::kTemporaryFile, wide};
    }
  } else if (::GetFileType(existing) != FILE_TYPE_DISK) {
    // A device or a pipe, whatever its path's spelling.
    target.way = SaveWay::kInPlace;
    target.in_place = existing;
  } else {
    // A link stays a link: the file it leads to is the one replaced. A file
    // whose final path the system cannot tell is replaced where it is named,
    // unless it is a link. Under Wine it is written through, kept open.
    const std::wstring final_path = FinalPath(existing);
    const SaveWay way = RunsUnderWine() ? SaveWay::kThroughOldFile : SaveWay::kTemporaryFile;
    if (!final_path.empty()) {
      target = {way, final_path};
    } else if (const DWORD own = ::GetFileAttributesW(wide.c_str());
               own != INVALID_FILE_ATTRIBUTES && !(own & FILE_ATTRIBUTE_REPARSE_POINT)) {
      target = {way, wide};
    }
    if (target.way == SaveWay::kThroughOldFile) {
      target.in_place = existing;
    } else {
      ::CloseHandle(existing);
    }
  }
  return target;
}

}  // namespace zelvor
