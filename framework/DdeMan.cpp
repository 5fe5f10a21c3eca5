/*
 * Runs the program's DDE server: it registers one service name, accepts conversations on the
 * topics named by TDdeServerConv objects and passes execute requests to their handlers. The shared
 * manager starts the DDE library on first need, and the library then calls Callback, which
 * forwards to Handle. FConvs lists the available topics and FOpen the conversations in progress,
 * each with its topic object. The same manager can also act briefly as a client to find out which
 * process serves a given name.
 */
#include "framework/DdeMan.h"

#include <algorithm>

#include "framework/Forms.h"

namespace vcl {

namespace {

// The caller owns the handle and must free it with DdeFreeStringHandle, unless the creation failed
// and returned null.
HSZ MakeHsz(DWORD inst, const std::string& s) { return DdeCreateStringHandleA(inst, s.c_str(), CP_WINANSI); }

std::string HszText(DWORD inst, HSZ h) {
    // The zeroed buffer makes a failed query return an empty text.
    char buf[256] = {};
    DdeQueryStringA(inst, h, buf, sizeof buf, CP_WINANSI);
    return buf;
}

std::string DdeErrorText(UINT code) {
    switch (code) {
    case DMLERR_DLL_USAGE: return "the DDE instance cannot serve";
    case DMLERR_INVALIDPARAMETER: return "invalid name";
    case DMLERR_SYS_ERROR: return "system error";
    default: return "DDE error " + std::to_string(code);
    }
}

} // namespace

TDdeMgr& DdeMgr() {
    static TDdeMgr mgr;
    return mgr;
}

DWORD TDdeMgr::Instance() {
    // Initialization is tried only once; after a failure each later call returns 0 without
    // touching LastError.
    if (!FInst && !FInitTried) {
        FInitTried = true;
        DWORD inst = 0;
        // The flags make the library itself refuse advise, poke and request transactions, so
        // Handle needs no cases for them.
        UINT r = DdeInitializeA(&inst, Callback,
                                APPCLASS_STANDARD | CBF_FAIL_ADVISES | CBF_FAIL_POKES | CBF_FAIL_REQUESTS |
                                    CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS,
                                0);
        if (r == DMLERR_NO_ERROR) FInst = inst;
        else LastError = DdeErrorText(r);
    }
    return FInst;
}

bool TDdeMgr::SetAppName(const std::string& name) {
    LastError.clear();
    DWORD inst = Instance();
    if (!inst) {
        // LastError was cleared above, and Instance sets it only on its first attempt, so a later
        // call needs this text.
        if (LastError.empty()) LastError = "DDE is not available";
        return false;
    }
    if (FService && name == FAppName) return true;
    // The old name is withdrawn before the new one is tried, so after a failure no service is
    // registered. FService is then null, and a repeated call with the same name tries again.
    if (FService) {
        DdeNameService(inst, FService, nullptr, DNS_UNREGISTER);
        DdeFreeStringHandle(inst, FService);
        FService = nullptr;
    }
    FAppName = name;
    // An empty name just withdraws the service and counts as success.
    if (name.empty()) return true;
    HSZ h = MakeHsz(inst, name);
    if (!h) {
        LastError = DdeErrorText(DdeGetLastError(inst));
        return false;
    }
    if (!DdeNameService(inst, h, nullptr, DNS_REGISTER)) {
        LastError = DdeErrorText(DdeGetLastError(inst));
        DdeFreeStringHandle(inst, h);
        return false;
    }
    // The handle is kept because XTYP_CONNECT compares incoming service names with it.
    FService = h;
    return true;
}

DWORD TDdeMgr::ServingProcess(const std::string& service, const std::string& topic) {
    Instance();
    DWORD client = 0;
    if (DdeInitializeA(&client, Callback, APPCMD_CLIENTONLY | CBF_SKIP_ALLNOTIFICATIONS, 0) != DMLERR_NO_ERROR)
        return 0;
    HSZ s = MakeHsz(client, service), t = MakeHsz(client, topic);
    DWORD pid = 0;
    // The probe may reach this program's own service. Conversations confirmed while the count is
    // above zero are listed without calling OnOpen.
    ++FProbing;
    HCONV conv = DdeConnect(client, s, t, nullptr);
    if (conv) {
        CONVINFO ci{};
        ci.cb = sizeof ci;
        // The partner window belongs to the server, so its process is the one wanted. The result
        // stays 0 if nothing answers.
        if (DdeQueryConvInfo(conv, QID_SYNC, &ci)) GetWindowThreadProcessId(ci.hwndPartner, &pid);
        DdeDisconnect(conv);
    }
    --FProbing;
    DdeFreeStringHandle(client, s);
    DdeFreeStringHandle(client, t);
    DdeUninitialize(client);
    return pid;
}

void TDdeMgr::AddConv(TDdeServerConv* conv) { FConvs.push_back(conv); }

void TDdeMgr::RemoveConv(TDdeServerConv* conv) {
    FConvs.erase(std::remove(FConvs.begin(), FConvs.end(), conv), FConvs.end());
    // The conversation itself stays listed without a topic object, so no dead pointer is left and
    // its disconnect still finds the entry.
    for (TOpen& o : FOpen)
        if (o.Topic == conv) o.Topic = nullptr;
}

TDdeServerConv* TDdeMgr::ConvOfTopic(HSZ topic) {
    std::string t = HszText(FInst, topic);
    // Compares without regard to case and reads Name at each lookup, so a renamed object answers
    // to its new name at once.
    for (TDdeServerConv* c : FConvs)
        if (lstrcmpiA(c->Name.c_str(), t.c_str()) == 0) return c;
    return nullptr;
}

TDdeServerConv* TDdeMgr::ConvOf(HCONV conv) {
    for (const TOpen& o : FOpen)
        if (o.Conv == conv) return o.Topic;
    return nullptr;
}

HDDEDATA CALLBACK TDdeMgr::Callback(UINT type, UINT, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                                    ULONG_PTR) {
    TDdeMgr& m = DdeMgr();
    if (!m.FInst) return nullptr;
    // Exceptions must not pass through the DDE library. A failed execute is reported as not
    // processed; other types return null, which refuses a connection.
    try {
        return m.Handle(type, conv, hsz1, hsz2, data);
    } catch (...) {
        if (Application) Application->HandleException(Application);
        return type == XTYP_EXECUTE ? reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FNOTPROCESSED)) : nullptr;
    }
}

