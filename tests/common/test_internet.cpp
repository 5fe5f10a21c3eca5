#include <gtest/gtest.h>

#include "common/Internet.h"
#include "common/RegDB.h"
#include "tests/support/TestSupport.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// The test's own file type and class for the browser lookup.
const char* const kExt = ".qvxhtm";
const char* const kClass = "QuorvexTest.BrowserPage";

struct PrefixesGuard {
    std::string saved = URLPrefixes;
    ~PrefixesGuard() { URLPrefixes = saved; }
};

// The stand-in browser, started for one test and closed at its end.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        // Keys left behind by a run that ended before TearDown would mix with the ones written
        // below, so both trees go first.
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kExt);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kClass);
        TRegistry reg;
        // The lookup takes two steps: the extension's key names the class, and the class's
        // ddeexec\Application key names the DDE service.
        reg.WriteString(kExt, kClass);
        reg.WriteString(std::string(kClass) + "\\shell\\open\\ddeexec\\Application", "qvxbrowse");
        Log = Tmp / "requests.log";
    }
    void TearDown() override {
        StopBrowser();
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kExt);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kClass);
    }
    void StartBrowser() {
        Process = StartProgram(TestProgramFolder() + "qvxbrowse.exe", "\"" + Log + "\"", Tmp.Path());
        ASSERT_NE(Process, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return FileExists(Log) && ReadFileText(Log).find("ready") != std::string::npos; }));
    }
    void StopBrowser() {
        if (!Process) return;
        DWORD pid = GetProcessId(Process);
        // EnumWindows takes a plain function pointer, so the lambda cannot capture anything; the
        // process id travels through the LPARAM.
        struct Ctx { DWORD pid; } ctx{pid};
        EnumWindows(
            [](HWND h, LPARAM lp) -> BOOL {
                DWORD p = 0;
                GetWindowThreadProcessId(h, &p);
                if (p == reinterpret_cast<Ctx*>(lp)->pid) PostMessageA(h, WM_CLOSE, 0, 0);
                // TRUE keeps the enumeration going, as the process may own more than one top-level
                // window.
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&ctx));
        if (WaitForSingleObject(Process, 5000) != WAIT_OBJECT_0) TerminateProcess(Process, 1);
        CloseHandle(Process);
        Process = nullptr;
    }
    std::vector<std::string> Requests() {
        std::vector<std::string> r = TextLines(FileExists(Log) ? ReadFileText(Log) : "");
        // The first line is the start signal and no request. A log that does not exist counts as
        // no requests.
        if (!r.empty() && r[0] == "ready") r.erase(r.begin());
        return r;
    }
    TBrowserLink* NewLink() {
        auto* link = new TBrowserLink(nullptr);
        // The lookup starts from the file type, so it has to be set first.
        link->BrowserFileType = kExt;
        link->FindBrowserService();
        return link;
    }

    TempFolder Tmp;
    std::string Log;
    HANDLE Process = nullptr;
};

} // namespace

TEST(Internet, IsURLByPrefix) {
    PrefixesGuard guard;
    URLPrefixes = DefaultURLPrefixes;
    const struct { const char* s; bool url; } cases[] = {
        {"http://example.test/", true}, {"HTTP://example.test/", false}, {"mailto:someone@example.test", true},
        {"file:c:\\x.htm", true},       {"c:\\windows", false},           {"", false},
        {" http://x", false},           {"news:", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsURL(c.s), c.url) << c.s;
    URLPrefixes = "   ftp://   gopher:// ";
    EXPECT_TRUE(IsURL("ftp://host"));
    EXPECT_TRUE(IsURL("gopher://host"));
    EXPECT_FALSE(IsURL("http://host"));
    URLPrefixes = "";
    EXPECT_FALSE(IsURL("http://host"));
}

TEST(Internet, SafeAddresses) {
    PrefixesGuard guard;
    URLPrefixes = DefaultURLPrefixes;
    EXPECT_TRUE(IsSafeURL("http://example.test/a?b=c&d"));
    // The address is sent between quotes, so a quote inside it would end it early and shift the
    // fields that follow.
    EXPECT_FALSE(IsSafeURL("http://example.test/\",,0,0"));
    EXPECT_FALSE(IsSafeURL("http://example.test/\r\nx"));
    EXPECT_FALSE(IsSafeURL("not an address"));
}

TEST_F(Browser, ServiceFromTheRegistrationDatabase) {
    std::unique_ptr<TBrowserLink> link(NewLink());
    EXPECT_EQ(link->ServiceApplication, "qvxbrowse");
    TRegistry reg;
    reg.WriteString(std::string(kClass) + "\\shell\\open\\ddeexec\\Application", "c:\\apps\\qvxbrowse");
    link->FindBrowserService();
    // The registered text is kept with its path, while ServiceName gives the file name part:
    // c:\apps\qvxbrowse becomes qvxbrowse.
    EXPECT_EQ(link->ServiceApplication, "c:\\apps\\qvxbrowse");
    EXPECT_EQ(link->ServiceName(), "qvxbrowse");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kClass);
    // The extension still names the class, which is gone; the earlier service name must be
    // cleared, not kept.
    link->FindBrowserService();
    EXPECT_EQ(link->ServiceApplication, "");
}

