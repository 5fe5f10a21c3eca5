/*
 * Receives files dropped on a window by two routes, WM_DROPFILES messages and OLE drops, which
 * meet in ReadDrop; it fills the client's file list and drop position, then fires its event.
 * Loaded registers the owner's window for both routes. Messages find their client through a shared
 * list, while OLE calls a drop target object that points back to its client. The destructor undoes
 * the registrations.
 */
#include "common/components/DropClnt.h"

#include <ole2.h>

#include <algorithm>

#include "framework/SysUtils.h"

using namespace vcl;

namespace quorvex {

namespace {

// The static makes OleInitialize run once, on the first call, and keeps its outcome. If it failed,
// clients still get drops by message.
bool OleReady() {
    static HRESULT hr = OleInitialize(nullptr);
    return SUCCEEDED(hr);
}

// Drops that other programs make with OLE: the CF_HDROP data is read like
// a WM_DROPFILES block (the medium is released by us, not DragFinish).
class TClientDropTarget : public IDropTarget {
public:
    explicit TClientDropTarget(TDropClient* client) : FClient(client) {}
    // Others may hold references to the target after its client is destroyed; with a null client
    // it then refuses drags and ignores drops.
    void Detach() { FClient = nullptr; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDropTarget) { *out = this; AddRef(); return S_OK; }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    ULONG STDMETHODCALLTYPE Release() override { ULONG n = --FRefs; if (!n) delete this; return n; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        // Remembered because DragOver is given no data object to ask.
        FHasFiles = FClient && data && data->QueryGetData(&f) == S_OK;
        *effect = FHasFiles ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = FHasFiles ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { FHasFiles = false; return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL pt, DWORD* effect) override {
        *effect = DROPEFFECT_NONE;
        if (!FClient || !data) return S_OK;
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        if (data->GetData(&f, &m) != S_OK) return S_OK;
        // An exception must not pass through the COM caller, and the medium below has to be
        // released either way. After a failure the effect stays none.
        try {
            FClient->ReadDrop(static_cast<HDROP>(m.hGlobal), false);
            *effect = DROPEFFECT_COPY;
        } catch (...) {
            HandleControlException(FClient);
        }
        (void)pt;
        ReleaseStgMedium(&m);
        return S_OK;
    }

private:
    virtual ~TClientDropTarget() = default;
    // Starts at one for the creator, which gives it up with Release; registration adds its own.
    ULONG FRefs = 1;
    TDropClient* FClient;
    bool FHasFiles = false;
};

std::vector<TDropClient*>* ClientList = nullptr;

} // namespace

std::vector<TDropClient*>& DropClientList() {
    InitDropClnt();
    return *ClientList;
}

void InitDropClnt() {
    if (!ClientList) {
        ClientList = new std::vector<TDropClient*>();
        // Nulling the pointer lets a client destroyed after the exit procedure skip its removal
        // from the list.
        AddExitProc([] { delete ClientList; ClientList = nullptr; });
    }
}

TDropClient::TDropClient(TComponent* owner) : TDragDrop(owner) {
    auto* w = dynamic_cast<TWinControl*>(owner);
    if (!w) throw EInvalidOperation("Invalid TDropClient owner, must be owned by a windowed control");
    DropClientList().push_back(this);
    // With no window yet, nothing is registered until Loaded is called later.
    if (w->HandleAllocated()) Loaded();
}

TDropClient::~TDropClient() {
    if (ClientList) ClientList->erase(std::remove(ClientList->begin(), ClientList->end(), this), ClientList->end());
    if (FOleTarget) {
        auto* t = static_cast<TClientDropTarget*>(FOleTarget);
        // Detached first, so that no call arriving during the revoke reaches a client half
        // destroyed.
        t->Detach();
        if (FHandle && IsWindow(FHandle)) RevokeDragDrop(FHandle);
        t->Release();
    }
    if (FHandle && IsWindow(FHandle)) DragAcceptFiles(FHandle, FALSE);
}

void TDropClient::Loaded() {
    auto* w = static_cast<TWinControl*>(Owner());
    // A second call changes nothing, so the window is not registered twice.
    if (FHandle) return;
    FHandle = w->Handle();
    DragAcceptFiles(FHandle, TRUE);
    if (OleReady()) {
        auto* t = new TClientDropTarget(this);
        // On success the creator's reference is kept for the destructor; on failure releasing it
        // deletes the target.
        if (SUCCEEDED(RegisterDragDrop(FHandle, t))) FOleTarget = t;
        else t->Release();
    }
}

void TDropClient::ReadDrop(HDROP drop, bool finish) {
    struct Finisher {
        HDROP h;
        bool on;
        // Frees the drop block if an exception leaves before the explicit DragFinish below.
        ~Finisher() { if (on) DragFinish(h); }
    } finisher{drop, finish};
    if (AutoClear) Files.Clear();
    Refused = 0;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The name's length first, then the whole name: never a cut one.
        const UINT len = DragQueryFileA(drop, i, nullptr, 0);
        // One more than the length, for the terminating null: a 12-character name needs 13 bytes
        // and must return 12.
        std::string name(size_t(len) + 1, '\0');
        const UINT got = DragQueryFileA(drop, i, name.data(), len + 1);
        name.resize(got);
        // MAX_PATH is 260 with the terminator, so 259 wide characters still pass. A refused name
        // is counted and the others are still read.
        if (got != len || Utf8ToWide(name).size() >= MAX_PATH) {
            ++Refused;
            continue;
        }
        Files.Add(AnsiLowerCase(name));
    }
    // Read while the handle is still valid, as DragFinish frees it.
    DragQueryPoint(drop, &DropPos);
    if (finish) {
        // Switched off first so the block is not freed twice. Names and position are copied by
        // now, so the event can run without it.
        finisher.on = false;
        DragFinish(drop);
    }
    if (OnDropFiles) OnDropFiles(this);
}

void DispatchDropMessage(MSG& msg, bool& handled) {
    if (msg.message != WM_DROPFILES) return;
    TDropClient* client = nullptr;
    for (TDropClient* c : DropClientList())
        if (c->Handle() && c->Handle() == msg.hwnd) client = c;
    if (!client) return;
    try {
        client->ReadDrop(reinterpret_cast<HDROP>(msg.wParam));
    } catch (...) {
        HandleControlException(client);
    }
    // Set even after an exception, since the message was this client's and its block has been
    // released.
    handled = true;
}

} // namespace quorvex
