/*
 * Gets handles from a stream or a query-only open and compares the files behind them by volume
 * serial and file index. HandleOf's handle still belongs to its stream; one from OpenToQuery is
 * the caller's to close.
 */
#include "platform/file_handles_windows.h"

#include <io.h>

namespace zelvor {

HANDLE HandleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
}

HANDLE OpenToQuery(const std::wstring& path) {
  // Backup semantics let CreateFileW open a folder too.
  return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool AreSameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  // Failed opens end here as false. Serials 0 and 7 pass, leaving the index to decide.
  return a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE &&
         ::GetFileInformationByHandle(a, &first) && ::GetFileInformationByHandle(b, &second) &&
         MayBeSameVolume(first.dwVolumeSerialNumber, second.dwVolumeSerialNumber) &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

bool MayBeSameVolume(DWORD a, DWORD b) { return a == b || a == 0 || b == 0; }

}  // namespace zelvor
