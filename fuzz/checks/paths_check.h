// The path rules under arbitrary input. The input's bytes are taken as a
// path (up to the first zero byte, as a path comes from the command line)
// and, in pairs, as the UTF-16 code units of a Windows path (up to the first
// zero unit). Then:
// - generalised UTF-8 (text/wtf8.h) holds every UTF-16 text losslessly, and
//   a well-formed one as its ordinary UTF-8;
// - a path on drive C ("C:\..." or "c:\...", "\" and "/" alike, ".." and "."
//   anywhere) maps to a path below the drive C folder, each of its names a
//   real name (no "", ".", "..") and none of them leading above that folder;
//   any other path maps to itself (drive_c_path.h);
// - a temporary path beside a target (save_paths.h), for both path styles
//   and both code unit types, lies in the target's very folder (the same
//   FolderOf), is a file name beginning with ".", never ends in ".xml" in
//   any letter case, holds no colon in a Windows name, and keeps a
//   well-formed name well formed where it cuts it;
// - the "\\?\" form that ExtendedLengthPath gives names what the plain form
//   names: the system's own normalisation (a model below: "/" as "\", empty
//   names, "." and ".." taken away, trailing dots and blanks dropped) leaves
//   the plain path as it is; and every drive or share path that this
//   normalisation leaves as it is gets the "\\?\" form.
#ifndef ZELVOR_CHECKS_PATHS_CHECK_H_
#define ZELVOR_CHECKS_PATHS_CHECK_H_

#include <string>
#include <string_view>

namespace zelvor {

// Makes a drive C folder at |folder| with a few folders and files below it
// (OPZ\spr\SETTINGS.XML, OPZ\xml\, Reports\), for the drive C mapping to
// search by letter case. False on failure.
bool MakeDriveCFolder(const std::string& folder);

// Removes what MakeDriveCFolder made.
void RemoveDriveCFolder(const std::string& folder);

// Returns the empty text when the rules held for |bytes|, else what broke.
// The drive C mapping is pointed at |drive_c| (ZELVOR_DRIVE_C).
std::string CheckPaths(std::string_view bytes, const std::string& drive_c);

}  // namespace zelvor

#endif  // ZELVOR_CHECKS_PATHS_CHECK_H_
