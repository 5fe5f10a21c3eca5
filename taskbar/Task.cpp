// The taskbar form: creation and settings, placement and the free band,
// the layout of the task buttons, sliding in and out, moving to the other
// edge and changing the number of rows, painting, the periodic tick and
// SENTINEL's window reports.
#include "taskbar/Task.h"

#include <shellapi.h>

#include <algorithm>

#include "common/Basics.h"
#include "common/ControlUtils.h"
#include "common/Drawing.h"
#include "common/TextUtils.h"
#include "common/FileUtils.h"
#include "common/Hooks.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "framework/ForeignWindows.h"
#include "framework/SysUtils.h"
#include "shell/Compsys.h"
#include "shell/Desktop.h"
#include "common/Links.h"
#include "shell/IconWin.h"

using namespace vcl;

namespace quorvex {

// Runs the taskbar window and keeps one button per task window. Reports from the hook library
// reach WndProc as messages; a new window gets a button at once or waits in PendingWindows until a
// timer, its activation or the periodic tick finds it ready. Changes to Buttons go through
// RequestLayout, which gathers them into one posted CM_LAYOUT, and a hidden bar keeps the layout
// until it is shown. SetYLimits tells the hook library which band of the screen is left for other
// windows, and Shown, FTop and the current cursor steer sliding, dragging and resizing. FormCreate
// has to register the window before it starts the monitors, and FormDestroy stops them before it
// deletes the buttons.
TTaskbar* TaskbarForm = nullptr;
TTaskbarParts TaskbarParts;
int BandTop = 0, BandBottom = 0;
bool Resizing = false;

namespace {

// Posted by the bar to itself to lay out the buttons after a run of changes.
constexpr UINT CM_LAYOUT = WM_APP + 0x3E01;
// How long a reported window that is no button window yet is looked at
// often (ms), and how often.
constexpr ULONGLONG kPendingYoung = 5000;
constexpr UINT kPendingPoll = 50;
// Windows kept pending at most: a flood of hidden windows cannot grow the
// list without bound.
constexpr size_t kMaxPending = 8192;
// Reports that keep coming delay a layout by at most this (ms).
constexpr ULONGLONG kLayoutBatch = 100;
// A slide never blocks the shell longer than this (ms).
constexpr int kMaxSlideMs = 800;

int ScreenW() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenH() { return GetSystemMetrics(SM_CYSCREEN); }

bool LeftButtonHeld() {
    // GetAsyncKeyState reads the physical buttons, so with swapped buttons the left one is
    // VK_RBUTTON. A negative result means the key is down now.
    return GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) < 0;
}

} // namespace

// ---- Creation

TTaskbar::TTaskbar(TComponent* owner) : TForm(owner) {
    Name = "Taskbar";
    FWinClassName = "TTaskbar";
    SetCaption("Taskbar");
    BorderStyle = bsNone;
    BorderIcons = 0;
    FormStyle = fsStayOnTop;
    KeyPreview = true;
    FColor = clSilver;
    FVisible = true;
    SetBounds(0, 0, 400, 30);

    StartButton = new TStyleSpeed(this);
    StartButton->Name = "StartButton";
    StartButton->SetParent(this);
    StartButton->SetBounds(2, 4, 54, 22);
    StartButton->SetStyle(sbWin95);
    StartButton->SetCaption("Start");
    StartButton->Font().SetStyle(fsBold);
    // A group apart from the task buttons, which Configure puts into group 1, so pressing Start
    // does not release the active task's button.
    StartButton->SetGroupIndex(2);
    StartButton->SetAllowAllUp(true);
    StartButton->Margin = 2;
    StartButton->Spacing = 2;
    try {
        StartButton->Glyph.LoadFromResourceName(GetModuleHandleA(nullptr), "STARTBMP");
    } catch (const Exception&) {
        // a program without the picture shows the caption alone
    }

    QuickBar = new TPanel(this);
    QuickBar->Name = "QuickBar";
    QuickBar->SetParent(this);
    QuickBar->SetBounds(64, 4, 60, 22);
    QuickBar->BevelOuter = bvNone;

    Clock = new TPanel(this);
    Clock->Name = "Clock";
    Clock->SetParent(this);
    Clock->SetBounds(342, 4, 56, 22);
    Clock->BevelOuter = bvLowered;
    Clock->SetCaption("00:00 AM");

    HintTimer = new TTimer(this);
    HintTimer->SetEnabled(false);
    HintTimer->SetInterval(800);

    PendingTimer = new TTimer(this);
    // Runs only while young windows are pending: AddPending switches it on and its own handler
    // switches it off.
    PendingTimer->SetEnabled(false);
    PendingTimer->SetInterval(kPendingPoll);
    PendingTimer->OnTimer = Method(this, &TTaskbar::PendingTimerTimer);

    ExcludeList.SetCaseSensitive(false);

    StartButton->OnMouseDown = Method(this, &TTaskbar::StartButtonMouseDown);
    StartButton->OnClick = Method(this, &TTaskbar::StartButtonClickHandler);
    OnCreate = Method(this, &TTaskbar::FormCreate);
    OnDestroy = Method(this, &TTaskbar::FormDestroy);
    OnResize = Method(this, &TTaskbar::FormResize);
}

TTaskbar::~TTaskbar() {
    // OnDestroy runs in the base destructor, after the members are gone:
    // the hooks are stopped here, while the window and the buttons exist.
    if (OnDestroy) {
        // Cleared first, so that the base destructor does not run FormDestroy a second time.
        OnDestroy = nullptr;
        FormDestroy(this);
    }
}

