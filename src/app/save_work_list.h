// Saving the declaration.
#ifndef ZELVOR_APP_SAVE_WORK_LIST_H_
#define ZELVOR_APP_SAVE_WORK_LIST_H_

#include <string_view>

namespace zelvor {

class WorkList;

// Creates the file at |path| or replaces its content (a missing folder is not
// created) with every line of |work_list| followed by CR LF, in
// Windows-1251, without a byte-order mark. On failure shows "Не могу
// сохранить файл <path>." captioned "Ошибка", leaves no part of a regular
// file behind, and returns false.
bool SaveWorkList(const WorkList& work_list, std::string_view path);

}  // namespace zelvor

#endif  // ZELVOR_APP_SAVE_WORK_LIST_H_
