// The declaration composed from any table that opens: the head and closing
// lines come out whole, and the table cells and totals are exactly those that
// the table's records give, walked column by column and record by record;
// every table line is well-formed XML 1.0 whatever bytes the table holds.
#ifndef ZELVOR_CHECKS_DECLARATION_CHECK_H_
#define ZELVOR_CHECKS_DECLARATION_CHECK_H_

#include <string>

namespace zelvor {

class DbfTableModel;
class TDbf_File;

// Composes the declaration from |table| as a run does and compares its table
// part with what |model|, the same table's bytes, gives. Each table line
// must hold no byte XML 1.0 forbids and no '<', '>' or '&' in its content
// other than the entities "&amp;", "&lt;" and "&gt;". Returns the empty
// text when all holds, else what went wrong.
std::string CheckDeclarationOf(TDbf_File& table, const DbfTableModel& model);

}  // namespace zelvor

#endif  // ZELVOR_CHECKS_DECLARATION_CHECK_H_