void TTaskbar::CreateParams(TCreateParams& p) {
    TForm::CreateParams(p);
    // No owner: the bar is a window of the desktop, shown while the
    // application is minimised, and never takes the activation.
    p.WndParent = nullptr;
    // The style of the base class is replaced as a whole, while the extended style below is added
    // to.
    p.Style = WS_POPUP | WS_CLIPCHILDREN;
    p.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

void TTaskbar::SetVisible(bool v) {
    FVisible = v;
    // Before FormCreate has finished its set-up only the wish is recorded; FormCreate calls this
    // again once the monitors run.
    if (!FCreatedBar) return;
    if (v) {
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else if (HandleAllocated()) {
        ShowWindow(FHandle, SW_HIDE);
    }
}

void TTaskbar::FormCreate(TObject*) {
    TaskbarForm = this;
    ActiveIndex = -1;
    // The window is made here, since the hook library needs its handle before the monitors below
    // begin to report.
    HWND self = Handle();
    SETCALLBACKWND(self);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (dpi > 96) StartButton->SetWidth(StartButton->Width() + 8);
    TCursor oldCursor = Screen ? Screen->Cursor() : crDefault;
    if (Screen) Screen->SetCursor(crHourGlass);

    // A picture that cannot be loaded leaves a null pointer, which KindPicture passes on, so a
    // missing resource does not stop the bar.
    auto picture = [](const char* res, const char* file) {
        try {
            return std::make_unique<TResBitmap>(res, file);
        } catch (const Exception&) {
            return std::unique_ptr<TResBitmap>();
        }
    };
    ExplorerBmp = picture("EXPLORERBMP", "taskexp.bmp");
    FolderBmp = picture("FOLDERBMP", "taskfold.bmp");
    FindBmp = picture("FINDBMP", "taskfind.bmp");
    TaskBmp = picture("TASKBMP", "tasktask.bmp");

    RowHeight = 24;
    Resizing = false;
    const int h = BarHeight();
    // Starts just outside the view or with a single row in it, so that ShowBar has a hidden place
    // to slide in from.
    SetBounds(0, TopTaskbar ? -h - 1 : ScreenH() - 1, ScreenW(), h);
    Buttons.clear();
    PendingWindows.clear();
    // Set before Configure and SetVisible: MaxEnabledNow and SetVisible treat the bar as absent
    // until then.
    FCreatedBar = true;

    Configure();
    if (TaskbarParts.BindStartButtonDrops) TaskbarParts.BindStartButtonDrops(*this);

    SetYLimits();
    STARTTASKMONITOR();
    if (UseMouseHook) STARTMOUSEMONITOR();
    SETWNDHOOK();
    SetVisible(true);

    if (!DisableTaskbar) {
        if (StayVisibleState) ShowBar();
        else HideBar();
        StartUpScan();
    }
    if (Screen) Screen->SetCursor(oldCursor);
    DragAcceptFiles(self, TRUE);
}

void TTaskbar::FormDestroy(TObject*) {
    // Guards against a second call, and against another instance tearing down the state of the
    // current bar.
    if (TaskbarForm != this) return;
    // The monitors stop first, so that no further reports are made while the buttons go.
    STOPMOUSEMONITOR();
    STOPTASKMONITOR();
    UNHOOKWNDHOOK();
    SETCALLBACKWND(nullptr);
    // Maximised windows get the whole screen back, and no band is left
    // behind for a program that maximises a window later.
    SETMAXENABLED(FALSE);
    // The whole screen is given back as the band before the windows are refitted, since the refit
    // follows the limits in force.
    SETYLIMIT(0, ScreenH());
    DISABLEMOUSEMONITOR();
    if (FMaxEnabled) {
        FMaxEnabled = false;
        RefitMaximizedWindows();
    }
    // Icons parked below the screen come back.
    const int sh = ScreenH();
    // WndMinimized parks icons at y equal to the screen height when minimised programs are to be
    // hidden. They return to the lowest row, at the left edge.
    for (TTaskButton* b : Buttons)
        if (b->Window && IsWindow(b->Window) && MinPositionOf(b->Window).y >= sh)
            SetMinPositionNoWait(b->Window, POINT{0, sh - 1});
    for (TTaskButton* b : Buttons) delete b;
    Buttons.clear();
    PendingWindows.clear();
    FPendingSince.clear();
    // From here on TaskbarHeight answers 0, so the icons arranged at the end are no longer kept
    // clear of a bar.
    TaskbarForm = nullptr;
    // The canvas draws on FMeasureDC, so it goes before the DC is deleted.
    FCaptionCanvas.reset();
    if (FMeasureDC) {
        DeleteDC(FMeasureDC);
        FMeasureDC = nullptr;
    }
    if (DesktopManager) DesktopManager->ArrangeTaskIcons();
}

// ---- Settings

void TTaskbar::Configure() {
    ExcludeList.Clear();
    if (MainIni) MainIni->LoadList("Exclude", ExcludeList);
    SetColor(ElementColors[7]);
    // The delay is kept between 1 ms and one minute whatever the settings hold; without settings
    // it is 800 ms.
    HintTimer->SetInterval(UINT(std::clamp(MainIni ? MainIni->ReadInteger("Taskbar", "HintDelay", 800) : 800, 1, 60000)));
    UseMouseHook = MainIni ? MainIni->ReadInteger("Taskbar", "UseMouseHook", 1) != 0 : true;
    StayVisibleState = StayVisible;

    // The start button.
    const int defaultWidth = StartButton->Width();
    StartButton->SetCaption(MainIni ? MainIni->ReadString("Start button", "Caption", "Start") : "Start");
    int left = MainIni ? MainIni->ReadInteger("Start button", "Left", StartButton->Left()) : StartButton->Left();
    int width = MainIni ? MainIni->ReadInteger("Start button", "Width", defaultWidth) : defaultWidth;
    StartButton->SetBounds(std::clamp(left, 0, 200), StartButton->Top(), std::clamp(width, 8, 400), StartButton->Height());
    // The settings folder comes before the program's own, and the first picture that loads ends
    // the search. If none loads, the button keeps the glyph it has.
    for (const std::string& folder : {IniFolder, ApplicationPath}) {
        if (folder.empty()) continue;
        std::string file = folder + "STARTBTN.BMP";
        DWORD a = GetFileAttributesA(file.c_str());
        if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) continue;
        try {
            StartButton->Glyph.LoadFromFile(file);
            break;
        } catch (const Exception&) {
            // not a picture: the next place, or the built-in glyph
        }
    }

    QuickBar->BevelOuter = bvNone;
    QuickBar->SetLeft(StartButton->Left() + StartButton->Width() + 8);

    if (MainIni) {
        MainIni->LoadFont("Taskbar", Font());
        TFont startFont;
        MainIni->LoadFont("Start button", startFont);
        // The start button's caption is bold unless its font says otherwise.
        if (MainIni->ReadString("Start button", "FontStyle", "-").find('-') == 0) startFont.SetStyle(fsBold);
        StartButton->Font().Assign(startFont);
    }
    Clock->Font().Assign(Font());
    ColorControls();
    UpdateMaxEnabled();

    // Buttons of the kinds switched off go; the others are raised.
    for (int i = int(Buttons.size()) - 1; i >= 0; --i) {
        TTaskButton* b = Buttons[size_t(i)];
        if ((b->Kind == tkFolder && !IconWindowTask) || (b->Kind == tkExplorerFolder && !ExplorerTask)) {
            Buttons.erase(Buttons.begin() + i);
            delete b;
        }
    }
    for (TTaskButton* b : Buttons) {
        b->SetGroupIndex(1);
        b->SetDown(false);
        b->Font().Assign(Font());
        b->UpdateGlyph();
        b->FittedRoom = -1;   // fitted again in the new font and options
        b->UpdateCaption();
    }
    // All buttons were raised above, so none is active. For a bar in view, the ClockTick at the
    // end marks the foreground window's button again.
    ActiveIndex = -1;

    if (TaskbarParts.RebuildTrayAndQuickBar) {
        TaskbarParts.RebuildTrayAndQuickBar(*this);
    } else {
        // Without the quick bar's unit the bar holds no quick buttons.
        QuickBar->SetWidth(0);
    }
    // The order counts: the tray and quick bar may have new widths, FormResize then places the
    // clock by its width, and ArrangeButtons reads both to find the room between them.
    FormResize(this);
    ArrangeButtons();
    Invalidate();
    ClockTick();
}

bool TTaskbar::MaxEnabledNow() const {
    // Only a bar that is there and in view takes a band from other programs.
    return StayVisibleState && ShrinkMax && !DisableTaskbar && FCreatedBar && Shown;
}

void TTaskbar::UpdateMaxEnabled() {
    const bool want = MaxEnabledNow();
    // Repeated calls are cheap, because a refit touches every maximised window. FMaxEnabledSet
    // lets the first call through even when the wanted state equals the initial one.
    if (FMaxEnabledSet && want == FMaxEnabled) return;
    FMaxEnabled = want;
    FMaxEnabledSet = true;
    SETMAXENABLED(want ? TRUE : FALSE);
    // Windows maximised before the change are fitted again, so that none
    // keeps a band that no longer holds.
    RefitMaximizedWindows();
}

namespace {
BOOL CALLBACK CollectZoomed(HWND wnd, LPARAM lp) {
    if (IsWindowVisible(wnd) && IsZoomed(wnd) && !(GetWindowLongPtrA(wnd, GWL_STYLE) & WS_CHILD))
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(wnd);
    return TRUE;
}
} // namespace

void TTaskbar::RefitMaximizedWindows() {
    std::vector<HWND> zoomed;
    EnumWindows(CollectZoomed, reinterpret_cast<LPARAM>(&zoomed));
    const int sw = ScreenW(), sh = ScreenH();
    for (HWND w : zoomed) {
        // The whole screen with the frame beyond its edges: SENTINEL's rule
        // in the window's own process fits it into the band while the
        // fitting is on, and leaves it whole otherwise.
        const LONG_PTR style = GetWindowLongPtrA(w, GWL_STYLE);
        int f = (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXBORDER);
        f = std::max(f, 3);
        // A place the window has already is not "moved" at all: the system
        // would not ask the rule again.
        RECT now;
        // On a screen of 1024x768 with a frame of 4, a window already at -4, -4 to 1028, 772 is
        // asked to take -5, -5 with a size of 1034x778, which counts as a move.
        if (GetWindowRect(w, &now) && now.left == -f && now.top == -f && now.right == sw + f && now.bottom == sh + f) ++f;
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        // Another program's window gets the request without waiting, so a program that hangs
        // cannot hold up the bar.
        if (WindowTask(w) != GetCurrentProcessId()) flags |= SWP_ASYNCWINDOWPOS;
        SetWindowPos(w, nullptr, -f, -f, sw + 2 * f, sh + 2 * f, flags);
    }
}

// ---- Placement

int TTaskbar::BarHeight() const { return 30 + RowHeight * (std::max(1, TaskbarRowCount) - 1); }
bool TTaskbar::IsTop() const { return TopTaskbar; }
// Two pixels of the bar's outer edge lie beyond the screen. With a height of 30 on a screen 768
// high the bar stands at 740, or at -2 at the top. MouseUp recognises the upper edge by that -2.
int TTaskbar::ShownTop() const { return IsTop() ? -2 : ScreenH() - FHeight + 2; }
// One row of pixels stays in view, at 767 or ending at 0 in the same case. The mouse touching it
// reaches MouseMove, which brings the bar back.
int TTaskbar::HiddenTop() const { return IsTop() ? 1 - FHeight : ScreenH() - 1; }

void TTaskbar::PlaceAt(int top, int height, bool repaintNow) {
    const bool same = FLeft == 0 && FTop == top && FWidth == ScreenW() && FHeight == height;
    // An unchanged place skips the move, but the window order and the redraw below are still
    // given.
    if (!same) SetBounds(0, top, ScreenW(), height);
    KeepOnTop();
    // Drawn anew at its new place: the bits the system copies along are
    // not always those of the bar (another window's may lie there).
    if (repaintNow && HandleAllocated())
        RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TTaskbar::KeepOnTop() {
    // The system's own order puts the bar above other windows; the
    // display under Wine follows it only when it is given again.
    if (!HandleAllocated() || !IsWindowVisible(FHandle)) return;
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SetWindowPos(FHandle, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, flags);
}

void TTaskbar::SetYLimits() {
    const int h = ClientHeight();
    if (IsTop()) {
        // The band ends where the visible part of the bar begins: a bar 30 high leaves 28 to 768
        // when at the top of a screen of 768, and 0 to 740 when at the bottom.
        BandTop = h - 2;
        BandBottom = ScreenH();
    } else {
        BandTop = 0;
        BandBottom = ScreenH() - h + 2;
    }
    SETYLIMIT(BandTop, BandBottom);
    if (FMaxEnabled) RefitMaximizedWindows();
}

void TTaskbar::FormResize(TObject*) { Clock->SetLeft(ClientWidth() - Clock->Width() - 2); }

void TTaskbar::ColorControls() {
    const TColor c = Color();
    for (int i = 0; i < ControlCount(); ++i)
        if (Controls(i)->Color() != c) Controls(i)->SetColor(c);
}

void TTaskbar::SetControlsVisible(bool v) {
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetVisible(v);
    // Remembered so that ShowBar and HideBar switch the controls once, either before or after the
    // slide.
    FControlsHidden = !v;
}

namespace {
// Steps of a slide over DISTANCE pixels, each STEP pixels, waiting WAIT ms
// after each: the wait shrinks so that the whole slide stays short.
int SlideWait(int distance, int step, int wait) {
    if (wait <= 0) return 0;
    // Rounded up, so a short last step counts too. A distance of 28 in steps of 2 makes 14 steps,
    // and a wait of 100 ms is cut to 800 / 14 = 57. With more than 800 steps the wait becomes 0.
    const int steps = std::max(1, (distance + step - 1) / step);
    return std::min(wait, kMaxSlideMs / steps);
}
} // namespace

void TTaskbar::ShowBar() {
    if (DisableTaskbar) return;
    RefreshButtons();
    if (TaskbarParts.UpdateTrayStates) TaskbarParts.UpdateTrayStates(*this);
    // Set before ClockTick, which refreshes the buttons of a shown bar; FlushLayout would
    // otherwise put the layout off again.
    Shown = true;
    ClockTick();
    // With FullAnimate the controls slide in with the bar. Without it they appear after the slide,
    // which then moves an empty bar.
    if (FControlsHidden && FullAnimate) SetControlsVisible(true);
    const int h = FHeight, sh = ScreenH();
    if (Animate) {
        // The step grows with the number of rows, so a taller bar takes about as many steps as a
        // low one.
        const int step = std::max(1, TaskbarRowCount) * std::max(1, AnimatePixels);
        const int wait = SlideWait(h, step, AnimateSlowDown);
        if (IsTop()) {
            for (int t = 1 - h; t < -2; t += step) {
                PlaceAt(t, h, true);
                BusyWait(unsigned(wait));
            }
        } else {
            for (int t = sh - 1; t > sh - h + 2; t -= step) {
                PlaceAt(t, h, true);
                BusyWait(unsigned(wait));
            }
        }
    }
    // The loops stop short of the end for any step size; this call sets the exact place, and does
    // the whole job without animation.
    PlaceAt(ShownTop(), h, true);
    if (FControlsHidden) SetControlsVisible(true);
    if (FLayoutPending) FlushLayout();
    Invalidate();
    if (Cursor() != crDrag) UpdateMouseMonitor();
    // Comes after Shown is set, because other windows give up their band only to a bar in view.
    UpdateMaxEnabled();
}

void TTaskbar::HideBar() {
    if (TaskbarParts.CancelHint) TaskbarParts.CancelHint(*this);
    // Cleared before the slide, so that a layout asked for from now on is kept for the next
    // ShowBar.
    Shown = false;
    if (!FullAnimate) SetControlsVisible(false);
    const int h = FHeight, sh = ScreenH();
    if (Animate) {
        const int step = std::max(1, TaskbarRowCount) * std::max(1, AnimatePixels);
        const int wait = SlideWait(h, step, 2 * AnimateSlowDown);
        if (IsTop()) {
            for (int t = -2; t > 1 - h; t -= step) {
                PlaceAt(t, h, true);
                BusyWait(unsigned(wait));
            }
        } else {
            for (int t = sh - h + 2; t < sh - 1; t += step) {
                PlaceAt(t, h, true);
                BusyWait(unsigned(wait));
            }
        }
    }
    PlaceAt(HiddenTop(), h, true);
    if (!FControlsHidden) SetControlsVisible(false);
    // A hidden bar has no use for reports of the mouse outside it. The row left in view receives
    // its own mouse messages.
    DISABLEMOUSEMONITOR();
    UpdateMaxEnabled();
}

// Reports of the mouse leaving the bar are needed in two cases: a hint is showing, or a bar that
// hides itself is in view. Both branches apply this one rule, each with its own edge's test for
// being in view.
void TTaskbar::UpdateMouseMonitor() {
    const bool hint = TaskbarParts.HintVisible && TaskbarParts.HintVisible(*this);
    const int top = FTop;
    if (IsTop()) {
        if (hint || (top > 1 - FHeight && !StayVisibleState)) ENABLEMOUSEMONITOR();
        else DISABLEMOUSEMONITOR();
    } else {
        if (!hint && (top >= ScreenH() - 1 || StayVisibleState)) DISABLEMOUSEMONITOR();
        else ENABLEMOUSEMONITOR();
    }
}

void TTaskbar::SetClockText(const std::string& text) {
    // Setting the caption only on a change avoids drawing the clock again at every tick.
    if (Clock->Caption() != text) Clock->SetCaption(text);
}

void TTaskbar::ClockTick() {
    if (DisableTaskbar) return;
    // The clock's text waits while the left button is held; the refresh of the buttons below does
    // not.
    if (!LeftButtonHeld()) {
        std::string text;
        if (TaskbarParts.ClockText) {
            text = TaskbarParts.ClockText();
        } else {
            SYSTEMTIME now;
            GetLocalTime(&now);
            text = FormatShortTime(now);
        }
        SetClockText(text);
    }
    if (Shown) {
        RefreshButtons();
        if (TaskbarParts.UpdateTrayStates) TaskbarParts.UpdateTrayStates(*this);
    }
}

// ---- The layout

void TTaskbar::RequestLayout() {
    // The first request posts the message and later ones join it. FLayoutSince keeps the time of
    // the first, which limits how long the batch may be put off.
    if (FLayoutPending) return;
    FLayoutPending = true;
    FLayoutSince = GetTickCount64();
    if (HandleAllocated()) PostMessageA(FHandle, CM_LAYOUT, 0, 0);
}

// A message that arrives while the bar is hidden is used up, but the flag stays set. ShowBar and
// RefreshButtons look at the flag, so the layout is not lost.
void TTaskbar::FlushLayout() {
    FLayoutPending = false;
    if (Shown || !FCreatedBar) ArrangeButtons();
    else FLayoutPending = true;   // laid out when the bar comes back
}

void TTaskbar::ArrangeButtons() {
    if (Buttons.empty()) return;
    TButtonLayoutInput in;
    in.ClientWidth = ClientWidth();
    in.StartButtonWidth = StartButton->Width();
    in.QuickBarLeft = QuickBar->Left();
    in.QuickBarWidth = QuickBar->Width();
    in.ClockLeft = Clock->Left();
    in.ClockWidth = Clock->Width();
    in.Top = StartButton->Top();
    in.Height = StartButton->Height();
    in.RowHeight = RowHeight;
    in.Rows = TaskbarRowCount;
    in.Count = int(Buttons.size());
    // The places match Buttons by index, so the list must not change before the loop ends.
    std::vector<RECT> places = LayOutTaskButtons(in);
    HDWP dwp = BeginDeferWindowPos(int(places.size()));
    int moved = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        TTaskButton* b = Buttons[i];
        const RECT& r = places[i];
        const bool changed = b->Left() != r.left || b->Top() != r.top || b->Width() != r.right - r.left ||
                             b->Height() != r.bottom - r.top;
        if (!changed) continue;
        if (dwp && b->HandleAllocated()) {
            // The deferred move does not pass through SetBounds, so the button is told its new
            // place separately. The comparison above depends on that record in the next layout.
            b->NoteBounds(r);
            // The call may return a different handle, or null on failure, so its result replaces
            // dwp each time. Once it is null, the remaining buttons take the SetBounds path.
            dwp = DeferWindowPos(dwp, b->Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOREDRAW | SWP_NOSENDCHANGING);
            ++moved;
        } else {
            b->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
    }
    if (dwp) EndDeferWindowPos(dwp);
    // Follows the moves because captions are fitted to the buttons' new widths.
    UpdateCaptions();
    // The buttons moved without drawing: the bar's button area is drawn
    // once, as a whole.
    if (moved && HandleAllocated()) RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TTaskbar::UpdateCaptions() {
    for (TTaskButton* b : Buttons) b->UpdateCaption();
}

// ---- Painting

void TTaskbar::Paint(TCanvas& canvas) {
    const int w = ClientWidth(), h = ClientHeight();
    auto hline = [&](TColor c, int y) {
        canvas.PenColor = c;
        canvas.MoveTo(0, y);
        canvas.LineTo(w, y);
    };
    hline(clBtnFace, 0);
    hline(clBtnHighlight, 1);
    hline(clBtnShadow, h - 2);
    hline(clWindowFrame, h - 1);
    // A dark line beside a light one looks like a cut in the surface. The three grooves separate
    // the start button, the quick bar, the task buttons and the clock.
    auto groove = [&](int x) {
        canvas.PenColor = clBtnShadow;
        canvas.MoveTo(x, 4);
        canvas.LineTo(x, 26);
        canvas.PenColor = clBtnHighlight;
        canvas.MoveTo(x + 1, 4);
        canvas.LineTo(x + 1, 26);
    };
    groove(QuickBar->Left() - 5);
    groove(QuickBar->Left() + QuickBar->Width() + 3);
    groove(Clock->Left() - 5);
}

// ---- Mouse on the bar's own surface

void TTaskbar::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TForm::MouseDown(b, s, x, y);
    if (Cursor() == crTerminate) {
        if (TaskbarParts.BarMouseDown) TaskbarParts.BarMouseDown(*this, b, x, y);
        return;
    }
    if (b != mbLeft) {
        if (TaskbarParts.BarMouseDown) TaskbarParts.BarMouseDown(*this, b, x, y);
        return;
    }
    // The cursor carries the state: MouseMove has set crSizeNS if the pointer is on the inner
    // edge, so a press there resizes the bar and a press elsewhere drags it.
    if (Cursor() == crSizeNS) {
        Resizing = true;
    } else {
        // The form's own cursor is the state that MouseMove and MouseUp read; the system call
        // below shows it at once.
        SetCursor(crDrag);
        ::SetCursor(CursorHandle(crDrag));
        POINT pt;
        GetCursorPos(&pt);
        SetCursorPos(pt.x, pt.y);
    }
    Moved = false;
    // With the capture, moves outside the bar arrive too, with y below 0 or beyond the height.
    // Dragging and resizing both depend on such values.
    SetCapture(Handle());
}

void TTaskbar::MouseMove(TShiftState s, int x, int y) {
    TForm::MouseMove(s, x, y);
    if (Cursor() == crTerminate) return;
    const int sh = ScreenH();
    if (Cursor() == crDrag) {
        // The bar changes edge as soon as the pointer leaves it on the inner side. It jumps to its
        // shown place there, and the setting is not written until MouseUp.
        if (IsTop() && y > FHeight) {
            TopTaskbar = false;
            PlaceAt(sh - FHeight + 2, FHeight, true);
            Moved = true;
        } else if (!IsTop() && y < 0) {
            TopTaskbar = true;
            PlaceAt(-2, FHeight, true);
            Moved = true;
        }
        return;
    }
    // Three rows of pixels along the side facing the screen: 26 to 28 for a top bar 30 high, 0 to
    // 2 for a bottom one.
    const bool inEdge = IsTop() ? (y >= FHeight - 4 && y <= FHeight - 2) : (y >= 0 && y <= 2);
    if (Resizing) {
        if (inEdge) return;
        const int rows = std::max(1, TaskbarRowCount);
        if (IsTop()) {
            // One message changes the count by one row at most. Growth stops once the bar has
            // reached half the screen height, and shrinking stops at one row.
            if (y > FHeight && FHeight < sh / 2) {
                TaskbarRowCount = rows + 1;
                PlaceAt(FTop, FHeight + RowHeight, true);
                Moved = true;
            } else if (y < FHeight - RowHeight && rows > 1) {
                TaskbarRowCount = rows - 1;
                PlaceAt(FTop, FHeight - RowHeight, true);
                Moved = true;
            }
        } else {
            // The top edge moves with the size here, so y shifts by a whole row. At y = -13 a row
            // is added and the pointer then stands at 11, which is not above 12, so the row is not
            // taken away again at once.
            if (y < -12 && FHeight < sh / 2) {
                TaskbarRowCount = rows + 1;
                PlaceAt(FTop - RowHeight, FHeight + RowHeight, true);
                Moved = true;
            } else if (y > 12 && rows > 1) {
                TaskbarRowCount = rows - 1;
                PlaceAt(FTop + RowHeight, FHeight - RowHeight, true);
                Moved = true;
            }
        }
        Invalidate();
        return;
    }
    if (Shown) {
        if (inEdge) {
            if (Cursor() != crSizeNS) {
                SetCursor(crSizeNS);
                ::SetCursor(CursorHandle(crSizeNS));
            }
            return;
        }
        if (Cursor() == crSizeNS) {
            SetCursor(crDefault);
            ::SetCursor(CursorHandle(crArrow));
        }
    }
    // Reached when the pointer touches the row of a hidden bar that is still in view.
    if (!Shown) ShowBar();
    if (TaskbarParts.CancelHint) TaskbarParts.CancelHint(*this);
}

void TTaskbar::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TForm::MouseUp(b, s, x, y);
    if (b != mbLeft) return;
    if (GetCapture() == FHandle) ReleaseCapture();
    if (Cursor() == crDrag) {
        SetCursor(crDefault);
        ::SetCursor(CursorHandle(crArrow));
        if (Moved) {
            TopTaskbar = FTop == -2;
            // The free band follows the bar's new edge before the buttons are laid out. The limits
            // were left alone during the drag, so maximised windows are refitted once and not at
            // every move.
            SetYLimits();
            if (MainIni) MainIni->WriteBool("Taskbar", "TopTaskbar", TopTaskbar);
            ArrangeButtons();
            Invalidate();
            UpdateMouseMonitor();
        }
    } else if (Cursor() == crSizeNS || Resizing) {
        SetCursor(crDefault);
        ::SetCursor(CursorHandle(crArrow));
        Resizing = false;
        SetYLimits();
        if (MainIni) MainIni->WriteInteger("Taskbar", "RowCount", TaskbarRowCount);
        ArrangeButtons();
        Invalidate();
    }
    Moved = false;
}

void TTaskbar::StartButtonMouseDown(TObject*, TMouseButton b, TShiftState, int x, int y) {
    if (TaskbarParts.StartButtonMouseDown) TaskbarParts.StartButtonMouseDown(*this, b, x, y);
}

void TTaskbar::StartButtonClickHandler(TObject*) {
    if (TaskbarParts.StartButtonClick) TaskbarParts.StartButtonClick(*this);
    else StartButton->SetDown(false);   // no start menu yet: the button comes back up
}

void TTaskbar::TaskButtonMouseDown(TObject* sender, TMouseButton b, TShiftState, int x, int y) {
    // The left button is handled by OnClick; other buttons go to the part that registered for
    // them.
    if (b == mbLeft) return;
    auto* button = dynamic_cast<TTaskButton*>(sender);
    if (button && TaskbarParts.TaskButtonMouseDown) TaskbarParts.TaskButtonMouseDown(*this, *button, b, x, y);
}

// ---- Messages

void TTaskbar::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_HOOKWNDCREATED:
        WndCreated(reinterpret_cast<HWND>(m.WParam));
        m.Result = 0;
        return;
    case WM_HOOKWNDDESTROYED:
        WndDestroyed(reinterpret_cast<HWND>(m.WParam));
        m.Result = 0;
        return;
    case WM_HOOKWNDACTIVATED:
        WndActivated(reinterpret_cast<HWND>(m.WParam));
        m.Result = 0;
        return;
    case WM_HOOKWNDMINIMIZED:
        WndMinimized(reinterpret_cast<HWND>(m.WParam));
        m.Result = 0;
        return;
    case WM_ADDTASKBUTTON:
        AddButton(reinterpret_cast<HWND>(m.WParam));
        MarkActiveButton(GetForegroundWindow());
        m.Result = 0;
        return;
    case WM_HOOKMOUSEOUTSIDE:
        MouseOutside();
        m.Result = 0;
        return;
    case CM_LAYOUT:
        if (FLayoutPending && FLayoutSince && GetTickCount64() - FLayoutSince < kLayoutBatch) {
            // More reports are waiting (a program opening or closing many
            // windows at once): they are taken first and laid out together.
            MSG next;
            // PM_NOREMOVE only looks. When reports are waiting, the layout message is posted again
            // behind them, and this repeats for at most kLayoutBatch after the first request.
            if (PeekMessageA(&next, FHandle, WM_HOOKWNDCREATED, WM_HOOKWNDACTIVATED, PM_NOREMOVE) ||
                PeekMessageA(&next, FHandle, WM_ADDTASKBUTTON, WM_ADDTASKBUTTON, PM_NOREMOVE)) {
                PostMessageA(FHandle, CM_LAYOUT, 0, 0);
                m.Result = 0;
                return;
            }
        }
        if (FLayoutPending) {
            FlushLayout();
            // The layout merely marks the window for painting; this draws it without waiting for
            // the queue to empty.
            if (HandleAllocated()) UpdateWindow(FHandle);
        }
        m.Result = 0;
        return;
    case WM_MOUSEACTIVATE:
        m.Result = MA_NOACTIVATE;
        return;
    case WM_ENABLE:
        TForm::WndProc(m);
        // A modal dialog of the shell disables its windows; the bar stays usable.
        if (HandleAllocated()) SetWindowLongPtrA(FHandle, GWL_STYLE, GetWindowLongPtrA(FHandle, GWL_STYLE) & ~WS_DISABLED);
        return;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off before
        // comparing.
        if ((m.WParam & 0xFFF0) == SC_CLOSE) {
            m.Result = 0;
            return;
        }
        // The bar hides before the screen saver starts; the message then goes on to the base
        // class.
        if ((m.WParam & 0xFFF0) == SC_SCREENSAVE && Shown) HideBar();
        break;
    case WM_CLOSE:
        m.Result = 0;   // the bar lives as long as the shell
        return;
    case WM_DROPFILES:
        // Files dropped on the bar itself go nowhere yet.
        DragFinish(reinterpret_cast<HDROP>(m.WParam));
        MessageBeep(MB_ICONHAND);
        m.Result = 0;
        return;
    default:
        break;
    }
    TForm::WndProc(m);
}

