#include "app/run.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_request.h"
#include "app/conversion_plan.h"
#include "app/memory_guard.h"
#include "app/report_line.h"
#include "app/save_work_list.h"
#include "app/usage_message.h"
#include "dbf/dbf_file.h"
#include "declaration/declaration_layout.h"
#include "declaration/table_cells.h"
#include "host/host_data.h"
#include "host/host_settings.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

constexpr int kFailed = 1;

// Shows a report's fatal error, which ends that report's conversion, with
// |report_line| below it.
void ShowFatalError(std::string_view message, std::string_view report_line) {
  ShowMessageBox("Fatal error", std::string(message) + std::string(report_line),
                 MessageIcon::kError);
}

// The report at |path| opened, or none with its message shown.
std::unique_ptr<TDbf_File> OpenReport(const std::string& path, std::string_view report_line) {
  std::unique_ptr<TDbf_File> report;
  switch (TDbf_File::Open(path, &report)) {
    case TableOpen::kOpened:
      break;
    case TableOpen::kCannotOpen:
      ShowFatalError("Can't open DBF file!", report_line);
      break;
    case TableOpen::kDamaged:
      ShowFatalError("Invalid DBF file!", report_line);
      break;
  }
  return report;
}

// Converts the report at |report_path| into its declaration, saved at
// |declaration_path| or under a default name; the exit status. The
// declaration is saved first; the report is written back only once it is,
// and otherwise closed as it was at opening. A message that ends the
// conversion gets |report_line| below it; the write-back's names the report
// anyway.
int Convert(const std::string& report_path, const std::optional<std::string>& declaration_path,
            const HostSettings& host, std::string_view report_line) {
  const std::unique_ptr<TDbf_File> report = OpenReport(report_path, report_line);
  if (!report) return kFailed;
  // How the declaration is saved is decided here, once, by what its path
  // names now. Into a file, the lines go to its temporary file while they are
  // composed; a device or pipe takes the whole text at the save.
  WorkList work_list;
  FileSave save = BeginDeclarationSave(declaration_path);
  if (!save.WritesInPlace()) {
    work_list.SpillInto([&save](std::string_view text) { save.Write(text); });
  }
  AppendDeclarationHead(work_list, host, *report);
  const TableCells cells = AppendTableCells(work_list, *report);
  AppendTotals(work_list, *report);
  AppendDeclarationClosing(work_list, host, cells.highest_row_number, cells.taxpayer_count);

  if (!SaveWorkList(work_list, declaration_path, *report, &save, report_line)) return kFailed;
  if (!report->WriteBack()) {
    ShowCannotSaveMessage(report_path);
    return kFailed;
  }
  return 0;
}

// Reads the host data into |host|; the exit status (their message shown).
int ReadHost(HostSettings* host) {
  WorkList work_list;
  return ReadHostData(work_list, host) ? 0 : kFailed;
}

}  // namespace

int Run(const std::vector<std::string>& arguments) {
  // A closed pipe or the file-size limit fails a write, which each answer,
  // the save and the write-back report, instead of ending the run without a
  // word.
  IgnoreSignalsOfFailedWrites();
  switch (RequestOf(arguments)) {
    case CommandRequest::kUsage:
      return AnswerNoArgument();
    case CommandRequest::kHelp:
      return AnswerHelp();
    case CommandRequest::kVersion:
      return AnswerVersion();
    case CommandRequest::kUnknownOption:
      RefuseUnknownOption(arguments[1]);
      return kFailed;
    case CommandRequest::kConvert:
      break;
  }
  HoldClosedStandardStreams();
  const ConversionPlan plan = PlanConversions(arguments);
  // A conversion that runs out of memory unwinds before its save and its
  // write-back: nothing is written and its report is closed unchanged.
  HostSettings host;
  if (RunWithMemoryGuard([&] { return ReadHost(&host); }) != 0) return kFailed;
  int status = 0;
  for (const std::string& report : plan.reports) {
    const std::string line = ReportLine(plan, report);
    if (RunWithMemoryGuard([&] { return Convert(report, plan.declaration_path, host, line); },
                           line) != 0) {
      status = kFailed;
    }
  }
  return status;
}

}  // namespace zelvor
