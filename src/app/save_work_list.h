// Saving the declaration.
#ifndef ZELVOR_APP_SAVE_WORK_LIST_H_
#define ZELVOR_APP_SAVE_WORK_LIST_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/save/file_save.h"

namespace zelvor {

class TDbf_File;
class WorkList;

// The save of a declaration, begun when its report is open and before a
// line is composed (FileSave): replacing the file at |declaration_path|, or,
// without one, a new file in the import folder. When it does not write in place, the lines should go to it as they
// are composed (WorkList::SpillInto).
FileSave BeginDeclarationSave(const std::optional<std::string>& declaration_path);

// Ends |save|: the file holds what |save| took of |work_list| already, then
// every line it still holds, each followed by CR LF, in Windows-1251 without
// a byte-order mark. To |declaration_path|: a new file or the old one
// replaced whole; never the file of |report| (a failure). Without it: under the
// default name of the clock's second (OutputPath), or of the first second
// after it whose name nothing has yet, so that no declaration is ever
// replaced. On failure shows ShowCannotSaveMessage for the path, with
// |report_line| below it (ReportLine), leaves the file at the path as it
// was, and returns false.
bool SaveWorkList(const WorkList& work_list,
                  const std::optional<std::string>& declaration_path, const TDbf_File& report,
                  FileSave* save, std::string_view report_line);

// Shows "Не могу сохранить файл <path>." captioned "Ошибка", with the error
// icon, and |report_line| below it: the message of a file that could not be
// saved. The path shows as ShownName shows it.
void ShowCannotSaveMessage(std::string_view path, std::string_view report_line = {});

}  // namespace zelvor

#endif  // ZELVOR_APP_SAVE_WORK_LIST_H_
