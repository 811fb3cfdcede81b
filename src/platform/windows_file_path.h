// The path a Windows file function is given for a path Zelvor holds.
//
// Windows takes a plain path of at most 259 characters; beyond that only
// the "\\?\" form works, and that form turns off the system's own
// normalisation ("/" as "\", "." and ".." taken away, trailing dots and
// blanks dropped). So every path is first made full by the system, exactly
// as a file function would make it, and then written in the "\\?\" form; a
// device path ("\\.\COM1", and "NUL", which the system makes "\\.\NUL")
// stays as it is, and so does a path given in the "\\?\" form.
#ifndef ZELVOR_PLATFORM_WINDOWS_FILE_PATH_H_
#define ZELVOR_PLATFORM_WINDOWS_FILE_PATH_H_

#include <string>
#include <string_view>

namespace zelvor {

// True when |path| starts with "\\?\" or "\\.\": it goes to the file
// functions as it is, never made full.
bool IsVerbatimWindowsPath(std::u16string_view path);

// The "\\?\" form of the full path |full| (as GetFullPathNameW gives it):
// "C:\a\b" gives "\\?\C:\a\b" and "\\server\share\a" gives
// "\\?\UNC\server\share\a". Returned unchanged: a verbatim path, any other
// form, and a path that the "\\?\" form would name otherwise than the system
// names it (a "/", an empty name, "." or "..", a name ending in a dot or a
// blank: a path not yet made full).
std::u16string ExtendedLengthPath(std::u16string_view full);

// Windows only: the UTF-16 path a file function takes for |path|, held as
// generalised UTF-8 (text/wtf8.h): every code unit as named, the full path
// in the "\\?\" form; |path| itself (in UTF-16) when the system cannot make
// it full.
std::wstring WindowsFilePath(std::string_view path);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_WINDOWS_FILE_PATH_H_
