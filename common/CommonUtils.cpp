/*
 * Gives the shell its shared helpers for drawing, sounds, message boxes, combo histories, the
 * clipboard and window placement. Pixel work copies a bitmap into a 32-bit array with ReadPixels,
 * changes the array and puts it back with WritePixels. DrawHighlightedIcon keeps a dither brush
 * and two mask bitmaps between calls, and InitCommonUtils registers the exit procedure that frees
 * them. Sounds and beeps go to the test hooks instead of the system when those are set.
 */
#include "common/CommonUtils.h"

#include <mmsystem.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/SettingsStore.h"
#include "framework/ForeignWindows.h"
#include "framework/Handles.h"
#include "framework/TestHooks.h"

using namespace vcl;

namespace quorvex {

bool MsgDialogSounds = false;
// Read only while HQIconStretch is off; see MakeSmallIconBitmap.
bool DarkIconStretch = true;
bool HQIconStretch = false;

namespace {

bool SystemPlaySound(const char* name, UINT flags) {
    if (TestHooks.PlaySoundProc) return TestHooks.PlaySoundProc(name, flags);
    return PlaySoundA(name, nullptr, flags) != FALSE;
}

// Made by the first DrawHighlightedIcon and kept until FreeDitherBrush, so another colour takes
// effect only after that call.
TGdiObject<HBRUSH> DitherBrush;
TColor DitherColor = clWhite;
// The two work bitmaps of DrawHighlightedIcon, made at its first call and refilled at each one.
TBitmap* BlackMask = nullptr;
TBitmap* WhiteMask = nullptr;

void DoneCommonUtils() {
    FreeDitherBrush();
    FreeAndNil(BlackMask);
    FreeAndNil(WhiteMask);
}

// The 32-bit pixels of a bitmap (0x00RRGGBB), bottom-up rows as stored.
struct TPixels {
    std::vector<uint32_t> bits;
    BITMAPINFO info{};
};

TPixels ReadPixels(const TBitmap& bmp) {
    TPixels p;
    p.info.bmiHeader.biSize = sizeof p.info.bmiHeader;
    p.info.bmiHeader.biWidth = bmp.Width();
    // A negative height asks for top-down rows, so pixel (x, y) is bits[y * width + x], as the
    // callers index it.
    p.info.bmiHeader.biHeight = -bmp.Height();
    p.info.bmiHeader.biPlanes = 1;
    p.info.bmiHeader.biBitCount = 32;
    p.bits.resize(size_t(bmp.Width()) * size_t(bmp.Height()));
    // GetDIBits needs a bitmap that is not selected into a DC, so callers must close their
    // TBitmapDC first.
    GetDIBits(TWindowDC().Get(), bmp.Handle(), 0, UINT(bmp.Height()), p.bits.data(), &p.info, DIB_RGB_COLORS);
    return p;
}

// The header comes from ReadPixels, so P must have been read from a bitmap of the same size.
void WritePixels(TBitmap& bmp, TPixels& p) {
    SetDIBits(TWindowDC().Get(), bmp.Handle(), 0, UINT(bmp.Height()), p.bits.data(), &p.info, DIB_RGB_COLORS);
}

// A COLORREF holds red in its low byte, a pixel here holds blue there: RGB(255, 128, 0) is
// 0x000080FF as a COLORREF and becomes 0x00FF8000.
uint32_t ToPixel(COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c); }

} // namespace

void InitCommonUtils() { AddExitProc(DoneCommonUtils); }

bool RectsIntersect(const RECT& a, const RECT& b) {
    RECT r;
    return IntersectRect(&r, &a, &b) != FALSE;
}

