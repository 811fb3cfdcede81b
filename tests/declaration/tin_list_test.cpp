#include "declaration/tin_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "text/case_fold.h"

namespace zelvor {
namespace {

// Adds |text| to |list|: true when it counted as a new number.
bool AddCounted(TinList& list, const std::string& text) {
  const int32_t before = list.Count();
  list.Add(text);
  return list.Count() == before + 1;
}

TEST(TinListTest, CountsOneEntryPerNumberIgnoringCase) {
  // Lengths around the eight-byte words the hash reads, letters in every
  // position, Latin and Cyrillic (Windows-1251) capitals and small letters.
  const struct {
    const char* what;
    std::vector<std::string> added;
    std::vector<std::string> kept;
  } kCases[] = {
      {"digits",
       {"1234567890", "1234567890", "123456789", "12345678901"},
       {"1234567890", "123456789", "12345678901"}},
      {"empty and one byte", {"", "a", "A", ""}, {"", "a"}},
      {"eight and nine bytes",
       {"abcdefgh", "ABCDEFGH", "abcdefghi", "ABCDEFGHI", "ABCDEFGHJ"},
       {"abcdefgh", "abcdefghi", "ABCDEFGHJ"}},
      {"sixteen and seventeen",
       {"0123456789abcdeF", "0123456789ABCDEf", "0123456789abcdefZ", "0123456789ABCDEFz"},
       {"0123456789abcdeF", "0123456789abcdefZ"}},
      {"Cyrillic",
       {"\xCA\xC0 123456", "\xEA\xE0 123456", "\xA8\xAA", "\xB8\xBA", "\xB8\xBB"},
       {"\xCA\xC0 123456", "\xA8\xAA", "\xB8\xBB"}},
      {"a NUL is a byte like others",
       {std::string("12\0", 3), "12", std::string("12\0", 3)},
       {std::string("12\0", 3), "12"}},
      {"eight to eleven bytes that end in NULs",
       {"12345678", std::string("12345678\0", 9), std::string("12345678\0\0", 10),
        std::string("12345678\0\0\0", 11), "12345678", std::string("12345678\0\0", 10)},
       {"12345678", std::string("12345678\0", 9), std::string("12345678\0\0", 10),
        std::string("12345678\0\0\0", 11)}},
      {"the bytes next to '@'",
       {"?????????", "@@@@@@@@@", "`````````", "?????????", "@@@@@@@@@", "?????????@"},
       {"?????????", "@@@@@@@@@", "`````````", "?????????@"}},
  };
  for (const auto& c : kCases) {
    TinList list;
    std::vector<std::string> kept;
    for (const std::string& tin : c.added) {
      if (AddCounted(list, tin)) kept.push_back(tin);
    }
    EXPECT_EQ(c.kept, kept) << c.what;
    EXPECT_EQ(static_cast<int32_t>(c.kept.size()), list.Count()) << c.what;
  }
}

TEST(TinListTest, FindsEachOfManyEntries) {
  TinList list;
  list.Reserve(10);  // far fewer than added: the list grows
  for (int i = 0; i < 20000; ++i) list.Add("N" + std::to_string(i));
  EXPECT_EQ(20000, list.Count());
  for (int i = 0; i < 20000; i += 7) list.Add("n" + std::to_string(i));
  EXPECT_EQ(20000, list.Count());
}

// What TinList keeps, worked out plainly: a text is new when its folded
// form was not met before.
class ReferenceList {
 public:
  bool Add(const std::string& tin) {
    std::string folded;
    FoldCase(tin, &folded);
    if (!folded_.insert(folded).second) return false;
    kept_.push_back(tin);
    return true;
  }
  const std::vector<std::string>& kept() const { return kept_; }

