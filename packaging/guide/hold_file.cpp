// hold_file.exe FILE READY: opens FILE for reading with no sharing, as a
// program that keeps a file to itself does, then creates the file READY and
// waits until it is ended. While it waits no other program can open FILE.
// capture_boxes.py builds it to show the box of a settings file that exists
// but cannot be opened. Exits with 1 when FILE cannot be opened.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const HANDLE held = ::CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  const HANDLE ready = ::CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 1;
  ::CloseHandle(ready);
  ::Sleep(INFINITE);
  return 0;
}