// The corners may come in any order: (5, 1) and (2, 8) give {2, 1, 5, 8}.
RECT PointsToRect(POINT a, POINT b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void RaisedFrame(TCanvas& canvas, RECT r) { canvas.Frame3D(r, clBtnHighlight, clBtnShadow, 1); }
void LoweredFrame(TCanvas& canvas, RECT r) { canvas.Frame3D(r, clBtnShadow, clBtnHighlight, 1); }

// The bounds grow by one pixel, so the frame lies just outside the control. The canvas must use
// the same coordinates as BoundsRect.
void RecessControl(TCanvas& canvas, TControl& control) {
    RECT r = control.BoundsRect();
    InflateRect(&r, 1, 1);
    LoweredFrame(canvas, r);
}

void PlaySoundFile(const std::string& name) {
    if (name.empty()) {
        SystemPlaySound(nullptr, SND_ASYNC);
        return;
    }
    if (AnsiCompareText(name, "<none>") == 0) return;
    // A name too long for a path names no file of ours: silence rather
    // than a cut name that might be another file.
    if (name.size() >= MAX_PATH) return;
    // Asynchronous, and silent when the file is missing or no wave: the
    // shell never waits on a sound.
    SystemPlaySound(name.c_str(), SND_ASYNC | SND_NODEFAULT);
}

BOOL CALLBACK UpdateWindowProc(HWND wnd, LPARAM) {
    // UpdateWindow on another thread's window waits for that thread to
    // paint, and a hung program would hang the shell with it. Other
    // programs paint their windows themselves on their own threads.
    if (!IsForeignWindow(wnd)) UpdateWindow(wnd);
    return TRUE;
}

// 1 repaints the windows of this thread, 2 goes through every top-level window (the callback skips
// foreign ones), and other values repaint nothing.
void RepaintWindows() {
    if (RepaintBeforeHourglass == 1) EnumThreadWindows(GetCurrentThreadId(), UpdateWindowProc, 0);
    else if (RepaintBeforeHourglass == 2) EnumWindows(UpdateWindowProc, 0);
}

// Repaints first, because a thread that is about to be busy will not handle its paint messages for
// a while.
void SetWaitCursor() {
    RepaintWindows();
    ::SetCursor(LoadCursorA(nullptr, IDC_WAIT));
}

void SetArrowCursor() { ::SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }

// Setting the pointer to where it already is makes Windows ask the window below for its cursor
// again, which ends a wait cursor.
void RefreshCursor() {
    POINT p;
    if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
}

// The first checked button wins; -1 when none is checked.
int GetRadioIndex(std::initializer_list<TRadioButton*> buttons) {
    int i = 0;
    for (TRadioButton* b : buttons) {
        if (b->Checked()) return i;
        ++i;
    }
    return -1;
}

// Clears the others before checking the chosen one, so two are not checked at once on the way. An
// index outside the list, such as -1, leaves all of them unchecked.
void SetRadioIndex(std::initializer_list<TRadioButton*> buttons, int index) {
    int i = 0;
    for (TRadioButton* b : buttons) {
        if (i != index) b->SetChecked(false);
        ++i;
    }
    i = 0;
    for (TRadioButton* b : buttons)
        if (i++ == index) b->SetChecked(true);
}

void EnableControlArray(std::initializer_list<TControl*> controls, bool value) {
    for (TControl* c : controls) c->SetEnabled(value);
}

// Moves the combo's text to the top of its list and tells whether the list changed. With a limit
// of 3 and the items A, B, C, the text D gives D, A, B. Empty text is not recorded.
bool AddToHistory(TComboBox& combo) {
    const std::string text = combo.Text();
    if (text.empty()) return false;
    TStringList& items = combo.Items();
    bool changed = false;
    items.BeginUpdate();
    int at = items.IndexOf(text);
    if (at < 0) {
        items.Insert(0, text);
        changed = true;
    } else if (at > 0) {
        // The entry moves up in its stored spelling, which the text then takes over below.
        std::string same = items.Get(at);
        items.Delete(at);
        items.Insert(0, same);
        changed = true;
    }
    // A negative limit counts as 0; without the max the loop would never end, as a count of 0 is
    // still above -1.
    while (items.Count() > std::max(MaxHistorySize, 0)) {
        items.Delete(items.Count() - 1);
        changed = true;
    }
    items.EndUpdate();
    // With a limit of 0 the list is empty by now, so the typed text is put back instead.
    if (at > 0) combo.SetText(items.Count() > 0 ? items.Get(0) : text);
    else combo.SetText(text);
    return changed;
}

// A non-empty S wins; otherwise the present text stays, and only an empty combo takes its first
// item.
void SetComboDefault(TComboBox& combo, const std::string& s) {
    if (!s.empty()) combo.SetText(s);
    if (combo.Text().empty() && combo.Items().Count() > 0) combo.SetText(combo.Items().Get(0));
}

// -1 means no sound. The 0 for information is a real beep type (MB_OK), which is why
// SoundMessageDlg tests for >= 0.
int MessageTypeBeep(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return MB_ICONEXCLAMATION;
    case mtError: return MB_ICONHAND;
    case mtInformation: return 0;
    case mtConfirmation: return MB_ICONQUESTION;
    default: return -1;
    }
}

int SoundMessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) {
    int beep = MessageTypeBeep(type);
    if (MsgDialogSounds && beep >= 0) SoundBeep(UINT(beep));
    return MessageDlg(msg, type, buttons, helpCtx);
}

int SoundMessageDlgRes(int ident, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) {
    return SoundMessageDlg(LoadStr(ident), type, buttons, helpCtx);
}

int SoundMessageDlgResFmt(int ident, const FormatArgs& args, TMsgDlgType type, TMsgDlgButtons buttons,
                          int helpCtx) {
    return SoundMessageDlg(FmtLoadStr(ident, args), type, buttons, helpCtx);
}

void ErrorBoxRes(int ident) { SoundMessageDlg(LoadStr(ident), mtError, mbOKOnly, 0); }

void ErrorBoxResFmt(int ident, const FormatArgs& args) {
    SoundMessageDlg(FmtLoadStr(ident, args), mtError, mbOKOnly, 0);
}

// The wait cursor covers the building of the form, which CREATE does with Application as owner.
// The pointer then passes to ShowModalAndFree, whose result is returned.
int RunModalForm(const std::function<TForm*(TComponent* owner)>& create) {
    SetWaitCursor();
    return ShowModalAndFree(std::unique_ptr<TForm>(create(Application)));
}

// Resizes and fills the caller's bitmap and returns that same object. It selects the bitmap into a
// DC of its own, so the bitmap must not be selected elsewhere at the time.
TBitmap& PrepareBitmap(TBitmap& bitmap, int w, int h, TColor color) {
    bitmap.SetSize(w, h);
    TBitmapDC bdc(bitmap.Handle());
    RECT r{0, 0, w, h};
    FillRect(bdc.Get(), &r, TGdiObject<HBRUSH>(CreateSolidBrush(ColorToRGB(color))).Get());
    return bitmap;
}

// The caller owns the result. Pixels whose x and y are both even or both odd get FORE, so (0, 0)
// and (1, 1) do and (1, 0) keeps BACK; the even side of 8 lets the tiles join without a seam.
TBitmap* CreateDitherBitmap(TColor back, TColor fore) {
    auto* bmp = new TBitmap();
    PrepareBitmap(*bmp, 8, 8, back);
    TPixels p = ReadPixels(*bmp);
    const uint32_t f = ToPixel(ColorToRGB(fore));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x % 2 == y % 2) p.bits[size_t(y) * 8 + size_t(x)] = f;
    WritePixels(*bmp, p);
    return bmp;
}

// Replaces exact matches only; near shades stay. The top byte of a pixel is ignored in the
// comparison, and a bitmap without a match is not written back.
void ReplaceBitmapColor(TBitmap& bitmap, TColor oldColor, TColor newColor) {
    if (bitmap.Empty()) return;
    const uint32_t o = ToPixel(ColorToRGB(oldColor)), n = ToPixel(ColorToRGB(newColor));
    if (o == n) return;
    TPixels p = ReadPixels(bitmap);
    bool any = false;
    for (uint32_t& px : p.bits)
        if ((px & 0xFFFFFF) == o) {
            px = n;
            any = true;
        }
    if (any) WritePixels(bitmap, p);
}

