#include "app/save_work_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <optional>

#include "dbf/dbf_file.h"
#include "support/dbf_builder.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

namespace fs = std::filesystem;
using testing::BuildDbf;
using testing::MakeTempFolder;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Argument 2 is a link that leads to the report when the save begins and
// elsewhere when it ends: the file chosen at the beginning is the report,
// and it must not be replaced, whatever the link says by then.
TEST(SaveWorkListTest, NeverReplacesTheReportThroughALinkSwappedDuringTheRun) {
  const fs::path folder = MakeTempFolder();
  const std::string report_path = folder / "report.dbf";
  const std::string report_bytes = BuildDbf({.fields = {{.name = "NP", .type = 'N'}},
                                             .records = {{.values = {"1"}}}});
  WriteFileBytes(report_path, report_bytes);
  WriteFileBytes(folder / "other.xml", "other");
  const fs::path link = folder / "out.xml";
  fs::create_symlink("report.dbf", link);

  std::unique_ptr<TDbf_File> report;
  ASSERT_EQ(TableOpen::kOpened, TDbf_File::Open(report_path, &report));
  const std::optional<std::string> declaration_path = link;
  {
    FileSave save = BeginDeclarationSave(declaration_path);
    fs::remove(link);
    fs::create_symlink("other.xml", link);

    WorkList work_list;
    work_list.Append("<declaration/>");
    EXPECT_FALSE(SaveWorkList(work_list, declaration_path, *report, &save, ""));
  }
  report->CloseWithoutWriteBack();
  EXPECT_EQ(report_bytes, ReadFileBytes(report_path));
  EXPECT_EQ("other", ReadFileBytes(folder / "other.xml"));
  // The report, the other file and the link: no temporary file is left.
  EXPECT_EQ(3, std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace
}  // namespace zelvor