void TTaskbar::MouseOutside() {
    const bool terminate = Cursor() == crTerminate;
    // While the mouse is captured, leaving the bar is part of dragging or resizing it, so it must
    // not hide then.
    if (!StayVisibleState && !GetCapture() && Shown && !terminate) {
        HideBar();
    } else if (ButtonHints && TaskbarParts.HintVisible && TaskbarParts.HintVisible(*this) && TaskbarParts.CancelHint) {
        TaskbarParts.CancelHint(*this);
    }
}

// ---- Task buttons

const TBitmap* TTaskbar::KindPicture(TTaskKind kind) const {
    switch (kind) {
    case tkFind: return FindBmp.get();
    case tkTaskManager: return TaskBmp.get();
    case tkFolder: return FolderBmp.get();
    case tkExplorerFolder: return ExplorerBmp.get();
    default: return nullptr;
    }
}

// The path is looked up once per process, and an empty answer is kept as well. PurgeButtons drops
// the entries of processes without a button, which matters because the system reuses process ids.
std::string TTaskbar::ModuleOfTask(DWORD pid) {
    if (!pid) return {};
    auto it = FModuleNames.find(pid);
    if (it != FModuleNames.end()) return it->second;
    std::string path = ProcessImagePath(pid);
    if (FModuleNames.size() > 4096) FModuleNames.clear();
    FModuleNames[pid] = path;
    return path;
}

