/*
 * Checks saving a file by way of a temporary file in the target's folder, which takes the final
 * name only on success. Replacing is finished with Finish and puts the new file over an old one,
 * while NewBeside is finished with FinishAs and refuses a name already in use. Errors during
 * opening or writing come out in the final result, and a save dropped before it succeeds removes
 * its temporary file. Several tests change the folder between Write and Finish to see what the
 * save does with names that moved.
 */
#include "platform/save/file_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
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

// A file that cannot be opened reads as empty text, so a check against non-empty contents also
// proves that the file exists.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the caller goes on.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory iterator promises no order, so the names are sorted to compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

unsigned ModeOf(const fs::path& path) {
  struct stat info;
  // Keeps the set-id and sticky bits along with the permissions. A failed stat gives all ones,
  // which no real mode equals after the 07777 cut.
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : ~0u;
}

// The one file of |folder| whose name is not |but|: the temporary file.
fs::path TemporaryFileIn(const fs::path& folder, const std::string& but) {
  for (const std::string& name : Listing(folder)) {
    if (name != but) return folder / name;
  }
  // An empty path tells the caller that no other file is there.
  return {};
}

// Sets the umask for as long as it lives.
class ScopedUmask {
 public:
  // umask returns the mask it replaces, and that is the only way to learn the old one, so setting
  // and remembering happen in one call.
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(FileSaveTest, WritesThePiecesAsOneNewFileUnderItsNameOrAnother) {
  const fs::path folder = MakeTempFolder();
  // 3 << 20 is 3145728 bytes, large enough that the piece is unlikely to fit in a buffer together
  // with the small ones around it.
  const std::string big(3 << 20, 'b');
  {
    SCOPED_TRACE("replacing, under its own name");
    FileSave save = FileSave::Replacing((folder / "made-for.xml").string());
    EXPECT_FALSE(save.WritesInPlace());
    // The empty piece must add nothing and must not end the save, as the later "rest" shows.
    for (const std::string& piece : {std::string("a"), big, std::string()}) save.Write(piece);
    save.Write("rest");
    ASSERT_EQ(SaveResult::kSaved, save.Finish());
    EXPECT_EQ("a" + big + "rest", Contents(folder / "made-for.xml"));
    EXPECT_EQ(std::vector<std::string>{"made-for.xml"}, Listing(folder));
    // Clears the folder so that the listing in the next block shows just the file made there.
    fs::remove(folder / "made-for.xml");
  }
  {
    SCOPED_TRACE("new, under a name given at the end");
    FileSave save = FileSave::NewBeside((folder / "made-for.xml").string());
    save.Write("a");
    save.Write("rest");
    ASSERT_EQ(SaveResult::kSaved, save.FinishAs("later-name.xml"));
    EXPECT_EQ("arest", Contents(folder / "later-name.xml"));
    EXPECT_EQ(std::vector<std::string>{"later-name.xml"}, Listing(folder));
  }
}

TEST(FileSaveTest, ReplacesAFileKeepingItsBitsAndALinkStaysALink) {
  const fs::path folder = MakeTempFolder();
  const fs::path target = folder / "out.xml", link = folder / "link.xml";
  Put(target, "old");
  ::chmod(target.c_str(), 0640);
  // The link's target is relative, so it has to be resolved against the link's own folder and not
  // the working directory.
  fs::create_symlink("out.xml", link);

  FileSave save = FileSave::Replacing(link.string());
  save.Write("new rest");
  ASSERT_EQ(SaveResult::kSaved, save.Finish());
  EXPECT_TRUE(fs::is_symlink(link));
  // Reading the target by its own name shows that the new bytes went there and not into a file put
  // in place of the link.
  EXPECT_EQ("new rest", Contents(target));
  EXPECT_EQ(0640u, ModeOf(target));
  EXPECT_EQ((std::vector<std::string>{"link.xml", "out.xml"}), Listing(folder));
}

// While it is written, the temporary file is its owner's alone, whatever
// the umask; it takes the mode of the file it replaces, or 0666 less the
// umask, only at the end.
TEST(FileSaveTest, TheTemporaryFileIsTheOwnersAloneUntilItTakesItsMode) {
  const fs::path folder = MakeTempFolder();
  // A new file under umask 022 ends as 0666 & ~022 = 0644. A replaced file ignores the umask, so
  // 02664 survives 077 with its set-group-id bit.
  const struct {
    const char* what;
    mode_t umask;
    int old_mode;  // -1: no file there
    unsigned final_mode;
  } kCases[] = {
      {"a new file, umask 0", 0, -1, 0666},
      {"a new file, umask 077", 077, -1, 0600},
      {"a new file, umask 022", 022, -1, 0644},
      {"a file of mode 0644 replaced, umask 0", 0, 0644, 0644},
      {"a file of mode 2664 replaced, umask 077", 077, 02664, 02664},
  };
  for (const auto& c : kCases) {
    const fs::path target = folder / "out.xml";
    // Each row needs its own starting state, and a file left by the row before would turn a "new
    // file" row into a replacement.
    fs::remove(target);
    if (c.old_mode >= 0) {
      Put(target, "old");
      ::chmod(target.c_str(), static_cast<mode_t>(c.old_mode));
    }
    // Declared ahead of the save, so the mask covers the creation of the temporary file and is
    // restored only after the save is destroyed.
    const ScopedUmask umask(c.umask);
    FileSave save = FileSave::Replacing(target.string());
    save.Write("private");
    const fs::path temporary = TemporaryFileIn(folder, "out.xml");
    // Looked up before Finish, because afterwards the temporary name is gone.
    ASSERT_FALSE(temporary.empty()) << c.what;
    EXPECT_EQ(0600u, ModeOf(temporary)) << c.what;
    ASSERT_EQ(SaveResult::kSaved, save.Finish()) << c.what;
    EXPECT_EQ(c.final_mode, ModeOf(target)) << c.what;
    EXPECT_EQ("private", Contents(target)) << c.what;
  }
}

TEST(FileSaveTest, ANewFileNeverReplacesOneOfItsName) {
  const fs::path folder = MakeTempFolder();
  Put(folder / "taken.xml", "kept");
  // The name counts as taken although the link leads nowhere, so testing whether its target exists
  // would not be enough.
  fs::create_symlink("nowhere.xml", folder / "dangling.xml");
  FileSave save = FileSave::NewBeside((folder / "taken.xml").string());
  save.Write("new");
  // A taken name does not end the save: the same object, with the bytes already written, goes on
  // to try other names until one is free.
  EXPECT_EQ(SaveResult::kNameTaken, save.FinishAs("taken.xml"));
  EXPECT_EQ(SaveResult::kNameTaken, save.FinishAs("dangling.xml"));
  ASSERT_EQ(SaveResult::kSaved, save.FinishAs("free.xml"));
  EXPECT_EQ("kept", Contents(folder / "taken.xml"));
  EXPECT_EQ("new", Contents(folder / "free.xml"));
  EXPECT_TRUE(fs::is_symlink(folder / "dangling.xml"));
  EXPECT_EQ((std::vector<std::string>{"dangling.xml", "free.xml", "taken.xml"}), Listing(folder));
}

TEST(FileSaveTest, AnUnfinishedSaveLeavesNothingBehind) {
  const fs::path folder = MakeTempFolder();
  Put(folder / "out.xml", "old");
  // The first round drops the save without finishing it, and the second drops it after a refused
  // name. Both must clean up.
  for (const bool name_taken : {false, true}) {
    {
      FileSave save = name_taken ? FileSave::NewBeside((folder / "out.xml").string())
                                 : FileSave::Replacing((folder / "out.xml").string());
      save.Write("never saved");
      EXPECT_EQ(2u, Listing(folder).size());  // the temporary file beside it
      if (name_taken) {
        // The refusal leaves the temporary file in place for another try, so its removal falls to
        // the destructor at the end of this block.
        EXPECT_EQ(SaveResult::kNameTaken, save.FinishAs("out.xml"));
      }
    }
    EXPECT_EQ(std::vector<std::string>{"out.xml"}, Listing(folder));
    EXPECT_EQ("old", Contents(folder / "out.xml"));
  }
}

TEST(FileSaveTest, ADeviceIsWrittenInPlaceAndARefusedTargetFailsAtTheEnd) {
  const fs::path folder = MakeTempFolder();
  fs::create_directory(folder / "a folder.xml");
  // A link to itself can never be resolved, so opening it fails with an error about too many
  // links.
  fs::create_symlink("loop.xml", folder / "loop.xml");
  {
    FileSave save = FileSave::Replacing("/dev/null");
    // Replacing the name would put a plain file where the device was, so the bytes go straight to
    // the device.
    EXPECT_TRUE(save.WritesInPlace());
    save.Write("into the device");
    EXPECT_EQ(SaveResult::kSaved, save.Finish());
  }
  const struct {
    const char* what;
    std::string path;
  } kRefused[] = {
      {"a folder", (folder / "a folder.xml").string()},
      {"a missing folder", (folder / "missing" / "out.xml").string()},
      {"a loop of links", (folder / "loop.xml").string()},
      {"below a file", "/dev/null/out.xml"},
  };
  // Neither the factory nor Write reports the refusal. The caller may write as usual and learns of
  // it from Finish.
  for (const auto& c : kRefused) {
    FileSave save = FileSave::Replacing(c.path);
    EXPECT_FALSE(save.WritesInPlace()) << c.what;
    save.Write("refused");
    EXPECT_EQ(SaveResult::kFailed, save.Finish()) << c.what;
  }
  // No temporary file is left beside the refused targets.
  EXPECT_EQ((std::vector<std::string>{"a folder.xml", "loop.xml"}), Listing(folder));
}

// What the save was begun for is what it ends with: a link or a folder put
// at the name meanwhile is neither followed nor replaced, and the save fails.
TEST(FileSaveTest, WhatTakesTheNameDuringTheSaveIsLeftAsItIs) {
  const fs::path folder = MakeTempFolder(), elsewhere = MakeTempFolder();
  const fs::path target = folder / "out.xml";
  const struct {
    const char* what;
    // Lambdas without captures convert to this plain function pointer, which lets the table hold
    // the action itself.
    void (*put)(const fs::path& target, const fs::path& elsewhere);
  } kCases[] = {
      {"a link into another folder",
       [](const fs::path& t, const fs::path& e) { fs::create_symlink(e / "real.xml", t); }},
      {"a folder", [](const fs::path& t, const fs::path&) { fs::create_directory(t); }},
  };
  for (const auto& c : kCases) {
    // Removes the link made by the first row and not what it points to. The folder made by the
    // second row stays for the check after the loop.
    fs::remove(target);
    FileSave save = FileSave::Replacing(target.string());
    save.Write("late");
    // Nothing stood at the name when the save began, so the check at the start cannot have seen
    // this.
    c.put(target, elsewhere);
    EXPECT_EQ(SaveResult::kFailed, save.Finish()) << c.what;
    EXPECT_EQ(std::vector<std::string>{"out.xml"}, Listing(folder)) << c.what;
    // Had the link been followed, real.xml would have appeared in this folder.
    EXPECT_TRUE(Listing(elsewhere).empty()) << c.what;
  }
  EXPECT_TRUE(fs::is_directory(target));
}

// The folder is opened once: renamed during the save, it still takes the
// file, and what is planted in a new folder of its old name is left alone.
TEST(FileSaveTest, TheFolderRenamedDuringTheSaveStillTakesTheFile) {
  const fs::path root = MakeTempFolder();
  const fs::path folder = root / "folder", moved = root / "moved";
  fs::create_directory(folder);
  FileSave save = FileSave::Replacing((folder / "out.xml").string());
  save.Write("whole");
  // No file has an empty name, so this finds the single file in the folder, which is the temporary
  // one because out.xml does not exist yet.
  const std::string temporary = TemporaryFileIn(folder, "").filename();
  fs::rename(folder, moved);
  fs::create_directory(folder);
  // The planted file bears the temporary file's own name, so a save that went by path would move
  // or remove this one instead of its own.
  Put(folder / temporary, "planted");
  ASSERT_EQ(SaveResult::kSaved, save.Finish());
  EXPECT_EQ("whole", Contents(moved / "out.xml"));
  EXPECT_EQ(std::vector<std::string>{"out.xml"}, Listing(moved));
  EXPECT_EQ(std::vector<std::string>{temporary}, Listing(folder));
  // Shows that the planted file was neither renamed nor overwritten.
  EXPECT_EQ("planted", Contents(folder / temporary));
}

// A report moved onto the path during the save, after the save was asked
// whether it would replace it, is never replaced: the rename checks what it
// puts aside, and Finish fails leaving the report whole under its new name,
// whether or not a file stood there before.
TEST(FileSaveTest, AReportMovedOntoThePathDuringTheSaveIsKept) {
  const fs::path folder = MakeTempFolder();
  const fs::path report = folder / "report.dbf", target = folder / "out.xml";
  for (const bool old_declaration : {false, true}) {
    fs::remove(target);
    if (old_declaration) Put(target, "<old/>");
    Put(report, "report bytes");
    // An open stream stays tied to the file itself, not to its name, so it still identifies the
    // report after the rename below.
    FILE* open = std::fopen(report.c_str(), "rb+");
    ASSERT_NE(nullptr, open);
    FileSave save = FileSave::Replacing(target.string());
    // The answer is no because the report still has its own name. The question also has to come
    // before the rename, since it is how the save learns which file to keep.
    EXPECT_FALSE(save.WouldReplace(open)) << old_declaration;
    save.Write("<declaration/>");
    // rename replaces an existing target, so in the second round the old declaration is gone and
    // the report stands in its place.
    fs::rename(report, target);
    EXPECT_EQ(SaveResult::kFailed, save.Finish()) << old_declaration;
    EXPECT_EQ("report bytes", Contents(target)) << old_declaration;
    // One name in the listing means that the temporary file was removed and that nothing put aside
    // was left under another name.
    EXPECT_EQ(std::vector<std::string>{"out.xml"}, Listing(folder)) << old_declaration;
    std::fclose(open);
  }
}

// A file that is not the report, put at the path during the save, is
// replaced as any file there would be.
TEST(FileSaveTest, AnotherFileMovedOntoThePathDuringTheSaveIsReplaced) {
  const fs::path folder = MakeTempFolder();
  const fs::path report = folder / "report.dbf", target = folder / "out.xml";
  Put(report, "report bytes");
  FILE* open = std::fopen(report.c_str(), "rb+");
  ASSERT_NE(nullptr, open);
  FileSave save = FileSave::Replacing(target.string());
  EXPECT_FALSE(save.WouldReplace(open));
  save.Write("<declaration/>");
  // Written under another name first and then renamed, so a different file arrives at the target
  // in one step, just as the report does in the test above.
  Put(folder / "other.xml", "<other/>");
  fs::rename(folder / "other.xml", target);
  EXPECT_EQ(SaveResult::kSaved, save.Finish());
  EXPECT_EQ("<declaration/>", Contents(target));
  // The report keeps its own name, and the other file is gone for good, with no copy left beside
  // the new one.
  EXPECT_EQ((std::vector<std::string>{"out.xml", "report.dbf"}), Listing(folder));
  std::fclose(open);
}

}  // namespace
}  // namespace zelvor
