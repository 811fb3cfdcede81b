#include "dbf/dbf_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <utility>

#include "support/dbf_builder.h"

namespace zelvor {
namespace {

using testing::BuildDbf;
using testing::DbfTable;
using testing::MakeTempFolder;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

DbfTable PeopleTable() {
  DbfTable table;
  table.fields = {{"NP", 'N', 5}, {"TIN", 'C', 10}, {"S_DOX", 'N', 12}, {"RATE", 'F', 6}};
  table.records = {{{"1", "1234567890", "1234.5", "12.5"}},
                   {{"2", "АБ123456", "  -3", ""}, /*deleted=*/true},
                   {{"99999", "", "1,5", "x"}}};
  return table;
}

// Writes |bytes| to a fresh file and opens it; the test fails if it does not open.
std::unique_ptr<TDbf_File> OpenBytes(const std::string& bytes, std::string* path = nullptr) {
  const std::string file = MakeTempFolder() + "/report.dbf";
  WriteFileBytes(file, bytes);
  if (path) *path = file;
  std::unique_ptr<TDbf_File> table;
  EXPECT_EQ(TableOpen::kOpened, TDbf_File::Open(file, &table));
  return table;
}

struct Reading {
  bool ok;
  double number;
  std::string text;
};

Reading Read(const TDbf_File& table, const char* name, uint32_t capacity = 512) {
  Reading r{false, -1.0, "untouched"};
  r.ok = table.ReadFieldByName(name, &r.number, &r.text, capacity);
  return r;
}

TEST(DbfFileTest, ReadsNumbersAndTextsOfEveryRecord) {
  auto table = OpenBytes(BuildDbf(PeopleTable()));
  ASSERT_TRUE(table);
  EXPECT_EQ(3, table->RecordCount());

  ASSERT_TRUE(table->GoToRecord(0));
  Reading r = Read(*table, "S_DOX");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(1234.5, r.number);
  EXPECT_EQ("", r.text);
  r = Read(*table, "TIN");
  EXPECT_EQ(0.0, r.number);
  EXPECT_EQ("1234567890", r.text);
  r = Read(*table, "RATE");  // 'F' is text, like every type but 'N'
  EXPECT_EQ("12.5  ", r.text);
  EXPECT_EQ(0.0, r.number);

  ASSERT_TRUE(table->GoToRecord(1));  // marked deleted: read like any other
  EXPECT_EQ(-3.0, Read(*table, "S_DOX").number);
  EXPECT_EQ("АБ123456", Read(*table, "TIN").text.substr(0, 14));

  ASSERT_TRUE(table->GoToRecord(2));
  EXPECT_EQ(99999.0, Read(*table, "NP").number);
  EXPECT_EQ(1.0, Read(*table, "S_DOX").number);  // the comma ends the number
  EXPECT_EQ("          ", Read(*table, "TIN").text);
}

TEST(DbfFileTest, FailedCallsLeaveEverythingAsItWas) {
  auto table = OpenBytes(BuildDbf(PeopleTable()));
  ASSERT_TRUE(table);
  ASSERT_TRUE(table->GoToRecord(0));
  EXPECT_FALSE(table->GoToRecord(-1));
  EXPECT_FALSE(table->GoToRecord(3));  // the record count
  EXPECT_EQ(1.0, Read(*table, "NP").number) << "the buffer still holds record 0";

  const Reading missing = Read(*table, "np");  // case matters
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(-1.0, missing.number);
  EXPECT_EQ("untouched", missing.text);

  double number = -1.0;
  std::string text = "untouched";
  EXPECT_FALSE(table->ReadField(4, &number, &text, 512));  // the field count
  EXPECT_FALSE(table->ReadField(-1, &number, &text, 512));
  EXPECT_EQ(-1.0, number);
  EXPECT_EQ("untouched", text);
}

TEST(DbfFileTest, TextMustBeShorterThanTheCapacity) {
  DbfTable source;
  source.fields = {{"NAME", 'C', 50}, {"SUM", 'N', 5}};
  source.records = {{{std::string(50, 'x'), "7"}}};
  auto table = OpenBytes(BuildDbf(source));
  ASSERT_TRUE(table);
  table->GoToRecord(0);
  EXPECT_FALSE(Read(*table, "NAME", 50).ok);
  EXPECT_EQ("untouched", Read(*table, "NAME", 50).text);
  EXPECT_EQ(std::string(50, 'x'), Read(*table, "NAME", 51).text);
  EXPECT_EQ(7.0, Read(*table, "SUM", 1).number) << "a number ignores the capacity";
}

TEST(DbfFileTest, FindsFieldsByTheirExactNameUpToTheNul) {
  DbfTable source;
  source.fields = {{"TIN2", 'C', 2}, {"TIN", 'C', 2}, {"TIN", 'C', 2},
                   {std::string("K_PLZ\0ORT", 9), 'C', 2}, {"ABCDEFGHIJK", 'C', 2}};
  auto table = OpenBytes(BuildDbf(source));
  ASSERT_TRUE(table);
  EXPECT_EQ(1, table->FindField("TIN"));  // of two, the first
  EXPECT_EQ(0, table->FindField("TIN2"));
  EXPECT_EQ(3, table->FindField("K_PLZ"));
  EXPECT_EQ(4, table->FindField("ABCDEFGHIJK")) << "eleven bytes without a NUL";
  EXPECT_EQ(-1, table->FindField("TI"));
  EXPECT_EQ(-1, table->FindField("tin"));
  EXPECT_EQ(-1, table->FindField("TIN "));
}

TEST(DbfFileTest, FieldTextEndsAtTheFirstNul) {
  DbfTable source;
  source.fields = {{"TEXT", 'C', 8}, {"SUM", 'N', 8}};
  source.records = {{{std::string("ab\0cd", 5), std::string("60.00\0PA", 8)}}};
  auto table = OpenBytes(BuildDbf(source));
  ASSERT_TRUE(table);
  table->GoToRecord(0);
  EXPECT_EQ("ab", Read(*table, "TEXT").text);
  EXPECT_EQ(60.0, Read(*table, "SUM").number);
}

TEST(DbfFileTest, ATableWithoutRecordsReadsTheBlankBuffer) {
  DbfTable source = PeopleTable();
  source.records.clear();
  auto table = OpenBytes(BuildDbf(source));
  ASSERT_TRUE(table);
  EXPECT_EQ(0, table->RecordCount());
  EXPECT_FALSE(table->GoToRecord(0));
  const Reading number = Read(*table, "S_DOX");
  EXPECT_EQ(0.0, number.number);
  EXPECT_EQ("", number.text);
  const Reading text = Read(*table, "TIN");
  EXPECT_EQ(0.0, text.number);
  EXPECT_EQ("", text.text);
}

TEST(DbfFileTest, FieldsBeyondTheRecordBufferReadAsZeroBytes) {
  DbfTable source;
  source.fields = {{"A", 'C', 3}, {"B", 'N', 4}, {"C", 'C', 200}};
  source.records = {{{"abc", "12", "zz"}}, {{"def", "34", "yy"}}};
  std::string bytes = BuildDbf(source);
  bytes[10] = 6;  // record length 6: a buffer of 6 bytes, B's last byte and C outside
  bytes[11] = 0;
  auto table = OpenBytes(bytes);
  ASSERT_TRUE(table);
  table->GoToRecord(0);
  EXPECT_EQ("abc", Read(*table, "A").text);
  EXPECT_EQ("", Read(*table, "C").text);
  // B's bytes within the buffer are "  1"; its last byte lies beyond it.
  EXPECT_EQ(1.0, Read(*table, "B").number);
}

// A character field longer than 255 bytes keeps its length's high byte in
// descriptor byte 17 (Clipper, Perl's XBase); that byte counts only when it
// makes the fields fill the record exactly.
TEST(DbfFileTest, ReadsLongCharacterFieldsWhereTheLengthsFillTheRecord) {
  const std::string name(290, 'N');
  DbfTable clipper;
  clipper.fields = {{"NP", 'N', 5}, {"NAME", 'C', 300}, {"S_DOX", 'N', 12, 2}, {"TIN", 'C', 10}};
  clipper.records = {{{"1", name + "END", "1234.50", "1234567890"}}};
  DbfTable decimals_in_text;  // byte 17 of C fields holds decimals
  decimals_in_text.fields = {{"NP", 'N', 5}, {"NAME", 'C', 20, 2}, {"S_DOX", 'N', 12, 1},
                             {"TIN", 'C', 10, 1}};
  decimals_in_text.records = {{{"1", "Petrenko", "1234.50", "1234567890"}}};
  const auto unchanged = [](std::string&) {};
  const struct {
    const char* what;
    const DbfTable& source;
    void (*change)(std::string&);
    std::string name;
    double s_dox;
    std::string tin;
  } kCases[] = {
      {"C(300) before the amounts", clipper, unchanged, name + "END       ", 1234.5, "1234567890"},
      {"decimals in character fields", decimals_in_text, unchanged, "Petrenko            ",
       1234.5, "1234567890"},
      // One more byte in the record length: neither reading fills the
      // record, so the one-byte lengths stand (NAME is 300 - 256 bytes).
      {"C(300) in a record neither reading fills", clipper,
       [](std::string& t) { t[10] = static_cast<char>(t[10] + 1), t.append(1, ' '); },
       std::string(44, 'N'), 0.0, std::string(10, 'N')},
      // 256 bytes more in the record: S_DOX's byte 17 would fill it, but
      // only character fields keep a high byte there.
      {"byte 17 of a numeric field", decimals_in_text,
       [](std::string& t) { t[32 + 32 * 1 + 17] = 0, t[32 + 32 * 3 + 17] = 0, t[11] = 1,
                            t.append(256, ' '); },
       "Petrenko            ", 1234.5, "1234567890"},
  };
  for (const auto& c : kCases) {
    std::string bytes = BuildDbf(c.source);
    c.change(bytes);
    auto table = OpenBytes(bytes);
    ASSERT_TRUE(table) << c.what;
    ASSERT_TRUE(table->GoToRecord(0)) << c.what;
    EXPECT_EQ(1.0, Read(*table, "NP").number) << c.what;
    EXPECT_EQ(c.name, Read(*table, "NAME").text) << c.what;
    EXPECT_EQ(c.s_dox, Read(*table, "S_DOX").number) << c.what;
    EXPECT_EQ(c.tin, Read(*table, "TIN").text) << c.what;
  }
}

TEST(DbfFileTest, TheLastRecordOfAnImageWithoutEndByteIsPaddedWithZero) {
  DbfTable source;
  source.fields = {{"N", 'N', 3}};
  source.records = {{{"1"}}, {{"2"}}};
  source.end_of_file_byte = false;
  auto table = OpenBytes(BuildDbf(source));
  ASSERT_TRUE(table);
  ASSERT_TRUE(table->GoToRecord(1));
  EXPECT_EQ(2.0, Read(*table, "N").number);
}

// The write-back rewrites the file as loaded, with the header's terminator
// normalised where the header ends in one or two bytes after the descriptors.
TEST(DbfFileTest, WriteBackChangesOnlyTheHeaderTerminator) {
  const struct {
    const char* what;
    std::string ending;
    bool first_deleted;
    std::string expected_ending;
  } kCases[] = {
      {"0D 00 becomes 0D 20", std::string("\r\0", 2), false, "\r "},
      {"00 becomes 0D", std::string("\0", 1), false, "\r"},
      {"0A becomes 0D", "\n", false, "\r"},
      {"one byte: the deletion mark after it stays", "\r", true, "\r"},
      {"no terminator: nothing written in its place", "", false, ""},
      {"a link block after the terminator stays", "\r" + std::string(263, '\0'), false,
       "\r" + std::string(263, '\0')},
  };
  for (const auto& c : kCases) {
    DbfTable source = PeopleTable();
    source.header_ending = c.ending;
    source.records[0].deleted = c.first_deleted;
    const std::string before = BuildDbf(source);
    std::string path;
    EXPECT_TRUE(OpenBytes(before, &path)->WriteBack()) << c.what;

    source.header_ending = c.expected_ending;
    const std::string expected = BuildDbf(source);
    EXPECT_EQ(expected, ReadFileBytes(path)) << c.what;
  }
}

TEST(DbfFileTest, WriteBackKeepsTheEndByteOfATableWithoutRecords) {
  DbfTable source = PeopleTable();
  source.records.clear();
  const std::string before = BuildDbf(source);  // ... 0D 1A
  std::string path;
  EXPECT_TRUE(OpenBytes(before, &path)->WriteBack());
  EXPECT_EQ(before, ReadFileBytes(path));
}

TEST(DbfFileTest, ClosingWithoutTheWriteBackLeavesTheFileAlone) {
  DbfTable source = PeopleTable();
  source.header_ending = std::string("\r\0", 2);  // the write-back would make it 0D 20
  const std::string before = BuildDbf(source);
  std::string path;
  OpenBytes(before, &path).reset();
  EXPECT_EQ(before, ReadFileBytes(path)) << "destroyed";

  auto table = OpenBytes(before, &path);
  table->CloseWithoutWriteBack();
  EXPECT_FALSE(table->WriteBack()) << "the file is closed already";
  table.reset();
  EXPECT_EQ(before, ReadFileBytes(path)) << "closed";
}

// Another program writes to the report while it is open: the write-back
// leaves the file as that program left it, bytes and modification time, and
// says it succeeded. The table's terminator 0D 00 shows a write-back, which
// would make it 0D 20.
TEST(DbfFileTest, AWriteBackLeavesAFileChangedSinceItsReadAsItIs) {
  const auto later = [](const std::string& path) {
    struct stat info;
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    const struct timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec + 10, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
  };
  const struct {
    const char* what;
    std::function<void(const std::string& path, std::string* bytes)> change;
  } kCases[] = {
      {"bytes appended",
       [](const std::string& path, std::string* bytes) {
         *bytes += "appended";
         WriteFileBytes(path, *bytes);
       }},
      {"cut short",
       [](const std::string& path, std::string* bytes) {
         bytes->resize(bytes->size() - 7);
         WriteFileBytes(path, *bytes);
       }},
      {"a byte changed in place, modification time later",
       [&](const std::string& path, std::string* bytes) {
         (*bytes)[bytes->size() - 2] ^= 1;
         std::FILE* file = std::fopen(path.c_str(), "rb+");
         ASSERT_TRUE(file);
         ASSERT_EQ(0, std::fseek(file, -2, SEEK_END));
         ASSERT_NE(EOF, std::fputc((*bytes)[bytes->size() - 2], file));
         ASSERT_EQ(0, std::fclose(file));
         later(path);
       }},
      {"only the modification time later",
       [&](const std::string& path, std::string*) { later(path); }},
  };
  for (const auto& c : kCases) {
    DbfTable source = PeopleTable();
    source.header_ending = std::string("\r\0", 2);
    std::string bytes = BuildDbf(source);
    std::string path;
    auto table = OpenBytes(bytes, &path);
    ASSERT_TRUE(table) << c.what;
    c.change(path, &bytes);
    struct stat changed, after;
    ASSERT_EQ(0, ::stat(path.c_str(), &changed));
    EXPECT_TRUE(table->WriteBack()) << c.what;
    ASSERT_EQ(0, ::stat(path.c_str(), &after));
    EXPECT_EQ(bytes, ReadFileBytes(path)) << c.what;
    EXPECT_EQ(changed.st_mtim.tv_sec, after.st_mtim.tv_sec) << c.what;
    EXPECT_EQ(changed.st_mtim.tv_nsec, after.st_mtim.tv_nsec) << c.what;
  }
}

// Another program changes the report in a way its stamp does not show: the
// same length, and its old modification time set back (as `touch -r`,
// `rsync -t` or `cp -p` leave it, or a write within one tick of a clock of
// seconds). The write-back writes the terminator's byte alone, so the change
// stays; the modification time is then now, as after any write-back.
TEST(DbfFileTest, AWriteBackKeepsAChangeItsStampDoesNotShow) {
  const struct {
    const char* what;
    std::string ending;  // as loaded; the write-back makes it 0D 20
    std::size_t changed;  // the byte another program changes, from the end
  } kCases[] = {
      {"a record's byte, the terminator 0D 00", std::string("\r\0", 2), 2},
      {"a record's byte, the terminator already 0D 20", "\r ", 2},
      {"the last byte, the terminator 0A 20", "\n ", 1},
  };
  for (const auto& c : kCases) {
    DbfTable source = PeopleTable();
    source.header_ending = c.ending;
    std::string bytes = BuildDbf(source);
    std::string path;
    auto table = OpenBytes(bytes, &path);
    ASSERT_TRUE(table) << c.what;
    struct stat loaded;
    ASSERT_EQ(0, ::stat(path.c_str(), &loaded));
    bytes[bytes.size() - c.changed] ^= 1;
    WriteFileBytes(path, bytes);
    const struct timespec set_back[2] = {loaded.st_atim, loaded.st_mtim};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), set_back, 0));
    EXPECT_TRUE(table->WriteBack()) << c.what;
    const std::size_t terminator = 32 * (source.fields.size() + 1);
    bytes.replace(terminator, 2, "\r ");
    EXPECT_EQ(bytes, ReadFileBytes(path)) << c.what;
    struct stat after;
    ASSERT_EQ(0, ::stat(path.c_str(), &after));
    EXPECT_NE(std::make_pair(loaded.st_mtim.tv_sec, loaded.st_mtim.tv_nsec),
              std::make_pair(after.st_mtim.tv_sec, after.st_mtim.tv_nsec))
        << c.what << ": the modification time is set as by a write";
  }
}

