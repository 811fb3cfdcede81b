// Where drive C is on a system without drive letters.
//
// A Windows path on drive C ("C:\A\B\c.xml") names a file below a folder that
// stands for drive C: $ZELVOR_DRIVE_C when set; else drive C of the Wine
// prefix ($WINEPREFIX when set, else $HOME/.wine), which is where the prefix's
// link dosdevices/c: points, as Wine itself defines it, or the prefix's
// drive_c folder when there is no such link. Each component is matched the
// way Windows matches it: the exact name first, else the entry of that folder
// whose name equals it ignoring ASCII letter case. As on Windows, "/"
// separates as "\" does, and "." and ".." are taken away by the path's text
// before any folder is searched: ".." at the root of drive C stays at the
// root, and ".." never leads out of drive C.
//
// The fixed paths (C:\OPZ\spr\SETTINGS.XML, C:\opz\xml\) and a command-line
// path written the Windows way ("C:\reports\q1.dbf") are found alike; a message names
// such a path as it was given. On Windows drive C is drive C, and every path
// is used as it is.
#ifndef ZELVOR_PLATFORM_DRIVE_C_PATH_H_
#define ZELVOR_PLATFORM_DRIVE_C_PATH_H_

#include <string>
#include <string_view>

namespace zelvor {

// The local path of |path|: a path that begins with "C:\" or "c:\" mapped
// below the drive C folder; any other path unchanged.
std::string LocalPathFor(std::string_view path);

// What a message about a file missing on drive C adds on a line of its own:
// the folder taken for drive C (where the Wine prefix's link dosdevices/c:
// leads, when that is the folder; as ShownName shows it, a line end in it
// as "?") and how to choose another, in English. Nothing on Windows, where drive C is drive C.
std::string WhereDriveCIs();

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_DRIVE_C_PATH_H_
