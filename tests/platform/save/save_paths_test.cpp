/*
 * Checks the functions that name the temporary file of a save, split a path into folder and file
 * name, and follow the text of a link. They work on strings, and the tests create no files. Two
 * small wrappers fix the numbers that go into a temporary name, so the tables can spell out whole
 * expected names.
 */
#include "platform/save/save_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvor {
namespace {

std::string PosixTemporary(std::string_view path, unsigned attempt = 0) {
  return TemporaryPathBeside<char>(path, PathStyle::kPosix, 4242, attempt);
}

// The path style is an argument, so Windows rules can be checked on any system. The fixed 7 and 1
// show up in the names as "-7-1".
std::wstring WindowsTemporary(std::wstring_view path) {
  return TemporaryPathBeside<wchar_t>(path, PathStyle::kWindows, 7, 1);
}

TEST(SavePathsTest, TheTemporaryFileLiesBesideItsTargetAndIsNoDeclaration) {
  // The folder part is kept as written, ".." included. The name gains a dot in front and each
  // colon in it becomes an underscore, so "/f/a:b.xml" gives "/f/.a_b.xml" and the suffix.
  const struct { std::string_view path, expected; } kCases[] = {
      {"out.xml", ".out.xml.zelvor-4242-0.tmp"},
      {"/tmp/opz/xml/2012_03_05_093005.xml", "/tmp/opz/xml/.2012_03_05_093005.xml.zelvor-4242-0.tmp"},
      {"../декларація.xml", "../.декларація.xml.zelvor-4242-0.tmp"},
      {"a\\b.xml", ".a\\b.xml.zelvor-4242-0.tmp"},  // a backslash is part of a Linux name
      {"/folder/.hidden", "/folder/..hidden.zelvor-4242-0.tmp"},
      {"/f/a:b.xml", "/f/.a_b.xml.zelvor-4242-0.tmp"},
      {"/f/:a.xml", "/f/._a.xml.zelvor-4242-0.tmp"},  // a colon first
  };
  for (const auto& c : kCases) {
    const std::string temporary = PosixTemporary(c.path);
    EXPECT_EQ(c.expected, temporary) << c.path;
    EXPECT_FALSE(temporary.ends_with(".xml")) << c.path;
  }
  // The attempt number is part of the name, so another attempt gives a different file.
  EXPECT_EQ("/x/.out.xml.zelvor-4242-17.tmp", PosixTemporary("/x/out.xml", 17));
}

// Only a drive's colon ends a folder: any other colon names a stream of a
// file, and the temporary file must be a file of the folder, not a stream.
TEST(SavePathsTest, WindowsPathsSplitAtEitherSlashOrTheDriveColonOnly) {
  // The folder keeps its closing slash or colon, so folder plus name is a path again: "C:q1.xml"
  // splits after "C:" and stays relative to that drive.
  const struct { std::wstring_view path, folder, temporary; } kCases[] = {
      {L"C:\\opz\\xml\\q1.xml", L"C:\\opz\\xml\\", L"C:\\opz\\xml\\.q1.xml.zelvor-7-1.tmp"},
      {L"Z:/tmp/q1.xml", L"Z:/tmp/", L"Z:/tmp/.q1.xml.zelvor-7-1.tmp"},
      {L"C:q1.xml", L"C:", L"C:.q1.xml.zelvor-7-1.tmp"},
      {L"\\\\?\\C:\\Звіти\\Обʼєднання.xml", L"\\\\?\\C:\\Звіти\\",
       L"\\\\?\\C:\\Звіти\\.Обʼєднання.xml.zelvor-7-1.tmp"},
      {L"\\\\.\\C:\\w\\old.xml", L"\\\\.\\C:\\w\\", L"\\\\.\\C:\\w\\.old.xml.zelvor-7-1.tmp"},
      {L"q1.xml", L"", L".q1.xml.zelvor-7-1.tmp"},
      {L"new.xml:s", L"", L".new.xml_s.zelvor-7-1.tmp"},
      {L"C:\\w\\new.xml:s", L"C:\\w\\", L"C:\\w\\.new.xml_s.zelvor-7-1.tmp"},
      {L"C:new.xml:s", L"C:", L"C:.new.xml_s.zelvor-7-1.tmp"},
      {L"1:x.xml", L"", L".1_x.xml.zelvor-7-1.tmp"},  // no drive letter
      {L":a.xml", L"", L"._a.xml.zelvor-7-1.tmp"},     // a colon first
      {L"C:\\w\\:a.xml", L"C:\\w\\", L"C:\\w\\._a.xml.zelvor-7-1.tmp"},
  };
  for (const auto& c : kCases) {
    // The index names the case, since a narrow message stream takes no wide string view.
    const auto what = "case " + std::to_string(&c - kCases);
    EXPECT_EQ(c.folder, FolderOf(c.path, PathStyle::kWindows)) << what;
    EXPECT_EQ(c.temporary, WindowsTemporary(c.path)) << what;
  }
  EXPECT_EQ(std::string_view("C:"), FileNameOf(std::string_view("C:"), PathStyle::kPosix));
  EXPECT_EQ(std::string_view(""), FolderOf(std::string_view("C:x.xml"), PathStyle::kPosix));
}

TEST(SavePathsTest, ALongNameIsCutBetweenCharacters) {
  // 99 ASCII bytes, then two-byte letters: byte 100 is the second half of one.
  const std::string name = std::string(99, 'a') + "ДДДД.xml";
  // A cut at 100 bytes would keep half of the first two-byte letter, so it falls back to 99 and
  // the rest goes, ".xml" included.
  const std::string temporary = PosixTemporary("/f/" + name);
  EXPECT_EQ("/f/." + std::string(99, 'a') + ".zelvor-4242-0.tmp", temporary);

  // A UTF-16 surrogate pair (U+1F600) across the cut stays whole or goes whole.
  const std::wstring wide = std::wstring(99, L'a') + L"\xD83D\xDE00" + L"b.xml";
  EXPECT_EQ(L"." + std::wstring(99, L'a') + L".zelvor-7-1.tmp", WindowsTemporary(wide));
  // 98 letters and the pair fill the 100 units exactly, so the pair stays and only "b.xml" goes.
  const std::wstring fits = std::wstring(98, L'a') + L"\xD83D\xDE00" + L"b.xml";
  EXPECT_EQ(L"." + fits.substr(0, 100) + L".zelvor-7-1.tmp", WindowsTemporary(fits));
}

TEST(SavePathsTest, ALinkLeadsFromItsOwnFolder) {
  // Absolute text replaces the path; relative text follows the link's folder. The ".." stays,
  // because dropping "b/.." would name another place if b were itself a link.
  const struct { std::string_view link, text, expected; } kCases[] = {
      {"/a/b/link.xml", "/c/real.xml", "/c/real.xml"},
      {"/a/b/link.xml", "real.xml", "/a/b/real.xml"},
      {"/a/b/link.xml", "../c/real.xml", "/a/b/../c/real.xml"},
      {"link.xml", "sub/real.xml", "sub/real.xml"},
      {"dir/link.xml", "real.xml", "dir/real.xml"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.expected, LinkTargetPath(c.link, c.text)) << c.link << " -> " << c.text;
  }
}

}  // namespace
}  // namespace zelvor
