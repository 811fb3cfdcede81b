/*
 * Looks up one export of the already loaded ntdll.dll on the first call and keeps the answer.
 */
#include "platform/under_wine.h"

#include <windows.h>

namespace zelvor {

bool RunsUnderWine() {
  static const bool under_wine = [] {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return under_wine;
}

}  // namespace zelvor