// Draws the icon at 32x32 over BACK and halves that picture, so transparent parts are already BACK
// when pixels are merged.
void MakeSmallIconBitmap(HICON icon, TBitmap& bitmap, TColor back) {
    TBitmap big;
    PrepareBitmap(big, 32, 32, back);
    {
        // The block ends the DC's hold on the bitmap before ReadPixels or a second TBitmapDC needs
        // it.
        TBitmapDC bdc(big.Handle());
        DrawIconEx(bdc.Get(), 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    }
    bitmap.SetSize(16, 16);
    if (HQIconStretch) {
        TPixels src = ReadPixels(big);
        // Read only for an array and header of the right size; the loop overwrites every pixel.
        TPixels dst = ReadPixels(bitmap);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint32_t r = 0, g = 0, b = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // Each target pixel averages a 2x2 block: (3, 5) takes columns 6-7 of rows
                        // 10-11, starting at index 10 * 32 + 6 = 326. Red values of 255, 255, 0, 0
                        // give 510 / 4 = 127.
                        uint32_t px = src.bits[size_t(2 * y + dy) * 32 + size_t(2 * x + dx)];
                        r += (px >> 16) & 0xFF;
                        g += (px >> 8) & 0xFF;
                        b += px & 0xFF;
                    }
                dst.bits[size_t(y) * 16 + size_t(x)] = ((r / 4) << 16) | ((g / 4) << 8) | (b / 4);
            }
        WritePixels(bitmap, dst);
    } else {
        TBitmapDC from(big.Handle());
        TBitmapDC to(bitmap.Handle());
        // BLACKONWHITE combines merged pixels with AND, which keeps thin dark lines; COLORONCOLOR
        // simply drops the extra rows and columns.
        int oldMode = SetStretchBltMode(to.Get(), DarkIconStretch ? BLACKONWHITE : COLORONCOLOR);
        StretchBlt(to.Get(), 0, 0, 16, 16, from.Get(), 0, 0, 32, 32, SRCCOPY);
        SetStretchBltMode(to.Get(), oldMode);
    }
}

void FreeDitherBrush() { DitherBrush.Reset(); }

bool DitherBrushMade() { return DitherBrush.Valid(); }

