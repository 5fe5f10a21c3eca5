// What the taskbar's tests and their peer program share.
#pragma once
#include <windows.h>

namespace taskpeer {

constexpr const char* ControlClass = "QuorvexTaskPeer";
constexpr const char* WindowClass = "QuorvexTaskPeerWindow";
// Posted to the control window: the peer's thread sleeps wParam ms.
constexpr UINT WM_HANG = WM_USER + 77;

} // namespace taskpeer