// Another program rewrites the report's header while it is open: the same
// length, the terminator as loaded (so the terminator alone cannot tell),
// and its old modification time set back, as `touch -r` or a clock of
// seconds leaves it. The write-back writes nothing into that header, not
// even the time: the file stays as that program left it.
TEST(DbfFileTest, AWriteBackWritesNothingIntoAHeaderRewrittenMeanwhile) {
  const struct {
    const char* what;
    std::string ending;      // as loaded and as rewritten
    std::size_t changed_at;  // the header byte the other program changes
    char value;
  } kCases[] = {
      {"a field name, the terminator 0D 00", std::string("\r\0", 2), 32 + 1, 'Q'},
      {"a field name, the terminator 0A 20", "\n ", 32 + 1, 'Q'},
      {"a field name, the terminator 0A", "\n", 32 + 1, 'Q'},
      {"the record count", std::string("\r\0", 2), 4, '\x02'},
      {"a reserved byte", std::string("\r\0", 2), 20, 'x'},
      {"the last field's type", std::string("\r\0", 2), 32 * 4 + 11, 'C'},
  };
  for (const auto& c : kCases) {
    DbfTable source = PeopleTable();
    source.header_ending = c.ending;
    std::string bytes = BuildDbf(source);
    std::string path;
    auto table = OpenBytes(bytes, &path);
    ASSERT_TRUE(table) << c.what;
    struct stat loaded;
    ASSERT_EQ(0, ::stat(path.c_str(), &loaded));
    ASSERT_NE(c.value, bytes[c.changed_at]) << c.what;
    bytes[c.changed_at] = c.value;
    WriteFileBytes(path, bytes);
    const struct timespec set_back[2] = {loaded.st_atim, loaded.st_mtim};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), set_back, 0));
    EXPECT_TRUE(table->WriteBack()) << c.what;
    EXPECT_EQ(bytes, ReadFileBytes(path)) << c.what;
    struct stat after;
    ASSERT_EQ(0, ::stat(path.c_str(), &after));
    EXPECT_EQ(std::make_pair(loaded.st_mtim.tv_sec, loaded.st_mtim.tv_nsec),
              std::make_pair(after.st_mtim.tv_sec, after.st_mtim.tv_nsec))
        << c.what << ": the time is the other program's";
  }
}

