/*
 * Checks how a Windows path on drive C becomes a local path. The folder standing for drive C comes
 * from ZELVOR_DRIVE_C, then from WINEPREFIX, then from .wine under HOME. Components below it are
 * matched against the names on disk, exact spelling first, and paths not on drive C pass through
 * unchanged. The tests steer all this through environment variables, which the whole process
 * shares, so they must be put back afterwards.
 */
#include "platform/drive_c_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // Variables outlive the fixture, so one left set would change the result of a later test in the
  // same process.
  void TearDown() override {
    ::unsetenv("ZELVOR_DRIVE_C");
    ::unsetenv("WINEPREFIX");
  }
  std::string drive_c_;
};

TEST_F(DriveCPathTest, MatchesEachComponentIgnoringAsciiCase) {
  testing::WriteFileBytes(drive_c_ + "/OPZ/spr/spr_sti.xml", "x");
  EXPECT_EQ(drive_c_ + "/OPZ/spr/spr_sti.xml", LocalPathFor("C:\\OPZ\\spr\\spr_sti.xml"));
  EXPECT_EQ(drive_c_ + "/OPZ/spr/spr_sti.xml", LocalPathFor("c:\\opz\\SPR\\SPR_STI.XML"));
  EXPECT_EQ(drive_c_ + "/OPZ/xml/2012.xml", LocalPathFor("C:\\opz\\xml\\2012.xml"))
      << "a file yet to be written keeps its name";
  // A separator at the end is kept, so the result still names a folder.
  EXPECT_EQ(drive_c_ + "/OPZ/xml/", LocalPathFor("C:\\opz\\xml\\"));
  // Once a component has no match on disk, it and what follows keep the spelling they were given.
  EXPECT_EQ(drive_c_ + "/missing/x", LocalPathFor("C:\\missing\\x"));
}

TEST_F(DriveCPathTest, PrefersTheExactNameAndLeavesOtherPathsAlone) {
  ::mkdir((drive_c_ + "/opz").c_str(), 0755);
  // With both "opz" and "OPZ" present, each request gets the folder spelled exactly as asked, even
  // though "opz" has no "xml" inside it.
  EXPECT_EQ(drive_c_ + "/opz/xml", LocalPathFor("C:\\opz\\xml"));
  EXPECT_EQ(drive_c_ + "/OPZ/xml", LocalPathFor("C:\\OPZ\\xml"));
  EXPECT_EQ("/tmp/report.dbf", LocalPathFor("/tmp/report.dbf"));
  EXPECT_EQ("report.dbf", LocalPathFor("report.dbf"));
  EXPECT_EQ("D:\\report.dbf", LocalPathFor("D:\\report.dbf"));
}