TCanvas& TTaskbar::CaptionCanvas() {
    TFont bold;
    bold.Assign(Font());
    bold.SetStyle(TFontStyles(bold.Style() | fsBold));
    const bool changed = bold.Name() != FCaptionFont.Name() || bold.Size() != FCaptionFont.Size() ||
                         bold.Style() != FCaptionFont.Style();
    if (changed) FCaptionFont.Assign(bold);
    if (!FMeasureDC) {
        HDC screen = GetDC(nullptr);
        FMeasureDC = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
    }
    // The canvas and the font selected in the DC must match FCaptionFont, so both are renewed when
    // the name, size or style changes. Otherwise the same canvas serves every caption.
    if (!FCaptionCanvas || changed) {
        FCaptionCanvas = std::make_unique<TCanvas>(FMeasureDC);
        FCaptionCanvas->Font = &FCaptionFont;
        SelectObject(FMeasureDC, FCaptionFont.Handle());
    }
    return *FCaptionCanvas;
}

const TBitmap* TTaskbar::ProgramGlyph(const std::string& path, TColor back) {
    // The background colour is part of the key because the icon is drawn onto it: one program
    // needs a picture for each colour.
    auto key = std::make_pair(AnsiLowerCase(path), back);
    auto it = FProgramGlyphs.find(key);
    if (it != FProgramGlyphs.end()) return it->second.get();
    HICON icon = ExtractIconA(GetModuleHandleA(nullptr), path.c_str(), 0);
    std::unique_ptr<TBitmap> glyph;
    // ExtractIconA returns 1 for a file that is no program, library or icon file, and null when it
    // holds no icon. The empty glyph is stored too, so the file is not opened again.
    if (reinterpret_cast<uintptr_t>(icon) > 1) {
        glyph = std::make_unique<TBitmap>();
        MakeSmallIconBitmap(icon, *glyph, back);
        glyph->SetPixel(0, 15, ColorToRGB(back));
        DestroyIcon(icon);
    }
    if (FProgramGlyphs.size() > 512) FProgramGlyphs.clear();
    // The cache owns the bitmap; the pointer handed out lasts until the cache is cleared.
    const TBitmap* r = glyph.get();
    FProgramGlyphs[key] = std::move(glyph);
    return r;
}