// Draws only a darkening pattern in the icon's shape, not the icon itself: the icon goes onto a
// black and a white ground, and the difference of the two tells opaque from transparent pixels.
void DrawHighlightedIcon(TCanvas& canvas, HICON icon, int x, int y, TColor color) {
    if (!DitherBrush.Valid()) {
        std::unique_ptr<TBitmap> pattern(CreateDitherBitmap(clWhite, color));
        DitherBrush.Reset(CreatePatternBrush(pattern->Handle()));
        DitherColor = color;
    }
    if (!BlackMask) BlackMask = new TBitmap();
    if (!WhiteMask) WhiteMask = new TBitmap();
    // Filled before the DCs below are opened, as a bitmap can be selected into only one DC at a
    // time.
    PrepareBitmap(*BlackMask, 32, 32, clBlack);
    PrepareBitmap(*WhiteMask, 32, 32, clWhite);
    TBitmapDC black(BlackMask->Handle());
    TBitmapDC white(WhiteMask->Handle());
    DrawIconEx(black.Get(), 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    DrawIconEx(white.Get(), 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    // Opaque pixels become black, transparent ones white.
    BitBlt(white.Get(), 0, 0, 32, 32, black.Get(), 0, 0, SRCINVERT);
    // Opaque pixels now carry the checkerboard of white and the colour.
    {
        TSelectObject brush(white.Get(), DitherBrush.Get());
        PatBlt(white.Get(), 0, 0, 32, 32, 0x00FA0089);
    }
    // With AND, white leaves the canvas as it is, so only the coloured squares of the checkerboard
    // change what is there.
    BitBlt(canvas.Handle(), x, y, 32, 32, white.Get(), 0, 0, SRCAND);
}

// Returns S unchanged when it fits, otherwise its longest found beginning with "..." added. The
// result is empty when not even one character fits beside the dots.
std::string FitTextWithEllipsis(const std::string& s, TCanvas& canvas, int maxWidth) {
    // Measured on the canvas's own DC (cells call this for every line they
    // draw); a canvas without one borrows a memory DC.
    HDC own = canvas.Handle();
    TDCHandle borrowed(own ? nullptr : CreateCompatibleDC(nullptr));
    HDC dc = own ? own : borrowed.Get();
    // The canvas's font comes first, then whatever font its DC has selected.
    HFONT font = canvas.Font ? canvas.Font->Handle() : own ? static_cast<HFONT>(GetCurrentObject(own, OBJ_FONT)) : nullptr;
    TSelectObject selectFont(dc, font);
    auto width = [&](const std::string& t) {
        std::wstring w = Utf8ToWide(t);
        SIZE sz{0, 0};
        GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &sz);
        return int(sz.cx);
    };
    // Cuts keep whole characters.
    auto cutTo = [](const std::string& t, size_t n) {
        while (n > 0 && n < t.size() && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
        return t.substr(0, n);
    };
    std::string result = s;
    if (width(s) > maxWidth) {
        // Negative when the dots alone are too wide; the loops below then run T down to nothing.
        const int w = maxWidth - width("...");
        // Long text is first halved while it is over twice the room, so 1000 bytes go to 500 and
        // 250 in two measurements instead of hundreds of single steps.
        std::string t = s;
        while (width(t) > 2 * w && t.size() > 1) t = cutTo(t, t.size() - t.size() / 2);
        while (!t.empty() && width(t) > w) {
            // Steps back over UTF-8 continuation bytes: for a final C3 A9, n moves from A9 to C3
            // and both bytes go.
            size_t n = t.size() - 1;
            while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
            t.resize(n);
        }
        result = t.empty() ? std::string() : t + "...";
    }
    return result;
}

// Everything up to the space counts as blank, tabs and line ends too. The unsigned casts keep
// UTF-8 bytes from 0x80 up from comparing as negative and being trimmed.
std::string TrimBlanks(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}

void CopyStringsToClipboard(const TStrings& strings) { CopyTextToClipboard(strings.Text()); }

// Converts before opening, to hold the clipboard only briefly. When it cannot be opened, as when
// another program has it open, nothing is copied and no error is reported.
void CopyTextToClipboard(const std::string& text) {
    const std::wstring w = Utf8ToWide(text);
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (w.size() + 1) * sizeof(wchar_t));
    if (g) {
        memcpy(GlobalLock(g), w.c_str(), (w.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(g);
        // Once SetClipboardData succeeds the system owns the memory, so it is freed here only on
        // failure.
        if (!SetClipboardData(CF_UNICODETEXT, g)) GlobalFree(g);
    }
    CloseClipboard();
}

namespace {
// Owns the text it is given and frees it once the box is closed.
DWORD WINAPI WarningThread(void* p) {
    char* text = static_cast<char*>(p);
    MessageBoxA(nullptr, text, "Quorvex", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
    delete[] text;
    return 0;
}
} // namespace

// Shows the box on a thread of its own, so the caller does not wait for the answer. The thread
// gets a copy because TEXT may be gone by then; if no thread starts, the copy is freed here and no
// warning appears.
void ShowWarningAside(const std::string& text) {
    char* copy = new char[text.size() + 1];
    memcpy(copy, text.c_str(), text.size() + 1);
    HANDLE t = CreateThread(nullptr, 0, WarningThread, copy, 0, nullptr);
    if (t) CloseHandle(t);
    else delete[] copy;
}

// Uses the user's own time format; empty when the system cannot format the time.
std::string FormatShortTime(const SYSTEMTIME& time) {
    char buf[64];
    int n = GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, buf, sizeof buf);
    return n > 0 ? std::string(buf) : std::string();
}

uint64_t MillisecondsSinceStart() { return GetTickCount64(); }

// Holds the processor and handles no messages while it waits, so it suits only very short waits.
void BusyWait(unsigned ms) {
    const uint64_t start = MillisecondsSinceStart();
    while (MillisecondsSinceStart() - start < ms) {
    }
}

// Unpacks a DOS date (high word) and time (low word): 0x5A8F6B20 holds day 15, month 4, 13:25:00.
// No time zone is applied. A value that is no real date or time gives today at midnight instead.
SYSTEMTIME SafeFileDate(uint32_t dosDateTime) {
    const WORD date = HIWORD(dosDateTime), time = LOWORD(dosDateTime);
    const int day = date & 0x1F, month = (date >> 5) & 0xF;
    // Seconds are stored halved, so the field can reach 62 and needs the range check below.
    const int sec = (time & 0x1F) * 2, minute = (time >> 5) & 0x3F, hour = time >> 11;
    FILETIME ft, local;
    SYSTEMTIME st;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1] && hour < 24 && minute < 60 && sec < 60 &&
        DosDateTimeToFileTime(date, time, &ft) && FileTimeToSystemTime(&ft, &st)) {
        // Feb 29 of a year that has none does not convert to itself.
        if (st.wDay == day && st.wMonth == month) return st;
    }
    (void)local;
    GetLocalTime(&st);
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    return st;
}

POINT GetMinPosition(HWND wnd) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(wnd, &wp);
    return wp.ptMinPosition;
}