// "." and ".." go by the path's text, as on Windows: ".." at the root of
// drive C stays there, and a name spelled in another case, or a "/" inside a
// name, gives no way past the root.
TEST_F(DriveCPathTest, KeepsDotDotInsideDriveC) {
  // Drive C, with a folder beside it that a climbing path would reach.
  const std::string outer = testing::MakeTempFolder();
  const std::string drive_c = outer + "/drive_c";
  for (const char* folder : {"/drive_c", "/drive_c/OPZ", "/drive_c/OPZ/xml",
                             "/drive_c/OPZ/xml/deep", "/outside"}) {
    ASSERT_EQ(0, ::mkdir((outer + folder).c_str(), 0755)) << folder;
  }
  ::setenv("ZELVOR_DRIVE_C", drive_c.c_str(), 1);
  // For "C:\\a\\..\\..\\x.xml" the first ".." drops "a", the second finds nothing left to drop,
  // and x.xml lands in the root. A folder that is dropped again need not exist, as the row with
  // "nowhere" shows. A path ending in ".." keeps a closing slash, and three dots are an ordinary
  // name.
  const struct {
    const char* what;
    const char* path;
    std::string local;
  } cases[] = {
      {"above the root", "C:\\..\\x.xml", drive_c + "/x.xml"},
      {"far above the root", "C:\\..\\..\\..\\x.xml", drive_c + "/x.xml"},
      {"climbing deeper down", "C:\\a\\..\\..\\x.xml", drive_c + "/x.xml"},
      {"back into a folder", "C:\\opz\\XML\\deep\\..\\x.xml", drive_c + "/OPZ/xml/x.xml"},
      {"a folder named but missing", "C:\\nowhere\\..\\opz\\x.xml", drive_c + "/OPZ/x.xml"},
      {"dots that stay put", "C:\\.\\opz\\.\\xml\\.\\x.xml", drive_c + "/OPZ/xml/x.xml"},
      {"doubled separators", "C:\\\\opz\\\\xml\\x.xml", drive_c + "/OPZ/xml/x.xml"},
      {"slashes as separators", "C:\\opz/xml/x.xml", drive_c + "/OPZ/xml/x.xml"},
      {"slashes climbing", "C:\\opz/../../outside/x.xml",
       drive_c + "/outside/x.xml"},
      {"another case climbing", "C:\\OPZ\\..\\..\\OUTSIDE\\x.xml",
       drive_c + "/OUTSIDE/x.xml"},
      {"ending in ..", "C:\\opz\\xml\\..", drive_c + "/OPZ/"},
      {"the root itself", "C:\\..", drive_c + "/"},
      {"names made of three dots", "C:\\...\\x.xml", drive_c + "/.../x.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.local, LocalPathFor(c.path)) << c.what;
}

TEST_F(DriveCPathTest, FallsBackToTheWinePrefixAndThenHome) {
  const char* real_home = ::getenv("HOME");
  // The text is copied before setenv runs, because the pointer from getenv may no longer be valid
  // once the variable changes.
  const std::string saved_home = real_home ? real_home : "";
  const std::string home = testing::MakeTempFolder();  // no .wine in it
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("ZELVOR_DRIVE_C");
  ::setenv("WINEPREFIX", "/prefix", 1);
  // This prefix has no dosdevices/c: link, so its drive_c folder is taken.
  EXPECT_EQ("/prefix/drive_c/a", LocalPathFor("C:\\a"));
  ::unsetenv("WINEPREFIX");
  EXPECT_EQ(home + "/.wine/drive_c/a", LocalPathFor("C:\\a"));
  ::setenv("HOME", saved_home.c_str(), 1);
}

// Wine's own definition of drive C is the link dosdevices/c: of its prefix;
// a prefix may point it anywhere.
TEST_F(DriveCPathTest, FollowsThePrefixLinkToDriveC) {
  const std::string prefix = testing::MakeTempFolder();
  ::mkdir((prefix + "/dosdevices").c_str(), 0755);
  ::mkdir((prefix + "/drive_c").c_str(), 0755);  // not drive C of this prefix
  // The link leads to the fixture's folder, while the prefix's own drive_c stays empty. A lookup
  // that went to drive_c would find no OPZ there and return a path with the caller's spelling.
  ASSERT_EQ(0, ::symlink(drive_c_.c_str(), (prefix + "/dosdevices/c:").c_str()));
  testing::WriteFileBytes(drive_c_ + "/OPZ/spr/SETTINGS.XML", "settings");
  ::unsetenv("ZELVOR_DRIVE_C");
  ::setenv("WINEPREFIX", prefix.c_str(), 1);
  const std::string local = LocalPathFor("C:\\opz\\SPR\\settings.xml");
  EXPECT_EQ(prefix + "/dosdevices/c:/OPZ/spr/SETTINGS.XML", local);
  // Reading through the returned path proves that it reaches the real file, beyond having the
  // right text.
  EXPECT_EQ("settings", testing::ReadFileBytes(local));
  ::setenv("ZELVOR_DRIVE_C", "/elsewhere", 1);
  EXPECT_EQ("/elsewhere/a", LocalPathFor("C:\\a")) << "ZELVOR_DRIVE_C wins";
  ::unsetenv("WINEPREFIX");
}

}  // namespace
}  // namespace zelvor
