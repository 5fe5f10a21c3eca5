/*
 * Drives the framework's application object, forms, dialogs, controls and menus through real
 * windows, then compares their state with what Win32 reports. Most tests create a form owned by
 * Application, set its fields and handlers, show it and delete it. Sent messages are handled
 * before SendMessageA returns; posted ones wait for a loop, which PumpUntil, ShowModal or
 * ProcessMessages runs. Application outlives each test, so the handlers put on it are reset before
 * the locals they capture go away.
 */
#include <gtest/gtest.h>

#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using testing_support::PumpUntil;

namespace {

class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* owner) : TForm(owner) {
        FWinClassName = "TTestForm";
        SetCaption("Test form");
        // The handler only counts, so a test can tell whether creation was announced once, twice
        // or not at all.
        OnCreate = Method(this, &TTestForm::FormCreate);
    }
    void FormCreate(TObject*) { ++Created; }
    int Created = 0;
};

std::string ClassOf(HWND h) {
    // The zeroed buffer makes the result an empty string if GetClassNameA fails; a name longer
    // than 63 characters would be cut.
    char buf[64] = {};
    GetClassNameA(h, buf, sizeof buf);
    return buf;
}

} // namespace

TEST(Application, HiddenWindowOfClassTApplication) {
    HWND h = Application->Handle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ClassOf(h), "TApplication");
    EXPECT_FALSE(IsWindowVisible(h));
    // Other test programs run at the same time: a title of this process's own.
    const std::string own = "Quorvex Test " + std::to_string(GetCurrentProcessId());
    const std::string old = Application->Title();
    Application->SetTitle(own);
    EXPECT_EQ(FindWindowA("TApplication", own.c_str()), h);
    // The title belongs to the shared Application, so the old one is put back for the tests that
    // follow.
    Application->SetTitle(old);
}

TEST(Form, CreatedOnceWithItsClassCaptionAndOwnerWindow) {
    auto* f = CreateForm<TTestForm>(Application);
    EXPECT_EQ(f->Created, 1);
    HWND h = f->Handle();
    EXPECT_EQ(ClassOf(h), "TTestForm");
    EXPECT_EQ(f->Caption(), "Test form");
    EXPECT_EQ(GetWindow(h, GW_OWNER), Application->Handle());
    EXPECT_FALSE(IsWindowVisible(h));
    // The count is taken while f exists, so forms left by others do not matter. The newest form is
    // expected last: with n = 1, f is at index 0 and the count is 0 after the delete.
    int n = Screen->FormCount();
    EXPECT_EQ(Screen->Forms(n - 1), f);
    delete f;
    EXPECT_EQ(Screen->FormCount(), n - 1);
    EXPECT_FALSE(IsWindow(h));
}

TEST(Form, CloseActionsHideFreeOrRefuse) {
    auto* f = CreateForm<TTestForm>(Application);
    f->Show();
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
    f->Close();
    EXPECT_FALSE(IsWindowVisible(f->Handle()));

    // The handler reads this variable by reference, so one handler first refuses to close and
    // later, once the variable is true, agrees.
    bool allow = false;
    f->OnCloseQuery = [&](TObject*, bool& can) { can = allow; };
    f->Show();
    SendMessageA(f->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindowVisible(f->Handle()));

    allow = true;
    bool freed = false;
    f->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    f->OnDestroy = [&](TObject*) { freed = true; };
    // The window handle is kept because f must not be touched once the form has freed itself. For
    // the same reason this test ends without a delete.
    HWND h = f->Handle();
    PostMessageA(h, WM_CLOSE, 0, 0);
    // The form may be freed on a later pass of the loop, so the test pumps until OnDestroy reports
    // it.
    EXPECT_TRUE(PumpUntil([&] { return freed; }));
    EXPECT_FALSE(IsWindow(h));
}

