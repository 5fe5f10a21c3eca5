// The taskbar: the strip along the bottom or top edge of the screen with
// the start button, the quick bar, one task button per window a user would
// switch to, and the clock. It stays on top, is never activated, can slide
// away to a one-pixel row, and tells SENTINEL which band of the screen it
// leaves free for other programs' maximised windows.
//
// Task buttons and the window tests are shared with the task manager.
// Every look at another program's window here is one that cannot wait on
// that program: titles are read from the system's copy (no message is
// sent), and showing, minimising and moving such a window is asynchronous.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/components/StyleSpeed.h"
#include "common/Resource.h"
#include "framework/Classes.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"

namespace quorvex {

// What sort of window a task button stands for.
enum TTaskKind : uint8_t {
    tkProgram = 0,         // any window that is not one of the shell's forms below
    tkFind = 1,            // the find window
    tkTaskManager = 2,     // the task manager
    tkFolder = 3,          // a folder window not owned by the explorer
    tkExplorerFolder = 4,  // the explorer's folder window
};

// Posted to the taskbar by itself: wParam the window that became a button window.
constexpr UINT WM_ADDTASKBUTTON = WM_USER + 250;   // 1274

// ---- Windows of any program, read without waiting on them

// The window's title as the system keeps it (no message is sent), at most
// MAXCHARS characters, whole characters only.
std::string WindowTitle(HWND wnd, int maxChars = 126);
bool HasWindowTitle(HWND wnd);
std::string WindowClassName(HWND wnd);
// The process of the window (its "task"); 0 when it is gone.
DWORD WindowTask(HWND wnd);
// The full path of the program file of the window's process, or empty.
std::string WindowModuleFileName(HWND wnd);
std::string ProcessImagePath(DWORD pid);

// ---- The window tests

// Top level without owner, a title, and a system menu, minimise or
// maximise box or sizing frame; not a tool window (unless it asks for a
// button with WS_EX_APPWINDOW).
bool IsTaskWindow(HWND wnd);
// A task window of another program, or the shell's application window.
bool IsSwitchableWindow(HWND wnd);
bool IsButtonWindow(HWND wnd);
bool IsPendingWindow(HWND wnd);

// ---- Calls on other programs' windows that never wait for them (beside
// those of framework/ForeignWindows.h)

// Brings the window forward and gives it the activation.
void ActivateWindowNoWait(HWND wnd);
// Sets the place of the window's minimised icon: at once for the shell's
// own windows, without waiting for another program's.
void SetMinPositionNoWait(HWND wnd, POINT p);

// Where the window's minimised icon is. Another program's placement cannot
// be read under Wine (it gives -1, -1): a minimised window there is its icon,
// so its place is the icon's.
POINT MinPositionOf(HWND wnd);

// The first switchable window whose program file is MODULENAME (the full
// path, compared exactly), or null.
HWND EnumFindModuleWindow(const std::string& moduleName);
// Minimises every switchable, visible window but the shell's application
// window (through the taskbar, so that the minimised icons are placed).
void MinimizeAllWindows();

// ---- Task buttons

class TTaskbar;

class TTaskButton : public TStyleSpeed {
public:
    explicit TTaskButton(vcl::TComponent* owner);

    HWND Window = nullptr;
    DWORD Task = 0;
    TTaskKind Kind = tkProgram;
    vcl::TForm* Form = nullptr;   // the shell's own form for Window, else null

