// The paths a save works with beside the file it replaces: the folder that
// holds it, the temporary file it writes first, and the file a symbolic link
// leads to. Pure rules, the same on every system; the platform bodies of
// file_save.h use them.
#ifndef ZELVOR_PLATFORM_SAVE_SAVE_PATHS_H_
#define ZELVOR_PLATFORM_SAVE_SAVE_PATHS_H_

#include <string>
#include <string_view>

namespace zelvor {

// How a system spells a path: Linux ends a folder with "/"; Windows with "\"
// or "/", and a drive's colon ("C:x.xml" lies in drive C's current folder).
// Any other colon is part of a Windows name ("new.xml:s" names a stream of
// new.xml), never the end of a folder.
enum class PathStyle { kPosix, kWindows };

// The folder part of |path|: everything up to and including the separator
// that ends its last folder, empty when it has none (the current folder).
template <typename Char>
std::basic_string_view<Char> FolderOf(std::basic_string_view<Char> path, PathStyle style);

// The file name of |path|: what follows FolderOf.
template <typename Char>
std::basic_string_view<Char> FileNameOf(std::basic_string_view<Char> path, PathStyle style);

// The path of a temporary file in the folder of |path|, named
// ".<name>.zelvor-<process>-<attempt>.tmp" after the file name of |path|: it
// says whose it is, and never ends in ".xml", so the tax application, which
// imports every ".xml" file of its folder, never takes it for a declaration.
// A colon of the name becomes "_", so that the temporary file is a file of
// the folder on Windows, not a stream of another file. A file name longer
// than kKeptNameLength code units is cut to that many, never inside a
// character (UTF-8 for char, UTF-16 for wchar_t).
template <typename Char>
std::basic_string<Char> TemporaryPathBeside(std::basic_string_view<Char> path, PathStyle style,
                                            unsigned long process, unsigned attempt);
inline constexpr std::size_t kKeptNameLength = 100;

// Where a symbolic link at |link_path| that holds |link_text| leads: the text
// itself when it is an absolute path, else the text taken from the link's
// folder. Linux paths.
std::string LinkTargetPath(std::string_view link_path, std::string_view link_text);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_SAVE_PATHS_H_
