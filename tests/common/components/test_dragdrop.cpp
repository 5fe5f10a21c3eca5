/*
 * Tests file drops in both directions: onto this program's own windows, from another program, and
 * out of a grid into another program. A fixture shows a top-most form with a drop client and
 * routes the application's messages through the drop dispatcher, so a posted drop is counted once
 * the message loop runs. TDropServer is the sending side; it looks at the real cursor position, so
 * tests of CanDrop and EndDrag move the mouse first. Two small helper programs play the foreign
 * source and the foreign target.
 */
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "framework/DragEngine.h"
#include "common/components/DropClnt.h"
#include "common/components/DropServ.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "common/components/MultiGrid.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace quorvex;
using testing_support::PumpUntil;
using testing_support::TempFolder;

namespace {

// Without a border the client area starts at the window's corner, so a client point is a screen
// point less 40, 40. The panel takes no files itself and serves to test the search for an
// accepting parent; the grid is the source of an outgoing drag.
class TDropForm : public TForm {
public:
    explicit TDropForm(TComponent* owner) : TForm(owner) {
        FWinClassName = "TDropTestForm";
        BorderStyle = bsNone;
        SetBounds(40, 40, 400, 300);
        Panel = new TPanel(this);
        Panel->SetParent(this);
        Panel->SetBounds(10, 10, 100, 80);
        Grid = new TMultiGrid(this);
        Grid->SetParent(this);
        Grid->SetBounds(150, 10, 2 * 64 + 4, 2 * 24 + 4);
        Grid->SetDimensions(2, 2);
        Grid->SetLimit(4);
    }
    TPanel* Panel;
    TMultiGrid* Grid;
};

// The application's message filter, as the shell's main window sets it.
class DropTest : public ::testing::Test {
protected:
    // The form is made top-most because drops are aimed at whatever window lies under a screen
    // point, and another window above it would receive them instead. The message filter has to be
    // in place before a test posts a drop, as it is what hands the message to the client.
    void SetUp() override {
        Form = CreateForm<TDropForm>(Application);
        Form->Show();
        SetWindowPos(Form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Client = new TDropClient(Form);
        Client->OnDropFiles = [this](TObject*) { ++Drops; };
        Application->OnMessage = [](MSG& m, bool& handled) { DispatchDropMessage(m, handled); };
    }
    // The message filter and the outside-drag hook are global and would outlive the test. The hook
    // may refer to a test's local variables, so both are cleared here, before the form goes.
    void TearDown() override {
        Application->OnMessage = nullptr;
        OnDragOutside = nullptr;
        delete Form;
    }
    // Waits up to 8 seconds for the total number of drops since SetUp, not for new ones: a test
    // that has already seen one drop must ask for 2.
    bool WaitDrop(int n = 1) {
        // Through the application's loop, so that its message filter sees them.
        const ULONGLONG end = GetTickCount64() + 8000;
        while (Drops < n && GetTickCount64() < end) {
            Application->ProcessMessages();
            if (Drops < n) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return Drops >= n;
    }
    POINT ScreenOf(TControl* c, int x, int y) {
        POINT p{x, y};
        ClientToScreen(c->Handle(), &p);
        return p;
    }
    TDropForm* Form = nullptr;
    TDropClient* Client = nullptr;
    int Drops = 0;
};

// Puts the mouse at a screen point and waits until the system reports it
// there (the display may report an older position for a moment).
void MoveCursor(POINT pt) {
    // Tries for about a second, 100 rounds of 10 ms, and returns without a report if the cursor
    // does not arrive. Callers notice it by their own checks.
    for (int i = 0; i < 100; ++i) {
        SetCursorPos(pt.x, pt.y);
        testing_support::PumpFor(10);
        POINT now;
        GetCursorPos(&now);
        if (now.x == pt.x && now.y == pt.y) return;
    }
}

std::string Exe(const std::string& name) { return testing_support::TestProgramFolder() + name; }

// Gives the program's exit code, or -1 when it could not be started. It pumps messages while
// waiting, because the other program's OLE drag calls into this thread's windows; a blocking wait
// would leave both sides waiting for each other.
int RunAndWait(const std::string& exe, const std::string& args) {
    HANDLE p = testing_support::StartProgram(exe, args, testing_support::TestProgramFolder());
    if (!p) return -1;
    DWORD rc = 99;
    PumpUntil([&] { return WaitForSingleObject(p, 0) == WAIT_OBJECT_0; }, testing_support::ProgramWaitMs);
    GetExitCodeProcess(p, &rc);
    CloseHandle(p);
    return int(rc);
}

} // namespace

TEST_F(DropTest, OwnWindowsGetABlockAtTheAcceptingParent) {
    TDropServer server(nullptr);
    server.InternalDrop = true;
    server.Files.Add("C:\\Temp\\Lower Case.txt");
    server.Files.Add("c:\\temp\\grüße.txt");
    std::vector<HWND> told;
    server.OnFileDrop = [&](TObject*, int, int, HWND t) { told.push_back(t); };
    // The panel does not take files itself; its form does.
    POINT at = ScreenOf(Form->Panel, 20, 30);
    // The panel is named as target, and the handler is told the panel, yet the block goes to its
    // form. The position therefore has to arrive in the form's coordinates.
    server.DropFiles(Form->Panel->Handle(), at);
    // A drop that was posted empties the server's list; the refused drop in the next test keeps
    // it.
    EXPECT_EQ(server.Files.Count(), 0);
    ASSERT_TRUE(WaitDrop());
    ASSERT_EQ(Client->Files.Count(), 2);
    EXPECT_EQ(Client->Files[0], "c:\\temp\\lower case.txt");
    EXPECT_EQ(Client->Files[1], "c:\\temp\\grüße.txt");
    EXPECT_EQ(Client->DropPos.x, 30);   // the panel is at 10, 10 of the form
    EXPECT_EQ(Client->DropPos.y, 40);
    EXPECT_EQ(told, std::vector<HWND>{Form->Panel->Handle()});
}

TEST_F(DropTest, EmptyListsAndRefusingWindows) {
    TDropServer server(nullptr);
    int told = 0;
    server.OnFileDrop = [&](TObject*, int, int, HWND) { ++told; };
    // With no files the handler is still told, but nothing is posted, as the final count of 0
    // drops shows.
    server.DropFiles(Form->Panel->Handle(), POINT{0, 0});
    EXPECT_EQ(told, 1);

    // A window that takes no files, nor its parent.
    auto* other = CreateForm<TForm>(Application);
    other->SetBounds(500, 40, 100, 100);
    auto* panel = new TPanel(other);
    panel->SetParent(other);
    other->Show();
    server.Files.Add("c:\\a.txt");
    EXPECT_THROW(server.DropFiles(panel->Handle(), POINT{510, 50}), TDropServerError);
    EXPECT_EQ(server.Files.Count(), 1);
    delete other;
    // Lets a wrongly posted message arrive before the count is read; without this the check would
    // pass too early.
    Application->ProcessMessages();
    EXPECT_EQ(Drops, 0);
}

TEST_F(DropTest, LongListsStopAtTheLimitAndLongNamesAreRefusedWhole) {
    TDropServer server(nullptr);
    for (int i = 0; i < 300; ++i) {
        std::string n = "c:\\" + std::to_string(1000 + i) + "\\";
        // The folder part has 8 characters, so 247 more make 255, and 256 with the closing zero.
        // The number in the folder tells the names apart.
        server.Files.Add(n + std::string(255 - n.size(), 'x'));
    }
    // 8 + 256 n stays below 65276 up to n = 254; the 255th name crosses.
    EXPECT_EQ(NamesForDrop(server.Files).size(), 255u);
    server.InternalDrop = true;
    server.DropFiles(Form->Handle(), ScreenOf(Form, 5, 5));
    ASSERT_TRUE(WaitDrop());
    ASSERT_EQ(Client->Files.Count(), 255);
    EXPECT_EQ(Client->Files[254].substr(0, 8), "c:\\1254\\");
    EXPECT_EQ(Client->Files[254].size(), 255u);

    // A name longer than a path may be is left out, never cut.
    std::string tooLong = "c:\\" + std::string(300, 'y') + ".txt";
    HGLOBAL h = MakeDropBlock({"c:\\first.txt", tooLong, "c:\\last.txt"}, POINT{1, 2}, false);
    ASSERT_NE(h, nullptr);
    // Posted by hand, so the receiving side is tested without the server. The block is not freed
    // here, since the message carries it to the receiver.
    ASSERT_TRUE(PostMessageA(Form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(h), 0));
    ASSERT_TRUE(WaitDrop(2));
    // Two, not 257: a new drop replaces the client's earlier list.
    ASSERT_EQ(Client->Files.Count(), 2);
    EXPECT_EQ(Client->Files[0], "c:\\first.txt");
    EXPECT_EQ(Client->Files[1], "c:\\last.txt");
    EXPECT_EQ(Client->Refused, 1);
}

TEST_F(DropTest, CanDropTestsTheWindowUnderTheCursor) {
    TDropServer server(nullptr);
    POINT inside = ScreenOf(Form, 200, 200);
    MoveCursor(inside);
    // Our own window takes files, but only internal drops may go there.
    EXPECT_FALSE(server.CanDrop());
    server.InternalDrop = true;
    EXPECT_TRUE(server.CanDrop());
    EXPECT_EQ(server.DropWindow(), Form->Handle());
    // The handler has the last word on a window that would otherwise accept.
    server.OnFileDrag = [](TObject*, int, int, HWND, bool& accept) { accept = false; };
    EXPECT_FALSE(server.CanDrop());

    // The bare desktop, when it counts as a target.
    MoveCursor(POINT{1010, 750});
    // Makes sure that the point is on the screen and uncovered, as the checks below mean nothing
    // over another window.
    ASSERT_TRUE(IsDesktopWindow(WindowFromPoint(POINT{1010, 750})));
    EXPECT_FALSE(server.CanDrop());
    server.DesktopDrop = true;
    // The refusing OnFileDrag handler is still set, so a desktop target is accepted without regard
    // to it.
    EXPECT_TRUE(server.CanDrop());
    int desk = 0;
    server.OnDeskDrop = [&](TObject*, int x, int y, HWND) { ++desk; EXPECT_EQ(x, 1010); EXPECT_EQ(y, 750); };
    server.Files.Add("c:\\a.txt");
    // Takes no point: the target and the coordinates passed to the handler come from the cursor.
    server.EndDrag();
    EXPECT_EQ(desk, 1);
    EXPECT_EQ(server.Files.Count(), 1);   // nothing was posted
    Application->ProcessMessages();
    EXPECT_EQ(Drops, 0);
}

TEST_F(DropTest, DropsFromAnotherProgram) {
    POINT at = ScreenOf(Form, 300, 250);
    // The names are quoted because one holds a space, and they carry capitals to show that the
    // client lowers them.
    int rc = RunAndWait(Exe("qvxdropsend.exe"), std::to_string(at.x) + " " + std::to_string(at.y) +
                                                    " \"C:\\Temp\\From Other.txt\" \"c:\\temp\\Grüße.doc\"");
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(WaitDrop());
    ASSERT_EQ(Client->Files.Count(), 2);
    EXPECT_EQ(Client->Files[0], "c:\\temp\\from other.txt");
    EXPECT_EQ(Client->Files[1], "c:\\temp\\grüße.doc");
    EXPECT_EQ(Client->DropPos.x, 300);
    EXPECT_EQ(Client->DropPos.y, 250);
}

TEST_F(DropTest, DragFromTheGridOntoAnotherProgram) {
    TempFolder tmp;
    const std::string result = tmp / "dropped.txt";
    // The target covers 620 to 820 by 400 to 550. The release point 700, 450 lies inside it and
    // well outside the form, which ends at 440, 340.
    HANDLE peer = testing_support::StartProgram(Exe("qvxdroptake.exe"), "620 400 \"" + result + "\"",
                                                testing_support::TestProgramFolder());
    ASSERT_NE(peer, nullptr);
    // The helper writes this file after registering its window as a drop target; a drag started
    // sooner could find nothing to accept it.
    ASSERT_TRUE(PumpUntil([&] { return testing_support::FileExists(result + ".ready"); }, 10000));

    TDropServer server(Form);
    TMultiGrid* grid = Form->Grid;
    grid->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) {
        if (b == mbLeft) grid->BeginDrag(false);
    };
    // The framework asks this hook when the drag is outside its own controls, and the server
    // answers for the window under the cursor.
    OnDragOutside = [&](TControl*, POINT, bool& accept) { accept = server.CanDrop(); };
    bool ended = false;
    grid->OnEndDrag = [&](TObject*, TObject* target, int, int) {
        ended = true;
        // A target means that the drag ended on one of this program's controls. Only a null target
        // leaves the drop to the server.
        if (target) return;
        for (int i = 0; i < grid->Limit(); ++i)
            if (grid->Selected(i)) server.Files.Add("c:\\items\\item" + std::to_string(i) + ".txt");
        server.EndDrag();
    };
    RECT cell = grid->CellBounds(1);
    POINT down = ScreenOf(grid, cell.left + 5, cell.top + 5);
    MoveCursor(down);
    SendMessageA(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.left + 5, cell.top + 5));
    EXPECT_TRUE(grid->Dragging());
    POINT over{700, 450};
    // The real cursor has to be there before the move message is sent, because the server looks at
    // the cursor and not at the message.
    MoveCursor(over);
    POINT c = over;
    // Gives a point far beyond the grid's edges, as a captured mouse reports it.
    ScreenToClient(grid->Handle(), &c);
    SendMessageA(grid->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    EXPECT_TRUE(DragActive());
    EXPECT_TRUE(server.Accepted());
    // Sent, not posted, so OnEndDrag and the whole outgoing drop have run when this returns.
    SendMessageA(grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(grid->Dragging());
    // The helper writes under a temporary name and renames the file when complete, so its
    // existence means that it can be read.
    ASSERT_TRUE(PumpUntil([&] { return testing_support::FileExists(result); }, 10000));
    std::string got = testing_support::ReadFileText(result);
    // The server passes the names on in upper case. Searching allows for the position line that
    // the helper adds.
    EXPECT_NE(got.find("C:\\ITEMS\\ITEM1.TXT\n"), std::string::npos) << got;
    WaitForSingleObject(peer, 5000);
    CloseHandle(peer);
}
