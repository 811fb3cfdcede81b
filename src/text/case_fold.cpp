#include "text/case_fold.h"

#include <array>
#include <cstdint>

namespace zelvor {
namespace {

// Capitals of Windows-1251 outside the two runs A-Z and А-Я, each with its
// small letter. Their codes follow no single offset.
constexpr std::array<std::array<uint8_t, 2>, 15> kScatteredPairs = {{
    {0x80, 0x90},  // Ђ ђ
    {0x81, 0x83},  // Ѓ ѓ
    {0x8A, 0x9A},  // Љ љ
    {0x8C, 0x9C},  // Њ њ
    {0x8D, 0x9D},  // Ќ ќ
    {0x8E, 0x9E},  // Ћ ћ
    {0x8F, 0x9F},  // Џ џ
    {0xA1, 0xA2},  // Ў ў
    {0xA3, 0xBC},  // Ј ј
    {0xA5, 0xB4},  // Ґ ґ
    {0xA8, 0xB8},  // Ё ё
    {0xAA, 0xBA},  // Є є
    {0xAF, 0xBF},  // Ї ї
    {0xB2, 0xB3},  // І і
    {0xBD, 0xBE},  // Ѕ ѕ
}};

constexpr std::array<char, 256> MakeLowerTable() {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<char>(c + 0x20);
  for (int c = 0xC0; c <= 0xDF; ++c) table[c] = static_cast<char>(c + 0x20);  // А-Я
  for (const auto& pair : kScatteredPairs) table[pair[0]] = static_cast<char>(pair[1]);
  return table;
}

constexpr std::array<char, 256> kLower = MakeLowerTable();

}  // namespace

char FoldCase(char c) { return kLower[static_cast<unsigned char>(c)]; }

void FoldCase(std::string_view text, std::string* folded) {
  folded->resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) (*folded)[i] = FoldCase(text[i]);
}

}  // namespace zelvor
