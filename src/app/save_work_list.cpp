#include "app/save_work_list.h"

#include <string>

#include "dbf/dbf_file.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "text/work_list.h"

namespace zelvor {

bool SaveWorkList(const WorkList& work_list, std::string_view path, const TDbf_File& report) {
  if (!report.IsStoredAt(path) &&
      WriteWholeFile(path, work_list.SavedText()) == WriteResult::kWritten) {
    return true;
  }
  ShowCannotSaveMessage(path);
  return false;
}

void ShowCannotSaveMessage(std::string_view path) {
  ShowMessageBox("Ошибка", "Не могу сохранить файл " + std::string(path) + ".",
                 MessageIcon::kError);
}

}  // namespace zelvor