TEST(Form, StyleFlagsReachTheWindow) {
    auto* f = CreateForm<TTestForm>(Application);
    f->BorderStyle = bsNone;
    f->FormStyle = fsStayOnTop;
    f->Position = poScreenCenter;
    f->SetBounds(0, 0, 304, 133);
    HWND h = f->Handle();
    LONG style = GetWindowLongA(h, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so this fails if either of them
    // is set.
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT r;
    GetWindowRect(h, &r);
    // The centred position replaces the left of 0 given to SetBounds. On a screen 1920 wide it is
    // (1920 - 304) / 2 = 808.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 304) / 2);
    EXPECT_EQ(r.right - r.left, 304);
    delete f;
}

TEST(Modal, OwnLoopSeesPostedMessagesAndEndsOnModalResult) {
    auto* f = CreateForm<TTestForm>(Application);
    // A registered message number is unique to its string, so it cannot be mistaken for a message
    // the framework uses itself.
    const UINT probe = RegisterWindowMessageA("Quorvex test probe");
    int seen = 0;
    // Probes form a chain: OnShow posts the first, the handler answers the first and second by
    // posting another, and the third sets ModalResult. ShowModal can therefore return mrOk only
    // after its own loop has passed three messages to OnMessage.
    Application->OnMessage = [&](MSG& m, bool& handled) {
        if (m.message == probe) {
            ++seen;
            handled = true;
            if (seen == 3) f->ModalResult = mrOk;
            else PostMessageA(Application->Handle(), probe, 0, 0);
        }
    };
    auto* other = CreateForm<TTestForm>(Application);
    other->Show();
    bool otherDisabledDuringModal = false;
    // OnShow runs inside ShowModal, the one moment when the test can see whether the other form is
    // disabled.
    f->OnShow = [&](TObject*) {
        otherDisabledDuringModal = !IsWindowEnabled(other->Handle());
        PostMessageA(Application->Handle(), probe, 0, 0);
    };
    EXPECT_EQ(f->ShowModal(), mrOk);
    Application->OnMessage = nullptr;
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(otherDisabledDuringModal);
    EXPECT_TRUE(IsWindowEnabled(other->Handle()));
    EXPECT_FALSE(IsWindowVisible(f->Handle()));
    delete other;
    delete f;
}

TEST(Modal, CloseQueryCanKeepTheDialogUp) {
    auto* f = CreateForm<TTestForm>(Application);
    int asked = 0;
    // Two closes are queued before the loop gets to them. The first makes asked 1 and is refused,
    // the second makes it 2 and is accepted, so ShowModal returns mrCancel after exactly two
    // questions.
    f->OnCloseQuery = [&](TObject*, bool& can) { can = ++asked >= 2; };
    f->OnShow = [&](TObject*) { PostMessageA(f->Handle(), WM_CLOSE, 0, 0); PostMessageA(f->Handle(), WM_CLOSE, 0, 0); };
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(asked, 2);
    delete f;
}

TEST(Template, DialogTemplateBindsControlsByID) {
    auto* f = CreateForm<TForm>(Application);
    f->LoadFromTemplate("TESTDLG");
    EXPECT_EQ(f->Caption(), "Test dialog");
    auto* ok = f->ControlByID<TButton>(IDOK);
    auto* edit = f->ControlByID<TEdit>(101);
    auto* panel = f->ControlByID<TPanel>(102);
    auto* label = f->ControlByID<TLabel>(103);
    EXPECT_EQ(label->Caption(), "Name:");
    // An ID without a control raises an exception instead of giving back a null pointer, so
    // callers need no check of the result.
    EXPECT_THROW(f->ControlByID<TButton>(999), EResNotFound);
    EXPECT_EQ(ClassOf(ok->Handle()), "Button");
    EXPECT_EQ(ClassOf(panel->Handle()), "TPanel");
    // Dialog units become pixels by way of the dialog's font, so the sizes are held only to loose
    // bounds.
    EXPECT_GT(f->ClientWidth(), 250);
    EXPECT_GT(panel->Width(), 0);
    EXPECT_LT(ok->Left(), panel->Left() + panel->Width() * 2);
    edit->SetText("typed");
    EXPECT_EQ(edit->Text(), "typed");

    // Esc in the edit reaches the Cancel button, which ends the dialog.
    f->OnShow = [&](TObject*) {
        SetFocus(edit->Handle());
        // The key is posted because a sent one would go straight to the edit's window procedure
        // and skip the message loop.
        PostMessageA(edit->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    };
    EXPECT_EQ(f->ShowModal(), mrCancel);
    // Enter presses the default button.
    f->OnShow = [&](TObject*) {
        SetFocus(edit->Handle());
        PostMessageA(edit->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    };
    // The same form is shown a second time after ending with mrCancel, so mrOk also proves that
    // the earlier result does not stick.
    EXPECT_EQ(f->ShowModal(), mrOk);
    delete f;
}

TEST(Template, MissingTemplateRaises) {
    auto* f = CreateForm<TForm>(Application);
    EXPECT_THROW(f->LoadFromTemplate("NOSUCHDLG"), EResNotFound);
    delete f;
}

TEST(Paint, OwnControlsRenderThroughPrintClient) {
    auto* f = CreateForm<TTestForm>(Application);
    f->SetBounds(0, 0, 200, 150);
    auto* p = new TPanel(f);
    p->SetBounds(0, 0, 40, 30);
    p->SetColor(clWhite);
    p->BorderStyle = bsSingleBorder;
    p->BevelOuter = bvNone;
    p->SetParent(f);
    f->Show();
    TBitmap bmp;
    bmp.SetSize(40, 30);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp.Handle());
    SendMessageA(p->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    // The bitmap has to leave the DC before the DC is deleted and bmp is read or destroyed, since
    // GDI does not delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(ColorToRGB(bmp.Pixel(0, 0)), ColorToRGB(clWindowFrame));
    EXPECT_EQ(bmp.Pixel(20, 15), clWhite);
    delete f;
}

TEST(Align, ClientAlignedChildFillsWhatTheOthersLeave) {
    auto* f = CreateForm<TTestForm>(Application);
    // Without a border the client area equals the window, so the numbers below follow directly:
    // 100 high less the top panel's 20 leaves 80, and after the resize 200 - 20 = 180.
    f->BorderStyle = bsNone;
    f->SetBounds(0, 0, 200, 100);
    auto* top = new TPanel(f);
    top->SetHeight(20);
    top->SetAlign(alTop);
    top->SetParent(f);
    auto* rest = new TPanel(f);
    rest->SetAlign(alClient);
    rest->SetParent(f);
    f->Show();
    EXPECT_EQ(top->Width(), 200);
    EXPECT_EQ(rest->Top(), 20);
    EXPECT_EQ(rest->Height(), 80);
    f->SetBounds(0, 0, 300, 200);
    EXPECT_TRUE(PumpUntil([&] { return rest->Height() == 180; }, 1000));
    EXPECT_EQ(rest->Width(), 300);
    delete f;
}

namespace {
// Throws nothing itself; it is a bare control whose OnClick is given a throwing handler by the
// test.
class TThrowingControl : public TCustomControl {
public:
    explicit TThrowingControl(TComponent* o) : TCustomControl(o) { FWinClassName = "TThrowingControl"; }
};
} // namespace

TEST(Exceptions, HandlerGetsThemAndAbortStaysSilent) {
    auto* f = CreateForm<TTestForm>(Application);
    auto* c = new TThrowingControl(f);
    c->SetBounds(0, 0, 50, 50);
    c->SetParent(f);
    f->Show();
    std::vector<std::string> seen;
    Application->OnException = [&](TObject*, const Exception& e) { seen.push_back(e.Message); };
    c->OnClick = [](TObject*) { throw Exception("boom"); };
    SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    c->OnClick = [](TObject*) { Abort(); };
    SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Application->OnException = nullptr;
    // Two clicks threw but one message is recorded: the exception raised by Abort ends the second
    // click without reaching OnException.
    EXPECT_EQ(seen, std::vector<std::string>{"boom"});
    delete f;
}

TEST(Application, ProcessMessagesHandlesWhatIsWaiting) {
    const UINT probe = RegisterWindowMessageA("Quorvex test probe 2");
    int seen = 0;
    Application->OnMessage = [&](MSG& m, bool& handled) {
        if (m.message == probe) { ++seen; handled = true; }
    };
    for (int i = 0; i < 5; ++i) PostMessageA(Application->Handle(), probe, 0, 0);
    // One call has to empty the queue of all five probes, not just take the next message.
    Application->ProcessMessages();
    Application->OnMessage = nullptr;
    EXPECT_EQ(seen, 5);
}

TEST(Menu, BarShowsItsItemsAndClicksReachThem) {
    // Built with new instead of CreateForm, so that the menu and client size can be set before
    // AfterConstruction is called by hand.
    auto* f = new TTestForm(Application);
    auto* menu = new TMainMenu(f);
    TMenuItem* file = menu->Items()->Add(new TMenuItem(nullptr, "&File"));
    TMenuItem* view = menu->Items()->Add(new TMenuItem(nullptr, "&View"));
    TMenuItem* open = file->Add(new TMenuItem(nullptr, "&Open"));
    TMenuItem* bar = view->Add(new TMenuItem(nullptr, "Status&bar"));
    view->Add(new TMenuItem(nullptr, "-"));
    TMenuItem* gone = view->Add(new TMenuItem(nullptr, "&Gone"));
    int clicks = 0;
    // A wrong sender adds 100 instead of 1, so the final count of 1 proves both a single click and
    // the right item.
    open->OnClick = [&](TObject* s) { clicks += s == open ? 1 : 100; };
    f->Menu = menu;
    f->SetClientSize(300, 200);
    f->AfterConstruction();
    f->Show();
    // The client size set before the window existed counts the menu bar.
    EXPECT_EQ(f->ClientWidth(), 300);
    EXPECT_EQ(f->ClientHeight(), 200);
    HMENU h = GetMenu(f->Handle());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetMenuItemCount(h), 2);
    // Index 1 is the View menu, whose three entries are the status bar item, the separator and the
    // item freed below.
    HMENU sub = GetSubMenu(h, 1);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(GetMenuItemCount(sub), 3);
    bar->SetChecked(true);
    EXPECT_TRUE(GetMenuState(sub, UINT(bar->Command()), MF_BYCOMMAND) & MF_CHECKED);
    // An item freed leaves the menu.
    delete gone;
    // The submenu is fetched again from the bar, because the handle read earlier may not outlive
    // the change. The check mark must survive it.
    sub = GetSubMenu(GetMenu(f->Handle()), 1);
    EXPECT_EQ(GetMenuItemCount(sub), 2);
    EXPECT_TRUE(GetMenuState(sub, UINT(bar->Command()), MF_BYCOMMAND) & MF_CHECKED);
    // A zero high word and a zero lParam are how Windows marks a WM_COMMAND that comes from a
    // menu.
    SendMessageA(f->Handle(), WM_COMMAND, WPARAM(open->Command()), 0);
    EXPECT_EQ(clicks, 1);
    delete f;
}
