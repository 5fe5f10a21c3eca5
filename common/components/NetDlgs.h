// The network's own dialogs: connect a network drive or printer, disconnect
// one, share a folder or printer, stop sharing it, and whether a path is
// shared. The network functions are looked up when the program starts, so
// the shell runs the same with or without a network.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "framework/Classes.h"

namespace quorvex {

// The bound network functions. Each may be missing; with no network at all
// Present is false and nothing is bound.
struct TNetDriver {
    bool Present = false;
    std::function<DWORD(HWND owner, DWORD type)> ConnectDialog;
    std::function<DWORD(HWND owner, DWORD type)> DisconnectDialog;
    std::function<DWORD(HWND owner, DWORD type, const char* path)> ShareAsDialog;
    std::function<DWORD(HWND owner, DWORD type, const char* path)> StopShareDialog;
    std::function<DWORD(const char* path, char* buffer, DWORD size)> GetShareName;
};

// What InitNetDlgs bound; tests put a driver of their own in its place.
extern TNetDriver NetDriver;

// The resource types handed to the network functions.
constexpr DWORD NetTypeDisk = RESOURCETYPE_DISK;
constexpr DWORD NetTypePrinter = RESOURCETYPE_PRINT;

// The dialogs' parent is the window of their owner (a windowed control).
class TNetDialog : public vcl::TComponent {
public:
    explicit TNetDialog(vcl::TComponent* owner) : vcl::TComponent(owner) {}
    bool Printer = false;
    virtual bool Execute() = 0;

protected:
    HWND OwnerWindow() const;
    DWORD ResourceType() const { return Printer ? NetTypePrinter : NetTypeDisk; }
};

class TNetConnectDialog : public TNetDialog {
public:
    using TNetDialog::TNetDialog;
    bool Execute() override;
};

class TNetDisconnectDialog : public TNetDialog {
public:
    using TNetDialog::TNetDialog;
    bool Execute() override;
};

class TNetShareDialog : public TNetDialog {
public:
    using TNetDialog::TNetDialog;
    std::string PathName() const { return FHasPath ? FPathName : std::string(); }
    void SetPathName(const std::string& s) { FPathName = s; FHasPath = true; }
    // Whether a path was ever set (a share dialog without one passes none).
    bool HasPathName() const { return FHasPath; }

protected:
    const char* PathArgument() const { return FHasPath ? FPathName.c_str() : nullptr; }

private:
    std::string FPathName;
    bool FHasPath = false;
};

class TNetShareAsDialog : public TNetShareDialog {
public:
    using TNetShareDialog::TNetShareDialog;
    bool Execute() override;
};

class TNetStopShareDialog : public TNetShareDialog {
public:
    using TNetShareDialog::TNetShareDialog;
    bool Execute() override;
};

// Whether PATH is shared on the network (false without a share-name lookup).
bool IsPathShared(const std::string& path);

// Unit initialisation: binds the network functions.
void InitNetDlgs();

} // namespace quorvex
