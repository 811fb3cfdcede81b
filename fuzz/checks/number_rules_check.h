// The number rules under arbitrary bytes. NumberText of the bytes equals
// strtod, in the "C" locale, of the decimal number that a separate scanner
// finds at their start (0.0 when it finds none: no hexadecimal, "inf" or
// "nan"); and the two-decimal text of that value, of the bytes taken as a
// double, and of a few values made from them equals snprintf("%.2f") for
// every finite value below 10^17 in magnitude; IntegerText of its truncation
// equals printf("%i"). And the bytes read as a numeric field or as a text
// field by the cell values' fast paths (cell_value_from_field.h) and as a
// row number by ReadPlainInteger give what the general reading and
// FormatCellValue give, wherever the fast paths take them.
#ifndef ZELVOR_CHECKS_NUMBER_RULES_CHECK_H_
#define ZELVOR_CHECKS_NUMBER_RULES_CHECK_H_

#include <string>
#include <string_view>

namespace zelvor {

// Returns the empty text when the rules held for |bytes|, else what broke.
std::string CheckNumberRules(std::string_view bytes);

}  // namespace zelvor

#endif  // ZELVOR_CHECKS_NUMBER_RULES_CHECK_H_