    void SetWindow(HWND wnd);
    // Whether Form is still the shell's form of Window (a form freed
    // meanwhile is not looked at).
    bool FormAlive() const;
    void UpdateGlyph();
    void UpdateCaption();
    // TEXT as the button shows it: in document-name-first order when that
    // option is on, then shortened to the button's width with an ellipsis.
    std::string FitCaption(const std::string& text);
    // The title the caption was made from (to notice changes).
    std::string Title;
    // What the caption was last fitted from: the text and the room.
    std::string FittedText;
    int FittedRoom = -1;
    void WndProc(vcl::TMessage& m) override;
    // The bounds the layout gave the window directly.
    void NoteBounds(const RECT& r) {
        FLeft = r.left;
        FTop = r.top;
        FWidth = r.right - r.left;
        FHeight = r.bottom - r.top;
    }

protected:
    void CreateParams(vcl::TCreateParams& p) override;
};

// The title TITLE of a window of a program known by PROGRAMNAMES (its file
// name without extension, its window class), with the document's name first:
// "Notepad - README.TXT" and "README.TXT - Notepad" both give "README.TXT -
// Notepad". Nothing of the title is lost; a title without " - " is
// returned as it is. LOWERDOC puts the document's name in lower case.
std::string DocNameFirstTitle(const std::string& title, const std::vector<std::string>& programNames, bool lowerDoc);

// The geometry of the task-button layout: the first row begins at FIRSTX
// and has WIDTH pixels of room; later rows begin at x = 2. The clock's
// right edge limits the last button of a row.
struct TButtonLayoutInput {
    int ClientWidth = 0;
    int StartButtonWidth = 0;
    int QuickBarLeft = 0;
    int QuickBarWidth = 0;
    int ClockLeft = 0;
    int ClockWidth = 0;
    int Top = 4;
    int Height = 22;
    int RowHeight = 24;
    int Rows = 1;
    int Count = 0;
};
// The places of COUNT buttons, in list order.
std::vector<RECT> LayOutTaskButtons(const TButtonLayoutInput& in);
// The narrowest step (button width + 3) the layout gives a button.
constexpr int MinButtonStep = 4;
constexpr int MaxButtonStep = 196;

// ---- The taskbar

// Work of the parts of the bar that later units fill: each is empty until
// its unit sets it, and the bar leaves the step out meanwhile.
struct TTaskbarParts {
    // Rebuild the applet tray and the quick bar (Configure's step).
    std::function<void(TTaskbar& bar)> RebuildTrayAndQuickBar;
    // The tray elements' running states.
    std::function<void(TTaskbar& bar)> UpdateTrayStates;
    // The clock's text now (empty: the short time of day).
    std::function<std::string()> ClockText;
    // The start button pressed or clicked, the bar's menus, hints.
    std::function<void(TTaskbar& bar, vcl::TMouseButton button, int x, int y)> StartButtonMouseDown;
    std::function<void(TTaskbar& bar)> StartButtonClick;
    std::function<void(TTaskbar& bar)> PopupStartMenu;
    std::function<void(TTaskbar& bar, TTaskButton& button, vcl::TMouseButton mb, int x, int y)> TaskButtonMouseDown;
    std::function<void(TTaskbar& bar, vcl::TMouseButton button, int x, int y)> BarMouseDown;
    std::function<void(TTaskbar& bar)> CancelHint;
    std::function<bool(TTaskbar& bar)> HintVisible;
    // The start button's drop handlers (the Computer window's).
    std::function<void(TTaskbar& bar)> BindStartButtonDrops;
    // What kind of the shell's own forms FORM is, beyond the folder windows.
    std::function<bool(vcl::TForm* form, TTaskKind& kind)> KindOfForm;
};
extern TTaskbarParts TaskbarParts;

class TTaskbar : public vcl::TForm {
public:
    explicit TTaskbar(vcl::TComponent* owner);
    ~TTaskbar() override;

    TStyleSpeed* StartButton = nullptr;
    vcl::TPanel* QuickBar = nullptr;
    vcl::TPanel* Clock = nullptr;
    vcl::TTimer* HintTimer = nullptr;
    // Looks at windows created hidden or not yet finished while they are
    // young, so that one shown without being activated gets its button at once.
    vcl::TTimer* PendingTimer = nullptr;

    // Task buttons in the order they were added.
    std::vector<TTaskButton*> Buttons;
    // Windows reported by SENTINEL that are no button windows (yet).
    std::vector<HWND> PendingWindows;
    vcl::TStringList ExcludeList;
    int ActiveIndex = -1;
    bool Switching = false;

    int RowHeight = 24;
    bool Shown = false;
    bool Moved = false;
    bool StayVisibleState = false;   // the "Stay visible" check mark
    bool UseMouseHook = true;

    std::unique_ptr<TResBitmap> ExplorerBmp, FolderBmp, FindBmp, TaskBmp;

    // Settings, placement, painting.
    void Configure();
    void ClockTick();
    void ShowBar();
    void HideBar();
    void ArrangeButtons();
    void SetYLimits();
    void UpdateMouseMonitor();
    void SetClockText(const std::string& text);
    // Whether SENTINEL fits maximised windows into the band now.
    bool MaxEnabledNow() const;
    void UpdateMaxEnabled();
    int BarHeight() const;
    int ShownTop() const;
    int HiddenTop() const;
    bool IsTop() const;

