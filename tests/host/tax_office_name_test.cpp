/*
 * Checks the search for a tax office's name in a directory held as lines. The lookup finds the
 * first line with the office code, then looks for a name on that line and a few lines below it.
 * Success writes the name and empties the list, while either kind of failure leaves both as they
 * were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_data.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

using Lines = std::vector<std::string>;
using Lookup = TaxOfficeLookup;

TEST(FindTaxOfficeNameTest, LooksForTheNameNearTheFirstOfficeLine) {
  // The window is the office line and the three lines after it: with the code at index 1, a name
  // at index 4 is found and one at index 5 is not. A first match at index 0 counts as no match, so
  // all directories but one put a "<SPR>" line ahead of the code.
  const struct {
    const char* what;
    Lines directory;
    std::string c_sti;
    Lookup expected;
    std::string name;  // on kFound
  } kCases[] = {
      {"name three lines below",
       {"<SPR>", "<C_STI>2650</C_STI>", "a", "b", "<NAME_STI>N</NAME_STI>"}, "2650", Lookup::kFound, "N"},
      {"name four lines below",
       {"<SPR>", "<C_STI>2650</C_STI>", "a", "b", "c", "<NAME_STI>N</NAME_STI>"}, "2650",
       Lookup::kNameNotFound, ""},
      {"name on the office line, the code found amid other text",
       {"<SPR>", "\t<NAME_STI>N</NAME_STI><C_STI>2650</C_STI>"}, "2650", Lookup::kFound, "N"},
      {"office on the first line, even when later lines hold it",
       {"<C_STI>2650</C_STI>", "<C_STI>2650</C_STI>", "<NAME_STI>N</NAME_STI>"}, "2650",
       Lookup::kOfficeCodeNotFound, ""},
      {"only the first office line counts",
       {"<SPR>", "<C_STI>2650</C_STI>", "a", "b", "c", "<C_STI>2650</C_STI>", "<NAME_STI>N</NAME_STI>"},
       "2650", Lookup::kNameNotFound, ""},
      {"a code with a blank does not match one without",
       {"<SPR>", "<C_STI>2650</C_STI>", "<NAME_STI>N</NAME_STI>"}, " 2650",
       Lookup::kOfficeCodeNotFound, ""},
      {"a code with a blank matches the same blank",
       {"<SPR>", "<C_STI> 2650</C_STI>", "<NAME_STI>N</NAME_STI>"}, " 2650", Lookup::kFound, "N"},
      {"an empty code", {"<SPR>", "<C_STI>2650</C_STI>", "<NAME_STI>N</NAME_STI>"}, "",
       Lookup::kOfficeCodeNotFound, ""},
      {"no name up to the end", {"<SPR>", "<C_STI>2650</C_STI>", "x"}, "2650", Lookup::kNameNotFound, ""},
      {"the window knows no records",
       {"<SPR>", "<C_STI>1</C_STI>", "<C_RAJ>1</C_RAJ>", "<C_STI>2</C_STI>", "<NAME_STI>Second</NAME_STI>"},
       "1", Lookup::kFound, "Second"},
      {"no end tag on the name line gives an empty name",
       {"<SPR>", "<C_STI>2650</C_STI>", "<NAME_STI>N", "</NAME_STI>"}, "2650", Lookup::kFound, ""},
      {"text before the start tag begins the name",
       {"<SPR>", "<C_STI>2650</C_STI>", " \t- <NAME_STI>N</NAME_STI> "}, "2650", Lookup::kFound, "- N"},
  };
  for (const auto& c : kCases) {
    WorkList list;
    for (const std::string& line : c.directory) list.Append(line);
    // No row expects this text as a name, so a failed lookup that still wrote to its output would
    // show.
    std::string name = "unchanged";
    EXPECT_EQ(c.expected, FindTaxOfficeName(list, c.c_sti, &name)) << c.what;
    if (c.expected == Lookup::kFound) {
      EXPECT_EQ(c.name, name) << c.what;
      // A successful lookup uses the list up, so a second lookup needs the directory loaded again.
      EXPECT_EQ(0u, list.Count()) << c.what;
    } else {
      EXPECT_EQ("unchanged", name) << c.what;
      EXPECT_EQ(c.directory.size(), list.Count()) << c.what;
    }
  }
}

}  // namespace
}  // namespace zelvor
