// A program of its own that accepts OLE drops of files: a top-most window
// at X, Y (200 x 150) registered as a drop target; the first drop's names,
// one a line, are written to RESULT, then the program ends. It also ends
// after 30 seconds without a drop.  qvxdroptake X Y RESULT
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string ResultFile;

class TTarget : public IDropTarget {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDropTarget) { *out = this; AddRef(); return S_OK; }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    ULONG STDMETHODCALLTYPE Release() override { return --FRefs; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* e) override { *e = DROPEFFECT_COPY; return S_OK; }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* e) override { *e = DROPEFFECT_COPY; return S_OK; }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL pt, DWORD* e) override {
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        *e = DROPEFFECT_NONE;
        if (data->GetData(&f, &m) != S_OK) return S_OK;
        auto drop = static_cast<HDROP>(m.hGlobal);
        std::ofstream out(ResultFile + ".tmp", std::ios::binary);
        UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            UINT len = DragQueryFileA(drop, i, nullptr, 0);
            std::string s(len + 1, '\0');
            s.resize(DragQueryFileA(drop, i, s.data(), len + 1));
            out << s << "\n";
        }
        out << "at " << pt.x << " " << pt.y << "\n";
        out.close();
        MoveFileExA((ResultFile + ".tmp").c_str(), ResultFile.c_str(), MOVEFILE_REPLACE_EXISTING);
        ReleaseStgMedium(&m);
        *e = DROPEFFECT_COPY;
        PostQuitMessage(0);
        return S_OK;
    }

private:
    ULONG FRefs = 1;
};

LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) PostQuitMessage(1);
    return DefWindowProcA(h, msg, wp, lp);
}

} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    if (__argc < 4) return 2;
    ResultFile = __argv[3];
    OleInitialize(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = inst;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = "QvxDropTake";
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(WS_EX_TOPMOST, "QvxDropTake", "Drop here", WS_POPUP | WS_BORDER | WS_VISIBLE,
                             std::atoi(__argv[1]), std::atoi(__argv[2]), 200, 150, nullptr, nullptr, inst, nullptr);
    TTarget target;
    RegisterDragDrop(h, &target);
    SetTimer(h, 1, 30000, nullptr);
    // Ready: the test waits for this file before it drags.
    {
        std::ofstream ready(ResultFile + ".ready");
        ready << "ready\n";
    }
    MSG m;
    int rc = 0;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    rc = int(m.wParam);
    RevokeDragDrop(h);
    DestroyWindow(h);
    OleUninitialize();
    return rc;
}
