/*
 * Holds the fixed texts that answer a command line on a terminal and builds the refusal of an
 * option from one of them. Both constants view string literals, so they have no owner and last the
 * whole run. A const at namespace scope is private to its file by default; the extern declarations
 * in the included header let other files link to these.
 */
#include "app/linux_help.h"

#include "text/shown_name.h"

namespace zelvor {

// Repeats facts the code holds elsewhere, which must change together with it: the options
// (RequestOf), the rule for a second argument (PlanConversions), the import folder and name
// pattern (OutputPath).
const std::string_view kLinuxHelp =
    "Usage: zelvor report.dbf [declaration.xml]\n"
    "       zelvor report.dbf report.dbf...\n"
    "       zelvor --help | -h\n"
    "       zelvor --version\n"
    "\n"
    "Converts a quarterly personal-income tax report (form 1DF, a DBF table)\n"
    "into the XML declaration that the tax application OPZ imports.\n"
    "\n"
    "  report.dbf       the report; written back unchanged once its declaration\n"
    "                   is saved\n"
    "  declaration.xml  where the declaration goes; a file there is replaced\n"
    "                   whole. Without it the declaration goes to OPZ's import\n"
    "                   folder C:\\opz\\xml\\ as yyyy_mm_dd_hhnnss.xml.\n"
    "  report.dbf...    several reports: three arguments or more, or two whose\n"
    "                   second is a report (its name ends in .dbf, or it is a\n"
    "                   DBF table, or holds no XML); each is converted in turn\n"
    "                   into its own declaration in C:\\opz\\xml\\; a report\n"
    "                   that fails does not stop the next.\n"
    "  --help, -h       print this help\n"
    "  --version        print the version\n"
    "\n"
    "OPZ's files are found on drive C: the folder $ZELVOR_DRIVE_C, else drive C\n"
    "of the Wine prefix $WINEPREFIX, else ~/.wine/drive_c. Zelvor reads\n"
    "C:\\OPZ\\spr\\SETTINGS.XML and C:\\OPZ\\spr\\spr_sti.xml, writes to C:\\opz\\xml\\.\n"
    "A path written C:\\... on the command line is found there too.\n"
    "\n"
    "Messages go to standard error. Exit status:\n"
    "  0  success; no argument (the usage message), --help, --version\n"
    "  1  any failure, each with its message\n"
    "\n"
    "See zelvor(1): man zelvor\n";

const std::string_view kHelpPointer = "Try 'zelvor --help'.\n";

std::string UnknownOptionMessage(std::string_view option) {
  // For "--foo" this gives "zelvor: unknown option '--foo'" and, below it, the pointer line, whose
  // own LF ends the message.
  return "zelvor: unknown option '" + ShownName(option) + "'\n" + std::string(kHelpPointer);
}

}  // namespace zelvor
