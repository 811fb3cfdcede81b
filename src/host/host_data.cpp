#include "host/host_data.h"

#include <string>

#include "host/host_settings.h"
#include "host/tag_value.h"
#include "host/text_file.h"
#include "platform/drive_c_path.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "text/trim.h"
#include "text/work_list.h"

namespace zelvor {
namespace {

// Shows a host-data error and returns false.
bool Fail(std::string_view text) {
  ShowMessageBox("Ошибка", text, MessageIcon::kError);
  return false;
}

}  // namespace

TaxOfficeLookup FindTaxOfficeName(WorkList& work_list, std::string_view c_sti,
                                  std::string* name) {
  std::string pattern = "<C_STI>";
  pattern.append(c_sti).append("</C_STI>");
  std::size_t office = 0;
  while (office < work_list.Count() && FindPosition(work_list.At(office), pattern) == 0) {
    ++office;
  }
  // Only the first line holding the code counts, and the directory's first
  // line is never an office line.
  if (office == work_list.Count() || office == 0) return TaxOfficeLookup::kOfficeCodeNotFound;

  constexpr std::size_t kNameWindow = 4;  // the office line and three after it
  std::size_t name_line = office;
  while (name_line < work_list.Count() && name_line < office + kNameWindow &&
         FindPosition(work_list.At(name_line), "<NAME_STI>") == 0) {
    ++name_line;
  }
  if (name_line == work_list.Count() || name_line == office + kNameWindow) {
    return TaxOfficeLookup::kNameNotFound;
  }

  const std::string line(Trim(work_list.At(name_line)));
  work_list.ReplaceWithLinesOf(line);
  *name = GetTagValue(&work_list, "NAME_STI");
  work_list.Clear();
  return TaxOfficeLookup::kFound;
}

bool ReadHostData(WorkList& work_list, HostSettings* host) {
  if (!IsExistingFile(kSettingsPath)) {
    std::string text = "Файл конфигурации ";
    text.append(kSettingsPath).append(" не найден.");
    // Where drive C is a folder Zelvor chose (a Wine prefix, maybe the wrong
    // one), the user is told which, and how to choose another.
    const std::string where = WhereDriveCIs();
    if (!where.empty()) text.append("\r\n").append(where);
    return Fail(text);
  }
  if (!LoadTextFile(kSettingsPath, work_list)) return Fail("Не могу загрузить настройки.");
  const struct { const char* key; std::string* value; } kSettings[] = {
      {"C_STI", &host->C_STI},         {"TIN", &host->TIN},   {"NAME", &host->NAME},
      {"ADRESS", &host->ADRESS},       {"C_STI_TIN", &host->C_STI_TIN},
      {"DINN", &host->DINN},           {"DFIO", &host->DFIO}, {"BINN", &host->BINN},
      {"BFIO", &host->BFIO},
  };
  for (const auto& setting : kSettings) *setting.value = GetTagValue(&work_list, setting.key);

  if (!LoadTextFile(kTaxOfficeDirectoryPath, work_list)) {
    return Fail("Не могу загрузить список ДПИ.");
  }
  switch (FindTaxOfficeName(work_list, host->C_STI, &host->tax_office_name)) {
    case TaxOfficeLookup::kFound:
      return true;
    case TaxOfficeLookup::kOfficeCodeNotFound:
      return Fail("Неправильный код ДПИ в настройках ПО OPZ.");
    case TaxOfficeLookup::kNameNotFound:
      return Fail("Неправильный справочник ДПИ.");
  }
  return false;
}

}  // namespace zelvor
