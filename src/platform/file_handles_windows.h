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

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_FILE_HANDLES_WINDOWS_H_