    // Task buttons.
    void AddButton(HWND wnd);
    void RemoveButton(HWND wnd);
    int IndexOfWindow(HWND wnd) const;
    int IndexOfTask(DWORD task) const;
    void PurgeButtons();
    void MarkActiveButton(HWND wnd);
    void RefreshButtons();
    void UpdateCaptions();
    bool IsExcluded(HWND wnd);
    void TaskButtonClick(vcl::TObject* sender);
    void MinimizeWindow(HWND wnd);
    void MinimizeWindows(const std::vector<HWND>& list);
    void StartUpScan();
    // Whether a layout is waiting to run (several changes share one).
    bool LayoutPending() const { return FLayoutPending; }
    void FlushLayout();

    // SENTINEL's reports.
    void WndCreated(HWND wnd);
    void WndDestroyed(HWND wnd);
    void WndActivated(HWND wnd);
    void WndMinimized(HWND wnd);
    void MouseOutside();

    // The pictures of the shell's own kinds of buttons.
    const vcl::TBitmap* KindPicture(TTaskKind kind) const;
    // A 16x16 glyph of the program file PATH on BACK, made once per file.
    const vcl::TBitmap* ProgramGlyph(const std::string& path, vcl::TColor back);
    // The glyph of the icon the shell remembered for the program it started
    // last (handed over once, then kept for every window of that process).
    const vcl::TBitmap* LaunchedGlyph(DWORD task, vcl::TColor back);
    // The program file of a process, read once per process.
    std::string ModuleOfTask(DWORD pid);
    // The canvas on which captions are measured: a memory DC with the
    // bar's font in bold (the face of a button that is down).
    vcl::TCanvas& CaptionCanvas();

    void FormCreate(vcl::TObject* sender);
    void FormDestroy(vcl::TObject* sender);
    void FormResize(vcl::TObject* sender);
    void SetVisible(bool v) override;
    void WndProc(vcl::TMessage& m) override;

protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void Paint(vcl::TCanvas& canvas) override;
    void MouseDown(vcl::TMouseButton b, vcl::TShiftState s, int x, int y) override;
    void MouseMove(vcl::TShiftState s, int x, int y) override;
    void MouseUp(vcl::TMouseButton b, vcl::TShiftState s, int x, int y) override;

private:
    void PlaceAt(int top, int height, bool repaintNow);
    void SetControlsVisible(bool v);
    void KeepOnTop();
    // The bar's colour on its controls.
    void ColorControls();
    void RequestLayout();
    void PendingTimerTimer(vcl::TObject* sender);
    void PromotePending();
    void RefitMaximizedWindows();
    void AddPending(HWND wnd);
    void RemovePending(HWND wnd);
    void StartButtonMouseDown(vcl::TObject* sender, vcl::TMouseButton b, vcl::TShiftState s, int x, int y);
    void StartButtonClickHandler(vcl::TObject* sender);
    void TaskButtonMouseDown(vcl::TObject* sender, vcl::TMouseButton b, vcl::TShiftState s, int x, int y);
    bool FControlsHidden = false;
    bool FLayoutPending = false;
    ULONGLONG FLayoutSince = 0;
    bool FMaxEnabled = false;
    bool FMaxEnabledSet = false;
    bool FCreatedBar = false;
    std::map<HWND, ULONGLONG> FPendingSince;
    std::map<std::pair<std::string, vcl::TColor>, std::unique_ptr<vcl::TBitmap>> FProgramGlyphs;
    std::map<DWORD, std::string> FModuleNames;   // process id -> program file
    std::map<DWORD, std::unique_ptr<vcl::TBitmap>> FLaunchedGlyphs;
    HDC FMeasureDC = nullptr;
    vcl::TFont FCaptionFont;
    std::unique_ptr<vcl::TCanvas> FCaptionCanvas;
};

extern TTaskbar* TaskbarForm;
// The bar's band, as last passed to SENTINEL.
extern int BandTop, BandBottom;
extern bool Resizing;

// Makes the taskbar (the start-up's last form).
void CreateTaskbar();
// The height of the bar while it stays visible, else 0.
int TaskbarHeight();
// Wires the taskbar into the shell's call sites.
void InitTask();

} // namespace quorvex
