// The declaration composed from any table that opens: the head and closing
// lines come out whole, and the table cells and totals are exactly those that
// the table's records give, walked column by column and record by record.
#ifndef ZELVOR_CHECKS_DECLARATION_CHECK_H_
#define ZELVOR_CHECKS_DECLARATION_CHECK_H_

#include <string>

namespace zelvor {

class DbfTableModel;
class TDbf_File;

// Composes the declaration from |table| as a run does and compares its table
// part with what |model|, the same table's bytes, gives. Returns the empty
// text when they agree, else what went wrong.
std::string CheckDeclarationOf(TDbf_File& table, const DbfTableModel& model);

}  // namespace zelvor

#endif  // ZELVOR_CHECKS_DECLARATION_CHECK_H_
