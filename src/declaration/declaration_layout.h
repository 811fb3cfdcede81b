// The declaration's fixed lines: the head and body header before the table,
// the summary and signatures after it.
//
// Each line is one complete start tag, end tag or element, joined from an
// opening literal, a value and a closing literal; host values are written
// exactly as held (they are XML text already).
#ifndef ZELVOR_DECLARATION_DECLARATION_LAYOUT_H_
#define ZELVOR_DECLARATION_DECLARATION_LAYOUT_H_

#include <cstdint>

namespace zelvor {

class TDbf_File;
class WorkList;
struct HostSettings;

// Appends lines 1 to 34: the XML declaration, the root start tag, the head
// (reading the period from record 0 of |table| and the fill date from the
// clock) and the body header up to the table.
void AppendDeclarationHead(WorkList& work_list, const HostSettings& host, TDbf_File& table);

// Appends lines 35 to 44: the highest row number, the count of distinct
// taxpayer numbers, the signatories (trimmed), the fill date taken anew and
// the closing tags.
void AppendDeclarationClosing(WorkList& work_list, const HostSettings& host,
                              int32_t highest_row_number, int32_t taxpayer_count);

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_DECLARATION_LAYOUT_H_
