// Real tables written by many DBF programs: each opens, reads, and comes back
// from the write-back with only its header terminator normalised.
#include <gtest/gtest.h>

#include <string>

#include "dbf/dbf_file.h"
#include "support/dbf_builder.h"

namespace zelvor {
namespace {

using testing::MakeTempFolder;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

const std::string kCorpus = ZELVOR_DBF_CORPUS;

// Larger than any field: a long character field holds up to 255 + 256 * 255 bytes.
constexpr uint32_t kCapacity = 65536;

struct CorpusTable {
  const char* file;
  int32_t records;
  int32_t fields;  // (header length - 32) / 32, link-block entries included
};

const CorpusTable kTables[] = {
    {"dbfread_people.dbf", 3, 2},
    {"dbfread_memotest.dbf", 3, 11},
    {"infused_dbase_83.dbf", 67, 15},
    {"infused_dbase_8b.dbf", 10, 6},
    {"infused_dbase_30.dbf", 34, 153},
    {"infused_dbase_31.dbf", 77, 19},
    {"infused_cp1251.dbf", 4, 10},
    {"infused_polygon_nofields.dbf", 1, 0},
    {"infused_foxprodb_calls.dbf", 16, 14},
    {"dans_clipper5_TABLE1.DBF", 4, 5},
    {"dans_dbase4_NUMBER.DBF", 10, 5},
    {"dans_dbase3plus_cars_del2.dbf", 4, 6},
    {"dans_russian_foxpro_rus.dbf", 2, 6},
    {"dbase-rs_KUNDEN-schema-only.DBF", 0, 49},
    {"dbase-rs_stations_with_deleted.dbf", 6, 4},
    {"javadbf_agencias.dbf", 0, 102},
    {"javadbf_continents_no_terminator.dbf", 7, 1},
    {"javadbf_continents_null_terminator.dbf", 7, 1},
    {"shapelib_3dpoints.dbf", 22, 1},
    {"shapelib_polygon.dbf", 474, 29},
    {"php-xbase_cbrf_122019N1.dbf", 442, 4},
    {"php-xbase_socios.dbf", 3, 133},
    {"php-xbase_dBaseVII_int.dbf", 6, 2},
    {"DbfDataReader_FolderRoot.dbf", 9, 18},
    {"DbfDataReader_dbase_03_nullchar.dbf", 3, 2},
};

// Opens a copy of a corpus file; the path of the copy goes to |copy|.
std::unique_ptr<TDbf_File> OpenCopy(const std::string& file, std::string* copy) {
  *copy = MakeTempFolder() + "/" + file;
  WriteFileBytes(*copy, ReadFileBytes(kCorpus + "/" + file));
  std::unique_ptr<TDbf_File> table;
  EXPECT_EQ(TableOpen::kOpened, TDbf_File::Open(*copy, &table)) << file;
  return table;
}

TEST(DbfCorpusTest, EveryTableOpensReadsAndComesBackUnchanged) {
  for (const CorpusTable& t : kTables) {
    const std::string original = ReadFileBytes(kCorpus + "/" + t.file);
    std::string copy;
    std::unique_ptr<TDbf_File> table = OpenCopy(t.file, &copy);
    ASSERT_TRUE(table) << t.file;
    EXPECT_EQ(t.records, table->RecordCount()) << t.file;
    for (int32_t r = -1; r <= table->RecordCount(); ++r) {
      table->GoToRecord(r);
      for (int32_t f = 0; f <= t.fields; ++f) {
        double number = 0;
        std::string text;
        EXPECT_EQ(f < t.fields, table->ReadField(f, &number, &text, kCapacity)) << t.file << " " << f;
      }
    }
    EXPECT_TRUE(table->WriteBack()) << t.file;

    // Only a header of 32(n+1)+1 or +2 bytes gets its terminator rewritten.
    std::string expected = original;
    const int header_length = static_cast<unsigned char>(original[8]) |
                              static_cast<unsigned char>(original[9]) << 8;
    const std::size_t terminator = 32 + 32 * std::size_t(t.fields);
    if (header_length - terminator == 1 || header_length - terminator == 2) {
      expected[terminator] = '\x0D';
      if (header_length - terminator == 2) expected[terminator + 1] = '\x20';
    }
    EXPECT_EQ(expected, ReadFileBytes(copy)) << t.file;
  }
}

struct Spot {
  const char* file;
  int32_t record;
  const char* field;
  double number;
  const char* text;
};

TEST(DbfCorpusTest, ReadsTheValuesOtherReadersStumbleOver) {
  const Spot kSpots[] = {
      {"shapelib_polygon.dbf", 0, "DIS208", 11.66785, ""},     // exponent cut by the width
      {"shapelib_polygon.dbf", 85, "AA", 0.0, ""},             // overflow mark "********"
      {"shapelib_polygon.dbf", 0, "AREA", 215229.266, ""},
      {"php-xbase_socios.dbf", 1, "SALARIO", 1.0, ""},         // "1,200.00"
      {"php-xbase_socios.dbf", 0, "NCED", 0.0, ""},            // all NUL bytes
      {"dans_dbase4_NUMBER.DBF", 0, "MAXINT", 1111111111111111040.0, ""},
      {"dans_dbase4_NUMBER.DBF", 9, "MAXDEC", 0.0, ""},        // only a point
      {"dans_dbase4_NUMBER.DBF", 9, "MINDEC", 0.0, ""},
      {"dans_clipper5_TABLE1.DBF", 0, "ID", 1.0, ""},          // garbage after the NUL
      {"dans_clipper5_TABLE1.DBF", 0, "FLOATFIELD", 1234.56, ""},
      {"dans_clipper5_TABLE1.DBF", 0, "DATEFIELD", 0.0, "19090318"},
      {"infused_cp1251.dbf", 0, "NAME", 0.0,
       "\xe0\xec\xe1\xf3\xeb\xe0\xf2\xee\xf0\xed\xee-\xef\xee\xeb\xe8\xea\xeb\xe8\xed\xe8\xf7"
       "\xe5\xf1\xea\xee\xe5"},
      {"infused_foxprodb_calls.dbf", 0, "SUBJECT", 0.0, "Buy flavored coffees."},
      // Character fields of 1040 and 600 bytes before these: their lengths'
      // high bytes stand in descriptor byte 17.
      {"DbfDataReader_FolderRoot.dbf", 0, "VOL_NAME", 0.0, "System"},
      {"DbfDataReader_FolderRoot.dbf", 0, "FS_TYPE", 0.0, "NTFS"},
  };
  for (const Spot& s : kSpots) {
    std::string copy;
    std::unique_ptr<TDbf_File> table = OpenCopy(s.file, &copy);
    ASSERT_TRUE(table) << s.file;
    ASSERT_TRUE(table->GoToRecord(s.record)) << s.file;
    double number = -1;
    std::string text;
    ASSERT_TRUE(table->ReadFieldByName(s.field, &number, &text, kCapacity)) << s.file << " " << s.field;
    EXPECT_DOUBLE_EQ(s.number, number) << s.file << " " << s.field;
    // Text fields keep their trailing blanks; compare the part before them.
    EXPECT_EQ(s.text, text.substr(0, std::string(s.text).size())) << s.file << " " << s.field;
    if (*s.text == '\0') {
      EXPECT_EQ("", text) << s.file << " " << s.field;
    }
    table->CloseWithoutWriteBack();
  }
}

}  // namespace
}  // namespace zelvor
