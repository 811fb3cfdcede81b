#include "platform/save/kept_rights_windows.h"

#include <aclapi.h>

namespace zelvor {
namespace {

// The attributes a replaced file keeps. Read-only is not among them: a
// read-only file is never replaced.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Gives |to| the access list of |old|, as GiveRightsOfReplaced says.
void KeepAccessList(const std::wstring& old, HANDLE to) {
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(old.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
    return;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  const SECURITY_INFORMATION what =
      DACL_SECURITY_INFORMATION |
      ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                     : UNPROTECTED_DACL_SECURITY_INFORMATION);
  ::SetSecurityInfo(to, SE_FILE_OBJECT, what, nullptr, nullptr, list, nullptr);
  ::LocalFree(descriptor);
}

// Gives |to| its final |attributes|. False on failure.
bool GiveAttributes(HANDLE to, DWORD attributes) {
  FILE_BASIC_INFO basic = {};  // times of 0 stay as they are
  basic.FileAttributes = attributes;
  return ::SetFileInformationByHandle(to, FileBasicInfo, &basic, sizeof basic);
}

}  // namespace

bool GiveRightsOfReplaced(const std::wstring& target, HANDLE to) {
  const DWORD old = ::GetFileAttributesW(target.c_str());
  if (old == INVALID_FILE_ATTRIBUTES) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND && GiveNewFileRights(to);
  }
  if (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
  KeepAccessList(target, to);
  return GiveAttributes(to,
                        (old & kKeptAttributes) ? old & kKeptAttributes : FILE_ATTRIBUTE_NORMAL);
}

bool GiveNewFileRights(HANDLE to) { return GiveAttributes(to, FILE_ATTRIBUTE_NORMAL); }

}  // namespace zelvor
