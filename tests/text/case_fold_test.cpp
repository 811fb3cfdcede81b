/*
 * Checks case folding on Windows-1251 bytes, for whole strings and for single bytes, against
 * matching lists of capitals and small letters.
 */
#include "text/case_fold.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp1251.h"

namespace zelvor {
namespace {

TEST(CaseFoldTest, FoldsEveryCapitalOfTheCodePageAndNothingElse) {
  const std::string capitals = Cp1251FromUtf8(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
      "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
      "ЁЄІЇҐЎЈЅЂЃЉЊЌЋЏ");
  const std::string smalls = Cp1251FromUtf8(
      "abcdefghijklmnopqrstuvwxyz"
      "абвгдежзийклмнопрстуфхцчшщъыьэюя"
      "ёєіїґўјѕђѓљњќћџ");
  ASSERT_EQ(26u + 32u + 15u, capitals.size());
  ASSERT_EQ(capitals.size(), smalls.size());

  std::string folded;
  FoldCase(capitals, &folded);
  EXPECT_EQ(smalls, folded);
  // The buffer still holds the earlier result, which must be replaced, not added to.
  FoldCase(smalls, &folded);
  EXPECT_EQ(smalls, folded);

  int changed = 0;
  // 73 capitals and 73 changes among 256 bytes leave no room for another changed byte.
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (FoldCase(c) != c) ++changed;
  }
  EXPECT_EQ(static_cast<int>(capitals.size()), changed) << "only capitals change";
}

}  // namespace
}  // namespace zelvor
