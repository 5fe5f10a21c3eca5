/*
 * Recognises Internet addresses by their prefixes and drives a running browser over DDE. The link
 * looks up the browser's service name in the registration database when it is constructed. An
 * operation then opens a topic, sends one request and closes the conversation again; FConv holds
 * the one conversation open at a time. OpenURL checks the address before it contacts the browser,
 * and GetWindowInfo first searches the top-level windows for the browser's program, leaving the
 * result in BrowserFound.
 */
#include "common/Internet.h"

#include "framework/Forms.h"
#include "framework/Handles.h"
#include "common/RegDB.h"
#include "framework/SysUtils.h"

namespace quorvex {

const char* const DefaultURLPrefixes = "http:// ftp:// gopher:// news: mailto: file:";
std::string URLPrefixes = DefaultURLPrefixes;
bool BrowserFound = false;

bool IsURL(const std::string& s) {
    size_t i = 0;
    while (i < URLPrefixes.size()) {
        while (i < URLPrefixes.size() && URLPrefixes[i] == ' ') ++i;
        size_t j = i;
        while (j < URLPrefixes.size() && URLPrefixes[j] != ' ') ++j;
        if (j > i && s.compare(0, j - i, URLPrefixes, i, j - i) == 0) return true;
        i = j;
    }
    return false;
}

bool IsSafeURL(const std::string& url) {
    if (!IsURL(url)) return false;
    // The unsigned type matters: as signed chars, letters above 0x7F would be negative and be
    // refused as control characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F || c == '"') return false;
    return true;
}

namespace {

HDDEDATA CALLBACK ClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

std::string FileNamePart(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct BrowserSearch {
    std::string target;   // upper case
    bool found = false;
};

// TRUE goes on to the next window, FALSE ends the enumeration. A window whose process cannot be
// opened or named is passed over.
BOOL CALLBACK FindBrowserWindow(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<BrowserSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    vcl::TFileHandle p(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!p.Valid()) return TRUE;
    char buf[MAX_PATH * 2];
    DWORD len = sizeof buf;
    BOOL ok = QueryFullProcessImageNameA(p.Get(), 0, buf, &len);
    p.Close();
    if (!ok) return TRUE;
    if (vcl::AnsiUpperCase(FileNamePart(std::string(buf, len))) == s->target) {
        s->found = true;
        return FALSE;
    }
    return TRUE;
}

// A cursor change for the time of a conversation.
struct Hourglass {
    // OpenTopic creates this after its early refusals, so the cursor changes only for a real
    // connection attempt and comes back on success and failure alike.
    vcl::TCursor old = vcl::crDefault;
    Hourglass() {
        if (vcl::Screen) {
            old = vcl::Screen->Cursor();
            vcl::Screen->SetCursor(vcl::crHourGlass);
        }
    }
    ~Hourglass() {
        if (vcl::Screen) vcl::Screen->SetCursor(old);
    }
};

} // namespace

TBrowserLink::TBrowserLink(vcl::TComponent* owner) : vcl::TComponent(owner) {
    // DDEML needs FInst to be 0 on the first call. After a failure it stays 0, which makes
    // OpenTopic refuse and the destructor skip DdeUninitialize.
    if (DdeInitializeA(&FInst, ClientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) FInst = 0;
    FindBrowserService();
}

TBrowserLink::~TBrowserLink() {
    CloseLink();
    if (FInst) DdeUninitialize(FInst);
}

void TBrowserLink::FindBrowserService() {
    TRegistry reg;
    std::string cls = reg.ReadString(BrowserFileType);
    // Two steps: the file type names a class, and the class holds the DDE name. If either is
    // missing the name becomes empty, and the link behaves as if there were no browser.
    ServiceApplication = cls.empty() ? std::string() : reg.ReadString(cls + "\\shell\\open\\ddeexec\\Application");
}

std::string TBrowserLink::ServiceName() const { return FileNamePart(ServiceApplication); }

bool TBrowserLink::IsBrowserRunning() {
    BrowserFound = false;
    std::string name = ServiceName();
    if (name.empty()) return false;
    BrowserSearch s;
    s.target = vcl::AnsiUpperCase(name + ".EXE");
    EnumWindows(FindBrowserWindow, reinterpret_cast<LPARAM>(&s));
    BrowserFound = s.found;
    return BrowserFound;
}

bool TBrowserLink::OpenTopic(const std::string& topic) {
    CloseLink();
    std::string service = ServiceName();
    // An empty service name would ask every DDE server there is.
    if (!FInst || service.empty() || topic.empty()) return false;
    Hourglass wait;
    HSZ hs = DdeCreateStringHandleA(FInst, service.c_str(), CP_WINANSI);
    HSZ ht = DdeCreateStringHandleA(FInst, topic.c_str(), CP_WINANSI);
    FConv = (hs && ht) ? DdeConnect(FInst, hs, ht, nullptr) : nullptr;
    if (hs) DdeFreeStringHandle(FInst, hs);
    if (ht) DdeFreeStringHandle(FInst, ht);
    return FConv != nullptr;
}

void TBrowserLink::CloseLink() {
    if (FConv) DdeDisconnect(FConv);
    FConv = nullptr;
}

bool TBrowserLink::Request(const std::string& item, std::string* reply) {
    if (!FConv) return false;
    HSZ hi = DdeCreateStringHandleA(FInst, item.c_str(), CP_WINANSI);
    if (!hi) return false;
    // Waits for the answer for at most Timeout ms; a refusal or a timeout gives a null handle. A
    // handle that does come belongs to this side and must be freed below.
    HDDEDATA data = DdeClientTransaction(nullptr, 0, FConv, hi, CF_TEXT, XTYP_REQUEST, Timeout, nullptr);
    DdeFreeStringHandle(FInst, hi);
    if (!data) return false;
    if (reply) {
        DWORD size = 0;
        const char* p = reinterpret_cast<const char*>(DdeAccessData(data, &size));
        // The reply is as long as DDEML says, terminated or not.
        reply->assign(p ? p : "", p ? strnlen(p, size) : 0);
        DdeUnaccessData(data);
    }
    DdeFreeDataHandle(data);
    return true;
}

bool TBrowserLink::Activate() {
    if (!OpenTopic("WWW_Activate")) return false;
    Request("0xFFFFFFFF,0x0", nullptr);
    CloseLink();
    return true;
}

bool TBrowserLink::OpenURL(const std::string& url) {
    if (!IsSafeURL(url)) return false;
    // Activate closes its own conversation, so the address goes out in a second one.
    if (!Activate()) return false;
    if (!OpenTopic("WWW_OpenURL")) return false;
    Request("\"" + url + "\",,0xFFFFFFFF,0x0,,,,", nullptr);
    CloseLink();
    return true;
}

bool TBrowserLink::GetWindowInfo(std::string& url, std::string& title) {
    url.clear();
    title.clear();
    if (!IsBrowserRunning()) return false;
    if (!OpenTopic("WWW_GetWindowInfo")) return false;
    std::string reply;
    if (Request("0xFFFFFFFF", &reply)) {
        // "url","title": each field runs to its closing quote.
        size_t a = reply.find('"');
        size_t b = a == std::string::npos ? a : reply.find('"', a + 1);
        if (b != std::string::npos) {
            url = reply.substr(a + 1, b - a - 1);
            if (reply.compare(b + 1, 2, ",\"") == 0) {
                size_t c = reply.find('"', b + 3);
                title = reply.substr(b + 3, c == std::string::npos ? std::string::npos : c - b - 3);
            }
        }
        // A title with a bracket keeps only the text after the first '[', less its last character:
        // Browser - [Home] becomes Home.
        size_t open = title.find('[');
        if (open != std::string::npos) {
            std::string rest = title.substr(open + 1);
            title = rest.empty() ? rest : rest.substr(0, rest.size() - 1);
        }
    }
    CloseLink();
    return true;
}

} // namespace quorvex
