// The taxpayer's identity, tax office and signatories as OPZ's settings hold
// them, and the tax office's name from OPZ's directory of tax offices.
#ifndef ZELVOR_HOST_HOST_SETTINGS_H_
#define ZELVOR_HOST_HOST_SETTINGS_H_

#include <string>

namespace zelvor {

// Windows-1251 texts exactly as the host files hold them (undecoded XML
// text); empty when the element is missing.
struct HostSettings {
  std::string C_STI;      // code of the taxpayer's tax office
  std::string TIN;        // the taxpayer's identification number
  std::string NAME;       // the taxpayer's name
  std::string ADRESS;     // the taxpayer's address
  std::string C_STI_TIN;  // the tax office's identification number
  std::string DINN;       // the head's tax number
  std::string DFIO;       // the head's full name
  std::string BINN;       // the accountant's tax number
  std::string BFIO;       // the accountant's full name
  std::string tax_office_name;  // NAME_STI of the office in the directory
};

}  // namespace zelvor

#endif  // ZELVOR_HOST_HOST_SETTINGS_H_
