#include "app/save_work_list.h"

#include <string>

#include "app/output_path.h"
#include "dbf/dbf_file.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "text/shown_name.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

// How many seconds after the clock's a declaration may take its name from
// before the save gives up: a folder that holds a declaration for each of
// them is no import folder.
constexpr int kMostDefaultNames = 1000;

// Puts |save| in place under the first default name, from the clock's
// second on, that nothing has; on failure, the path of the name last tried.
bool FinishUnderDefaultName(FileSave* save, std::string* path) {
  LocalTime time = ReadLocalClock();
  for (int tries = 0; tries < kMostDefaultNames; ++tries, time = NextSecond(time)) {
    *path = OutputPath(std::nullopt, time);
    switch (save->FinishAs(DefaultFileName(time))) {
      case SaveResult::kSaved:
        return true;
      case SaveResult::kNameTaken:
        break;
      case SaveResult::kFailed:
        return false;
    }
  }
  return false;
}

}  // namespace

FileSave BeginDeclarationSave(const std::optional<std::string>& declaration_path) {
  const std::string path = OutputPath(declaration_path, ReadLocalClock());
  return declaration_path ? FileSave::Replacing(path) : FileSave::NewBeside(path);
}

bool SaveWorkList(const WorkList& work_list, const std::optional<std::string>& declaration_path,
                  const TDbf_File& report, FileSave* save, std::string_view report_line) {
  std::string path;
  if (!declaration_path) {
    save->Write(work_list.SavedText());
    if (FinishUnderDefaultName(save, &path)) return true;
  } else {
    path = *declaration_path;
    // Asked both ways: the path as it is now, and the file chosen when the
    // save began, which a link swapped since no longer shows.
    if (!report.IsStoredAt(path) && !report.IsReplacedBy(*save)) {
      save->Write(work_list.SavedText());
      if (save->Finish() == SaveResult::kSaved) return true;
    }
  }
  ShowCannotSaveMessage(path, report_line);
  return false;
}

void ShowCannotSaveMessage(std::string_view path, std::string_view report_line) {
  const std::string text = "Не могу сохранить файл " + ShownName(path) + ".";
  ShowMessageBox("Ошибка", text + std::string(report_line), MessageIcon::kError);
}

}  // namespace zelvor