// Only the terminator's bytes that differ from the normal ones are written:
// of 0A 20 the first alone. A file size limit just after it lets that one
// byte be written, where a write of both bytes would fail.
TEST(DbfFileTest, AWriteBackWritesOnlyTheTerminatorBytesItNormalises) {
  DbfTable source = PeopleTable();
  source.header_ending = "\n ";
  std::string bytes = BuildDbf(source);
  const std::size_t terminator = 32 * (source.fields.size() + 1);
  std::string path;
  auto table = OpenBytes(bytes, &path);
  ASSERT_TRUE(table);
  struct rlimit limit;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &limit));
  const struct rlimit lowered = {terminator + 1, limit.rlim_max};
  const sighandler_t old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &lowered));
  const bool written = table->WriteBack();
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
  std::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(written);
  bytes[terminator] = '\r';
  EXPECT_EQ(bytes, ReadFileBytes(path));
}

// A file size limit below the terminator's place: its write fails.
TEST(DbfFileTest, AWriteBackThatCannotWriteSaysSo) {
  DbfTable source = PeopleTable();
  source.header_ending = std::string("\r\0", 2);  // the write-back writes 0x20 at 161
  source.records.resize(60, source.records[0]);
  auto table = OpenBytes(BuildDbf(source));
  ASSERT_TRUE(table);
  struct rlimit limit;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &limit));
  const struct rlimit lowered = {100, limit.rlim_max};
  const sighandler_t old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &lowered));
  const bool written = table->WriteBack();
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
}

