/*
 * Runs the network's dialogs through the function table NetDriver, which InitNetDlgs fills from
 * mpr.dll. Each Execute hands its owner window, resource type and, for sharing, a path to
 * CallDriver, which turns absent functions into exceptions and the return code into true or false.
 * IsPathShared uses the same table but answers false instead of throwing. InitNetDlgs has to run
 * first, since until then the table reports no driver.
 */
#include "common/components/NetDlgs.h"

#include <cstring>

#include "framework/Controls.h"
#include "framework/SysUtils.h"

using namespace vcl;

namespace quorvex {

TNetDriver NetDriver;

namespace {

const char* const kNoDriver = "There is no network driver installed.";
const char* const kNotSupported = "This operation is not supported by your network driver.";

// Only NO_ERROR counts as success, so false covers a cancelled dialog as well as an error code.
// Whatever the driver throws reaches the caller as kNotSupported.
template <class F, class... A>
bool CallDriver(const F& f, A... args) {
    if (!NetDriver.Present) throw Exception(kNoDriver);
    if (!f) throw Exception(kNotSupported);
    DWORD rc;
    try {
        rc = f(args...);
    } catch (...) {
        throw Exception(kNotSupported);
    }
    return rc == NO_ERROR;
}

} // namespace

HWND TNetDialog::OwnerWindow() const {
    if (auto* w = dynamic_cast<TWinControl*>(Owner())) return w->Handle();
    return nullptr;
}

bool TNetConnectDialog::Execute() { return CallDriver(NetDriver.ConnectDialog, OwnerWindow(), ResourceType()); }

bool TNetDisconnectDialog::Execute() { return CallDriver(NetDriver.DisconnectDialog, OwnerWindow(), ResourceType()); }

bool TNetShareAsDialog::Execute() {
    return CallDriver(NetDriver.ShareAsDialog, OwnerWindow(), ResourceType(), PathArgument());
}

bool TNetStopShareDialog::Execute() {
    return CallDriver(NetDriver.StopShareDialog, OwnerWindow(), ResourceType(), PathArgument());
}

bool IsPathShared(const std::string& path) {
    if (!NetDriver.Present || !NetDriver.GetShareName) return false;
    // Zeroed so that it reads as an empty name, and thus as not shared, if the driver writes
    // nothing.
    char buffer[32] = {};
    std::string upper = UpperCase(path);
    try {
        NetDriver.GetShareName(upper.c_str(), buffer, sizeof buffer);
    } catch (...) {
        return false;
    }
    buffer[sizeof buffer - 1] = '\0';
    return buffer[0] == '\\';
}

void InitNetDlgs() {
    // Starting from an empty table, both early returns leave Present false.
    NetDriver = TNetDriver{};
    // No network at all: the system says so, and nothing is bound.
    if (!(GetSystemMetrics(SM_NETWORK) & 1)) return;
    HMODULE mpr = LoadLibraryA("mpr.dll");
    if (!mpr) return;
    NetDriver.Present = true;
    using TDialogProc = DWORD(WINAPI*)(HWND, DWORD);
    if (auto p = reinterpret_cast<TDialogProc>(GetProcAddress(mpr, "WNetConnectionDialog")))
        NetDriver.ConnectDialog = [p](HWND h, DWORD t) { return p(h, t); };
    if (auto p = reinterpret_cast<TDialogProc>(GetProcAddress(mpr, "WNetDisconnectDialog")))
        NetDriver.DisconnectDialog = [p](HWND h, DWORD t) { return p(h, t); };
    // Sharing is no part of the Win32 network functions: the share dialogs
    // and the share-name lookup stay unbound and report so.
    // The library stays loaded for the whole run.
}

} // namespace quorvex
