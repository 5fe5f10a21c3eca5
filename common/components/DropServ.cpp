/*
 * Decides whether the window under the cursor takes dropped files and hands the names over by one
 * of two routes. CanDrop stores the window, the point and the verdict; EndDrag uses that verdict
 * once and does nothing without it, so CanDrop has to run first. DropFiles then picks the route by
 * process: a window of this process gets a posted global block, any other window goes through
 * OleDropFiles, whose data object builds the same kind of block each time it is asked.
 * MakeDropBlock therefore serves both routes, and who frees its result depends on the route.
 */
#include "common/components/DropServ.h"

#include <ole2.h>
#include <shlobj.h>

#include <cstring>

#include "framework/ForeignWindows.h"

using namespace vcl;

namespace quorvex {

namespace {

// The process id stays 0 when the handle is no longer a window, so a dead handle counts as
// foreign.
bool SameProcess(HWND h) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return pid == GetCurrentProcessId();
}

// The static runs OleInitialize once, on the thread of the first call, and later calls reuse its
// result. OLE is initialised per thread, so drags have to start on that same thread. S_FALSE
// (already initialised) passes as success too.
bool OleReady() {
    static HRESULT hr = OleInitialize(nullptr);
    return SUCCEEDED(hr);
}

// The CF_HDROP data of an outgoing OLE drag.
class TFileDataObject : public IDataObject {
public:
    // The object holds its own list of names, so it doesn't depend on the caller's vector while a
    // target still refers to it.
    TFileDataObject(std::vector<std::string> names, POINT pt) : FNames(std::move(names)), FPoint(pt) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDataObject) { *out = this; AddRef(); return S_OK; }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    // The count is copied to a local because no member may be read after the object has deleted
    // itself.
    ULONG STDMETHODCALLTYPE Release() override { ULONG n = --FRefs; if (!n) delete this; return n; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
        if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
        // Each request gets a fresh block. With pUnkForRelease null, the receiver frees the handle
        // itself through ReleaseStgMedium, so one block could not be handed out twice.
        HGLOBAL h = MakeDropBlock(FNames, FPoint, false);
        if (!h) return E_OUTOFMEMORY;
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = h;
        m->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
        if (!f || f->cfFormat != CF_HDROP) return DV_E_FORMATETC;
        // tymed is a set of bits: a caller may offer several media at once, and it is enough that
        // global memory is among them.
        if (!(f->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        if (f->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        // COM wants the output's device pointer cleared even when the call is not implemented, so
        // that the caller does not free a stray pointer.
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dir, IEnumFORMATETC** e) override {
        if (dir != DATADIR_GET) return E_NOTIMPL;
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &f, e);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // The private destructor keeps the object off the stack and away from an outside delete;
    // Release is the way it ends.
    virtual ~TFileDataObject() = default;
    // The count starts at 1 for the creator, which gives that reference back with Release in
    // OleDropFiles.
    ULONG FRefs = 1;
    std::vector<std::string> FNames;
    POINT FPoint;
};

// The source side of a drag that is dropped as soon as it starts: the user
// has already released the button over the target.
class TDropAtOnce : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDropSource) { *out = this; AddRef(); return S_OK; }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    ULONG STDMETHODCALLTYPE Release() override { ULONG n = --FRefs; if (!n) delete this; return n; }
    // Asks for the drop at the first query without looking at the button state, so the drag loop
    // doesn't wait for a release that has already happened. Escape still cancels.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
        return escape ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    virtual ~TDropAtOnce() = default;
    ULONG FRefs = 1;
};

} // namespace

