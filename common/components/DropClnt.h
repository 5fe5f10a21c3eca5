// The drop target: registers its owner's window as accepting dropped files
// and, when the application's message filter hands it a WM_DROPFILES for
// that window, reads the names and the drop point and reports them. Drops
// that other programs make through OLE (CF_HDROP) arrive the same way.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "framework/Controls.h"
#include "common/components/DragDrop.h"
#include "framework/SysUtils.h"

namespace quorvex {

class EInvalidOperation : public vcl::Exception { using vcl::Exception::Exception; };

class TDropClient : public TDragDrop {
public:
    // OWNER must be a windowed control.
    explicit TDropClient(vcl::TComponent* owner);
    ~TDropClient() override;
    // Takes the owner's window and registers it for drops; run once the
    // owner's window exists (the constructor does when it already does).
    void Loaded();
    HWND Handle() const { return FHandle; }
    POINT DropPos{0, 0};
    // Names refused by the last drop (longer than a path may be).
    int Refused = 0;
    vcl::TNotifyEvent OnDropFiles;
    // Reads one drop; FINISH frees the block (DragFinish) afterwards.
    void ReadDrop(HDROP drop, bool finish = true);

private:
    HWND FHandle = nullptr;
    void* FOleTarget = nullptr;
};

// Every drop client there is.
std::vector<TDropClient*>& DropClientList();
void InitDropClnt();
// The application's message filter passes every posted message through
// this; a WM_DROPFILES for a client's window is read there and handled.
void DispatchDropMessage(MSG& msg, bool& handled);

} // namespace quorvex
