// qvxddeclient OUTFILE SERVICE TOPIC EXECUTE...: opens a DDE conversation
// and sends each EXECUTE string as one execute request ("@big" stands for a
// string of 40000 characters, "@nul" for two macros with a zero between
// them, "@two" for two macros on two lines). Writes "connect 1" or "connect 0", then one
// line per request: "ack", "nack" (refused) or "fail" (no answer).
// qvxddeclient serve SERVICE TOPIC READYFILE: serves SERVICE with TOPIC
// (taking every execute) for 20 s, and writes READYFILE once it serves.
#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <string>

namespace {

HDDEDATA CALLBACK Callback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

DWORD ServerInst = 0;
HSZ ServedTopic = nullptr;

HDDEDATA CALLBACK ServerCallback(UINT type, UINT, HCONV, HSZ hsz1, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    if (type == XTYP_CONNECT) return HDDEDATA(uintptr_t(DdeCmpStringHandles(hsz1, ServedTopic) == 0));
    if (type == XTYP_EXECUTE) return HDDEDATA(uintptr_t(DDE_FACK));
    return nullptr;
}

int Serve(const char* service, const char* topic, const char* ready) {
    if (DdeInitializeA(&ServerInst, ServerCallback, APPCLASS_STANDARD | CBF_SKIP_ALLNOTIFICATIONS, 0) != DMLERR_NO_ERROR)
        return 1;
    HSZ s = DdeCreateStringHandleA(ServerInst, service, CP_WINANSI);
    ServedTopic = DdeCreateStringHandleA(ServerInst, topic, CP_WINANSI);
    if (!DdeNameService(ServerInst, s, nullptr, DNS_REGISTER)) return 1;
    if (FILE* f = fopen(ready, "wb")) fclose(f);
    SetTimer(nullptr, 1, 20000, nullptr);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) {
        if (m.message == WM_TIMER) break;
        DispatchMessageA(&m);
    }
    DdeNameService(ServerInst, s, nullptr, DNS_UNREGISTER);
    DdeUninitialize(ServerInst);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    if (std::string(argv[1]) == "serve") return argc > 4 ? Serve(argv[2], argv[3], argv[4]) : 2;
    FILE* out = fopen(argv[1], "wb");
    if (!out) return 2;
    DWORD inst = 0;
    if (DdeInitializeA(&inst, Callback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        fputs("connect 0\n", out);
        fclose(out);
        return 1;
    }
    HSZ service = DdeCreateStringHandleA(inst, argv[2], CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(inst, argv[3], CP_WINANSI);
    HCONV conv = DdeConnect(inst, service, topic, nullptr);
    fputs(conv ? "connect 1\n" : "connect 0\n", out);
    for (int i = 4; conv && i < argc; ++i) {
        std::string s = argv[i];
        if (s == "@big") s = "[CreateGroup(" + std::string(40000, 'x') + ")]";
        if (s == "@nul") s = std::string("[CreateGroup(A)]\0[DeleteGroup(B)]", 33);
        if (s == "@two") s = "[ShowGroup(A)]\r\n[ShowGroup(B)]";
        DWORD result = 0;
        HDDEDATA r = DdeClientTransaction(reinterpret_cast<LPBYTE>(s.data()), DWORD(s.size() + 1), conv, nullptr, 0,
                                          XTYP_EXECUTE, 10000, &result);
        if (r) fputs("ack\n", out);
        else fputs(DdeGetLastError(inst) == DMLERR_NOTPROCESSED ? "nack\n" : "fail\n", out);
        fflush(out);
    }
    if (conv) DdeDisconnect(conv);
    DdeFreeStringHandle(inst, service);
    DdeFreeStringHandle(inst, topic);
    DdeUninitialize(inst);
    fclose(out);
    return 0;
}
