/*
 * Keeps components in ownership trees and implements lists of texts with an object pointer beside
 * each. TStrings builds its operations on virtual calls such as Get, Put, Insert and Delete, so a
 * derived list supplies the storage; TStringList keeps it in a vector. Its changes end in Changed,
 * which stays silent between BeginUpdate and EndUpdate, so bulk operations such as Assign raise
 * OnChange once. When the list is sorted, AddObject places items through Find, and Put and Insert
 * throw to protect the order that Find needs.
 */
#include "framework/Classes.h"

#include <windows.h>

#include <algorithm>

#include "framework/Handles.h"
#include "framework/SysUtils.h"

namespace vcl {

class EListError : public Exception { using Exception::Exception; };
class EStringListError : public EListError { using EListError::EListError; };

// ---- TComponent --------------------------------------------------------

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    FDestroying = true;
    // Newest first, as each one may still refer to those made before it.
    while (!FComponents.empty()) {
        // Taken off the list and cut from its owner before it is freed, so its destructor does not
        // call RemoveComponent here and no Notification is sent. The loop looks at the end of the
        // list afresh each round, so a component may free its siblings as it goes.
        TComponent* c = FComponents.back();
        FComponents.pop_back();
        c->FOwner = nullptr;
        delete c;
    }
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* c) {
    if (!c || c->FOwner == this) return;
    if (c->FOwner) c->FOwner->RemoveComponent(c);
    FComponents.push_back(c);
    c->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* c) {
    auto it = std::find(FComponents.begin(), FComponents.end(), c);
    if (it == FComponents.end()) return;
    // Runs while C is still listed and owned. An override must not add or remove components of
    // this owner, as that would invalidate the iterator used next. When C is being destroyed, its
    // derived parts are already gone.
    Notification(c);
    FComponents.erase(it);
    c->FOwner = nullptr;
}

// ---- TStrings ----------------------------------------------------------

void TStrings::InsertObject(int i, const std::string& s, void* obj) {
    Insert(i, s);
    PutObject(i, obj);
}

int TStrings::Add(const std::string& s) {
    int i = Count();
    Insert(i, s);
    return i;
}

int TStrings::AddObject(const std::string& s, void* obj) {
    int i = Add(s);
    PutObject(i, obj);
    return i;
}

int TStrings::IndexOf(const std::string& s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareText(Get(i), s) == 0) return i;
    return -1;
}

void TStrings::AddStrings(const TStrings& other) {
    BeginUpdate();
    for (int i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.Objects(i));
    EndUpdate();
}

void TStrings::Assign(const TStrings& other) {
    if (&other == this) return;
    // AddStrings opens a second level inside this one: the count goes 1, 2, 1, 0, and OnChange
    // fires only at 0.
    BeginUpdate();
    Clear();
    AddStrings(other);
    EndUpdate();
}

void TStrings::Exchange(int a, int b) {
    std::string sa = Get(a), sb = Get(b);
    void* oa = Objects(a);
    void* ob = Objects(b);
    Put(a, sb); PutObject(a, ob);
    Put(b, sa); PutObject(b, oa);
}

// The target index counts after the removal: in A B C D, moving 0 to 2 gives B C A D.
void TStrings::Move(int from, int to) {
    if (from == to) return;
    std::string s = Get(from);
    void* o = Objects(from);
    Delete(from);
    InsertObject(to, s, o);
}

int TStrings::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        std::string s = Get(i);
        size_t eq = s.find('=');
        if (eq != std::string::npos && CompareText(s.substr(0, eq), name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(void* obj) const {
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == obj) return i;
    return -1;
}

std::string TStrings::Names(int i) const {
    std::string s = Get(i);
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStrings::ValueFromIndex(int i) const {
    std::string s = Get(i);
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

std::string TStrings::Values(const std::string& name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValue(const std::string& name, const std::string& value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    // Replacing writes the whole line, so the name takes the caller's spelling: setting COLOR to
    // blue over Color=red leaves COLOR=blue.
    if (i < 0) Add(name + "=" + value);
    else Put(i, name + "=" + value);
}

std::string TStrings::Text() const {
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        out += Get(i);
        out += "\r\n";
    }
    return out;
}

void TStrings::SetText(const std::string& text) {
    BeginUpdate();
    Clear();
    size_t i = 0, n = text.size();
    while (i < n) {
        size_t j = i;
        while (j < n && text[j] != '\r' && text[j] != '\n') ++j;
        Add(text.substr(i, j - i));
        // CR LF is passed as one break, and so is a lone CR or LF; "a\r\n\nb" gives a, an empty
        // entry and b. A break at the very end adds no entry.
        if (j < n && text[j] == '\r') ++j;
        if (j < n && text[j] == '\n') ++j;
        i = j;
    }
    EndUpdate();
}

std::string TStrings::CommaText() const {
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        if (i) out += ',';
        std::string s = Get(i);
        // An empty entry must be quoted: a list holding just one is written as "" and so differs
        // from an empty list.
        bool quote = s.empty() || s.find_first_of(" ,\"") != std::string::npos;
        // Read as unsigned, or the bytes of UTF-8 letters could be negative and count as control
        // characters.
        for (unsigned char c : s) if (c < ' ') quote = true;
        if (!quote) { out += s; continue; }
        out += '"';
        for (char c : s) { if (c == '"') out += '"'; out += c; }
        out += '"';
    }
    return out;
}

void TStrings::SetCommaText(const std::string& text) {
    BeginUpdate();
    Clear();
    size_t i = 0, n = text.size();
    auto skipBlanks = [&] { while (i < n && (unsigned char)text[i] <= ' ') ++i; };
    skipBlanks();
    while (i < n) {
        std::string item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') { item += '"'; i += 2; continue; }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != ',' && (unsigned char)text[i] > ' ') item += text[i++];
        }
        Add(item);
        skipBlanks();
        // Blanks separate too, so "a b,c" gives three entries. For "a,,b" the next round adds the
        // empty entry; after a comma at the end there is no next round, so it is added here.
        if (i < n && text[i] == ',') { ++i; skipBlanks(); if (i >= n) Add(""); }
    }
    EndUpdate();
}

void TStrings::LoadFromFile(const std::string& fileName) {
    TFileHandle h(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid()) {
        DWORD e = GetLastError();
        throw EInOutError("Cannot open file \"" + fileName + "\". " + SysErrorMessage(e), e);
    }
    std::string data;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h.Get(), buf, sizeof buf, &got, nullptr) && got > 0) data.append(buf, got);
    h.Close();
    if (data.size() >= 3 && (unsigned char)data[0] == 0xEF && (unsigned char)data[1] == 0xBB && (unsigned char)data[2] == 0xBF)
        data.erase(0, 3);
    SetText(data);
}

