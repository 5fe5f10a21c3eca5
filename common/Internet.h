// Internet addresses, and the link to a running web browser over DDE
// (topics WWW_Activate, WWW_OpenURL and WWW_GetWindowInfo).
#pragma once
#include <windows.h>
#include <ddeml.h>

#include <string>

#include "framework/Classes.h"

namespace quorvex {

// The blank-separated address prefixes ([Internet] URLPrefixes).
extern std::string URLPrefixes;
extern const char* const DefaultURLPrefixes;

// Whether S begins with one of the prefixes of URLPrefixes (case counts).
bool IsURL(const std::string& s);
// Whether URL may be handed to a browser: an address by IsURL, without
// quotes or control characters, which would break the DDE item.
bool IsSafeURL(const std::string& url);

// The result of the last search for the browser's window.
extern bool BrowserFound;

class TBrowserLink : public vcl::TComponent {
public:
    explicit TBrowserLink(vcl::TComponent* owner);
    ~TBrowserLink() override;

    // The browser's DDE application name (a program name, maybe with a
    // folder); FindBrowserService sets it from the registration database.
    std::string ServiceApplication = "Netscape";
    // The file type whose registered program is the browser.
    std::string BrowserFileType = ".htm";
    // How long one DDE request may take, in ms.
    DWORD Timeout = 5000;

    void FindBrowserService();
    // Whether a top-level window belongs to a program whose file name is
    // ServiceApplication + ".EXE". False when no browser is known.
    bool IsBrowserRunning();
    // Opens a conversation with the browser on TOPIC; false when there is
    // no browser service or it refuses.
    bool OpenTopic(const std::string& topic);
    void CloseLink();
    bool Activate();
    // Makes the browser show URL; false (the caller opens the address
    // another way) when it is no safe address or a topic fails.
    bool OpenURL(const std::string& url);
    // The address and title of the browser's current page.
    bool GetWindowInfo(std::string& url, std::string& title);

    // The name of the service as it is asked (after the last backslash).
    std::string ServiceName() const;

private:
    // Sends a request for ITEM; true with the reply in REPLY when it came.
    bool Request(const std::string& item, std::string* reply);
    DWORD FInst = 0;
    HCONV FConv = nullptr;
};

} // namespace quorvex
