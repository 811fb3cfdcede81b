#include "platform/drive_c_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "support/dbf_builder.h"

namespace zelvor {
namespace {

class DriveCPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_c_ = testing::MakeTempFolder();
    ::mkdir((drive_c_ + "/OPZ").c_str(), 0755);
    ::mkdir((drive_c_ + "/OPZ/spr").c_str(), 0755);
    ::mkdir((drive_c_ + "/OPZ/xml").c_str(), 0755);
    ::setenv("ZELVOR_DRIVE_C", drive_c_.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("ZELVOR_DRIVE_C"); }
  std::string drive_c_;
};

TEST_F(DriveCPathTest, MatchesEachComponentIgnoringAsciiCase) {
  testing::WriteFileBytes(drive_c_ + "/OPZ/spr/spr_sti.xml", "x");
  EXPECT_EQ(drive_c_ + "/OPZ/spr/spr_sti.xml", LocalPathFor("C:\\OPZ\\spr\\spr_sti.xml"));
  EXPECT_EQ(drive_c_ + "/OPZ/spr/spr_sti.xml", LocalPathFor("c:\\opz\\SPR\\SPR_STI.XML"));
  EXPECT_EQ(drive_c_ + "/OPZ/xml/2012.xml", LocalPathFor("C:\\opz\\xml\\2012.xml"))
      << "a file yet to be written keeps its name";
  EXPECT_EQ(drive_c_ + "/OPZ/xml/", LocalPathFor("C:\\opz\\xml\\"));
  EXPECT_EQ(drive_c_ + "/missing/x", LocalPathFor("C:\\missing\\x"));
}

TEST_F(DriveCPathTest, PrefersTheExactNameAndLeavesOtherPathsAlone) {
  ::mkdir((drive_c_ + "/opz").c_str(), 0755);
  EXPECT_EQ(drive_c_ + "/opz/xml", LocalPathFor("C:\\opz\\xml"));
  EXPECT_EQ(drive_c_ + "/OPZ/xml", LocalPathFor("C:\\OPZ\\xml"));
  EXPECT_EQ("/tmp/report.dbf", LocalPathFor("/tmp/report.dbf"));
  EXPECT_EQ("report.dbf", LocalPathFor("report.dbf"));
  EXPECT_EQ("D:\\report.dbf", LocalPathFor("D:\\report.dbf"));
}

TEST_F(DriveCPathTest, FallsBackToTheWinePrefixAndThenHome) {
  ::unsetenv("ZELVOR_DRIVE_C");
  ::setenv("WINEPREFIX", "/prefix", 1);
  EXPECT_EQ("/prefix/drive_c/a", LocalPathFor("C:\\a"));
  ::unsetenv("WINEPREFIX");
  const char* home = ::getenv("HOME");
  EXPECT_EQ(std::string(home ? home : "") + "/.wine/drive_c/a", LocalPathFor("C:\\a"));
}

}  // namespace
}  // namespace zelvor
