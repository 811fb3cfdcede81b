// Reading the host data at the start of a run: the taxpayer, the tax office
// and the signatories from OPZ's settings file, and the tax office's name
// from OPZ's directory of tax offices.
#ifndef ZELVOR_HOST_HOST_DATA_H_
#define ZELVOR_HOST_HOST_DATA_H_

#include <string>
#include <string_view>

namespace zelvor {

class WorkList;
struct HostSettings;

// OPZ's files, at fixed places on drive C.
inline constexpr std::string_view kSettingsPath = "C:\\OPZ\\spr\\SETTINGS.XML";
inline constexpr std::string_view kTaxOfficeDirectoryPath = "C:\\OPZ\\spr\\spr_sti.xml";

enum class TaxOfficeLookup { kFound, kOfficeCodeNotFound, kNameNotFound };

// Finds the name of the office |c_sti| in |work_list|, which holds the
// directory's lines. The office line is the first line that holds
// "<C_STI>", |c_sti| as given (untrimmed) and "</C_STI>" anywhere in it; it
// is never the directory's first line (kOfficeCodeNotFound). The name line
// is the first of the office line and the three after it that holds
// "<NAME_STI>" (else kNameNotFound). On kFound, |*name| is the NAME_STI
// value on that line (empty when its end tag is not there after it) and
// |work_list| is empty; otherwise both are left as they were.
TaxOfficeLookup FindTaxOfficeName(WorkList& work_list, std::string_view c_sti,
                                  std::string* name);

// Loads the settings file into |work_list| and reads the nine settings into
// |host| (a missing element gives an empty text), then loads the directory
// into the list and finds the tax office's name. Returns true with the list
// empty. On failure shows one of five error messages and returns false;
// |host| then holds what had been read before the failure.
bool ReadHostData(WorkList& work_list, HostSettings* host);

}  // namespace zelvor

#endif  // ZELVOR_HOST_HOST_DATA_H_
