#include "app/usage_message.h"

#include "platform/message_box.h"

namespace zelvor {

void ShowUsageMessage() {
  ShowMessageBox("Zelvor " ZELVOR_VERSION,  // the version comes from VERSION
                 "Утилита формирования XML-файла с отчетом 1ДФ\r\n"
                 "по созданному ранее DBF-отчету.\r\n"
                 "Формат вызова:\r\n"
                 "   zelvor.exe rep.dbf rep.xml\r\n",
                 MessageIcon::kInformation);
}

}  // namespace zelvor
