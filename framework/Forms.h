// Forms, the screen object and the application object.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/SysUtils.h"

namespace vcl {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TBorderIcons = uint8_t;
enum : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

using TModalResult = int;
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8 };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Messages of the layer itself.
constexpr UINT CM_RELEASE = WM_APP + 0x3F01;
constexpr UINT CM_PLACEICON = WM_APP + 0x3F03;

class TMainMenu;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // Runs Loaded and then OnCreate once construction is complete;
    // CreateForm calls it.
    virtual void AfterConstruction();
    // The form and its controls have their designed places and sizes: a
    // form or control that derives values from them does it here (each
    // picture button of the form gets its own Loaded).
    virtual void Loaded();

    TFormBorderStyle BorderStyle = bsSizeable;
    TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormStyle FormStyle = fsNormal;
    TPosition Position = poDesigned;
    bool KeyPreview = false;
    TModalResult ModalResult = mrNone;
    // The menu bar shown in the form's window (set before the window is made).
    TMainMenu* Menu = nullptr;

    // Before the form has its window, the frame of its own style is added.
    void SetClientSize(int w, int h) override;
    TWindowState WindowState();
    void SetWindowState(TWindowState s);
    void SetVisible(bool v) override;
    void Show();
    void Close();
    virtual bool CloseQuery();
    TModalResult ShowModal();
    bool Modal() const { return FModal; }
    // Frees the form once the messages now waiting have been handled.
    void Release();
    // Lays out the form and its controls from dialog template NAME of the
    // program's resources; the controls are found afterwards by their IDs.
    void LoadFromTemplate(const std::string& name);
    template <class T> T* ControlByID(int id) {
        T* c = dynamic_cast<T*>(FindControlByID(id));
        if (!c) throw EResNotFound("Control " + std::to_string(id) + " missing in " + FWinClassName);
        return c;
    }

    // A minimised form shows as an icon window of its own (its icon with
    // its caption below) at the minimised position of its placement; the
    // form's own window stays minimised and hidden meanwhile.
    bool IconWhenMinimized = false;
    // The icon window while the form is shown as one, else null.
    HWND IconWindow() const;
    // Shows the icon at the placement's minimised position when the form
    // is minimised, hides it otherwise.
    void PlaceIcon();
    // Where the icon's picture stands (top left, screen): the position set
    // last, else the placement's minimised position. Setting it also sets
    // the placement's.
    POINT IconPosition();
    void SetIconPosition(POINT p);
    // Minimises the form to its icon (the form's window is hidden, never
    // drawn as the system's caption strip), and back with SHOWCMD.
    void ShowAsIcon();
    void RestoreFromIcon(int showCmd = SW_SHOWNORMAL);
    // A click on the icon (default: the system menu), a double click
    // (default: restore), the icon dragged to P (the placement follows).
    virtual void IconClick();
    virtual void IconDblClick();
    virtual void IconMoved(POINT p);

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void WndProc(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& p) override;
    void KeyDown(WORD& key, TShiftState s) override;
    void EraseBackground(HDC dc) override;
    void CreateHandleDone() override;
    virtual void DoClose(TCloseAction& action);

private:
    friend class TFormIcon;
    class TFormIcon* FIcon = nullptr;
    POINT FIconPos{0, 0};
    bool FIconPosSet = false;
    bool FIconic = false;      // shown as its icon, its own window hidden
    bool FModal = false;
    bool FCreated = false;
    TWindowState FWindowState = wsNormal;
};

class TScreen : public TObject {
public:
    int FormCount() const { return int(FForms.size()); }
    TForm* Forms(int i) const { return FForms[size_t(i)]; }
    int Width() const { return GetSystemMetrics(SM_CXSCREEN); }
    int Height() const { return GetSystemMetrics(SM_CYSCREEN); }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor c);
    HCURSOR Cursors(TCursor c) const;
    void SetCursors(TCursor c, HCURSOR h) { FCursors[c] = h; }
    TForm* ActiveForm() const;
    // The control of this program that has the focus (the last one that
    // had it while another program is active), or null.
    TControl* ActiveControl() const { return TControl::FromHandle(FFocusWnd); }
    // Fired when the focus moves to another control of the program, and
    // when another form of the program becomes the active one.
    TNotifyEvent OnActiveControlChange;
    TNotifyEvent OnActiveFormChange;

private:
    friend class TForm;
    friend class TApplication;
    // Looks at the focus and the active window after each message the
    // program handled; fires the two events for what changed.
    void UpdateActive();
    HWND FFocusWnd = nullptr;
    HWND FActiveFormWnd = nullptr;
    std::vector<TForm*> FForms;
    TCursor FCursor = crDefault;
    std::map<TCursor, HCURSOR> FCursors;
};

class THintWindow;

