// The host files under arbitrary bytes. LoadTextFile accepts any file and
// gives the lines of its text (the bytes up to the first zero byte, taken as
// they are with the marker encoding="windows-1251", decoded from UTF-8
// without it); GetTagValue gives, for the nine settings and for odd tags,
// what the line rules give; and FindTaxOfficeName finds the office and its
// name as the directory rules say, emptying the list only when it succeeds.
#ifndef ZELVOR_CHECKS_HOST_FILES_CHECK_H_
#define ZELVOR_CHECKS_HOST_FILES_CHECK_H_

#include <string>
#include <string_view>

namespace zelvor {

// Writes |bytes| to |scratch_path| and runs the whole check on that file.
// Returns the empty text when Zelvor behaved, else what went wrong.
std::string CheckHostFiles(std::string_view bytes, const std::string& scratch_path);

}  // namespace zelvor

#endif  // ZELVOR_CHECKS_HOST_FILES_CHECK_H_
