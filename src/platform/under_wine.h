// Whether zelvor.exe runs under Wine: there every file is a Linux file, and
// the rights a save keeps are its owner, group, mode and ACL, which an access
// list set on a file does not carry (wine_rights_windows.h). Told by the
// export that Wine's ntdll.dll has and Windows' lacks. Windows build only.
#ifndef ZELVOR_PLATFORM_UNDER_WINE_H_
#define ZELVOR_PLATFORM_UNDER_WINE_H_

namespace zelvor {

bool RunsUnderWine();

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_UNDER_WINE_H_