void TStrings::SaveToFile(const std::string& fileName) const {
    std::string data = Text();
    TFileHandle h(CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid()) {
        DWORD e = GetLastError();
        throw EInOutError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(e), e);
    }
    DWORD put = 0;
    BOOL ok = data.empty() || WriteFile(h.Get(), data.data(), DWORD(data.size()), &put, nullptr);
    DWORD e = GetLastError();
    h.Close();
    if (!ok || put != data.size()) throw EInOutError("Cannot write file \"" + fileName + "\". " + SysErrorMessage(e), e);
}

// ---- TStringList -------------------------------------------------------

void TStringList::CheckIndex(int i) const {
    if (i < 0 || i >= int(FItems.size()))
        throw EStringListError("List index out of bounds (" + std::to_string(i) + ")");
}

std::string TStringList::Get(int i) const { CheckIndex(i); return FItems[size_t(i)].s; }

void TStringList::Put(int i, const std::string& s) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted string list");
    CheckIndex(i);
    FItems[size_t(i)].s = s;
    Changed();
}

void* TStringList::Objects(int i) const { CheckIndex(i); return FItems[size_t(i)].obj; }

// Allowed on a sorted list too, as the object plays no part in the order.
void TStringList::PutObject(int i, void* obj) { CheckIndex(i); FItems[size_t(i)].obj = obj; Changed(); }

void TStringList::Insert(int i, const std::string& s) { InsertObject(i, s, nullptr); }

void TStringList::InsertObject(int i, const std::string& s, void* obj) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted string list");
    if (i < 0 || i > int(FItems.size())) throw EStringListError("List index out of bounds (" + std::to_string(i) + ")");
    FItems.insert(FItems.begin() + i, Item{s, obj});
    Changed();
}

void TStringList::Delete(int i) {
    CheckIndex(i);
    FItems.erase(FItems.begin() + i);
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty()) return;
    FItems.clear();
    Changed();
}

int TStringList::AddObject(const std::string& s, void* obj) {
    if (!FSorted) {
        FItems.push_back(Item{s, obj});
        Changed();
        return int(FItems.size()) - 1;
    }
    int index;
    // Under dupIgnore the existing entry stays as it is and the new object is not stored. Under
    // dupAccept the index is that of the first equal entry, so the new one goes in before it.
    if (Find(s, index)) {
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
    FItems.insert(FItems.begin() + index, Item{s, obj});
    Changed();
    return index;
}

// Find, Sort and IndexOf all compare through this, so an override changes ordering and look-up
// together.
int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
    if (FCaseSensitive) return a.compare(b);
    return AnsiCompareText(a, b);
}

int TStringList::IndexOf(const std::string& s) const {
    if (!FSorted) {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (CompareStrings(FItems[i].s, s) == 0) return int(i);
        return -1;
    }
    int index;
    return Find(s, index) ? index : -1;
}

// Relies on the items being in CompareStrings order and does not check it. Looking for d in a, c,
// e: c is smaller, so lo becomes 2; e is greater, so hi becomes 1; the loop ends with index 2,
// where d belongs.
bool TStringList::Find(const std::string& s, int& index) const {
    int lo = 0, hi = int(FItems.size()) - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(FItems[size_t(mid)].s, s);
        if (c < 0) lo = mid + 1;
        else {
            hi = mid - 1;
            // Without accepted duplicates one match is enough: lo = mid passes hi and ends the
            // loop. With them the search goes on to the left, so b in a, b, b, c gives index 1.
            if (c == 0) { found = true; if (FDuplicates != dupAccept) lo = mid; }
        }
    }
    index = lo;
    return found;
}

void TStringList::Sort() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.s, b.s) < 0; });
    Changed();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    // Sort an index permutation so the comparer sees the list as it stands.
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    // The items are not touched until the swap, so an exception from the comparer leaves the list
    // unchanged. Entries it calls equal keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(FItems.size());
    for (int i : order) sorted.push_back(FItems[size_t(i)]);
    FItems.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool v) {
    if (v == FSorted) return;
    // Switching on sorts what is there but removes no duplicates; switching off leaves the order
    // as it is, and later additions go to the end.
    FSorted = v;
    if (v) Sort();
}

} // namespace vcl
