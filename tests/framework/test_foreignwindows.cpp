// Calls on other programs' windows never wait for them: against a peer
// program whose windows have stopped answering, each call returns at once,
// and what it asked for happens once the peer pumps again.
#include <gtest/gtest.h>

#include "framework/ForeignWindows.h"
#include "framework/Forms.h"
#include "tests/support/HangPeer.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using testing_support::PumpUntil;
using testing_support::THangPeer;

namespace {

// Runs F and returns how long it took, in ms.
template <class F> ULONGLONG Timed(F&& f) {
    ULONGLONG t = GetTickCount64();
    f();
    return GetTickCount64() - t;
}

} // namespace

TEST(ForeignWindows, CallsOnAHungWindowReturnAtOnceAndTakeEffectLater) {
    THangPeer peer;
    ASSERT_TRUE(peer.Ready());
    HWND a = peer.Window(0), b = peer.Window(1);
    EXPECT_TRUE(IsForeignWindow(a));
    // While the peer answers, texts and sends come back from it.
    EXPECT_EQ(WindowTextBounded(a), peer.Caption(0));
    LRESULT len = 0;
    EXPECT_TRUE(SendMessageBounded(a, WM_GETTEXTLENGTH, 0, 0, &len));
    EXPECT_EQ(size_t(len), peer.Caption(0).size());

    ASSERT_TRUE(peer.Hang());
    struct Step {
        const char* What;
        std::function<void()> Call;
    };
    bool sent = true;
    std::string text;
    const Step steps[] = {
        {"restore the maximised window", [&] { EXPECT_TRUE(ShowWindowNoWait(b, SW_RESTORE)); }},
        {"move", [&] { EXPECT_TRUE(SetWindowPosNoWait(a, HWND_TOP, 7, 9, 250, 150, SWP_SHOWWINDOW)); }},
        {"placement",
         [&] {
             WINDOWPLACEMENT wp{};
             wp.length = sizeof wp;
             GetWindowPlacement(b, &wp);
             wp.showCmd = SW_SHOWNA;
             SetWindowPlacementNoWait(b, wp);
         }},
        {"send", [&] { sent = SendMessageBounded(a, WM_NULL, 0, 0); }},
        {"text", [&] { text = WindowTextBounded(a); }},
        {"minimise", [&] { EXPECT_TRUE(ShowWindowNoWait(b, SW_MINIMIZE)); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        EXPECT_LT(Timed(s.Call), 1000u);
    }
    EXPECT_FALSE(sent);
    // The caption the system keeps, though the window cannot answer.
    EXPECT_EQ(text, peer.Caption(0));
    EXPECT_FALSE(IsIconic(b));   // not yet: the peer has not pumped

    peer.Resume();
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(b) != 0; }, 5000));
    RECT r{};
    EXPECT_TRUE(PumpUntil(
        [&] {
            GetWindowRect(a, &r);
            return r.left == 7 && r.top == 9;
        },
        5000));
    EXPECT_EQ(r.right - r.left, 250);
    EXPECT_TRUE(ShowWindowNoWait(b, SW_RESTORE));
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(b); }, 5000));
    // Running again, it answers again.
    EXPECT_TRUE(SendMessageBounded(a, WM_NULL, 0, 0));
    EXPECT_EQ(WindowTextBounded(b), peer.Caption(1));
}

TEST(ForeignWindows, OnOwnWindowsTheCallsTakeEffectAtOnce) {
    TForm* f = new TForm(Application);
    f->SetCaption("Own window \xC3\xA4");
    HWND h = f->Handle();
    EXPECT_FALSE(IsForeignWindow(h));
    EXPECT_TRUE(SetWindowPosNoWait(h, nullptr, 11, 13, 210, 120, SWP_NOZORDER | SWP_NOACTIVATE));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 11);
    EXPECT_EQ(r.top, 13);
    EXPECT_TRUE(ShowWindowNoWait(h, SW_SHOWNA));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_TRUE(ShowWindowNoWait(h, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(WindowTextBounded(h), "Own window \xC3\xA4");
    EXPECT_EQ(WindowTextBounded(h, kForeignTimeout, 3), "Own");
    delete f;
    // A window that is gone: nothing, and no wait.
    EXPECT_FALSE(ShowWindowNoWait(h, SW_SHOW));
    EXPECT_FALSE(SendMessageBounded(h, WM_NULL, 0, 0));
    EXPECT_EQ(WindowTextBounded(h), "");
}

// A window that the system knows as hung (no message taken for 5 s) is not
// waited for at all: a taskbar asking many of them stays quick.
TEST(ForeignWindows, AWindowKnownAsHungIsNotWaitedFor) {
    THangPeer peer;
    ASSERT_TRUE(peer.Ready());
    ASSERT_TRUE(peer.Hang());
    ASSERT_TRUE(PumpUntil([&] { return IsHungAppWindow(peer.Window(0)) != FALSE; }, 10000));
    const ULONGLONG t = GetTickCount64();
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(SendMessageBounded(peer.Window(0), WM_NULL, 0, 0));
        EXPECT_EQ(WindowTextBounded(peer.Window(0)), peer.Caption(0));
    }
    EXPECT_LT(GetTickCount64() - t, 10 * kForeignTimeout / 2);
    peer.Resume();
    EXPECT_TRUE(PumpUntil([&] { return SendMessageBounded(peer.Window(0), WM_NULL, 0, 0); }, 5000));
}
