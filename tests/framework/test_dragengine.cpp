/*
 * Drives a drag from a panel on one form to a panel on another with synthetic mouse messages, and
 * checks the events, cursors and end state. The fixture builds both forms, starts a drag from the
 * source's mouse-down handler and logs each drag event of the two panels with its coordinates.
 * Mouse messages go to the source, with positions converted to its client area, since the engine
 * holds the capture during a drag. They are sent, not posted, so the log is up to date when the
 * next line runs. Tests steer the target's answer through Accept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/DragEngine.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"

using namespace vcl;

namespace {

class TDragForm : public TForm {
public:
    // Without a border the client area starts at the form's corner, so with forms at x 50 and 450
    // the source panel lies at (70,120) on the screen and the target panel at (470,120). The
    // expected coordinates rest on this.
    TDragForm(TComponent* owner, int x) : TForm(owner) {
        FWinClassName = "TDragTestForm";
        BorderStyle = bsNone;
        SetBounds(x, 100, 300, 200);
        Panel = new TPanel(this);
        Panel->SetParent(this);
        Panel->SetBounds(20, 20, 120, 100);
    }
    TPanel* Panel;
};

// other is the dragged source in the target's events, but the target in "end", where null means
// that nothing was dropped.
struct Event {
    std::string what;
    TObject* other;
    int x, y;
    bool operator==(const Event& e) const { return what == e.what && other == e.other && x == e.x && y == e.y; }
};

std::ostream& operator<<(std::ostream& o, const Event& e) { return o << e.what << "(" << e.x << "," << e.y << ")"; }

class DragEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        A = new TDragForm(Application, 50);
        B = new TDragForm(Application, 450);
        for (TForm* f : {static_cast<TForm*>(A), static_cast<TForm*>(B)}) {
            f->AfterConstruction();
            f->Show();
            // Topmost, so that other programs' windows do not cover the panels at the points the
            // tests use. Position, size and activation stay as they are.
            SetWindowPos(f->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        Source = A->Panel;
        Target = B->Panel;
        Source->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) {
            // false asks for a drag that waits for the mouse to move past the threshold; until
            // then Dragging is true but DragActive is not.
            if (b == mbLeft) Source->BeginDrag(false);
        };
        Source->OnEndDrag = [this](TObject*, TObject* t, int x, int y) { Log.push_back({"end", t, x, y}); };
        Target->OnDragOver = [this](TObject*, TObject* src, int x, int y, TDragState st, bool& accept) {
            // Indexed by the drag state, so the order must match the values of TDragState.
            const char* names[] = {"enter", "leave", "move"};
            Log.push_back({names[st], src, x, y});
            accept = Accept;
        };
        Target->OnDragDrop = [this](TObject*, TObject* src, int x, int y) { Log.push_back({"drop", src, x, y}); };
    }
    void TearDown() override {
        delete A;
        delete B;
    }
    // Mouse messages go where the engine's capture sends them: the source.
    LPARAM At(TControl* c, int x, int y) {
        // From c to the screen and on to the source. Target (30,40) is (500,160) on the screen and
        // (430,40) in the source.
        POINT p{x, y};
        ClientToScreen(c->Handle(), &p);
        ScreenToClient(Source->Handle(), &p);
        return MAKELPARAM(p.x, p.y);
    }
    void Down(int x, int y) { SendMessageA(Source->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(Source, x, y)); }
    void Move(TControl* c, int x, int y) { SendMessageA(Source->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(c, x, y)); }
    void Up(TControl* c, int x, int y) { SendMessageA(Source->Handle(), WM_LBUTTONUP, 0, At(c, x, y)); }
    TDragForm* A = nullptr;
    TDragForm* B = nullptr;
    TPanel* Source = nullptr;
    TPanel* Target = nullptr;
    bool Accept = true;
    std::vector<Event> Log;
};

} // namespace

TEST_F(DragEngineTest, DropOnAControlOfAnotherForm) {
    HCURSOR dropCursor = LoadCursorA(nullptr, IDC_HAND);
    Screen->SetCursors(-20, dropCursor);
    Source->DragCursor = -20;
    Down(10, 10);
    EXPECT_TRUE(Source->Dragging());
    EXPECT_FALSE(DragActive());
    // Only 3 and 2 pixels from the press at (10,10).
    Move(Source, 13, 12);   // within the threshold
    EXPECT_FALSE(DragActive());
    EXPECT_TRUE(Log.empty());
    // One message both passes the threshold and enters the target, so it logs "enter" without a
    // "move".
    Move(Target, 30, 40);
    EXPECT_TRUE(DragActive());
    EXPECT_EQ(GetCursor(), dropCursor);
    Move(Target, 31, 41);
    Move(A, 200, 150);      // the form has no OnDragOver: refused there
    EXPECT_EQ(GetCursor(), Screen->Cursors(crNoDrop));
    Move(Target, 50, 60);
    // The release logs four events: a last "move", then "leave" before the "drop", and "end" on
    // the source.
    Up(Target, 50, 60);
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
    // The "leave" has the mouse position in the target's coordinates, though the mouse is outside:
    // (200,150) on A is (250,250) on the screen, less (470,120) gives (-220,130).
    const std::vector<Event> want = {
        {"enter", Source, 30, 40}, {"move", Source, 31, 41}, {"leave", Source, 250 - 470, 250 - 120},
        {"enter", Source, 50, 60}, {"move", Source, 50, 60}, {"leave", Source, 50, 60},
        {"drop", Source, 50, 60},  {"end", Target, 50, 60},
    };
    EXPECT_EQ(Log, want);
    // Screen outlives the test, so the cursor entry is cleared again.
    Screen->SetCursors(-20, nullptr);
}

TEST_F(DragEngineTest, EscapeRightButtonAndRefusalEndWithoutADrop) {
    struct Case { const char* what; std::function<void()> finish; };
    const Case cases[] = {
        {"Esc", [this] { SendMessageA(Source->Handle(), WM_KEYDOWN, VK_ESCAPE, 1); }},
        {"right button", [this] { SendMessageA(Source->Handle(), WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, At(Target, 30, 30)); }},
        {"refused", [this] { Accept = false; Move(Target, 30, 30); Up(Target, 30, 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so the log and the answer, which "refused" turns to false,
        // are reset for each.
        Log.clear();
        Accept = true;
        Down(10, 10);
        Move(Target, 30, 30);
        c.finish();
        EXPECT_FALSE(Source->Dragging());
        ASSERT_FALSE(Log.empty());
        EXPECT_EQ(Log.back().what, "end");
        EXPECT_EQ(Log.back().other, nullptr);
        for (const Event& e : Log) EXPECT_NE(e.what, "drop");
        // A target that was entered is told that the drag has left before the source hears of the
        // end.
        EXPECT_EQ(Log[Log.size() - 2].what, "leave");
    }
}

TEST_F(DragEngineTest, ARelease_beforeTheThresholdIsAClick) {
    int clicks = 0;
    Source->OnClick = [&](TObject*) { ++clicks; };
    Down(10, 10);
    Move(Source, 12, 11);
    // The waiting drag must not swallow the click, and since it never became active, no "end" is
    // logged either.
    Up(Source, 12, 11);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Source->Dragging());
    EXPECT_TRUE(Log.empty());
}

TEST_F(DragEngineTest, AutomaticModeAndATargetThatGoesAway) {
    Source->OnMouseDown = nullptr;
    Source->DragMode = dmAutomatic;
    Down(10, 10);
    EXPECT_TRUE(Source->Dragging());
    Move(Target, 30, 30);
    EXPECT_EQ(DragTarget(), Target);
    // The target goes in mid-drag, and the engine must forget it. B is set to null so that
    // TearDown does not free it again; Target now dangles and must not be used.
    delete B;
    B = nullptr;
    EXPECT_EQ(DragTarget(), nullptr);
    Move(A, 250, 150);
    Up(A, 250, 150);
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(Log.back().what, "end");
    EXPECT_EQ(Log.back().other, nullptr);
}

TEST_F(DragEngineTest, OutsideTheProgramTheHookDecides) {
    int asked = 0;
    // The hook is global and refers to locals, so it is cleared before the test ends.
    OnDragOutside = [&](TControl* src, POINT, bool& accept) { ++asked; EXPECT_EQ(src, Source); accept = true; };
    Down(10, 10);
    // The bare desktop, below both forms.
    POINT p{900, 700};
    ScreenToClient(Source->Handle(), &p);
    SendMessageA(Source->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(DragTarget(), nullptr);
    // The hook's consent gives the normal drag cursor, although there is no target control.
    EXPECT_EQ(GetCursor(), Screen->Cursors(crDrag));
    SendMessageA(Source->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    OnDragOutside = nullptr;
    // Neither panel was entered, so the source's "end" is the only event.
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].what, "end");
    EXPECT_EQ(Log[0].other, nullptr);
}