// Looks one level up and no further. DropFiles makes the same single step to the parent before it
// posts, so the two have to stay in agreement.
bool AcceptsDroppedFiles(HWND wnd) {
    if (!wnd) return false;
    if (GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return true;
    HWND p = GetParent(wnd);
    return p && (GetWindowLongA(p, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

// OLE keeps this property on a window registered with RegisterDragDrop. The whole parent chain is
// walked because a registered window also receives drops made over its children.
bool AcceptsOleDrop(HWND wnd) {
    for (HWND h = wnd; h; h = GetParent(h))
        if (GetPropA(h, "OleDropTargetInterface")) return true;
    return false;
}

bool IsDesktopWindow(HWND wnd) {
    if (!wnd) return false;
    HWND shell = GetShellWindow();
    return wnd == GetDesktopWindow() || (shell && wnd == shell);
}

// With names of 99 characters each one adds 100, so the size before name 653 is 65208 and it is
// taken; the size is then 65308 and the loop ends. A single overlong name is still taken, as the
// size starts at 8.
std::vector<std::string> NamesForDrop(const TStrings& files) {
    std::vector<std::string> names;
    size_t size = 8;
    for (int i = 0; i < files.Count() && size < 65276; ++i) {
        names.push_back(files[i]);
        size += files[i].size() + 1;
    }
    return names;
}

// The block is a DROPFILES header followed by the names, each ended by a zero, and one more zero
// to end the list. For "a" and "bc" the list is A, 0, B, C, 0, 0: six wide characters, 12 bytes
// after the header.
HGLOBAL MakeDropBlock(const std::vector<std::string>& names, POINT clientPoint, bool nonClient) {
    std::wstring list;
    for (const std::string& n : names) {
        std::wstring w = Utf8ToWide(AnsiUpperCase(n));
        list += w;
        list.push_back(L'\0');
    }
    list.push_back(L'\0');
    const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!h) return nullptr;
    auto* df = static_cast<DROPFILES*>(GlobalLock(h));
    if (!df) {
        GlobalFree(h);
        return nullptr;
    }
    // pFiles is an offset in bytes from the start of the header, not a pointer, so it stays valid
    // in another process.
    df->pFiles = sizeof(DROPFILES);
    df->pt = clientPoint;
    df->fNC = nonClient;
    df->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(h);
    return h;
}

// DoDragDrop finds its target from the cursor position; clientPoint only travels inside the data.
// The call returns once the drop is over or cancelled.
bool OleDropFiles(const std::vector<std::string>& names, POINT clientPoint) {
    if (!OleReady()) return false;
    auto* data = new TFileDataObject(names, clientPoint);
    auto* source = new TDropAtOnce();
    DWORD effect = DROPEFFECT_NONE;
    HRESULT hr = DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
    // The target has read the names: references it still holds go now.
    CoDisconnectObject(data, 0);
    source->Release();
    data->Release();
    // A drop on a target that refuses it can still end with DRAGDROP_S_DROP, so the effect has to
    // be checked as well.
    return hr == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE;
}

// The verdict is cleared first, so an early return leaves nothing accepted. FDropWindow changes on
// each call, while FDropPoint changes only when a window is accepted.
bool TDropServer::CanDrop() {
    POINT pt;
    GetCursorPos(&pt);
    FAccepted = false;
    FDropWindow = WindowFromPoint(pt);
    if (FDropWindow && DesktopDrop && IsDesktopWindow(FDropWindow)) {
        FAccepted = true;
        FDropPoint = pt;
    } else if (FDropWindow) {
        const bool own = SameProcess(FDropWindow);
        if (own && !InternalDrop) return FAccepted;
        // OLE registration counts only for foreign windows: DropFiles reaches a window of this
        // process by WM_DROPFILES alone.
        if (AcceptsDroppedFiles(FDropWindow) || (!own && AcceptsOleDrop(FDropWindow))) {
            FAccepted = true;
            FDropPoint = pt;
            // The handler gets FAccepted by reference and can withdraw the acceptance.
            if (OnFileDrag) OnFileDrag(this, pt.x, pt.y, FDropWindow, FAccepted);
        }
    }
    return FAccepted;
}

void TDropServer::EndDrag() {
    if (FAccepted) {
        // Cleared before delivery, so a drop that throws or lets messages run meanwhile can't be
        // delivered a second time.
        FAccepted = false;
        if (!IsDesktopWindow(FDropWindow) || !DesktopDrop) DropFiles(FDropWindow, FDropPoint);
        else if (OnDeskDrop) OnDeskDrop(this, FDropPoint.x, FDropPoint.y, FDropWindow);
    }
    FAccepted = false;
}

void TDropServer::DropFiles(HWND target, POINT screenPoint) {
    // The event comes before Files is looked at, so a handler can still fill the list or empty it
    // to stop the delivery.
    if (OnFileDrop) OnFileDrop(this, screenPoint.x, screenPoint.y, target);
    if (Files.Count() == 0) return;
    if (!target || !IsWindow(target)) throw TDropServerError("This windows does not accept dropped files");
    const std::vector<std::string> names = NamesForDrop(Files);
    if (!SameProcess(target)) {
        // Another program reads the names in its own memory: an OLE drag,
        // dropped where the cursor is.
        if (!AcceptsDroppedFiles(target) && !AcceptsOleDrop(target))
            throw TDropServerError("This windows does not accept dropped files");
        POINT client = screenPoint;
        ScreenToClient(target, &client);
        if (!OleDropFiles(names, client)) throw TDropServerError("The program did not take the dropped files");
        if (AutoClear) Files.Clear();
        return;
    }
    // The style may sit on the parent instead of the window that was hit; the test after this
    // catches both a missing parent and one without the style.
    if (!(GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) target = GetParent(target);
    if (!target || !(GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        throw TDropServerError("This windows does not accept dropped files");
    POINT client = screenPoint;
    // Converted only now, because the point has to be relative to the window that finally gets the
    // message.
    ScreenToClient(target, &client);
    // A window of another thread is not waited for: no answer counts as the
    // client area.
    LRESULT hit = HTCLIENT;
    SendMessageBounded(target, WM_NCHITTEST, 0, MAKELPARAM(screenPoint.x, screenPoint.y), &hit);
    HGLOBAL block = MakeDropBlock(names, client, hit != HTCLIENT);
    if (!block) throw TDropServerError("Unable to allocate file drop buffer");
    // The receiver frees the block; one that never arrives is ours to free.
    if (!PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0)) {
        GlobalFree(block);
        throw TDropServerError("This windows does not accept dropped files");
    }
    // Reached only after the message was posted; a failed delivery throws earlier and keeps Files.
    if (AutoClear) Files.Clear();
}

} // namespace quorvex
