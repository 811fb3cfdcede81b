// Letter case of Windows-1251 text, for comparisons that ignore it.
#ifndef ZELVOR_TEXT_CASE_FOLD_H_
#define ZELVOR_TEXT_CASE_FOLD_H_

#include <string>
#include <string_view>

namespace zelvor {

// The lower-case form of one Windows-1251 byte: every capital letter of the
// code page (Latin A-Z and the Cyrillic capitals, Ё, Є, І, Ї, Ґ, Ў, Ј, Ѕ,
// Ђ, Ѓ, Љ, Њ, Ќ, Ћ and Џ included) becomes its small letter; every other
// byte stays as it is.
char FoldCase(char c);

// Sets |folded| to |text| with FoldCase applied to every byte. Two texts are
// equal ignoring letter case when their folded forms are equal.
void FoldCase(std::string_view text, std::string* folded);

}  // namespace zelvor

#endif  // ZELVOR_TEXT_CASE_FOLD_H_