const TBitmap* TTaskbar::LaunchedGlyph(DWORD task, TColor back) {
    auto it = FLaunchedGlyphs.find(task);
    if (it != FLaunchedGlyphs.end()) return it->second.get();
    HICON icon = GetLaunchedIcon(task);
    // Nothing is stored when there is no icon, unlike in ProgramGlyph, so the next call asks
    // again.
    if (!icon) return nullptr;
    auto glyph = std::make_unique<TBitmap>();
    MakeSmallIconBitmap(icon, *glyph, back);
    glyph->SetPixel(0, 15, ColorToRGB(back));
    DestroyIcon(icon);
    const TBitmap* r = glyph.get();
    FLaunchedGlyphs[task] = std::move(glyph);
    return r;
}

bool TTaskbar::IsExcluded(HWND wnd) {
    if (ExcludeList.Count() == 0) return false;
    const std::string name = ExtractFileName(ModuleOfTask(WindowTask(wnd)));
    if (name.empty()) return false;
    // An entry may be a file name alone, which covers every window of the program, or the name, a
    // blank and a window class, as in "notepad.exe Notepad". Case is ignored, and a window whose
    // program is unknown is not excluded.
    if (ExcludeList.IndexOf(name) >= 0) return true;
    return ExcludeList.IndexOf(name + " " + WindowClassName(wnd)) >= 0;
}

