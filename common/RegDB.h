// The registration database: one tree of keys under HKEY_CLASSES_ROOT,
// each key with one text value (file associations, class keys, their
// "\shell\open\command" values, the browser's DDE name).
#pragma once
#include <windows.h>

#include <string>

#include "framework/Classes.h"
#include "framework/SysUtils.h"

namespace quorvex {

class ERegistryException : public vcl::Exception { using vcl::Exception::Exception; };

// Keeps one open key and its path; every operation works relative to that
// key, or to the root when none is open.
class TRegistry : public vcl::TObject {
public:
    TRegistry();
    ~TRegistry() override;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey = HKEY_CLASSES_ROOT;
    HKEY CurrentKey = nullptr;
    std::string CurrentPath;

    HKEY GetBaseKey() const { return CurrentKey ? CurrentKey : RootKey; }
    // Opens KEY below the base key (creating it when CANCREATE and it is
    // missing); the new key replaces the open one. An empty KEY with no key
    // open opens the root itself. False, and nothing changed, on failure.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    // Removes KEY below the base key with everything under it; false when
    // it does not exist or cannot be removed. An empty KEY is refused.
    bool DeleteKey(const std::string& key);
    // The name of sub-key number INDEX of the base key, cut to MAXLENGTH;
    // false, with NAME empty, when there is none.
    bool EnumKey(int index, std::string& name, int maxLength = 255);
    // The value of KEY below the base key; empty on any error.
    std::string ReadString(const std::string& key);
    // Sets the value of KEY, creating missing keys on the way;
    // ERegistryException "Failed to write data to KEY" on failure.
    void WriteString(const std::string& key, const std::string& value);
};

} // namespace quorvex
