#include "app/save_work_list.h"

#include <string>

#include "platform/files.h"
#include "platform/message_box.h"
#include "text/work_list.h"

namespace zelvor {

bool SaveWorkList(const WorkList& work_list, std::string_view path) {
  if (WriteWholeFile(path, work_list.SavedText()) == WriteResult::kWritten) return true;
  ShowMessageBox("Ошибка", "Не могу сохранить файл " + std::string(path) + ".",
                 MessageIcon::kError);
  return false;
}

}  // namespace zelvor
