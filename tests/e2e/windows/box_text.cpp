// box_text.exe OUT: writes the caption and the whole text of every message
// box on the desktop to the file OUT, one box a line, as UTF-8
// "caption<TAB>text" with backslash, tab, CR and LF written as \\, \t, \r
// and \n. The Wine harness of the end-to-end tests runs it beside a program
// whose box text Wine's trace cut short. Exits with 0 when it wrote the file.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kDialogClass[] = L"#32770";  // the window class of a message box
constexpr int kTextControlId = 0xFFFF;         // the static control that holds its text

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

std::string EscapedUtf8(const std::wstring& text) {
  std::wstring escaped;
  for (const wchar_t c : text) {
    switch (c) {
      case L'\\': escaped += L"\\\\"; break;
      case L'\t': escaped += L"\\t"; break;
      case L'\r': escaped += L"\\r"; break;
      case L'\n': escaped += L"\\n"; break;
      default: escaped += c;
    }
  }
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, escaped.data(), int(escaped.size()), nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, escaped.data(), int(escaped.size()), utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}

BOOL CALLBACK AddBox(HWND window, LPARAM lines) {
  wchar_t window_class[16] = {};
  ::GetClassNameW(window, window_class, 16);
  const HWND text_control = ::GetDlgItem(window, kTextControlId);
  if (::IsWindowVisible(window) && text_control && std::wstring(window_class) == kDialogClass) {
    *reinterpret_cast<std::string*>(lines) +=
        EscapedUtf8(WindowText(window)) + "\t" + EscapedUtf8(WindowText(text_control)) + "\n";
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string lines;
  ::EnumWindows(AddBox, reinterpret_cast<LPARAM>(&lines));
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  const bool written = std::fwrite(lines.data(), 1, lines.size(), out) == lines.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
