// Small classes that own one system handle each and give it back at the end
// of their scope: file and search handles, GDI objects, device contexts, an
// object selected into a DC, icons. They cannot be copied; an owning one can
// be moved, and Release hands its handle over to the caller.
#pragma once
#include <windows.h>

#include <utility>

namespace vcl {

// One owned handle of type H; TRAITS says which value means "none", which
// values are handles and how one is given back.
template <class H, class Traits> class TOwnedHandle {
public:
    TOwnedHandle() noexcept = default;
    explicit TOwnedHandle(H h) noexcept : FHandle(h) {}
    ~TOwnedHandle() { Close(); }
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;
    TOwnedHandle(TOwnedHandle&& other) noexcept : FHandle(other.Release()) {}
    TOwnedHandle& operator=(TOwnedHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    H Get() const noexcept { return FHandle; }
    bool Valid() const noexcept { return Traits::Valid(FHandle); }
    explicit operator bool() const noexcept { return Valid(); }
    // Gives the handle up without closing it.
    H Release() noexcept { return std::exchange(FHandle, Traits::None()); }
    // Closes the handle held and holds H instead.
    void Reset(H h = Traits::None()) noexcept {
        Close();
        FHandle = h;
    }
    // Closes the handle now; false when the system reports a failure (a
    // file's last write can fail here). Holding none is a success.
    bool Close() noexcept {
        H h = std::exchange(FHandle, Traits::None());
        return !Traits::Valid(h) || Traits::Close(h);
    }

private:
    H FHandle = Traits::None();
};

namespace handle_traits {
struct File {
    static HANDLE None() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Valid(HANDLE h) noexcept { return h && h != INVALID_HANDLE_VALUE; }
    static bool Close(HANDLE h) noexcept { return CloseHandle(h) != FALSE; }
};
struct Find {
    static HANDLE None() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Valid(HANDLE h) noexcept { return h && h != INVALID_HANDLE_VALUE; }
    static bool Close(HANDLE h) noexcept { return FindClose(h) != FALSE; }
};
template <class H> struct Gdi {
    static H None() noexcept { return nullptr; }
    static bool Valid(H h) noexcept { return h != nullptr; }
    static bool Close(H h) noexcept { return DeleteObject(h) != FALSE; }
};
struct DC {
    static HDC None() noexcept { return nullptr; }
    static bool Valid(HDC h) noexcept { return h != nullptr; }
    static bool Close(HDC h) noexcept { return DeleteDC(h) != FALSE; }
};
struct Icon {
    static HICON None() noexcept { return nullptr; }
    static bool Valid(HICON h) noexcept { return h != nullptr; }
    static bool Close(HICON h) noexcept { return DestroyIcon(h) != FALSE; }
};
} // namespace handle_traits

// A kernel handle closed by CloseHandle (files, processes, threads, events);
// null and INVALID_HANDLE_VALUE both mean none.
using TFileHandle = TOwnedHandle<HANDLE, handle_traits::File>;
// A search of FindFirstFile, closed by FindClose.
using TFindHandle = TOwnedHandle<HANDLE, handle_traits::Find>;
// A GDI object (brush, pen, font, bitmap, region) deleted by DeleteObject.
// It must not be selected into a DC when it goes: declare it before the
// TSelectObject that selects it.
template <class H> using TGdiObject = TOwnedHandle<H, handle_traits::Gdi<H>>;
// An icon or cursor of our own, destroyed by DestroyIcon.
using TIconHandle = TOwnedHandle<HICON, handle_traits::Icon>;

// A DC of our own (CreateCompatibleDC, CreateDC), deleted by DeleteDC.
using TDCHandle = TOwnedHandle<HDC, handle_traits::DC>;

// A new memory DC, deleted by DeleteDC.
class TMemoryDC : public TDCHandle {
public:
    // Compatible with COMPATIBLE, or with the screen when null.
    explicit TMemoryDC(HDC compatible = nullptr) noexcept : TDCHandle(CreateCompatibleDC(compatible)) {}
};

// The DC of a window (GetDC; null: the screen's), released by ReleaseDC.
class TWindowDC {
public:
    explicit TWindowDC(HWND wnd = nullptr) noexcept : FWnd(wnd), FDC(GetDC(wnd)) {}
    ~TWindowDC() {
        if (FDC) ReleaseDC(FWnd, FDC);
    }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC Get() const noexcept { return FDC; }
    bool Valid() const noexcept { return FDC != nullptr; }

private:
    HWND FWnd;
    HDC FDC;
};

// Selects an object into a DC and selects the one it replaced back at the
// end of the scope. A null object selects nothing.
class TSelectObject {
public:
    TSelectObject(HDC dc, HGDIOBJ obj) noexcept : FDC(dc), FOld(dc && obj ? SelectObject(dc, obj) : nullptr) {}
    ~TSelectObject() {
        if (FOld) SelectObject(FDC, FOld);
    }
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;
    // What was selected before (null when nothing was selected here).
    HGDIOBJ Old() const noexcept { return FOld; }

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// A memory DC with a bitmap selected for drawing on it or copying from it;
// the bitmap is deselected before the DC goes.
class TBitmapDC {
public:
    explicit TBitmapDC(HBITMAP bitmap, HDC compatible = nullptr) noexcept
        : FDC(compatible), FSelect(FDC.Get(), bitmap) {}
    HDC Get() const noexcept { return FDC.Get(); }
    bool Valid() const noexcept { return FDC.Valid(); }

private:
    TMemoryDC FDC;
    TSelectObject FSelect;
};

} // namespace vcl
