// Where drive C is on a system without drive letters.
//
// A Windows path on drive C ("C:\A\B\c.xml") names a file below a folder that
// stands for drive C: $ZELVOR_DRIVE_C when set, else $WINEPREFIX/drive_c when
// WINEPREFIX is set, else $HOME/.wine/drive_c. Each component is matched the
// way Windows matches it: the exact name first, else the entry of that folder
// whose name equals it ignoring ASCII letter case.
#ifndef ZELVOR_PLATFORM_DRIVE_C_PATH_H_
#define ZELVOR_PLATFORM_DRIVE_C_PATH_H_

#include <string>
#include <string_view>

namespace zelvor {

// The local path of |path|: a path that begins with "C:\" or "c:\" mapped
// below the drive C folder; any other path unchanged.
std::string LocalPathFor(std::string_view path);


}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_DRIVE_C_PATH_H_