void TTaskbar::AddButton(HWND wnd) {
    if (DisableTaskbar || !wnd || !IsWindow(wnd) || IndexOfWindow(wnd) >= 0) return;
    auto* b = new TTaskButton(this);
    b->SetParent(this);
    b->Font().Assign(Font());
    b->SetColor(Color());
    // Placed left of the bar, out of sight, until the layout requested below gives it a place.
    b->SetBounds(-64, StartButton->Top(), 64, StartButton->Height());
    b->SetWindow(wnd);
    b->OnClick = Method(this, &TTaskbar::TaskButtonClick);
    b->OnMouseDown = Method(this, &TTaskbar::TaskButtonMouseDown);
    // A new button starts pressed as the active one. Callers that know better follow up with
    // MarkActiveButton.
    b->SetDown(true);
    Buttons.push_back(b);
    ActiveIndex = int(Buttons.size()) - 1;
    RemovePending(wnd);
    RequestLayout();
}

void TTaskbar::RemoveButton(HWND wnd) {
    int i = IndexOfWindow(wnd);
    if (i < 0) return;
    TTaskButton* b = Buttons[size_t(i)];
    Buttons.erase(Buttons.begin() + i);
    // The index must follow the list: with button 3 active, removing button 1 makes it 2, and
    // removing button 3 leaves none active.
    if (ActiveIndex == i) ActiveIndex = -1;
    else if (ActiveIndex > i) --ActiveIndex;
    delete b;
    RequestLayout();
}

int TTaskbar::IndexOfWindow(HWND wnd) const {
    for (size_t i = 0; i < Buttons.size(); ++i)
        if (Buttons[i]->Window == wnd) return int(i);
    return -1;
}