void SetMinPosition(HWND wnd, POINT p) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(wnd, &wp);
    // Leaves early when nothing would change, which spares a minimized window being hidden and
    // shown again.
    if (wp.ptMinPosition.x == p.x && wp.ptMinPosition.y == p.y) return;
    wp.ptMinPosition = p;
    // Without this flag Windows ignores ptMinPosition.
    wp.flags = WPF_SETMINPOSITION;
    if (IsIconic(wnd)) {
        // A minimized window is hidden and then shown minimized at the new place, without being
        // activated.
        ShowWindowNoWait(wnd, SW_HIDE);
        wp.showCmd = SW_SHOWMINNOACTIVE;
    } else {
        wp.showCmd = SW_SHOWNA;
    }
    // Also another program's window: neither call waits for it.
    SetWindowPlacementNoWait(wnd, wp);
}

// Stores the right edge of each section: widths 100, 50, 80 with a null second target give 100 and
// 230. A null target skips its section but still counts its width; targets beyond the last section
// keep their values.
void GetHeaderPositions(const std::vector<int>& sectionWidths, std::initializer_list<int*> targets) {
    int sum = 0;
    size_t i = 0;
    for (int* t : targets) {
        if (i >= sectionWidths.size()) break;
        sum += sectionWidths[i];
        if (t) *t = sum;
        ++i;
    }
}

std::string CurrentDriveFolder() {
    // With no buffer the call returns the size including the final zero, the second call the
    // length without it: 8, then 7 for "C:\Temp".
    DWORD n = GetCurrentDirectoryA(0, nullptr);
    std::string s(n, '\0');
    n = GetCurrentDirectoryA(n, s.data());
    s.resize(n);
    return s;
}

// The current folder belongs to the whole process, so this changes it for all threads.
bool TryChangeFolder(const std::string& path) { return SetCurrentDirectoryA(path.c_str()) != FALSE; }
// Also false when the folder already exists.
bool TryMakeFolder(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != FALSE; }
// Removes only an empty folder.
bool TryRemoveFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()) != FALSE; }

void SoundBeep(UINT type) {
    if (TestHooks.MessageBeepProc) TestHooks.MessageBeepProc(type);
    else MessageBeep(type);
}

} // namespace quorvex
