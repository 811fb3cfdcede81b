#include "app/run.h"

#include <memory>

#include "app/memory_guard.h"
#include "app/save_work_list.h"
#include "app/usage_message.h"
#include "dbf/dbf_file.h"
#include "declaration/declaration_layout.h"
#include "declaration/table_cells.h"
#include "host/host_data.h"
#include "host/host_settings.h"
#include "platform/process.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

// The report opened, or the process ended with the fatal message.
std::unique_ptr<TDbf_File> OpenReportOrStop(const std::string& path) {
  std::unique_ptr<TDbf_File> report;
  switch (TDbf_File::Open(path, &report)) {
    case TableOpen::kOpened:
      break;
    case TableOpen::kCannotOpen:
      TDbf_File::FatalStop("Can't open DBF file!");
    case TableOpen::kDamaged:
      TDbf_File::FatalStop("Invalid DBF file!");
  }
  return report;
}

// The conversion proper, from the host data to the report's write-back; the
// exit status. The declaration is saved first; the report is written back
// only once it is, and otherwise closed as it was at opening.
int Convert(const std::vector<std::string>& arguments) {
  WorkList work_list;
  HostSettings host;
  if (!ReadHostData(work_list, &host)) return 0;  // the report is not opened

  const std::unique_ptr<TDbf_File> report = OpenReportOrStop(arguments[1]);
  // How the declaration is saved is decided here, once, by what its path
  // names now. Into a file, the lines go to its temporary file while they are
  // composed; a device or pipe takes the whole text at the save.
  FileSave save = BeginDeclarationSave(arguments);
  if (!save.WritesInPlace()) {
    work_list.SpillInto([&save](std::string_view text) { save.Write(text); });
  }
  AppendDeclarationHead(work_list, host, *report);
  const TableCells cells = AppendTableCells(work_list, *report);
  AppendTotals(work_list, *report);
  AppendDeclarationClosing(work_list, host, cells.highest_row_number, cells.tin_list.Count());

  if (!SaveWorkList(work_list, arguments, *report, &save)) return 1;
  if (!report->WriteBack()) {
    ShowCannotSaveMessage(arguments[1]);
    return 1;
  }
  return 0;
}

}  // namespace

int Run(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) {
    ShowUsageMessage();
    return 0;
  }
  // A closed pipe or the file-size limit fails a write, which the save and
  // the write-back report, instead of ending the run without a word.
  IgnoreSignalsOfFailedWrites();
  HoldClosedStandardStreams();
  // A conversion that runs out of memory unwinds before the save and the
  // write-back: nothing is written and the report is closed unchanged.
  return RunWithMemoryGuard([&] { return Convert(arguments); });
}

}  // namespace zelvor
