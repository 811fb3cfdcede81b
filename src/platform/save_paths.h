// The paths a save works with beside the file it replaces: the temporary
// file it writes first, and the file a symbolic link leads to; and what the
// save finds at its path. Pure rules, the same on every system; the
// platform bodies of files.h and spool_file.h use them.
#ifndef ZELVOR_PLATFORM_SAVE_PATHS_H_
#define ZELVOR_PLATFORM_SAVE_PATHS_H_

#include <string>
#include <string_view>

namespace zelvor {

// The separators that end a folder in a path: "/" on Linux; on Windows
// also "\" and the ":" of "C:x.xml", which lies in drive C's current folder.
inline constexpr char kPosixSeparators[] = "/";
inline constexpr wchar_t kWindowsSeparators[] = L"\\/:";

// The folder part of |path|: everything up to and including its last
// separator, empty when it has none (the current folder).
template <typename Char>
std::basic_string_view<Char> FolderOf(std::basic_string_view<Char> path,
                                      std::basic_string_view<Char> separators);

// The path of a temporary file in the folder of |path|, named
// ".<name>.zelvor-<process>-<attempt>.tmp" after the file name of |path|: it
// says whose it is, and never ends in ".xml", so the tax application, which
// imports every ".xml" file of its folder, never takes it for a declaration.
// A file name longer than kKeptNameLength code units is cut to that many,
// never inside a character (UTF-8 for char, UTF-16 for wchar_t).
template <typename Char>
std::basic_string<Char> TemporaryPathBeside(std::basic_string_view<Char> path,
                                            std::basic_string_view<Char> separators,
                                            unsigned long process, unsigned attempt);
inline constexpr std::size_t kKeptNameLength = 100;

// What a save finds at the path it is given (through links, where the
// system has them): the platform bodies of files.h decide by it how to write.
enum class SaveTarget {
  kNothing,      // a new file is made
  kRegularFile,  // replaced whole
  kOther,        // a device or a pipe, written in place
  kRefused,      // a folder, a file that may not be written, a path that leads nowhere known
};

// Where a symbolic link at |link_path| that holds |link_text| leads: the text
// itself when it is an absolute path, else the text taken from the link's
// folder. Linux paths.
std::string LinkTargetPath(std::string_view link_path, std::string_view link_text);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_PATHS_H_
