#include "app/save_work_list.h"

#include <string>

#include "dbf/dbf_file.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/spool_file.h"
#include "text/work_list.h"

namespace zelvor {

bool SaveWorkList(const WorkList& work_list, std::string_view path, const TDbf_File& report,
                  SpoolFile* spool) {
  if (!report.IsStoredAt(path)) {
    const WriteResult result = spool ? spool->Commit(path, work_list.SavedText())
                                     : WriteWholeFile(path, work_list.SavedText());
    if (result == WriteResult::kWritten) return true;
  }
  ShowCannotSaveMessage(path);
  return false;
}

void ShowCannotSaveMessage(std::string_view path) {
  ShowMessageBox("Ошибка", "Не могу сохранить файл " + std::string(path) + ".",
                 MessageIcon::kError);
}

}  // namespace zelvor
