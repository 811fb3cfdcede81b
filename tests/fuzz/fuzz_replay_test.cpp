// Replays the checks of the fuzz targets (fuzz/checks) over their seeds and
// over every input that once broke a rule (tests/fixtures/fuzz-regressions/
// <target>/), so a fixed finding stays fixed in every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "checks/dbf_table_check.h"
#include "checks/host_files_check.h"
#include "checks/number_rules_check.h"
#include "checks/paths_check.h"
#include "checks/scratch_file.h"
#include "support/dbf_builder.h"

namespace zelvor {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;

const fs::path kRepository = ZELVOR_REPOSITORY;
// Built from kRepository, so it must stay below it: constants in one source file are initialized
// in the order they are written.
const fs::path kRegressions = kRepository / "tests/fixtures/fuzz-regressions";

// Every regular file named in |places| or lying below a folder named there,
// in a stable order; places that do not exist are passed over.
std::vector<fs::path> InputsIn(const std::vector<fs::path>& places) {
  std::vector<fs::path> inputs;
  // A place may be a single file, such as the sample report, as well as a folder. A missing one
  // fails both tests and never reaches the directory iterator, which would throw.
  for (const fs::path& folder : places) {
    if (fs::is_regular_file(folder)) inputs.push_back(folder);
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  // Directory iteration has no fixed order, so sorting is what makes failures appear in the same
  // sequence on each run.
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// A check returns an empty string when its rules hold and a description otherwise. EXPECT_EQ lets
// the replay go on after a failure, so one run reports all inputs that fail, each with its path.
void ReplayOver(const std::vector<fs::path>& folders,
                const std::function<std::string(const std::string&)>& check) {
  for (const fs::path& input : InputsIn(folders)) {
    EXPECT_EQ("", check(ReadFileBytes(input.string()))) << input;
  }
}

TEST(FuzzReplayTest, DbfTableCheckHoldsForSeedsAndPastFindings) {
  const std::string scratch = ScratchPath("replay-table.dbf");
  ReplayOver({kRepository / "tests/fixtures/dbf-corpus", kRepository / "tests/fixtures/writers",
              kRepository / "sample/report.dbf", kRegressions / "dbf_table"},
             [&](const std::string& bytes) { return CheckDbfTable(bytes, scratch); });
  std::remove(scratch.c_str());
}

TEST(FuzzReplayTest, DbfTableCheckHoldsForDamagedTables) {
  const std::string scratch = ScratchPath("replay-damaged.dbf");
  const std::string sound = ReadFileBytes((kRepository / "sample/report.dbf").string());
  // No bytes at all, one byte less than the 32-byte DBF header, and a table lacking its last byte.
  std::vector<std::string> damaged = {"", sound.substr(0, 31), sound.substr(0, sound.size() - 1)};
  // Bytes 4 to 7 of a DBF header hold the record count, 8 and 9 the header length, 10 and 11 the
  // record length, low byte first. Six places with five values give 30 more tables. For example,
  // 0x80 at byte 7 makes the count negative when it is read as signed. The sample must have at
  // least 12 bytes for these writes.
  for (std::size_t at : {4, 7, 8, 9, 10, 11}) {
    for (char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
      damaged.push_back(sound);
      damaged.back()[at] = value;
    }
  }
  for (const std::string& bytes : damaged) {
    EXPECT_EQ("", CheckDbfTable(bytes, scratch)) << bytes.size() << " bytes";
  }
  std::remove(scratch.c_str());
}

TEST(FuzzReplayTest, HostFilesCheckHoldsForSeedsAndPastFindings) {
  const std::string scratch = ScratchPath("replay-host.xml");
  ReplayOver({kRepository / "sample/drive_c/OPZ/spr", kRepository / "fuzz/seeds/host_files",
              kRegressions / "host_files"},
             [&](const std::string& bytes) { return CheckHostFiles(bytes, scratch); });
  std::remove(scratch.c_str());
}

// The number rules work on the bytes alone, so no scratch file is needed.
TEST(FuzzReplayTest, NumberRulesCheckHoldsForSeedsAndPastFindings) {
  ReplayOver({kRepository / "fuzz/seeds/number_rules", kRegressions / "number_rules"},
             [](const std::string& bytes) { return CheckNumberRules(bytes); });
}

TEST(FuzzReplayTest, PathsCheckHoldsForSeedsAndPastFindings) {
  const std::string drive_c = ScratchPath("replay-drive_c");
  // The replay depends on this folder, so the test stops here when it cannot be made.
  ASSERT_TRUE(MakeDriveCFolder(drive_c));
  ReplayOver({kRepository / "fuzz/seeds/paths", kRegressions / "paths"},
             [&](const std::string& bytes) { return CheckPaths(bytes, drive_c); });
  RemoveDriveCFolder(drive_c);
}

}  // namespace
}  // namespace zelvor
