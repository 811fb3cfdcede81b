// Loading OPZ's XML text files, one list entry per line.
//
// A host file is UTF-8 text, or Windows-1251 text when it holds the marker
// encoding="windows-1251" (byte for byte, case and quotes included) anywhere
// before its first zero byte. Nothing else of XML is looked at.
#ifndef ZELVOR_HOST_TEXT_FILE_H_
#define ZELVOR_HOST_TEXT_FILE_H_

#include <string>
#include <string_view>

namespace zelvor {

class WorkList;

// The Windows-1251 form of a host file's bytes. The text ends at the first
// zero byte. With the marker the bytes are taken as they are; otherwise
// they are decoded as UTF-8 (each ill-formed byte gives U+FFFD, a leading
// byte-order mark stays as U+FEFF) and every character that Windows-1251
// lacks, U+FFFD and U+FEFF among them, becomes '?'.
std::string HostTextFromBytes(std::string_view bytes);

// Reads the file at |path| (Windows-1251 text; "C:\..." is found through the
// drive C mapping) and replaces the content of |work_list| with the lines of
// its text (WorkList::ReplaceWithLinesOf). Returns false, leaving the list
// untouched, when the path names nothing, a directory, or a file that
// cannot be opened or read whole (a read error). Shows no message.
bool LoadTextFile(std::string_view path, WorkList& work_list);

}  // namespace zelvor

#endif  // ZELVOR_HOST_TEXT_FILE_H_