TEST(DbfFileTest, KnowsItsFileByAnySpellingOrLink) {
  std::string path;
  auto table = OpenBytes(BuildDbf(PeopleTable()), &path);
  ASSERT_TRUE(table);
  const std::string folder = path.substr(0, path.rfind('/'));
  ASSERT_EQ(0, ::mkdir((folder + "/sub").c_str(), 0755));
  ASSERT_EQ(0, ::symlink("report.dbf", (folder + "/link.dbf").c_str()));
  ASSERT_EQ(0, ::link(path.c_str(), (folder + "/hard.dbf").c_str()));
  WriteFileBytes(folder + "/copy.dbf", ReadFileBytes(path));
  const struct { std::string path; bool same; } kCases[] = {
      {path, true},
      {folder + "/sub/../report.dbf", true},
      {folder + "/./report.dbf", true},
      {folder + "/link.dbf", true},
      {folder + "/hard.dbf", true},
      {folder + "/copy.dbf", false},
      {folder + "/missing.dbf", false},
      {folder, false},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.same, table->IsStoredAt(c.path)) << c.path;
  table->CloseWithoutWriteBack();
  EXPECT_FALSE(table->IsStoredAt(path)) << "once closed";
}

TEST(DbfFileTest, RefusesEachKindOfDamageAndLeavesTheFileUntouched) {
  const struct { const char* what; void (*damage)(std::string&); } kCases[] = {
      {"empty file", [](std::string& t) { t.clear(); }},
      {"shorter than a header", [](std::string& t) { t.resize(31); }},
      {"header length below 32", [](std::string& t) { t[8] = 31, t[9] = 0; }},
      {"header length 32768 or more", [](std::string& t) { t[9] = '\x80'; }},
      {"header beyond the end of the file", [](std::string& t) { t.resize(100); }},
      {"record length 0", [](std::string& t) { t[10] = 0, t[11] = 0; }},
      {"record length 32768 or more", [](std::string& t) { t[11] = '\x80'; }},
      {"negative record count", [](std::string& t) { t[7] = '\x80'; }},
      {"more records than bytes", [](std::string& t) { t[4] = 4; }},
      {"records cut short", [](std::string& t) { t.resize(t.size() - 3); }},
      // 1,073,741,825 records of four bytes: their end, taken in 32 bits,
      // wraps to four bytes after the header.
      {"records whose size passes 32 bits",
       [](std::string& t) { t[4] = 1, t[5] = 0, t[6] = 0, t[7] = 0x40, t[10] = 4, t[11] = 0; }},
  };
  for (const auto& c : kCases) {
    std::string bytes = BuildDbf(PeopleTable());
    c.damage(bytes);
    const std::string path = MakeTempFolder() + "/damaged.dbf";
    WriteFileBytes(path, bytes);
    struct stat before_stat;
    ASSERT_EQ(0, ::stat(path.c_str(), &before_stat));

    std::unique_ptr<TDbf_File> table;
    EXPECT_EQ(TableOpen::kDamaged, TDbf_File::Open(path, &table)) << c.what;
    EXPECT_FALSE(table) << c.what;

    struct stat after_stat;
    ASSERT_EQ(0, ::stat(path.c_str(), &after_stat));
    EXPECT_EQ(bytes, ReadFileBytes(path)) << c.what;
    EXPECT_EQ(before_stat.st_mtim.tv_sec, after_stat.st_mtim.tv_sec) << c.what;
    EXPECT_EQ(before_stat.st_mtim.tv_nsec, after_stat.st_mtim.tv_nsec) << c.what;
  }
}

TEST(DbfFileTest, AWellFormedTableIsNeverRefused) {
  DbfTable no_fields;
  no_fields.records = {{{}}};
  no_fields.end_of_file_byte = false;
  DbfTable extra_trailing = PeopleTable();
  extra_trailing.header_ending = std::string("\r\0", 2);
  for (const DbfTable& source : {no_fields, extra_trailing}) {
    std::unique_ptr<TDbf_File> table = OpenBytes(BuildDbf(source));
    EXPECT_TRUE(table);
  }
}

TEST(DbfFileTest, AMissingFileCannotBeOpened) {
  std::unique_ptr<TDbf_File> table;
  EXPECT_EQ(TableOpen::kCannotOpen, TDbf_File::Open(MakeTempFolder() + "/none.dbf", &table));
  EXPECT_EQ(TableOpen::kCannotOpen, TDbf_File::Open(MakeTempFolder(), &table)) << "a directory";
  EXPECT_FALSE(table);
}

}  // namespace
}  // namespace zelvor