 private:
  std::unordered_set<std::string> folded_;
  std::vector<std::string> kept_;
};

TEST(TinListTest, TellsApartHundredsOfThousandsOfNumbers) {
  // Distinct ten-digit numbers, added twice: so many that differing ones
  // are looked for first in the same slot.
  constexpr int64_t kCount = 300000;
  const auto number = [](int64_t i) {
    return std::to_string(1000000000 + i * 2654435761 % 9000000000);
  };
  TinList list;
  for (int64_t i = 0; i < kCount; ++i) list.Add(number(i));
  ASSERT_EQ(kCount, list.Count());
  for (int64_t i = 0; i < kCount; ++i) list.Add(number(i));
  ASSERT_EQ(kCount, list.Count());
}

TEST(TinListTest, FoldsEveryByteAtEveryLength) {
  // Each of the 256 bytes in a field of digits, at the start, inside and at
  // the end of texts shorter than, as long as and longer than the words
  // read at once; then again, in reverse order, so that each capital meets
  // its small letter and the reverse.
  for (const std::size_t length : {1, 3, 7, 8, 9, 10, 11, 12, 15, 16, 17, 24}) {
    for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
      TinList list;
      ReferenceList reference;
      std::vector<std::string> texts;
      for (int byte = 0; byte < 256; ++byte) {
        std::string text(length, '7');
        text[at] = static_cast<char>(byte);
        texts.push_back(text);
      }
      for (const std::string& text : texts) {
        EXPECT_EQ(reference.Add(text), AddCounted(list, text))
            << length << " " << at << " " << text;
      }
      for (auto text = texts.rbegin(); text != texts.rend(); ++text) {
        EXPECT_EQ(reference.Add(*text), AddCounted(list, *text))
            << length << " " << at << " " << *text;
      }
      EXPECT_EQ(reference.kept().size(), static_cast<std::size_t>(list.Count()))
          << length << " " << at;
    }
  }
}

TEST(TinListTest, AgreesWithFoldedTextsOnManyRandomOnes) {
  // Texts of 0 to 20 bytes: half of them digits from a short alphabet, so
  // that numbers come again; the others mix capitals, small letters and
  // bytes next to them. Without Reserve the list's room grows many times.
  const std::string digits = "01";
  const std::string mixed =
      std::string("09aAzZ@[`{\xC0\xE0\xDF\xFF\xA8\xB8\xB2\xB3\x80\x90 ") + '\0';
  std::mt19937_64 random(12);
  TinList list;
  ReferenceList reference;
  for (int i = 0; i < 60000; ++i) {
    const std::string& alphabet = random() % 2 ? digits : mixed;
    std::string text(random() % 21, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    reference.Add(text);
    list.Add(text);
    if (i % 997 == 0) {
      ASSERT_EQ(reference.kept().size(), static_cast<std::size_t>(list.Count())) << i;
    }
  }
  EXPECT_EQ(reference.kept().size(), static_cast<std::size_t>(list.Count()));
}

TEST(TinListTest, KeysWrittenInPlaceCountAsAddsDo) {
  // Taxpayer numbers as a report holds them: digits, many met again, so
  // many that the repeats of one fall among many others; passport numbers
  // whose letters come in either case; and texts of other lengths. Handed
  // over in runs of several sizes, to a list that grows between them.
  std::mt19937_64 random(31);
  std::vector<std::string> texts;
  for (int i = 0; i < 300000; ++i) {
    switch (random() % 8) {
      case 0:
        texts.push_back("\xCA\xC0" + std::to_string(100000 + random() % 500));
        break;
      case 1:
        texts.push_back("\xEA\xE0" + std::to_string(100000 + random() % 500));
        break;
      case 2:
        texts.push_back(std::to_string(random() % 1000));
        break;
      case 3:
        texts.push_back(std::to_string(10000000000000000ull + random() % 1000));
        break;
      case 4:
        texts.push_back(std::to_string(10000000 + random() % 300));  // eight digits
        break;
      case 5:
        texts.push_back(std::to_string(100000000 + random() % 3000));  // nine
        break;
      default:
        texts.push_back(std::to_string(1000000000 + random() % 1000000));  // ten
        break;
    }
  }
  for (const std::size_t run : {1, 7, 64, 1000}) {
    TinList list;
    list.Reserve(10);
    ReferenceList reference;
    for (std::size_t start = 0; start < texts.size(); start += run) {
      const std::size_t count = std::min(run, texts.size() - start);
      uint64_t* keys = list.StartKeys(count);
      for (std::size_t i = start; i < start + count; ++i) {
        const uint64_t key = TinList::UsualKeyOf(texts[i]);
        if (key != 0) {
          *keys++ = key;
        } else {
          list.AddOther(texts[i]);
        }
        reference.Add(texts[i]);
      }
      list.EndKeys(keys);
      if (start % 30000 < run) {
        ASSERT_EQ(reference.kept().size(), static_cast<std::size_t>(list.Count()))
            << "runs of " << run << ", after " << start + count;
      }
    }
    ASSERT_EQ(reference.kept().size(), static_cast<std::size_t>(list.Count())) << "runs of " << run;
  }
}

TEST(TinListTest, UsualKeysHoldEveryByteOfTheNumber) {
  // Eight to ten bytes below '@': each byte value in each place gives a key
  // of its own, and a longer or shorter text, or one with a byte from '@'
  // on, is no usual number.
  std::unordered_set<uint64_t> keys;
  for (const std::size_t length : {8, 9, 10}) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int byte = 0; byte < 0x40; ++byte) {
        std::string text(length, '5');
        text[at] = static_cast<char>(byte);
        const uint64_t key = TinList::UsualKeyOf(text);
        ASSERT_NE(0u, key) << length << " " << at << " " << byte;
        keys.insert(key);
      }
      std::string text(length, '5');
      text[at] = '@';
      EXPECT_EQ(0u, TinList::UsualKeyOf(text)) << length << " " << at;
      text[at] = static_cast<char>(0xB0);
      EXPECT_EQ(0u, TinList::UsualKeyOf(text)) << length << " " << at;
    }
  }
  // The text of all '5's comes once for each place of each length.
  EXPECT_EQ((8 + 9 + 10) * 63 + 3, keys.size());
  EXPECT_EQ(0u, TinList::UsualKeyOf("5555555"));
  EXPECT_EQ(0u, TinList::UsualKeyOf("55555555555"));
}

}  // namespace
}  // namespace zelvor
