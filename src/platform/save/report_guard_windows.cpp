/*
 * Reads a file's volume and index from an open handle, then compares them with those of whatever a
 * path opens to.
 */
#include "platform/save/report_guard_windows.h"

#include <windows.h>

#include "platform/file_handles_windows.h"

namespace zelvor {
namespace {

// The file |handle| has open; not known when it cannot be asked.
SparedFile FileOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info)) return {};
  // Widened before the shift, which 32 bits could not hold: high 1, low 2 give 0x100000002.
  return {true, info.dwVolumeSerialNumber,
          uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

}  // namespace

SparedFile SparedFileOf(std::FILE* file) { return FileOf(HandleOf(file)); }

bool IsSparedFileAt(const std::wstring& path, const SparedFile& spared) {
  const HANDLE named = OpenToQuery(path);
  if (named == INVALID_HANDLE_VALUE) return false;
  const SparedFile there = FileOf(named);
  ::CloseHandle(named);
  // Both must be known, or two failed queries, all zeros, could match as one file.
  return spared.known && there.known && MayBeSameVolume(there.volume, spared.volume) &&
         there.index == spared.index;
}

bool IsOpenAs(HANDLE open, std::FILE* file) { return AreSameFile(open, HandleOf(file)); }

}  // namespace zelvor
