/*
 * These calls show, place, message and read windows that may belong to another thread, without
 * letting a stuck thread hold up the caller. Windows of the calling thread are handled directly;
 * for others the request is queued or the wait is limited. Success for a queued request therefore
 * does not mean that it has been carried out.
 */
#include "framework/ForeignWindows.h"

#include <algorithm>

#include "framework/SysUtils.h"
#include "framework/Trace.h"

namespace vcl {

// The test is by thread, so a window of another thread in this same program is foreign too.
bool IsForeignWindow(HWND wnd) { return GetWindowThreadProcessId(wnd, nullptr) != GetCurrentThreadId(); }

bool ShowWindowNoWait(HWND wnd, int cmd) {
    if (!IsWindow(wnd)) return false;
    if (IsForeignWindow(wnd)) return ShowWindowAsync(wnd, cmd) != FALSE;
    // ShowWindow returns whether the window was visible before, not success, so its result is not
    // passed on.
    ShowWindow(wnd, cmd);
    return true;
}

bool SetWindowPosNoWait(HWND wnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    if (!IsWindow(wnd)) return false;
    if (IsForeignWindow(wnd)) flags |= SWP_ASYNCWINDOWPOS;
    return SetWindowPos(wnd, after, x, y, cx, cy, flags) != FALSE;
}

bool SetWindowPlacementNoWait(HWND wnd, const WINDOWPLACEMENT& placement) {
    if (!IsWindow(wnd)) return false;
    WINDOWPLACEMENT wp = placement;
    wp.length = sizeof wp;
    if (IsForeignWindow(wnd)) wp.flags |= WPF_ASYNCWINDOWPLACEMENT;
    return SetWindowPlacement(wnd, &wp) != FALSE;
}

// On failure RESULT is left untouched. The timeout does not apply to windows of the calling
// thread, whose procedure is called directly. SMTO_BLOCK keeps the caller from handling other
// requests while it waits.
bool SendMessageBounded(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result, UINT timeout) {
    DWORD_PTR answer = 0;
    // A window the system already knows as hung is not waited for at all.
    if (IsForeignWindow(wnd) && IsHungAppWindow(wnd)) {
        QV_TRACE("window " << static_cast<const void*>(wnd) << " is hung: message 0x" << std::hex << msg << std::dec
                           << " not sent");
        return false;
    }
    if (!SendMessageTimeoutW(wnd, msg, wp, lp, SMTO_ABORTIFHUNG | SMTO_BLOCK, timeout, &answer)) {
        QV_TRACE("window " << static_cast<const void*>(wnd) << " did not answer message 0x" << std::hex << msg
                           << std::dec << " within " << timeout << " ms");
        return false;
    }
    if (result) *result = LRESULT(answer);
    return true;
}

namespace {
// The caption the system keeps for the window, without a message to it.
std::wstring KeptCaption(HWND wnd, size_t maxChars) {
    std::wstring buf(std::min<size_t>(maxChars, 1024) + 1, L'\0');
    for (;;) {
        int n = InternalGetWindowText(wnd, buf.data(), int(buf.size()));
        if (n < 0) n = 0;
        // A completely full buffer may hold a cut text, so it grows until there is room to spare
        // or the limit is reached. For a maxChars of 5000 the sizes are 1025, 4100 and 5001.
        if (size_t(n) + 1 < buf.size() || buf.size() > maxChars) {
            buf.resize(std::min<size_t>(size_t(n), maxChars));
            return buf;
        }
        buf.assign(std::min(buf.size() * 4, maxChars + 1), L'\0');
    }
}
} // namespace

std::string WindowTextBounded(HWND wnd, UINT timeout, size_t maxChars) {
    if (!IsWindow(wnd)) return {};
    if (!IsForeignWindow(wnd)) {
        int len = GetWindowTextLengthW(wnd);
        std::wstring buf(size_t(std::clamp<int>(len, 0, int(maxChars))) + 1, L'\0');
        int n = GetWindowTextW(wnd, buf.data(), int(buf.size()));
        buf.resize(size_t(std::max(n, 0)));
        return WideToUtf8(buf);
    }
    LRESULT len = 0;
    // Length and text are two messages, each with its own timeout, so the wait can reach twice
    // TIMEOUT.
    if (SendMessageBounded(wnd, WM_GETTEXTLENGTH, 0, 0, &len, timeout) && len >= 0) {
        std::wstring buf(std::min<size_t>(size_t(len), maxChars) + 1, L'\0');
        LRESULT n = 0;
        if (SendMessageBounded(wnd, WM_GETTEXT, WPARAM(buf.size()), LPARAM(buf.data()), &n, timeout)) {
            // The answer comes from another thread, so the count is held to what the buffer can
            // contain.
            buf.resize(std::min<size_t>(size_t(std::max<LRESULT>(n, 0)), buf.size() - 1));
            return WideToUtf8(buf);
        }
    }
    return WideToUtf8(KeptCaption(wnd, maxChars));
}

} // namespace vcl
