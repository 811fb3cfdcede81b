/*
 * Checks the function that puts a full Windows path in the extended-length form, which lifts the
 * usual limit of 260 characters but makes the system take the path literally. One table holds
 * paths that gain the prefix, the other those that must come back unchanged.
 */
#include "platform/windows_file_path.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvor {
namespace {

TEST(WindowsFilePathTest, PutsFullPathsInTheExtendedForm) {
  const std::u16string long_name(300, u'a');
  // A drive path gets the prefix in front. A share's two leading backslashes give way to
  // "\\?\UNC\", so the server name follows directly.
  const struct { const char* what; std::u16string full; std::u16string form; } kCases[] = {
      {"a file on a drive", u"C:\\w\\r.dbf", u"\\\\?\\C:\\w\\r.dbf"},
      {"a lower-case drive", u"d:\\x.xml", u"\\\\?\\d:\\x.xml"},
      {"a drive's root", u"C:\\", u"\\\\?\\C:\\"},
      {"a folder", u"C:\\opz\\xml\\", u"\\\\?\\C:\\opz\\xml\\"},
      {"a long path", u"C:\\" + long_name + u"\\x.xml", u"\\\\?\\C:\\" + long_name + u"\\x.xml"},
      {"a lone surrogate", u"C:\\\xD800.xml", u"\\\\?\\C:\\\xD800.xml"},
      {"a stream", u"C:\\w\\x.xml:s", u"\\\\?\\C:\\w\\x.xml:s"},
      {"a share", u"\\\\server\\share\\x.xml", u"\\\\?\\UNC\\server\\share\\x.xml"},
      {"a share's root", u"\\\\server\\share\\", u"\\\\?\\UNC\\server\\share\\"},
      {"a share named only", u"\\\\server\\share", u"\\\\?\\UNC\\server\\share"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.form, ExtendedLengthPath(c.full)) << c.what;
}

TEST(WindowsFilePathTest, LeavesEveryOtherPathAsItIs) {
  // Behind the prefix the system no longer turns slashes, resolves "." and ".." or drops trailing
  // dots and spaces, so "C:\w\..\x.xml" would stop meaning "C:\x.xml".
  const std::u16string kUnchanged[] = {
      // Already verbatim, or a device.
      u"\\\\?\\C:\\w\\x.xml", u"\\\\?\\UNC\\server\\share\\x", u"\\\\?\\C:\\a\\..\\x",
      u"\\\\.\\C:\\w\\x.xml", u"\\\\.\\NUL", u"\\\\.\\pipe\\p",
      // Not yet full, or named otherwise by the extended form than by the
      // system.
      u"", u"x.xml", u"w\\x.xml", u"C:x.xml", u"\\w\\x.xml", u"C:", u"C:/w/x.xml",
      u"C:\\w/x.xml", u"C:\\w\\..\\x.xml", u"C:\\w\\.\\x.xml", u"C:\\..", u"C:\\w\\\\x.xml",
      u"C:\\w.\\x.xml", u"C:\\w \\x.xml", u"C:\\w\\x.xml.", u"C:\\w\\x.xml ", u"C:\\\\",
      u"\\\\server", u"\\\\server\\", u"\\\\\\share\\x", u"\\\\server\\share\\..\\x",
      u"//server/share/x", u"1:\\x.xml", u"NUL",
  };
  for (const std::u16string& path : kUnchanged) {
    EXPECT_EQ(path, ExtendedLengthPath(path)) << std::string(path.begin(), path.end());
  }
}

}  // namespace
}  // namespace zelvor
