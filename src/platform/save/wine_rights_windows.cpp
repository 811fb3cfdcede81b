/*
 * Creates a private file to compose in, and copies bytes between files that are already open.
 * WriteThrough and CopyWhole share the same steps: LengthOf measures, CopyRange copies at explicit
 * offsets, so no caller has to seek first, and CutAt sets the final length. WriteThrough orders
 * these steps so that the failure likeliest on a full disk comes before any old byte is lost.
 */
#include "platform/save/wine_rights_windows.h"

#include <sddl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zelvor {
namespace {

// Bounds the memory of a copy, whatever the file's length: 1 MiB at a time.
constexpr DWORD kChunkBytes = 1 << 20;

OVERLAPPED At(uint64_t offset) {
  OVERLAPPED at = {};
  // The cast keeps the low 32 bits and the shift below supplies the high ones: 5 GiB (0x140000000)
  // becomes Offset 0x40000000 and OffsetHigh 1.
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

bool LengthOf(HANDLE file, uint64_t* length) {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file, &size)) return false;
  *length = static_cast<uint64_t>(size.QuadPart);
  return true;
}

bool CutAt(HANDLE file, uint64_t length) {
  FILE_END_OF_FILE_INFO end = {};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  return ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
}

// Copies the bytes of |from| at [begin, end) to the same offsets of |to|.
bool CopyRange(HANDLE from, HANDLE to, uint64_t begin, uint64_t end) {
  std::vector<char> chunk(kChunkBytes);
  while (begin < end) {
    const DWORD wanted = static_cast<DWORD>(std::min<uint64_t>(end - begin, kChunkBytes));
    OVERLAPPED read_at = At(begin);
    DWORD got = 0;
    // A short read is fine, as begin moves on by what was got. Reading nothing means the source
    // ends before end, and without this check the loop would never finish.
    if (!::ReadFile(from, chunk.data(), wanted, &got, &read_at) || got == 0) return false;
    OVERLAPPED write_at = At(begin);
    DWORD put = 0;
    if (!::WriteFile(to, chunk.data(), got, &put, &write_at) || put != got) return false;
    begin += got;
  }
  return true;
}

}  // namespace

HANDLE CreateOwnersAloneFile(const std::wstring& path) {
  // Built on the first call and kept for the life of the process, as each later creation points to
  // the same descriptor.
  static SECURITY_ATTRIBUTES owner_alone = [] {
    SECURITY_ATTRIBUTES made = {sizeof made, nullptr, FALSE};
    // Protected, so that the folder's inheritable entries add nobody.
    ::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)", SDDL_REVISION_1,
                                                           &made.lpSecurityDescriptor, nullptr);
    return made;
  }();
  // A null descriptor would ask for default rights, so the file is not created at all.
  if (owner_alone.lpSecurityDescriptor == nullptr) return INVALID_HANDLE_VALUE;
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC,
                                    0, &owner_alone, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  FILE_BASIC_INFO basic = {};  // times of 0 stay as they are
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
  return file;
}

bool WriteThrough(HANDLE composed, HANDLE old) {
  uint64_t length = 0;
  uint64_t old_length = 0;
  // Read before any write, since writing changes it and a failed extension has to put it back.
  FILETIME modified;
  if (!LengthOf(composed, &length) || !LengthOf(old, &old_length) ||
      !::GetFileTime(old, nullptr, nullptr, &modified)) {
    return false;
  }
  // With 100 old bytes and 150 new ones, [100, 150) is written here and [0, 100) below. With 60
  // new ones this step is skipped, [0, 60) is overwritten and the cut drops the last 40.
  if (length > old_length && !CopyRange(composed, old, old_length, length)) {
    CutAt(old, old_length);
    ::SetFileTime(old, nullptr, nullptr, &modified);
    return false;
  }
  return CopyRange(composed, old, 0, std::min(length, old_length)) && CutAt(old, length) &&
         ::FlushFileBuffers(old);
}

bool CopyWhole(HANDLE composed, HANDLE into) {
  uint64_t length = 0;
  // The cut matters when into already holds more bytes than composed.
  return LengthOf(composed, &length) && CopyRange(composed, into, 0, length) && CutAt(into, length);
}

}  // namespace zelvor
