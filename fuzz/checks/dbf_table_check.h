// The DBF table under arbitrary bytes. Opening refuses exactly the damaged
// tables (a file shorter than its header, a header or record length out of
// range, a negative record count, records past the end) and leaves them as
// they were; every field of every record of an accepted table reads as its
// bytes say, at every capacity, by index and by name; indices out of range
// fail and change nothing; the declaration composed from it carries exactly
// the cells and totals its records give (checks/declaration_check.h); and the
// write-back gives the file back with its length, differing at most in the
// header terminator it normalises.
#ifndef ZELVOR_CHECKS_DBF_TABLE_CHECK_H_
#define ZELVOR_CHECKS_DBF_TABLE_CHECK_H_

#include <string>
#include <string_view>

namespace zelvor {

// Writes |bytes| to |scratch_path| and runs the whole check on that table.
// Returns the empty text when Zelvor behaved, else what went wrong.
std::string CheckDbfTable(std::string_view bytes, const std::string& scratch_path);

}  // namespace zelvor

#endif  // ZELVOR_CHECKS_DBF_TABLE_CHECK_H_
