// activate_box.exe CAPTION OUT: brings the message box captioned CAPTION to
// the front, active, as Windows shows the box of a program the user has just
// started, and writes its place on the screen to the file OUT as
// "x y width height". capture_boxes.py builds it and runs it in the virtual
// desktop of the box: there, with no window manager, nothing else would
// activate the box. Exits with 0 when the box is the active window.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const HWND box = ::FindWindowW(L"#32770", argv[1]);  // the class of a message box
  if (!box || !::SetForegroundWindow(box) || ::GetForegroundWindow() != box) return 1;
  // Wine makes the box the foreground window but, with no window manager,
  // leaves its caption drawn inactive: the caption is drawn as activation
  // draws it.
  ::SendMessageW(box, WM_NCACTIVATE, TRUE, 0);
  RECT place;
  if (!::GetWindowRect(box, &place)) return 1;
  std::FILE* out = ::_wfopen(argv[2], L"wb");
  if (!out) return 1;
  std::fprintf(out, "%ld %ld %ld %ld\n", place.left, place.top, place.right - place.left,
               place.bottom - place.top);
  return std::fclose(out) == 0 ? 0 : 1;
}
