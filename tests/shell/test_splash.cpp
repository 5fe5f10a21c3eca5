/*
 * Checks the splash form's layout, its refusal to close and its parking, then the programs started
 * from win.ini and from the command line. The form is tested through its real window, with
 * messages sent or posted and then pumped. For the startup tests LauncherLinks.LaunchFileProc is
 * replaced by a recorder, so nothing is launched. These links are globals and the lambdas hold
 * locals by reference, so each test sets them back to null before it ends.
 */
#include <gtest/gtest.h>

#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/TestHooks.h"
#include "framework/IniFiles.h"
#include "common/SettingsGroups.h"
#include "shell/Splash.h"
#include "shell/Startup.h"
#include "tests/support/TestSupport.h"
#include "shell/Links.h"

using namespace vcl;
using namespace quorvex;
using namespace testing_support;

TEST(Splash, LaysOutThePicturesAndTheVersion) {
    auto* f = CreateForm<TSplashForm>(Application);
    f->Show();
    EXPECT_EQ(f->ClientWidth(), 304);
    EXPECT_EQ(f->ClientHeight(), 133);
    EXPECT_TRUE(GetWindowLongA(f->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongA(f->Handle(), GWL_STYLE) & WS_CAPTION);
    EXPECT_EQ(f->AppLogo->Picture.Width(), 64);
    EXPECT_EQ(f->AppLogo->Picture.Height(), 64);
    EXPECT_EQ(f->AppTitle->Picture.Width(), 192);
    EXPECT_EQ(f->AppTitle->Picture.Height(), 36);
    // The title runs from 96 to 288 and so fits in the client width of 304.
    EXPECT_EQ(f->AppTitle->Left(), 96);
    EXPECT_EQ(f->VersionLabel->Top(), 64);
    // rfind with position 0 can match only at the start, which makes this a prefix test that
    // leaves the number open.
    EXPECT_EQ(f->VersionLabel->Caption().rfind("Version ", 0), 0u);

    // The panel draws the logo where it stands.
    TBitmap shot;
    shot.SetSize(f->Panel->Width(), f->Panel->Height());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, shot.Handle());
    // Painting into a memory bitmap does not depend on what covers the form on screen. The panel
    // goes first because its background would wipe out a logo drawn before it.
    SendMessageA(f->Panel->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    SendMessageA(f->AppLogo->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // A bitmap can be selected into only one device context at a time, so it is released before
    // its pixels are read.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(shot.Pixel(8, 8), clWhite);
    int navy = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (shot.Pixel(x, y) == f->AppLogo->Picture.Pixel(x, y) && shot.Pixel(x, y) == clNavy) ++navy;
    EXPECT_GT(navy, 200);
    delete f;
}

TEST(Splash, RefusesClosesFromInsideAndAltF4AsksToShutDown) {
    auto* f = CreateForm<TSplashForm>(Application);
    f->Show();
    int shutDownAsked = 0;
    ShutDownLinks.ShowShutDownDialog = [&] { ++shutDownAsked; };
    EXPECT_FALSE(f->CloseQuery());
    PostMessageA(f->Handle(), WM_CLOSE, 0, 0);
    // Nothing signals that a close was refused, so the test pumps for the full time and then looks
    // whether the window is still there.
    PumpFor(200);
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
    // Alt+F4 reaches the form as a system key; it never closes it.
    SendMessageA(f->Handle(), WM_SYSKEYDOWN, VK_F4, LPARAM(1) << 29);
    DefWindowProcA(f->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpFor(200);
    EXPECT_EQ(shutDownAsked, 1);
    EXPECT_TRUE(IsWindow(f->Handle()));
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
    // Without the Shut Down dialog the key says so, and still closes nothing.
    ShutDownLinks.ShowShutDownDialog = nullptr;
    std::vector<std::string> shown;
    // The hook answers the dialog with OK, or it would stay open waiting for a user.
    vcl::TestHooks.OnMessageDialogShow = [&](vcl::TMessageForm& d) {
        shown.push_back(d.Message()->Caption());
        PostMessageA(d.Button(vcl::mbOK)->Handle(), BM_CLICK, 0, 0);
    };
    SendMessageA(f->Handle(), WM_SYSKEYDOWN, VK_F4, LPARAM(1) << 29);
    PumpUntil([&] { return !shown.empty(); }, 2000);
    EXPECT_EQ(shown, std::vector<std::string>{"The Shut Down dialog is not available yet."});
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
    delete f;
}

TEST(Splash, ParkingMovesItOffScreenAndFreesItsContents) {
    // ParkSplash takes no argument and works on the global form, so the test has to fill
    // SplashForm and set it back to null after the delete.
    SplashForm = CreateForm<TSplashForm>(Application);
    SplashForm->Show();
    // Fetched beforehand, since the logo control no longer exists once the form is parked.
    HWND logo = SplashForm->AppLogo->Handle();
    ParkSplash();
    RECT r;
    GetWindowRect(SplashForm->Handle(), &r);
    EXPECT_EQ(r.left, -304);
    EXPECT_EQ(r.bottom - r.top, 0);
    EXPECT_EQ(SplashForm->Panel, nullptr);
    EXPECT_FALSE(IsWindow(logo));
    EXPECT_EQ(SplashForm->ControlCount(), 0);
    delete SplashForm;
    SplashForm = nullptr;
}

TEST(StartupEntries, LoadAndRunWordsStartedOnceEach) {
    // Declared before the TIniFile, so it is destroyed after it and puts the old win.ini back
    // last.
    WindowsFileBackup win("win.ini");
    TIniFile w("win.ini");
    // Double, leading and trailing blanks must not produce empty entries: the two values give
    // exactly three launches.
    w.WriteString("windows", "Load", "a.exe  b.exe ");
    w.WriteString("windows", "Run", "  c.exe");
    struct Call { std::string file, params, folder; int show; };
    std::vector<Call> calls;
    LauncherLinks.LaunchFileProc = [&](const std::string& f, const std::string& p, const std::string& d, int s) {
        calls.push_back({f, p, d, s});
        // The call is recorded before the throw. The failure of a.exe must reach OnException and
        // still let b.exe and c.exe start.
        if (f == "a.exe") throw Exception("cannot start a.exe");
    };
    std::vector<std::string> reported;
    Application->OnException = [&](TObject*, const Exception& e) { reported.push_back(e.Message); };
    RunLoadAndRunEntries();
    Application->OnException = nullptr;
    LauncherLinks.LaunchFileProc = nullptr;
    // ASSERT ends the test here if calls are missing, since the lines below index into the vector.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].file, "a.exe");
    EXPECT_EQ(calls[0].show, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(calls[1].file, "b.exe");
    EXPECT_EQ(calls[1].show, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(calls[2].file, "c.exe");
    EXPECT_EQ(calls[2].show, SW_SHOWNORMAL);
    for (const auto& c : calls) {
        EXPECT_EQ(c.params, "");
        EXPECT_EQ(c.folder, "");
    }
    EXPECT_EQ(reported, std::vector<std::string>{"cannot start a.exe"});
}

TEST(StartupEntries, CommandLineOpensTheFirstArgumentWithTheRest) {
    std::vector<std::string> seen;
    int show = -1;
    LauncherLinks.LaunchFileProc = [&](const std::string& f, const std::string& p, const std::string& d, int s) {
        seen = {f, p, d};
        show = s;
    };
    RunCommandLine({"c:\\docs\\letter.txt", "-a", "-b"});
    // Each argument after the first is followed by a blank, so -a and -b become "-a -b " with one
    // at the end.
    EXPECT_EQ(seen, (std::vector<std::string>{"c:\\docs\\letter.txt", "-a -b ", ""}));
    EXPECT_EQ(show, SW_SHOW);
    seen.clear();
    RunCommandLine({});
    EXPECT_TRUE(seen.empty());
    LauncherLinks.LaunchFileProc = nullptr;
}