TEST_F(Browser, SendsTheItemsOfEachTopic) {
    StartBrowser();
    std::unique_ptr<TBrowserLink> link(NewLink());
    EXPECT_TRUE(link->IsBrowserRunning());
    EXPECT_TRUE(BrowserFound);

    EXPECT_TRUE(link->Activate());
    EXPECT_TRUE(link->OpenURL("http://example.test/a b.html"));
    std::string url, title;
    EXPECT_TRUE(link->GetWindowInfo(url, title));
    EXPECT_EQ(url, "http://example.test/page.html");
    EXPECT_EQ(title, "Example Page");

    // Refused before anything is sent: a quote, a control character, no address.
    EXPECT_FALSE(link->OpenURL("http://example.test/\",,0x1,0x0,,,,"));
    EXPECT_FALSE(link->OpenURL("http://example.test/\tx"));
    EXPECT_FALSE(link->OpenURL("c:\\autoexec.bat"));

    // The refused addresses leave no entry. WWW_Activate is logged twice though the test calls
    // Activate once, so another of the calls sends it too. The blank in the address goes out
    // unchanged inside the quotes.
    EXPECT_EQ(Requests(), (std::vector<std::string>{
                              "WWW_Activate|0xFFFFFFFF,0x0",
                              "WWW_Activate|0xFFFFFFFF,0x0",
                              "WWW_OpenURL|\"http://example.test/a b.html\",,0xFFFFFFFF,0x0,,,,",
                              "WWW_GetWindowInfo|0xFFFFFFFF",
                          }));
}

TEST_F(Browser, FailsWithoutABrowser) {
    // Registered but not running: the topics fail, nothing is found.
    std::unique_ptr<TBrowserLink> link(NewLink());
    EXPECT_FALSE(link->IsBrowserRunning());
    EXPECT_FALSE(link->Activate());
    EXPECT_FALSE(link->OpenURL("http://example.test/"));
    // Filled beforehand to show that a failed call empties both results.
    std::string url = "x", title = "y";
    EXPECT_FALSE(link->GetWindowInfo(url, title));
    EXPECT_EQ(url, "");
    EXPECT_EQ(title, "");

    // Running but not registered: an empty service name is never asked
    // (as a DDE wildcard it would reach any server, Wine's own included).
    StartBrowser();
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kExt);
    // The link still holds the name from its first lookup, so the lookup must run again before the
    // missing registration has an effect.
    link->FindBrowserService();
    EXPECT_EQ(link->ServiceApplication, "");
    EXPECT_FALSE(link->IsBrowserRunning());
    EXPECT_FALSE(link->OpenTopic("WWW_Activate"));
    EXPECT_FALSE(link->OpenURL("http://example.test/"));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(Browser, ModuleMatchedByItsFileNameOnly) {
    StartBrowser();
    std::unique_ptr<TBrowserLink> link(NewLink());
    // A name that is only part of the program's file name is no match.
    link->ServiceApplication = "browse";
    EXPECT_FALSE(link->IsBrowserRunning());
    // Case does not matter, and the name is given without the .exe of the program file.
    link->ServiceApplication = "QVXBROWSE";
    EXPECT_TRUE(link->IsBrowserRunning());
}
