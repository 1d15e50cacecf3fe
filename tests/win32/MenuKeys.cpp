// menu-keys <position>: the operator's keys for an item of a program window's menu bar, for tests
// that drive a Windows program from outside its process (the e2e run under Wine): F10, the Right
// arrow to the item at <position> (counted from 1), and Enter, sent to the shown top-level window
// that has a menu bar. Keys, because another process cannot read the menu's items under Wine.
// Waits up to 30 s for such a window. Exit code 0 when the keys were sent, 1 when no such window
// was shown.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWaitMs = 30000;
constexpr int kPollMs = 50;

BOOL CALLBACK Visit(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && GetMenu(window) != nullptr) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void Press(HWND window, UINT down, UINT up, WPARAM key) {
    PostMessageW(window, down, key, 1);
    PostMessageW(window, up, key, 1 | (1u << 30) | (1u << 31));
}

}  // namespace

int main(int argc, char* argv[]) {
    const int position = argc == 2 ? std::atoi(argv[1]) : 0;
    if (position < 1) {
        std::fprintf(stderr, "usage: menu-keys <position of the item, from 1>\n");
        return 2;
    }
    for (int waited = 0; waited < kWaitMs; waited += kPollMs) {
        HWND window = nullptr;
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&window));
        if (window != nullptr) {
            // F10 opens the menu bar on its first item; the window's menu loop reads the rest.
            Press(window, WM_SYSKEYDOWN, WM_SYSKEYUP, VK_F10);
            for (int i = 1; i < position; ++i) {
                Press(window, WM_KEYDOWN, WM_KEYUP, VK_RIGHT);
            }
            Press(window, WM_KEYDOWN, WM_KEYUP, VK_RETURN);
            return 0;
        }
        Sleep(kPollMs);
    }
    std::fprintf(stderr, "menu-keys: no shown window has a menu bar\n");
    return 1;
}
