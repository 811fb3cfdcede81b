// Saving the declaration.
#ifndef ZELVOR_APP_SAVE_WORK_LIST_H_
#define ZELVOR_APP_SAVE_WORK_LIST_H_

#include <string_view>

namespace zelvor {

class SpoolFile;
class TDbf_File;
class WorkList;

// Makes the file at |path| hold every line of |work_list| followed by CR LF,
// in Windows-1251, without a byte-order mark: a new file, or an existing one
// replaced whole (WriteWholeFile: never a part of it; a missing folder is
// not created). Never over the file of |report|: a |path| that names it is a
// failure. On failure shows ShowCannotSaveMessage(path), leaves the file at
// |path| as it was, and returns false. When |work_list| spilled its first
// lines into |spool|, they are saved from there, before its own.
bool SaveWorkList(const WorkList& work_list, std::string_view path, const TDbf_File& report,
                  SpoolFile* spool = nullptr);

// Shows "Не могу сохранить файл <path>." captioned "Ошибка", with the error
// icon: the message of a file that could not be saved.
void ShowCannotSaveMessage(std::string_view path);

}  // namespace zelvor

#endif  // ZELVOR_APP_SAVE_WORK_LIST_H_
