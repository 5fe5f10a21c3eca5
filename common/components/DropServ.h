// The drag source towards other windows: while the user drags items out of
// a shell window it tests the window under the cursor (CanDrop), and at the
// drop it delivers Files there (EndDrag, DropFiles). A window of this
// program gets a DROPFILES block posted with WM_DROPFILES; another
// program's window gets an OLE drag of CF_HDROP data, which that program
// reads in its own memory.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/components/DragDrop.h"
#include "framework/SysUtils.h"

namespace quorvex {

class TDropServerError : public vcl::Exception { using vcl::Exception::Exception; };

using TFileDragEvent = std::function<void(vcl::TObject* Sender, int X, int Y, HWND Target, bool& Accept)>;
using TFileDropEvent = std::function<void(vcl::TObject* Sender, int X, int Y, HWND Target)>;

class TDropServer : public TDragDrop {
public:
    explicit TDropServer(vcl::TComponent* owner) : TDragDrop(owner) {}

    // Windows of this program may receive drops.
    bool InternalDrop = false;
    // The desktop window counts as a target (reported through OnDeskDrop).
    bool DesktopDrop = false;
    HWND DropWindow() const { return FDropWindow; }
    POINT DropPoint() const { return FDropPoint; }
    bool Accepted() const { return FAccepted; }

    TFileDragEvent OnFileDrag;
    TFileDropEvent OnFileDrop;
    TFileDropEvent OnDeskDrop;

    // Tests the window under the cursor; true when a drop there would be
    // delivered.
    bool CanDrop();
    // Delivers the drop to the last accepted window.
    void EndDrag();
    // Delivers Files to a window at a screen point.
    void DropFiles(HWND target, POINT screenPoint);

private:
    HWND FDropWindow = nullptr;
    POINT FDropPoint{0, 0};
    bool FAccepted = false;
};

// Whether the window or its parent takes WM_DROPFILES (WS_EX_ACCEPTFILES).
bool AcceptsDroppedFiles(HWND wnd);
// Whether the window or one of its ancestors is registered as an OLE drop
// target.
bool AcceptsOleDrop(HWND wnd);
// The desktop window (the shell window when there is one).
bool IsDesktopWindow(HWND wnd);

// The names that fit one drop: taken while the running size (8 bytes, then
// each name's length plus 1) is below 65276; the name that crosses the
// limit is still taken.
std::vector<std::string> NamesForDrop(const vcl::TStrings& files);
// A DROPFILES block (wide names, upper-cased, at POINT in the target's
// client coordinates); null when memory runs out. The caller owns it.
HGLOBAL MakeDropBlock(const std::vector<std::string>& names, POINT clientPoint, bool nonClient);
// An OLE drag of NAMES as CF_HDROP onto the window under the cursor, dropped
// at once. True when a target took it.
bool OleDropFiles(const std::vector<std::string>& names, POINT clientPoint);

} // namespace quorvex
