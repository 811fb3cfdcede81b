/*
 * Runs spooled saves in real temporary folders. A spool is created for one path, filled piece by
 * piece in a temporary file beside it, and finished by a commit that adds the last piece and may
 * name another path. The tests compare the result, the saved bytes and the folder's listing, which
 * would show a temporary file left behind. Destroying a spool without a commit must remove its
 * file and leave the target alone.
 */
#include "platform/spool_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/dbf_builder.h"

namespace zelvor {
namespace {

namespace fs = std::filesystem;
using testing::MakeTempFolder;

// A file that cannot be opened reads as an empty string, not as an error.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary object, so it is flushed and closed before the caller goes on.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  // The directory iterator promises no order, so the names are sorted to compare with a literal
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// Spools |pieces| for |made_for| and commits them, with "rest", at |saved_at|.
WriteResult Spool(const fs::path& made_for, const fs::path& saved_at,
                  const std::vector<std::string>& pieces) {
  // The spool is destroyed on return, so a listing taken by the caller also shows what the
  // destructor left.
  const std::unique_ptr<SpoolFile> spool = SpoolFile::Create(made_for.string());
  if (!spool) return WriteResult::kFailed;
  for (const std::string& piece : pieces) spool->Write(piece);
  return spool->Commit(saved_at.string(), "rest");
}

TEST(SpoolFileTest, CommitsThePiecesAndTheRestAsOneNewFile) {
  const fs::path folder = MakeTempFolder();
  const std::string big(3 << 20, 'b');
  // Saved under the name it was made for, and under another one beside it
  // (the default name, taken from the clock after the text is made).
  for (const char* name : {"made-for.xml", "later-name.xml"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(WriteResult::kWritten, Spool(folder / "made-for.xml", folder / name, {"a", big, ""}));
    EXPECT_EQ("a" + big + "rest", Contents(folder / name));
    EXPECT_EQ(std::vector<std::string>{name}, Listing(folder));
    // Without this the second name would find the first file still in the listing.
    fs::remove(folder / name);
  }
}

TEST(SpoolFileTest, ReplacesAFileKeepingItsBitsAndALinkStaysALink) {
  const fs::path folder = MakeTempFolder();
  const fs::path target = folder / "out.xml", link = folder / "link.xml";
  Put(target, "old");
  ::chmod(target.c_str(), 0640);
  // The link's text is relative and is resolved from the link's own folder.
  fs::create_symlink("out.xml", link);

  // Both paths name the link, yet the bytes must reach out.xml behind it. Renaming the new file
  // onto the link itself would turn the link into a plain file.
  ASSERT_EQ(WriteResult::kWritten, Spool(link, link, {"new "}));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ("new rest", Contents(target));
  struct stat info;
  ASSERT_EQ(0, ::stat(target.c_str(), &info));
  // The mask drops the file type and keeps the permission bits. A replacing file is a new one, so
  // 0640 survives only if it is carried over.
  EXPECT_EQ(0640u, info.st_mode & 07777);
  EXPECT_EQ((std::vector<std::string>{"link.xml", "out.xml"}), Listing(folder));
}

TEST(SpoolFileTest, AnUncommittedSpoolLeavesNothingBehind) {
  const fs::path folder = MakeTempFolder();
  Put(folder / "out.xml", "old");
  {
    const std::unique_ptr<SpoolFile> spool = SpoolFile::Create((folder / "out.xml").string());
    ASSERT_TRUE(spool);
    spool->Write("never saved");
    EXPECT_EQ(2u, Listing(folder).size());  // the temporary file beside it
  }
  // The block has ended, so the destructor has run by now.
  EXPECT_EQ(std::vector<std::string>{"out.xml"}, Listing(folder));
  EXPECT_EQ("old", Contents(folder / "out.xml"));
}

TEST(SpoolFileTest, NoSpoolWhereTheSaveMakesNoTemporaryFile) {
  const fs::path folder = MakeTempFolder();
  fs::create_directory(folder / "a folder.xml");
  // A link to itself, whose resolution never reaches a file.
  fs::create_symlink("loop.xml", folder / "loop.xml");
  const struct {
    const char* what;
    std::string path;
  } kCases[] = {
      {"a device", "/dev/null"},
      {"a folder", (folder / "a folder.xml").string()},
      {"a missing folder", (folder / "missing" / "out.xml").string()},
      {"a loop of links", (folder / "loop.xml").string()},
  };
  for (const auto& c : kCases) EXPECT_EQ(nullptr, SpoolFile::Create(c.path)) << c.what;
  // Nothing was added: neither a temporary file nor the missing folder.
  EXPECT_EQ((std::vector<std::string>{"a folder.xml", "loop.xml"}), Listing(folder));
}

// What stands at the path changed while the text was made: the bytes are
// saved as a whole save would save them, or nothing changes.
TEST(SpoolFileTest, ACommitFollowsWhatStandsAtThePathAtTheEnd) {
  const fs::path folder = MakeTempFolder(), elsewhere = MakeTempFolder();
  const fs::path target = folder / "out.xml";
  {
    SCOPED_TRACE("now a link into another folder");
    const std::unique_ptr<SpoolFile> spool = SpoolFile::Create(target.string());
    ASSERT_TRUE(spool);
    spool->Write("moved ");
    // The spool was made while nothing stood here, so its temporary file lies in |folder|, while
    // the link now leads to a file in |elsewhere| that does not exist yet.
    fs::create_symlink(elsewhere / "real.xml", target);
    ASSERT_EQ(WriteResult::kWritten, spool->Commit(target.string(), "rest"));
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ("moved rest", Contents(elsewhere / "real.xml"));
    EXPECT_EQ(std::vector<std::string>{"out.xml"}, Listing(folder));
    EXPECT_EQ(std::vector<std::string>{"real.xml"}, Listing(elsewhere));
    fs::remove(target);
  }
  {
    SCOPED_TRACE("now a folder");
    const std::unique_ptr<SpoolFile> spool = SpoolFile::Create(target.string());
    ASSERT_TRUE(spool);
    spool->Write("refused ");
    fs::create_directory(target);
    EXPECT_EQ(WriteResult::kFailed, spool->Commit(target.string(), "rest"));
  }
  // Looked at after the spool is gone, so the temporary file of the failed commit must have been
  // removed too.
  EXPECT_EQ(std::vector<std::string>{"out.xml"}, Listing(folder));
  EXPECT_TRUE(fs::is_directory(target));
}

}  // namespace
}  // namespace zelvor
