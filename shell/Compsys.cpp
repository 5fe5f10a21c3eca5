#include "shell/Compsys.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "common/Drawing.h"
#include "common/SoundDialogs.h"
#include "common/WaitCursor.h"
#include "shell/Background.h"
#include "shell/Desktop.h"
#include "framework/Dialogs.h"
#include "framework/Handles.h"
#include "common/DriveInfo.h"
#include "common/components/DropClnt.h"
#include "shell/FileOps.h"
#include "common/FileUtils.h"
#include "shell/Links.h"
#include "common/Hooks.h"
#include "shell/IconWin.h"
#include "framework/Menus.h"
#include "common/components/MultiGrid.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/ShellMsg.h"
#include "shell/Startup.h"
#include "common/Strings.h"
#include "shell/Strtprop.h"
#include "framework/TestHooks.h"

using namespace vcl;

namespace quorvex {

TComputer* ComputerForm = nullptr;
POINT DesktopMenuPoint{0, 0};
DWORD LaunchedInstance = 0;
std::string LaunchedIconFile;
int LaunchedIconIndex = 0;

namespace {

constexpr UINT CM_APPSYSCOMMAND = 0x0F17;
constexpr UINT CM_CHECKDDENAME = WM_APP + 0x3F10;
constexpr int kMinTimerInterval = 50;
constexpr int kMaxTimerInterval = 3600000;

std::string CurrentFolder() {
    char buf[MAX_PATH + 1];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    if (n == 0 || n >= sizeof buf) return {};
    return buf;
}

bool IsExistingFolder(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The path of a file-monitor report: a block of this process's heap that
// holds exactly one zero-terminated full path (the copy that SENTINEL's
// monitor thread made for this window). Anything else is not ours to read
// or free; false then.
bool TakeMonitorPath(LPARAM lp, std::string& path) {
    void* p = reinterpret_cast<void*>(lp);
    if (!p || InSendMessage()) return false;
    HANDLE heap = GetProcessHeap();
    if (!HeapValidate(heap, 0, p)) return false;
    SIZE_T size = HeapSize(heap, 0, p);
    if (size == SIZE_T(-1) || size < 4 || size > 4 * MAX_PATH) return false;
    const char* text = static_cast<const char*>(p);
    size_t len = strnlen(text, size);
    if (len + 1 != size) return false;
    std::string s(text, len);
    if (!IsFullPath(s)) return false;
    LocalFree(p);
    path = s;
    return true;
}

// The folders the file monitor was asked to watch: those of the open
// folder windows.
std::vector<std::string> WatchedFolders;

// Asks the monitor to watch the folder of every open folder window and to
// stop watching those that have no window any more.
void SyncWatchedFolders() {
    if (!FileMonitorOn) {
        WatchedFolders.clear();
        return;
    }
    std::vector<std::string> want;
    if (DesktopManager)
        for (int i = 0; i < DesktopManager->WindowList.Count(); ++i) want.push_back(DesktopManager->WindowList.Get(i));
    for (const std::string& f : WatchedFolders)
        if (std::find(want.begin(), want.end(), f) == want.end()) UNWATCHFOLDER(f.c_str());
    for (const std::string& f : want)
        if (std::find(WatchedFolders.begin(), WatchedFolders.end(), f) == WatchedFolders.end()) WATCHFOLDER(f.c_str());
    WatchedFolders = want;
}

} // namespace

// ---- Folder names from outside

std::string ResolveFolderName(const std::string& name, const std::string& current) {
    if (name.empty() || name.size() >= MAX_PATH) return {};
    for (unsigned char c : name)
        if (c < 0x20 || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|' || c == '/') return {};
    std::string p;
    if (IsFullPath(name)) p = name;
    else if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') return {};   // no network paths from outside
    else if (name[0] == '\\') {
        if (!IsFullPath(current)) return {};
        p = current.substr(0, 2) + name;
    } else if (name.size() >= 2 && name[1] == ':') {
        // "X:rest": on drive X, relative to its root.
        if (!((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) return {};
        p = name.substr(0, 2) + "\\" + name.substr(2);
    } else {
        if (!IsFullPath(current)) return {};
        p = AddSlash(current) + name;
    }
    // Every level: "." stays, ".." goes up (never above the root), empty
    // parts from doubled backslashes drop out.
    std::vector<std::string> parts;
    size_t i = 3;
    while (i <= p.size()) {
        size_t j = p.find('\\', i);
        if (j == std::string::npos) j = p.size();
        std::string part = p.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            // A part of dots alone or ending in a blank or dot names nothing.
            if (part.find_first_not_of('.') == std::string::npos) return {};
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string r = p.substr(0, 3);
    for (size_t k = 0; k < parts.size(); ++k) r += (k ? "\\" : "") + parts[k];
    if (r.size() >= MAX_PATH) return {};
    return r;
}

// ---- DDE service name

std::string ProgmanServiceName() { return IsShell && ShellDDE ? "PROGMAN" : "QUORVEX"; }

void SetDdeServiceName(bool check) {
    static std::string toldFor;
    std::string name = ProgmanServiceName();
    std::string problem;
    if (!DdeMgr().SetAppName(name)) {
        problem = "Quorvex cannot serve the DDE name \"" + name + "\" (" + DdeMgr().LastError +
                  "). Installation programs cannot create program groups through Quorvex.";
    } else if (check && name == "PROGMAN") {
        // Program Manager's name may be served by another program as well
        // (under Wine its desktop process does); asking once as a client
        // shows who takes the conversations. The shell's own name is not
        // asked: the question goes to every window, and costs while other
        // programs start or end.
        DWORD pid = DdeMgr().ServingProcess(name, ProgmanTopic);
        if (pid != GetCurrentProcessId())
            problem = pid ? "Another program answers the DDE name \"" + name +
                                "\" before Quorvex. Installation programs that create program groups talk to it, "
                                "not to Quorvex."
                          : "Quorvex registered the DDE name \"" + name + "\", but its conversation cannot be opened.";
    }
    if (problem.empty()) {
        if (toldFor == name) toldFor.clear();
        return;
    }
    if (toldFor == name) return;
    toldFor = name;
    if (vcl::TestHooks.ShowDdeMessage) vcl::TestHooks.ShowDdeMessage(problem);
    else ShowWarningAside(problem);
}

// ---- Modal dialogs

bool ModalDialogActive() { return Application && Application->Handle() && !IsWindowEnabled(Application->Handle()); }

bool CheckActiveDialog() {
    if (!ModalDialogActive()) return false;
    // Its own box takes posted messages too: one request after another
    // while it is up shows it once.
    static bool telling = false;
    if (telling) return true;
    telling = true;
    struct Done {
        ~Done() { telling = false; }
    } done;
    TForm* f = Screen ? Screen->ActiveForm() : nullptr;
    std::string msg;
    if (f && !f->Caption().empty()) {
        std::string caption = f->Caption();
        if (caption.size() > 60) caption = caption.substr(0, 60);
        msg = "Please close the \"" + caption + "\" dialog first.";
    } else {
        msg = "Please close Quorvex's active dialog box first.";
    }
    SoundMessageDlg(msg, mtInformation, MsgButton(mbOK), 0);
    return true;
}

// ---- The launched program's icon

HICON GetLaunchedIcon(DWORD instance) {
    if (!instance || instance != LaunchedInstance) return nullptr;
    HICON icon = nullptr;
    if (!LaunchedIconFile.empty())
        icon = ExtractIconA(GetModuleHandleA(nullptr), LaunchedIconFile.c_str(), UINT(LaunchedIconIndex));
    if (reinterpret_cast<uintptr_t>(icon) == 1) icon = nullptr;   // not an icon file
    LaunchedInstance = 0;
    LaunchedIconFile.clear();
    LaunchedIconIndex = 0;
    return icon;
}

// ---- The form

TComputer::TComputer(TComponent* owner) : TQuoForm(owner) {
    FWinClassName = "TComputer";
    Name = "Computer";
    SetCaption("Computer");
    SetClientSize(300, 200);
    App = new TAppHolder(this);
    App->HelpFile = "QUORVEX.HLP";
    App->HintColor = 0x00C0FFFF;
    App->Title = "Quorvex";
    App->OnActivate = Method(this, &TComputer::AppActivate);
    App->OnDeactivate = Method(this, &TComputer::AppDeactivate);
    App->OnException = Method(this, &TComputer::AppException);
    App->OnMessage = Method(this, &TComputer::AppMessage);
    App->OnShowHint = Method(this, &TComputer::AppShowHint);
    App->OnWndProc = Method(this, &TComputer::AppWndProc);

    Timer = new TTimer(this);
    Timer->OnTimer = Method(this, &TComputer::TimerTimer);
    DragTimer = new TTimer(this);
    DragTimer->SetEnabled(false);
    DragTimer->SetInterval(54);
    DragTimer->OnTimer = Method(this, &TComputer::DragTimerTimer);

    Progman = new TDdeServerConv(this);
    Progman->Name = ProgmanTopic;
    Progman->OnOpen = Method(this, &TComputer::ProgmanOpen);
    Progman->OnExecuteMacro = Method(this, &TComputer::ProgmanExecuteMacro);

    BrowserLink = new TBrowserLink(this);
    BrowserLink->ServiceApplication = "Netscape";

    OnCreate = Method(this, &TComputer::FormCreate);
    OnDestroy = Method(this, &TComputer::FormDestroy);
    OnCloseQuery = Method(this, &TComputer::FormCloseQuery);
    OnClose = Method(this, &TComputer::FormClose);
    OnDragOver = Method(this, &TComputer::FormDragOver);
    OnDragDrop = Method(this, &TComputer::FormDragDrop);
}

TComputer::~TComputer() {
    // OnDestroy runs in the base destructor, after the members are gone:
    // the hooks are stopped here, while the window still exists.
    if (OnDestroy) {
        OnDestroy = nullptr;
        FormDestroy(this);
    }
}

void TComputer::FormCreate(TObject*) {
    ComputerForm = this;
    DesktopForms.Computer = this;
    App->Loaded();
    HMENU sys = GetSystemMenu(Handle(), FALSE);
    if (sys) DeleteMenu(sys, SC_SIZE, MF_BYCOMMAND);
    if (IconList) {
        HICON icon = IconList->GetIcon("Computer");
        if (icon) SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    }
    InitStrtprop();
    // The name now; who answers it is asked once start-up is over.
    SetDdeServiceName(false);
    PostMessageA(Handle(), CM_CHECKDDENAME, 0, 0);
    AppActivate(this);
    ComputerLinks.Refresh();
    MinTrackWidth = 128;
    MinTrackHeight = 128;
    if (MainIni) {
        LoadMinPosition(*MainIni, "Computer");
        LoadPosition(*MainIni, "Computer");
    }
    Configure();
}

void TComputer::FormDestroy(TObject*) {
    STOPFILEMONITOR();
    FileMonitorOn = false;
    WatchedFolders.clear();
    RELEASEDESKTOPHOOK();
    HookDesktopBackground(nullptr);
    STOPKEYBOARDHOOK();
    if (ComputerForm == this) ComputerForm = nullptr;
    if (DesktopForms.Computer == this) DesktopForms.Computer = nullptr;
}

namespace {
// Windows asks every top-level window of the shell whether the session may
// end: the application window and the Computer window save once.
ULONGLONG LastSessionSave = 0;

void SaveDesktopForSession() {
    ULONGLONG now = GetTickCount64();
    if (LastSessionSave && now - LastSessionSave < 2000) return;
    LastSessionSave = now;
    DesktopLinks.SaveDesktop();
}
} // namespace

void TComputer::FormCloseQuery(TObject*, bool& canClose) {
    // Windows asks (another task sends the query) whether the session may end.
    if (InSendMessage()) SaveDesktopForSession();
    canClose = true;
}

void TComputer::FormClose(TObject*, TCloseAction& action) {
    if (WindowState() == wsMinimized) {
        action = caNone;
        ShutDownLinks.ShowShutDownDialog();
        return;
    }
    action = caMinimize;
}

// ---- Drops for the start menu

void TComputer::FormDragOver(TObject*, TObject* source, int, int, TDragState, bool& accept) {
    accept = FolderWindowOfGrid(source) != nullptr;
}

void TComputer::FormDragDrop(TObject*, TObject* source, int, int) {
    TIconWindow* w = FolderWindowOfGrid(source);
    if (!w || !w->Dir) return;
    // Every item that can be one becomes a pending entry; the first that
    // cannot is told once the others are in.
    std::string refused;
    const int n = std::min(w->Dir->Count(), w->Grid->Limit());
    for (int i = 0; i < n; ++i) {
        if (!w->Grid->Selected(i)) continue;
        TDirItem* item = w->Dir->Item(i);
        const TStartInfoFields f = item->GetStartInfo();
        try {
            SetPendingStartItem(item->GetCaption(), PackStartInfo(f.Command, f.Folder, f.IconFile, f.ShowMode, f.IconIndex));
        } catch (const EStartInfoError& e) {
            if (refused.empty()) refused = e.Message;
        }
    }
    if (!refused.empty()) throw EStartInfoError(refused);
}

// ---- Application events

void TComputer::AppActivate(TObject*) { SavedErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS); }

void TComputer::AppDeactivate(TObject*) { SetErrorMode(SavedErrorMode); }

void TComputer::AppException(TObject*, const Exception& e) {
    SoundMessageDlg(e.Message, mtError, MsgButton(mbOK), e.HelpContext);
}

void TComputer::AppMessage(MSG& msg, bool& handled) {
    switch (msg.message) {
    case WM_KEYDOWN:
        if (!ModalDialogActive() && !GlobalHotKeys && ISHOTKEY(msg.wParam, msg.lParam))
            Perform(WM_HOOKHOTKEY, msg.wParam, msg.lParam);
        return;   // the key goes on to its window as well
    case WM_DROPFILES:
        DispatchDropMessage(msg, handled);
        return;
    default:
        if (ShellMessage && msg.message == ShellMessage) {
            handled = true;
            ShellCommand(msg.wParam, msg.lParam);
        }
    }
}

void TComputer::AppShowHint(std::string& hintStr, bool& canShow, THintInfo& hintInfo) {
    auto* grid = dynamic_cast<TMultiGrid*>(hintInfo.HintControl);
    auto* window = grid ? dynamic_cast<TIconWindow*>(grid->Owner()) : nullptr;
    if (!window || !FileHints || GetCapture() || window->ViewMode == vmDetails || !grid->HandleAllocated()) return;
    const POINT at = hintInfo.CursorPos;
    TDirItem* item = window->ItemAtPos(at.x, at.y, false);
    if (!item) {
        // Nothing until the mouse rests on an icon: any move asks again.
        canShow = false;
        hintInfo.CursorRect = RECT{at.x, at.y, at.x, at.y};
        return;
    }
    hintInfo.CursorRect = grid->CellBounds(grid->CellAtPos(at.x, at.y));
    POINT screen = at;
    ClientToScreen(grid->Handle(), &screen);
    hintInfo.HintPos = POINT{screen.x, screen.y + 16};
    hintStr = item->GetHint();
}

bool TComputer::AppWndProc(TMessage& msg) {
    if (msg.Msg == WM_QUERYENDSESSION) {
        bool canClose = true;
        FormCloseQuery(this, canClose);
        return false;   // the application answers
    }
    if (msg.Msg == WM_ENDSESSION && msg.WParam) {
        // The session ends now: the exit routines run and the program halts.
        FormDestroy(this);
        RunExitProcs();
        ExitProcess(0);
    }
    if (msg.Msg == CM_APPSYSCOMMAND) {
        TForm* f = Screen ? Screen->ActiveForm() : nullptr;
        if (f && f->HandleAllocated() && GetMenu(f->Handle())) {
            msg.Result = 1;
            return true;
        }
    }
    return false;
}

// ---- The registered message

void TComputer::ShellCommand(WPARAM code, LPARAM lp) {
    switch (code) {
    case SHM_SHOWCOMPUTER:
        BringToFront();
        ShowNormal();
        break;
    case SHM_OPENFOLDER:
        OpenFolderCommand(lp);
        break;
    case SHM_TASKMANAGER:
        TaskManagerLinks.ShowTaskManager();
        break;
    case SHM_STARTMENUPROPS:
        StartMenuEditorLinks.StartMenuProperties();
        break;
    case SHM_MINIMIZEALL:
        DesktopLinks.MinimizeFolderWindows();
        TaskbarLinks.MinimizeAllWindows();
        break;
    case SHM_RELOADSETTINGS:
        AnnounceSettingsChanged(AllSettingsChanges);
        break;
    default:
        break;   // not a command of this shell
    }
}

void TComputer::OpenFolderCommand(LPARAM lp) {
    if (LONG(lp) <= 0) {
        ExplorerLinks.ShowExplorer("");
        return;
    }
    // The low word is a global atom that the sender made for this command;
    // integer atoms (below $C000) carry no name.
    // The atom is deleted only once its text is a request of this command:
    // any other atom (another program's, the DDE service's names, a number
    // that happens to name some atom) is not the shell's to delete.
    ATOM atom = ATOM(LOWORD(lp));
    if (atom < 0xC000) return;
    char buf[MAX_PATH + 2];
    UINT n = GlobalGetAtomNameA(atom, buf, sizeof buf);
    if (n == 0 || n > MAX_PATH) return;
    std::string name(buf, n);
    if (IsOwnAtomName(name)) return;
    const bool explorer = name[0] == '*';
    const std::string rest = explorer ? name.substr(1) : name;
    std::string folder;
    if (!explorer || !rest.empty()) {
        folder = ResolveFolderName(rest, CurrentFolder());
        if (folder.empty() || !IsExistingFolder(folder)) return;
    }
    GlobalDeleteAtom(atom);
    if (explorer) {
        ExplorerLinks.ShowExplorer(folder);
        return;
    }
    DesktopLinks.OpenFolder(folder);
}

bool IsOwnAtomName(const std::string& name) {
    // The DDE service's names and topic and the registered message: global
    // atoms the shell holds for as long as it runs.
    const std::string own[] = {"PROGMAN", "QUORVEX", ProgmanTopic, ShellMessageName, DdeMgr().AppName(), "TApplication"};
    for (const std::string& o : own)
        if (!o.empty() && lstrcmpiA(o.c_str(), name.c_str()) == 0) return true;
    return false;
}

// ---- Hot keys

LRESULT TComputer::HotKey(WPARAM key, LPARAM keyData) {
    if (!KeyboardList) return 0;
    // A key held down repeats: the repeats are taken like the first press
    // but run nothing.
    const bool repeat = (DWORD(keyData) & (1u << 30)) != 0;
    // The shift state from the key data and the keyboard. A key of this
    // thread's own input (the key-down test) has the state that went with
    // its message; a report of SENTINEL's hook comes from another program's
    // input while that program takes the key, so the state of the moment.
    auto down = InSendMessage() ? [](int vk) { return GetAsyncKeyState(vk) < 0; }
                                : [](int vk) { return GetKeyState(vk) < 0; };
    uint16_t mods = 0;
    if (down(VK_SHIFT)) mods |= scShift;
    if (down(VK_CONTROL)) mods |= scCtrl;
    if ((DWORD(keyData) & (1u << 29)) || down(VK_MENU)) mods |= scAlt;
    TShortCut sc = ShortCut(uint16_t(key & 0xFF), mods);
    for (int i = 0; i < KeyboardList->Count(); ++i) {
        if (TShortCut(reinterpret_cast<uintptr_t>(KeyboardList->Objects(i))) == sc && sc != 0) {
            // One press may reach here twice (the hook of the program that
            // has the key can be called again for the same message): a
            // second report of the same key at once runs nothing either.
            static int lastIndex = -1;
            static ULONGLONG lastTime = 0;
            ULONGLONG now = GetTickCount64();
            bool again = i == lastIndex && now - lastTime < 100;
            if (!repeat) {
                lastIndex = i;
                lastTime = now;
            }
            if (!repeat && !again) PostMessageA(Handle(), WM_HOTKEYACTIVATE, WPARAM(i), 0);
            return 1;
        }
    }
    return 0;
}

void TComputer::HotKeyActivate(WPARAM index) {
    if (ModalDialogActive() || !KeyboardList || index >= WPARAM(KeyboardList->Count())) return;
    std::string name = KeyboardList->Get(int(index));
    RunWhenIdle([name] {
        try {
            try {
                MacroLinks.ActivateByName(name);
            } catch (const ENotAvailable& e) {
                // The user pressed a key: name it.
                throw ENotAvailable("Hot key \"" + name + "\": " + e.Message);
            }
        } catch (...) {
            Application->HandleException(Application);
        }
    });
}

// ---- Desktop

void TComputer::UncoverDesktop() {
    if (Application && IsIconic(Application->Handle())) ShowWindow(Application->Handle(), SW_RESTORE);
    if (CheckActiveDialog()) return;
    auto showNA = [](TForm* f) {
        if (!f || !f->Visible()) return;
        HWND h = f->IconWindow() ? f->IconWindow() : f->Handle();
        SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    };
    if (Screen)
        for (int i = Screen->FormCount() - 1; i >= 0; --i)
            if (ShortcutLinks.IsDesktopShortcut(Screen->Forms(i))) showNA(Screen->Forms(i));
    showNA(DesktopForms.Bin);
    showNA(this);
}

// ---- File changes

void TComputer::NoteFileChange(WPARAM code, LPARAM lp) {
    std::string path;
    if (!TakeMonitorPath(lp, path)) return;
    // A rescan names the watched folder itself; the others a file in it.
    ChangedFolders.Add(code == FSC_RESCAN ? path : ExtractFolder(path));
}

// ---- Timer

void TComputer::TimerTimer(TObject*) {
    TaskbarLinks.ClockTick();
    PollDosScript();
    SyncWatchedFolders();
    if (FileMonitorOn)
        RunWhenIdle([] { RefreshChangedFolders(); });
    // A desktop host that was killed comes back.
    KeepDesktopBackground(UncoverMenu ? Handle() : nullptr);
}

void TComputer::PollDosScript() {
    // Without the script unit nobody would take the file: the poll is left out.
    if (!EnableDosScripts || DosScriptFilename.empty() || !MacroLinks.RunScriptFile.Filled()) return;
    if (MacroLinks.ScriptRunning()) return;
    DWORD a = GetFileAttributesA(DosScriptFilename.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return;
    if (ModalDialogActive()) {
        MessageBeep(MB_ICONHAND);
        return;
    }
    // Only once the writing program has closed it.
    {
        vcl::TFileHandle h(CreateFileA(DosScriptFilename.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       0, nullptr));
        if (!h.Valid()) return;
    }
    std::string file = DosScriptFilename;
    RunWhenIdle([file] { MacroLinks.RunScriptFile(file, true); });
}

void TComputer::DragTimerTimer(TObject*) { RefreshCursor(); }

// ---- DDE

void TComputer::ProgmanOpen(TObject*) {
    if (CheckActiveDialog()) return;
    TCursor old = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    try {
        // Hidden, so that macros can edit its outline; while no editor unit
        // is linked the macros wait in their queue.
        CreateStartPropDlg();
    } catch (...) {
        Screen->SetCursor(old);
        throw;
    }
    Screen->SetCursor(old);
}

bool TComputer::ProgmanExecuteMacro(TObject*, TStrings& msg) {
    if (!QueueProgmanMacros(msg)) return false;
    RunWhenIdle([] { ApplyProgmanMacros(); });
    return true;
}

// ---- Settings

void TComputer::Configure() {
    SetCaption(ComputerCaption);
    SetColor(ElementColors[0]);
    ComputerLinks.ConfigureGrid();

    HWND self = Handle();
    // The desktop window is the shell's background, in a process of its
    // own: the subclass is made there.
    if (UncoverMenu) {
        SETDESKTOPHOOK(self);
        HookDesktopBackground(self);
    } else {
        RELEASEDESKTOPHOOK();
        HookDesktopBackground(nullptr);
    }
    if (GlobalHotKeys) STARTKEYBOARDHOOK(self);
    else STOPKEYBOARDHOOK();
    SETRCLOSEENABLED(RightClose);
    SETRBUTTONUPCLOSE(RButtonUpClose);

    int interval = MainIni ? MainIni->ReadInteger("Quorvex", "TimerInterval", 1000) : 1000;
    Timer->SetInterval(UINT(std::clamp(interval, kMinTimerInterval, kMaxTimerInterval)));
    TColor hint = MainIni ? MainIni->LoadColor("Quorvex", "HintColor", 0x00C0FFFF) : 0x00C0FFFF;
    if (Application) Application->HintColor = hint;

    if (!ComputerCaption.empty()) {
        // Shown as it is: an icon stays an icon.
        SetVisible(true);
        Invalidate();
        Update();
    } else {
        Hide();
    }

    // A running monitor keeps running: starting it again would drop the
    // folders that the windows asked it to watch.
    if (FileSysChange) {
        if (!FileMonitorOn) {
            FileMonitorOn = STARTFILEMONITOR(self);
            WatchedFolders.clear();
        }
    } else {
        STOPFILEMONITOR();
        FileMonitorOn = false;
    }
    SyncWatchedFolders();
    FreeDitherBrush();
}

void TComputer::SettingsChanged(TSettingsChanges changes) {
    if (changes & (Changes(sgSystem) | Changes(sgFileSystem) | Changes(sgDesktop) | Changes(sgColors))) Configure();
    if (changes & (Changes(sgReload) | Changes(sgDrives))) ComputerLinks.Refresh();
    SetDdeServiceName();
}

// ---- Messages

void TComputer::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_HOOKDESKTOPMENU:
        DesktopMenuPoint = POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        ComputerLinks.PopupDesktopMenu(DesktopMenuPoint);
        m.Result = 0;
        return;
    case WM_HOOKDESKTOPBOTH:
        UncoverDesktop();
        m.Result = 0;
        return;
    case WM_HOOKHOTKEY:
        m.Result = HotKey(m.WParam, m.LParam);
        return;
    case WM_HOTKEYACTIVATE:
        HotKeyActivate(m.WParam);
        m.Result = 0;
        return;
    case WM_HOOKWIN95KEY:
        PostMessageA(Handle(), WM_SHOWSTARTMENU, 0, 0);
        m.Result = 0;
        return;
    case WM_SHOWSTARTMENU:
        StartMenuLinks.PopupStartMenu();
        m.Result = 0;
        return;
    case CM_CHECKDDENAME:
        SetDdeServiceName();
        m.Result = 0;
        return;
    case WM_FILESYSCHANGE:
        NoteFileChange(m.WParam, m.LParam);
        m.Result = 0;
        return;
    case WM_COMMAND:
        if (HIWORD(m.WParam) == 0) StartMenuLinks.StartMenuCommand(LOWORD(m.WParam));
        break;
    case WM_SYSCOMMAND:
        if ((m.WParam & 0xFFF0) == SC_RESTORE && DrivesChanged()) ComputerLinks.Refresh();
        break;
    case WM_SYSCOLORCHANGE:
        AnnounceSettingsChanged(Changes(sgDesktop) | Changes(sgColors));
        break;
    default:
        break;
    }
    TQuoForm::WndProc(m);
}

void CreateComputerForm() {
    if (ComputerForm) return;
    CreateForm<TComputer>(Application);
}

} // namespace quorvex