int TTaskbar::IndexOfTask(DWORD task) const {
    if (!task) return -1;
    for (size_t i = 0; i < Buttons.size(); ++i)
        if (Buttons[i]->Task == task) return int(i);
    return -1;
}

void TTaskbar::PurgeButtons() {
    bool changed = false;
    for (int i = int(Buttons.size()) - 1; i >= 0; --i) {
        TTaskButton* b = Buttons[size_t(i)];
        bool duplicate = false;
        // Compares with the lower indices only, so the oldest button of a window is the one that
        // stays.
        for (int j = 0; j < i && !duplicate; ++j) duplicate = Buttons[size_t(j)]->Window == b->Window;
        bool gone = false, hidden = false;
        if (!duplicate) {
            // One of the shell's own forms keeps its button while it exists
            // (minimised, it shows as an icon of its own with its window
            // hidden); any button whose window is gone goes.
            gone = !IsWindow(b->Window) || (b->Form && !b->FormAlive());
            // Being hidden or without a title counts against windows of other programs only, not
            // against those tied to one of the shell's forms.
            if (!gone && b->Kind == tkProgram && !b->Form)
                hidden = !IsWindowVisible(b->Window) || !HasWindowTitle(b->Window);
        }
        if (duplicate || gone || hidden) {
            // Read before the button is deleted, as it is needed afterwards.
            HWND w = b->Window;
            Buttons.erase(Buttons.begin() + i);
            if (ActiveIndex == i) ActiveIndex = -1;
            else if (ActiveIndex > i) --ActiveIndex;
            delete b;
            changed = true;
            // A window its program hid gets its button back when shown again.
            if (hidden) AddPending(w);
        }
    }
    // Caches of processes that have no button any more.
    for (auto it = FModuleNames.begin(); it != FModuleNames.end();) {
        if (IndexOfTask(it->first) < 0) it = FModuleNames.erase(it);
        else ++it;
    }
    for (auto it = FLaunchedGlyphs.begin(); it != FLaunchedGlyphs.end();) {
        if (IndexOfTask(it->first) < 0) it = FLaunchedGlyphs.erase(it);
        else ++it;
    }
    if (changed) RequestLayout();
}

void TTaskbar::MarkActiveButton(HWND wnd) {
    // A minimised window cannot be the one in use, so the present mark stays.
    if (wnd && IsIconic(wnd)) return;
    int found = IndexOfWindow(wnd);
    // A dialog marks the button of the window that owns it, and of the
    // program it belongs to.
    for (HWND o = wnd ? GetWindow(wnd, GW_OWNER) : nullptr; found < 0 && o; o = GetWindow(o, GW_OWNER))
        found = IndexOfWindow(o);
    if (found < 0 && wnd) {
        DWORD task = WindowTask(wnd);
        // Windows of the shell share one process, so matching by process would mark some unrelated
        // folder's button. For them only the window and its owners count.
        if (task != GetCurrentProcessId()) found = IndexOfTask(task);
    }
    if (found >= 0) {
        TTaskButton* b = Buttons[size_t(found)];
        // The other buttons are not raised here; the shared group 1 releases the one that was
        // down.
        if (!b->Down()) b->SetDown(true);
    } else {
        for (TTaskButton* b : Buttons)
            if (b->Down()) b->SetDown(false);
    }
    ActiveIndex = found;
}

// Windows that became ready are added before dead ones are dropped, so a single layout covers
// both. The active button is marked last, when the indices are final.
void TTaskbar::RefreshButtons() {
    PromotePending();
    PurgeButtons();
    if (FLayoutPending) FlushLayout();
    else ArrangeButtons();
    MarkActiveButton(GetForegroundWindow());
}

void TTaskbar::TaskButtonClick(TObject* sender) {
    auto* b = dynamic_cast<TTaskButton*>(sender);
    if (!b) return;
    HWND w = b->Window;
    if (!IsWindow(w)) {
        RemoveButton(w);
        return;
    }
    if (!IsWindowEnabled(w) && b->Kind != tkProgram) {
        // One of the shell's windows, blocked by a modal dialog.
        MessageBeep(MB_ICONHAND);
        MarkActiveButton(GetForegroundWindow());
        return;
    }
    if (b->Form && !b->FormAlive()) {
        RemoveButton(w);
        return;
    }
    auto* ext = dynamic_cast<TExtForm*>(b->Form);
    // A minimised form of the shell has its window hidden behind an icon of its own, so its state
    // is asked of the form and not of the system.
    if (b->Form ? b->Form->WindowState() == wsMinimized : IsIconic(w)) {
        // Minimised: restored and activated.
        Switching = true;
        if (ext) ext->ShowNormal();
        else if (b->Form) b->Form->SetWindowState(wsNormal);
        else ShowWindowNoWait(w, SW_RESTORE);
        ActivateWindowNoWait(b->Form ? b->Form->Handle() : w);
        Switching = false;
        b->SetDown(true);
        ActiveIndex = IndexOfWindow(w);
        return;
    }
    HWND active = GetForegroundWindow();
    // A dialog in front counts as its owner: a click on the owner's button then minimises the
    // owner instead of activating it.
    bool isActive = active == w;
    for (HWND o = active ? GetWindow(active, GW_OWNER) : nullptr; !isActive && o; o = GetWindow(o, GW_OWNER))
        isActive = o == w;
    if (isActive) {
        if (b->Form) b->Form->SetWindowState(wsMinimized);
        else ShowWindowNoWait(w, SW_MINIMIZE);
        b->SetDown(false);
        ActiveIndex = -1;
        // Called directly, so the icon's position is settled without waiting for a report.
        WndMinimized(w);
        return;
    }
    Switching = true;
    ActivateWindowNoWait(w);
    Switching = false;
    b->SetDown(true);
    ActiveIndex = IndexOfWindow(w);
}

void TTaskbar::MinimizeWindow(HWND wnd) {
    // Windows without a minimise box are left alone, so "minimise all" does not touch those that
    // offer no such command.
    if (!wnd || IsIconic(wnd) || !(GetWindowLongPtrA(wnd, GWL_STYLE) & WS_MINIMIZEBOX)) return;
    ShowWindowNoWait(wnd, SW_SHOWMINIMIZED);
    WndMinimized(wnd);
}

void TTaskbar::MinimizeWindows(const std::vector<HWND>& list) {
    for (HWND w : list) MinimizeWindow(w);
}

namespace {
BOOL CALLBACK EnumAddTaskWindow(HWND wnd, LPARAM lp) {
    auto* bar = reinterpret_cast<TTaskbar*>(lp);
    // Tested here first because WndCreated would put every unsuitable window on the pending list,
    // which at start-up means all hidden ones.
    if (IsButtonWindow(wnd)) {
        bar->WndCreated(wnd);
        if (IsIconic(wnd)) bar->WndMinimized(wnd);
    }
    return TRUE;
}
} // namespace

void TTaskbar::StartUpScan() {
    if (DisableTaskbar) return;
    EnumWindows(EnumAddTaskWindow, reinterpret_cast<LPARAM>(this));
    MarkActiveButton(GetForegroundWindow());
}

// ---- SENTINEL's reports

