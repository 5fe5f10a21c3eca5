/*
 * Tests the network dialogs and the shared-path query against a replaceable set of driver
 * functions kept in the global NetDriver. Most tests install small fakes that record their
 * arguments and choose the result, so no real dialog opens. What is checked is how a missing
 * driver, a missing function, a failing function and a non-zero result each reach the caller. The
 * last test binds the real functions and looks only at which ones are there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "common/components/NetDlgs.h"

using namespace vcl;
using namespace quorvex;

namespace {

// Puts the bound network functions back after each test.
class NetDlgsTest : public ::testing::Test {
protected:
    void SetUp() override { saved = NetDriver; form = CreateForm<TForm>(Application); }
    // The fakes refer to local variables of the test body, which no longer exist at this point, so
    // the saved functions go back before the form is destroyed.
    void TearDown() override { NetDriver = saved; delete form; }
    // Turns the outcome into text that can be compared. Execute returning false also gives "(no
    // exception)", and an exception of a type other than Exception passes through and fails the
    // test.
    std::string MessageOf(TNetDialog& d) {
        try {
            d.Execute();
        } catch (const Exception& e) {
            return e.Message;
        }
        return "(no exception)";
    }
    TNetDriver saved;
    TForm* form = nullptr;
};

// The flag hasPath tells a null path from an empty one; the string alone would be empty for both.
struct Call { std::string fn; HWND owner; DWORD type; bool hasPath; std::string path; };

} // namespace

TEST_F(NetDlgsTest, WithoutANetworkEveryDialogSaysThereIsNoDriver) {
    // A default driver is not present and has no functions, which is reported differently from a
    // driver that is present but lacks a function.
    NetDriver = TNetDriver{};
    TNetConnectDialog c(form);
    TNetDisconnectDialog d(form);
    TNetShareAsDialog s(form);
    TNetStopShareDialog t(form);
    for (TNetDialog* dlg : std::vector<TNetDialog*>{&c, &d, &s, &t})
        EXPECT_EQ(MessageOf(*dlg), "There is no network driver installed.");
    // The query answers false where the dialogs raise an exception.
    EXPECT_FALSE(IsPathShared("C:\\"));
}

TEST_F(NetDlgsTest, ADriverWithoutSharingStillConnectsAndDisconnects) {
    std::vector<Call> calls;
    // Captured by reference, so changing it later changes what the fake drivers return.
    DWORD answer = 0;
    NetDriver = TNetDriver{};
    NetDriver.Present = true;
    NetDriver.ConnectDialog = [&](HWND h, DWORD t) { calls.push_back({"connect", h, t, false, ""}); return answer; };
    NetDriver.DisconnectDialog = [&](HWND h, DWORD t) { calls.push_back({"disconnect", h, t, false, ""}); return answer; };
    // The panel has a window of its own, so its handle shows that the dialog uses its direct owner
    // and not the form around it.
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    TNetConnectDialog c(panel);
    TNetDisconnectDialog d(panel);
    TNetShareAsDialog s(panel);
    TNetStopShareDialog t(panel);
    EXPECT_EQ(MessageOf(s), "This operation is not supported by your network driver.");
    EXPECT_EQ(MessageOf(t), "This operation is not supported by your network driver.");
    EXPECT_FALSE(IsPathShared("C:\\"));
    EXPECT_TRUE(c.Execute());
    c.Printer = true;
    answer = ERROR_CANCELLED;  // the user cancelled
    EXPECT_FALSE(c.Execute());
    answer = 0;
    EXPECT_TRUE(d.Execute());
    // Two connects and one disconnect; the share dialogs failed before they reached a driver
    // function.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].fn, "connect");
    EXPECT_EQ(calls[0].owner, panel->Handle());  // the owner's window is the parent
    EXPECT_EQ(calls[0].type, DWORD(RESOURCETYPE_DISK));
    EXPECT_EQ(calls[1].type, DWORD(RESOURCETYPE_PRINT));
    EXPECT_EQ(calls[2].fn, "disconnect");

    // A driver function that fails with an exception is "not supported".
    NetDriver.ConnectDialog = [](HWND, DWORD) -> DWORD { throw std::runtime_error("broken"); };
    // The standard exception must arrive translated, since MessageOf catches only Exception.
    EXPECT_EQ(MessageOf(c), "This operation is not supported by your network driver.");
}

TEST_F(NetDlgsTest, ShareDialogsPassTheirPathOrNone) {
    std::vector<Call> calls;
    NetDriver = TNetDriver{};
    NetDriver.Present = true;
    NetDriver.ShareAsDialog = [&](HWND h, DWORD t, const char* p) {
        calls.push_back({"share", h, t, p != nullptr, p ? p : ""});
        return DWORD(0);
    };
    NetDriver.StopShareDialog = [&](HWND h, DWORD t, const char* p) {
        calls.push_back({"stop", h, t, p != nullptr, p ? p : ""});
        return DWORD(ERROR_ACCESS_DENIED);
    };
    TNetShareAsDialog s(form);
    TNetStopShareDialog t(form);
    // While no path is set the driver gets a null pointer, not an empty string; calls[0] confirms
    // it below.
    EXPECT_EQ(s.PathName(), "");
    EXPECT_TRUE(s.Execute());
    s.SetPathName("C:\\first");
    s.SetPathName("C:\\Second folder");
    EXPECT_EQ(s.PathName(), "C:\\Second folder");
    s.Printer = true;
    EXPECT_TRUE(s.Execute());
    t.SetPathName("D:\\data");
    EXPECT_FALSE(t.Execute());  // the driver refused
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FALSE(calls[0].hasPath);
    EXPECT_EQ(calls[0].owner, form->Handle());
    EXPECT_EQ(calls[1].path, "C:\\Second folder");
    EXPECT_EQ(calls[1].type, DWORD(RESOURCETYPE_PRINT));
    EXPECT_EQ(calls[2].fn, "stop");
    EXPECT_EQ(calls[2].path, "D:\\data");
    // Printer was set on the other dialog only, so this one still asks for a disk.
    EXPECT_EQ(calls[2].type, DWORD(RESOURCETYPE_DISK));
}

TEST_F(NetDlgsTest, IsPathSharedAsksWithTheUpperCasePathAndReadsTheBuffer) {
    std::vector<std::string> asked;
    NetDriver = TNetDriver{};
    NetDriver.Present = true;
    NetDriver.GetShareName = [&](const char* path, char* buf, DWORD size) {
        asked.push_back(path);
        // Runs inside the fake, so the size is checked for both questions.
        EXPECT_EQ(size, 32u);
        if (std::string(path) == "C:\\PUBLIC") lstrcpynA(buf, "\\\\HOST\\PUBLIC", int(size));
        // The answer is read from the buffer whatever the result says.
        return DWORD(ERROR_NOT_CONNECTED);
    };
    EXPECT_TRUE(IsPathShared("c:\\public"));
    // The fake writes nothing for this path, so the expected false depends on the buffer being
    // empty before the call.
    EXPECT_FALSE(IsPathShared("c:\\private"));
    EXPECT_EQ(asked, (std::vector<std::string>{"C:\\PUBLIC", "C:\\PRIVATE"}));
}

TEST_F(NetDlgsTest, TheRealBindingHasConnectAndDisconnectButNoSharing) {
    // Overwrites the global driver; TearDown puts the saved one back.
    InitNetDlgs();
    // The low bit of SM_NETWORK says whether a network is present. Without one, the missing driver
    // is all there is to check.
    if (!(GetSystemMetrics(SM_NETWORK) & 1)) {
        EXPECT_FALSE(NetDriver.Present);
        return;
    }
    EXPECT_TRUE(NetDriver.Present);
    EXPECT_TRUE(bool(NetDriver.ConnectDialog));
    EXPECT_TRUE(bool(NetDriver.DisconnectDialog));
    EXPECT_FALSE(bool(NetDriver.ShareAsDialog));
    EXPECT_FALSE(bool(NetDriver.GetShareName));
    TNetShareAsDialog s(form);
    s.SetPathName("C:\\");
    EXPECT_EQ(MessageOf(s), "This operation is not supported by your network driver.");
    EXPECT_FALSE(IsPathShared("C:\\"));
}