HDDEDATA TDdeMgr::Handle(UINT type, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data) {
    switch (type) {
    case XTYP_CONNECT:
        // hsz1 the topic, hsz2 the service.
        return HDDEDATA(uintptr_t(FService && DdeCmpStringHandles(hsz2, FService) == 0 && ConvOfTopic(hsz1)));
    case XTYP_CONNECT_CONFIRM: {
        TDdeServerConv* c = ConvOfTopic(hsz1);
        FOpen.push_back({conv, c});
        if (c && !FProbing && c->OnOpen) c->OnOpen(c);
        return nullptr;
    }
    case XTYP_DISCONNECT: {
        auto it = std::find_if(FOpen.begin(), FOpen.end(), [&](const TOpen& o) { return o.Conv == conv; });
        if (it == FOpen.end()) return nullptr;
        TDdeServerConv* c = it->Topic;
        // The entry is removed before OnClose runs, so the handler sees the conversation as ended;
        // the topic pointer is copied first because erasing invalidates the iterator.
        FOpen.erase(it);
        if (c && !FProbing && c->OnClose) c->OnClose(c);
        return nullptr;
    }
    case XTYP_EXECUTE: {
        TDdeServerConv* c = ConvOf(conv);
        // If the topic object was destroyed during the conversation, another one of the same name
        // can take over.
        if (!c) c = ConvOfTopic(hsz1);
        if (!c || !c->OnExecuteMacro || !data) return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FNOTPROCESSED));
        // With no buffer DdeGetData returns only the size, so the limit is checked before memory
        // is reserved.
        DWORD size = DdeGetData(data, nullptr, 0, 0);
        if (size == 0 || size > c->MaxExecuteSize) return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FNOTPROCESSED));
        std::string text(size, '\0');
        DdeGetData(data, reinterpret_cast<LPBYTE>(text.data()), size, 0);
        // The text ends at its first zero; anything but zeros after it is
        // a request that would be taken only in part: refused.
        size_t zero = text.find('\0');
        if (zero != std::string::npos) {
            // Thus "[open]" followed by two zeros is accepted as "[open]", but "[open]", a zero
            // and "x" is refused.
            if (text.find_first_not_of('\0', zero) != std::string::npos)
                return reinterpret_cast<HDDEDATA>(uintptr_t(DDE_FNOTPROCESSED));
            text.resize(zero);
        }
        TStringList lines;
        lines.SetText(text);
        return reinterpret_cast<HDDEDATA>(uintptr_t(c->OnExecuteMacro(c, lines) ? DDE_FACK : DDE_FNOTPROCESSED));
    }
    default:
        (void)hsz2;
        return nullptr;
    }
}

TDdeServerConv::TDdeServerConv(TComponent* owner) : TComponent(owner) { DdeMgr().AddConv(this); }

TDdeServerConv::~TDdeServerConv() { DdeMgr().RemoveConv(this); }

} // namespace vcl