// What the application is about to show as a hint; OnShowHint may change
// any of it.
struct THintInfo {
    TControl* HintControl = nullptr;
    POINT HintPos{0, 0};          // top-left of the hint window, screen
    int HintMaxWidth = 0;         // lines are broken at this width
    TColor HintColor = 0;
    RECT CursorRect{0, 0, 0, 0};  // client of HintControl: the hint stays while the cursor is inside
    POINT CursorPos{0, 0};        // client of HintControl
    int ReshowTimeout = 0;        // ms; above 0 the hint is asked for again after it
    int HideTimeout = 0;          // ms; above 0 the hint hides after it
    std::string HintStr;
};

using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;
// HintStr is HintInfo.HintStr.
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;
using THelpEvent = std::function<bool(WORD Command, int Data, bool& CallHelp)>;
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
// A hook of the application window: true when it handled the message.
using TWindowHook = std::function<bool(TMessage& Msg)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // The hidden top-level window of class "TApplication" captioned Title.
    HWND Handle() const { return FHandle; }
    std::string Title() const { return FTitle; }
    void SetTitle(const std::string& t);
    std::string ExeName() const;
    TForm* MainForm() const { return FMainForm; }

    // Constructs a form owned by the application; the first becomes the
    // main form.
    template <class T> T* CreateForm() {
        T* f = new T(this);
        if (!FMainForm) FMainForm = f;
        f->AfterConstruction();
        return f;
    }

    void Run();
    void HandleMessage();
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Shows the exception being handled, or hands it to OnException. While
    // the report of an error is up (its box runs a modal loop, which takes
    // posted messages), the same error again is not reported a second time,
    // and reports nest at most MaxNestedErrorReports deep: the message
    // beeps instead.
    void HandleException(TObject* sender);
    static constexpr int MaxNestedErrorReports = 4;
    void ShowException(const Exception& e);
    void HookMainWindow(const TWindowHook& hook);
    void UnhookMainWindow();

    TMessageEvent OnMessage;
    TExceptionEvent OnException;
    std::function<void(bool& Done)> OnIdle;
    // The program became the active one / another program did.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    // Asked before each help request (HelpCommand, HelpContext); the help
    // file is called when it leaves CallHelp set.
    THelpEvent OnHelp;
    // The application window was minimised / restored.
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
    void Minimize();
    void Restore();
    bool HelpCommand(WORD command, ULONG_PTR data);
    bool HelpContext(int context);

    // Hints. The control under the mouse whose ShowHint is on gets its hint
    // shown after the mouse rested HintPause ms on it (HintShortPause when
    // another hint was showing just before), for HintHidePause ms; a key,
    // a mouse button or the mouse leaving the control's cursor rectangle
    // takes it away. OnShowHint sees and may change every hint first.
    bool ShowHint = true;
    TColor HintColor = 0x00C0FFFF;
    int HintPause = 800;
    int HintShortPause = 50;
    int HintHidePause = 2500;
    TShowHintEvent OnShowHint;
    // The long part of the hint of the control under the mouse; OnHint
    // hears each change.
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& h);
    TNotifyEvent OnHint;
    // Shows the hint of the hint control now, for the mouse at CURSORPOS (screen).
    void ActivateHint(POINT cursorPos);
    void CancelHint();
    // Hides the hint window; the hint control stays until the mouse leaves it.
    void HideHint();
    // The window that shows the hints (made on first use).
    THintWindow* HintWindow();
    // Whether the exception box beeps.
    bool ExceptionBeep = true;
    std::string HelpFile;

private:
    friend class TForm;
    bool ProcessMessage(MSG& msg);
    void HintMouseMessage(const MSG& msg);
    void HintTimerExpired(UINT_PTR id);
    void StartHintTimer(int ms, int mode);
    static LRESULT CALLBACK AppWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    std::string FHint;
    THintWindow* FHintWindow = nullptr;
    // Windows, not objects: a control freed meanwhile is simply not found.
    HWND FHintControl = nullptr;
    HWND FMouseControl = nullptr;
    bool FHintActive = false;
    RECT FHintCursorRect{0, 0, 0, 0};
    POINT FHintMousePos{0, 0};   // screen, of the last mouse message
    int FHintTimerMode = 0;
    int FMouseAway = 0;          // watch ticks the cursor was seen elsewhere
    bool FMinimized = false;
    HWND FHandle = nullptr;
    std::string FTitle;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    std::vector<TWindowHook> FHooks;
    void ReportException(TObject* sender, const Exception& e);
    std::vector<std::string> FReporting;
};

extern TApplication* Application;
extern TScreen* Screen;

// Creates the application and screen objects (the application window is the
// program's first window). Called once, first thing in the program.
void InitApplication(const std::string& title);
void DoneApplication();

// Constructs a form of class T owned by OWNER and runs its OnCreate.
template <class T> T* CreateForm(TComponent* owner) {
    T* f = new T(owner);
    f->AfterConstruction();
    return f;
}

// Shows FORM modally and frees it afterwards, also when showing it raises;
// returns its modal result. Forms made only to be shown once go through here.
TModalResult ShowModalAndFree(std::unique_ptr<TForm> form);

} // namespace vcl

namespace vcl {

// Ends the Windows session (ExitWindowsEx with EWX_LOGOFF; a test sees the
// request through TestHooks.EndSessionProc without ending its own session).
bool EndWindowsSession();

} // namespace vcl
