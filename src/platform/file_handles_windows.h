// Handles, as the Windows bodies of the file calls use them: a stream's
// handle, a handle opened only to ask about a file, and telling two files
// apart. Windows only.
#ifndef ZELVOR_PLATFORM_FILE_HANDLES_WINDOWS_H_
#define ZELVOR_PLATFORM_FILE_HANDLES_WINDOWS_H_

#include <windows.h>

#include <cstdio>
#include <string>

namespace zelvor {

// The handle of the file |file| has open; INVALID_HANDLE_VALUE when none.
HANDLE HandleOf(std::FILE* file);

// Opens whatever stands at |path| (file, folder or device) only to ask about
// it; any other program may go on using it.
HANDLE OpenToQuery(const std::wstring& path);

// True when |a| and |b| are handles of the very same file: the same volume
// and file index.
bool AreSameFile(HANDLE a, HANDLE b);

// True when the volume serial numbers |a| and |b| may be the same volume.
// Under Wine a handle of a file that another program renamed since it was
// opened shows the serial 0 (Wine asks the volume by the file's old name):
// 0 is taken for an unknown volume, and the file is then known by its index.
bool MayBeSameVolume(DWORD a, DWORD b);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_FILE_HANDLES_WINDOWS_H_
