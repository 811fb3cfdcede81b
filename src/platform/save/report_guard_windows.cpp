#include "platform/save/report_guard_windows.h"

#include "platform/file_handles_windows.h"

namespace zelvor {

bool IsOpenAs(const std::wstring& path, std::FILE* file) { return IsSameFileAt(path, file); }

bool IsOpenAs(HANDLE open, std::FILE* file) { return AreSameFile(open, HandleOf(file)); }

}  // namespace zelvor
