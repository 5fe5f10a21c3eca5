// The program's DDE server over DDEML: one DDEML instance for the program,
// its service name (the application's DDE name) and its topics, each a
// server conversation component named after its topic.
#pragma once
#include <windows.h>
#include <ddeml.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Classes.h"

namespace vcl {

class TDdeServerConv;

class TDdeMgr {
public:
    // The DDEML instance (made on first use); 0 when DDEML refused.
    DWORD Instance();
    const std::string& AppName() const { return FAppName; }
    // Serves NAME from now on (the old name is given up first). False, with
    // the reason in LastError, when the name cannot be registered; an empty
    // name serves nothing.
    bool SetAppName(const std::string& name);
    std::string LastError;
    // The process that takes a conversation on SERVICE and TOPIC when a
    // client asks now: 0 when nobody answers. Our own topics do not see
    // this probe as a conversation.
    DWORD ServingProcess(const std::string& service, const std::string& topic);

    void AddConv(TDdeServerConv* conv);
    void RemoveConv(TDdeServerConv* conv);

private:
    static HDDEDATA CALLBACK Callback(UINT type, UINT fmt, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                      ULONG_PTR d1, ULONG_PTR d2);
    HDDEDATA Handle(UINT type, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data);
    TDdeServerConv* ConvOfTopic(HSZ topic);
    TDdeServerConv* ConvOf(HCONV conv);
    DWORD FInst = 0;
    bool FInitTried = false;
    std::string FAppName;
    HSZ FService = nullptr;
    std::vector<TDdeServerConv*> FConvs;
    struct TOpen {
        HCONV Conv;
        TDdeServerConv* Topic;
    };
    std::vector<TOpen> FOpen;
    int FProbing = 0;
};

TDdeMgr& DdeMgr();

// One topic of the server (its Name). OnExecuteMacro gets the lines of an
// execute request and answers whether they were taken (a negative
// acknowledgement otherwise).
class TDdeServerConv : public TComponent {
public:
    explicit TDdeServerConv(TComponent* owner);
    ~TDdeServerConv() override;
    TNotifyEvent OnOpen;
    TNotifyEvent OnClose;
    std::function<bool(TObject* Sender, TStrings& Msg)> OnExecuteMacro;
    // Execute requests above this many bytes are refused unread.
    DWORD MaxExecuteSize = 32768;
};

} // namespace vcl