void TTaskbar::AddPending(HWND wnd) {
    if (!wnd || std::find(PendingWindows.begin(), PendingWindows.end(), wnd) != PendingWindows.end()) return;
    if (PendingWindows.size() >= kMaxPending) {
        // Those that are gone make room; without any, the oldest goes.
        PendingWindows.erase(std::remove_if(PendingWindows.begin(), PendingWindows.end(),
                                            [](HWND h) { return !IsWindow(h); }),
                             PendingWindows.end());
        if (PendingWindows.size() >= kMaxPending) {
            FPendingSince.erase(PendingWindows.front());
            PendingWindows.erase(PendingWindows.begin());
        }
    }
    // Added at the end, so the front of the list is the oldest and is the one given up when the
    // list is full.
    PendingWindows.push_back(wnd);
    FPendingSince[wnd] = GetTickCount64();
    if (!PendingTimer->Enabled()) PendingTimer->SetEnabled(true);
}

void TTaskbar::RemovePending(HWND wnd) {
    auto it = std::find(PendingWindows.begin(), PendingWindows.end(), wnd);
    if (it != PendingWindows.end()) PendingWindows.erase(it);
    FPendingSince.erase(wnd);
}

void TTaskbar::WndCreated(HWND wnd) {
    if (DisableTaskbar || !wnd) return;
    if (!IsWindow(wnd)) return;
    // Only top-level windows without owner can ever be task windows.
    if ((GetWindowLongPtrA(wnd, GWL_STYLE) & WS_CHILD) || GetWindow(wnd, GW_OWNER)) return;
    if (IndexOfWindow(wnd) >= 0) return;
    // An excluded window is not put on the pending list either, so it is not looked at again.
    if (!IsExcluded(wnd)) {
        if (IsButtonWindow(wnd)) {
            AddButton(wnd);
            if (IsIconic(wnd)) WndMinimized(wnd);
            MarkActiveButton(GetForegroundWindow());
        } else {
            // Created hidden, or not finished yet (no title so far): it is
            // looked at again until it is shown or destroyed.
            AddPending(wnd);
        }
    }
    if (TaskbarParts.UpdateTrayStates) TaskbarParts.UpdateTrayStates(*this);
}

void TTaskbar::WndDestroyed(HWND wnd) {
    // A window leaves the pending list when it gets a button, so one that is still pending has no
    // button to remove.
    if (FPendingSince.count(wnd)) {
        RemovePending(wnd);
        return;
    }
    RemoveButton(wnd);
}

void TTaskbar::WndActivated(HWND wnd) {
    RECT w, bar, both;
    // A window that overlaps the bar may have come up over it, so the bar's place on top is given
    // again.
    if (wnd && HandleAllocated() && GetWindowRect(wnd, &w) && GetWindowRect(FHandle, &bar) && IntersectRect(&both, &w, &bar))
        KeepOnTop();
    if (Switching) return;
    if (FPendingSince.count(wnd) && IsButtonWindow(wnd)) {
        RemovePending(wnd);
        // The button is made when this message is handled, not inside the report. The handler then
        // marks the foreground window, so no mark is needed here.
        if (!IsExcluded(wnd)) PostMessageA(Handle(), WM_ADDTASKBUTTON, WPARAM(wnd), 0);
        return;
    }
    MarkActiveButton(wnd);
}

void TTaskbar::WndMinimized(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return;
    int i = IndexOfWindow(wnd);
    if (i >= 0 && Buttons[size_t(i)]->Down()) {
        // A minimised window is not the active one any more.
        Buttons[size_t(i)]->SetDown(false);
        if (ActiveIndex == i) ActiveIndex = -1;
    }
    const int sh = ScreenH();
    if (HideMinApps && i >= 0) {
        // Just below the screen, where the icon is out of sight; FormDestroy brings it back.
        SetMinPositionNoWait(wnd, POINT{0, sh});
    } else if (ArrangeMin) {
        POINT p = MinPositionOf(wnd);
        // With the band ending at 740 and icons 40 high the limit is 700: an icon at 730 moves up
        // to 700 and keeps its x. One at or below the screen's height was parked there and stays.
        const int limit = BandBottom - MinAppHeight;
        if (p.y > limit && p.y < sh) SetMinPositionNoWait(wnd, POINT{p.x, limit});
    }
}

void TTaskbar::PromotePending() {
    if (PendingWindows.empty()) return;
    // Works on a copy, because RemovePending and AddButton change the list during the loop.
    // Windows of any age are tested here, whereas the timer looks at young ones only.
    std::vector<HWND> list = PendingWindows;
    for (HWND w : list) {
        if (!IsWindow(w)) {
            RemovePending(w);
        } else if (IsButtonWindow(w)) {
            // Shown without being activated: its button now.
            RemovePending(w);
            if (!IsExcluded(w)) {
                AddButton(w);
                if (IsIconic(w)) WndMinimized(w);
            }
        }
    }
}

void TTaskbar::PendingTimerTimer(TObject*) {
    const ULONGLONG now = GetTickCount64();
    bool young = false;
    std::vector<HWND> list = PendingWindows;
    bool added = false;
    for (HWND w : list) {
        auto it = FPendingSince.find(w);
        // Windows pending for more than five seconds are skipped, so a program that keeps many
        // hidden windows does not cost a test of each one 20 times a second.
        if (it == FPendingSince.end() || now - it->second > kPendingYoung) continue;
        young = true;
        if (!IsWindow(w)) {
            RemovePending(w);
        } else if (IsButtonWindow(w)) {
            RemovePending(w);
            if (!IsExcluded(w)) {
                AddButton(w);
                if (IsIconic(w)) WndMinimized(w);
                added = true;
            }
        }
    }
    if (added) MarkActiveButton(GetForegroundWindow());
    // The older ones wait for the periodic tick.
    if (!young) PendingTimer->SetEnabled(false);
}

// ---- The program's links

void CreateTaskbar() {
    // There is one bar at a time; FormCreate sets TaskbarForm, which makes a second call do
    // nothing.
    if (TaskbarForm) return;
    CreateForm<TTaskbar>(Application);
}

void InitTask() {
    // The links test TaskbarForm at each call, so they may be set before the bar exists and stay
    // valid after it is gone.
    TaskbarLinks.CreateTaskbarForm = CreateTaskbar;
    TaskbarLinks.ConfigureTaskbar = [] {
        if (TaskbarForm) TaskbarForm->Configure();
    };
    TaskbarLinks.TaskbarHeightProc = TaskbarHeight;
    TaskbarLinks.AddButton = [](TForm* form) {
        if (TaskbarForm && form) TaskbarForm->AddButton(form->Handle());
    };
    TaskbarLinks.RemoveButton = [](TForm* form) {
        // A form without a window cannot have a button, and asking for its handle would create the
        // window, perhaps while the form is closing.
        if (TaskbarForm && form && form->HandleAllocated()) TaskbarForm->RemoveButton(form->Handle());
    };
    TaskbarLinks.MinimizeAllWindows = MinimizeAllWindows;
    TaskbarLinks.ClockTick = [] {
        if (TaskbarForm) TaskbarForm->ClockTick();
    };
}

int TaskbarHeight() {
    if (!TaskbarForm || DisableTaskbar || !TaskbarForm->StayVisibleState) return 0;
    // The two pixels beyond the screen edge do not count: a bar 30 high takes 28. A bar that hides
    // itself takes none.
    return std::max(0, TaskbarForm->Height() - 2);
}

} // namespace quorvex
