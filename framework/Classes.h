// Objects, components with ownership, and string lists.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vcl {

// The root of the classes: objects are not copied (many own handles or
// other objects that a copy would free twice).
class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component is owned by at most one other component; the owner frees what
// it owns, newest first, when it is freed itself. Freeing an owned component
// directly takes it out of its owner's list.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int i) const { return FComponents[size_t(i)]; }
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);
    // Whether the component is being freed (its destructor has started).
    bool Destroying() const { return FDestroying; }

    std::string Name;
    intptr_t Tag = 0;

protected:
    // Tells the component that C is about to go (owned or referenced).
    virtual void Notification(TComponent* c) { (void)c; }
    void BeginDestroy() { FDestroying = true; }

private:
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    bool FDestroying = false;
};

// An ordered list of texts, each with an object pointer beside it.
// Name=Value lines are the list's pairs: the name is the text before the
// first '='. Look-ups by text and by name ignore ASCII case.
class TStrings : public TObject {
public:
    virtual int Count() const = 0;
    virtual std::string Get(int i) const = 0;
    virtual void Put(int i, const std::string& s) = 0;
    virtual void* Objects(int i) const = 0;
    virtual void PutObject(int i, void* obj) = 0;
    virtual void Insert(int i, const std::string& s) = 0;
    virtual void InsertObject(int i, const std::string& s, void* obj);
    virtual void Delete(int i) = 0;
    virtual void Clear() = 0;
    virtual int Add(const std::string& s);
    virtual int AddObject(const std::string& s, void* obj);
    virtual int IndexOf(const std::string& s) const;

    std::string operator[](int i) const { return Get(i); }
    void AddStrings(const TStrings& other);
    void Assign(const TStrings& other);
    void Exchange(int a, int b);
    void Move(int from, int to);

    int IndexOfName(const std::string& name) const;
    int IndexOfObject(void* obj) const;
    std::string Names(int i) const;
    std::string ValueFromIndex(int i) const;
    std::string Values(const std::string& name) const;
    // Sets the value of NAME, adding the pair when it is new; an empty value
    // removes the pair.
    void SetValue(const std::string& name, const std::string& value);

    // The lines joined with CR LF after each; set: split at CR LF, LF or CR.
    std::string Text() const;
    void SetText(const std::string& text);
    // Comma-separated, with blanks, commas and quotes quoted in "".
    std::string CommaText() const;
    void SetCommaText(const std::string& text);

    // Whole UTF-8 text files, one entry per line.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { if (FUpdateCount > 0 && --FUpdateCount == 0) Changed(); }
    TNotifyEvent OnChange;

protected:
    void Changed() { if (FUpdateCount == 0 && OnChange) OnChange(this); }
    int FUpdateCount = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    TStringList() = default;
    TStringList(const TStringList& o) : TStrings(), FItems(o.FItems), FSorted(o.FSorted), FDuplicates(o.FDuplicates), FCaseSensitive(o.FCaseSensitive) {}
    TStringList& operator=(const TStringList& o) { if (this != &o) { FItems = o.FItems; Changed(); } return *this; }

    int Count() const override { return int(FItems.size()); }
    std::string Get(int i) const override;
    void Put(int i, const std::string& s) override;
    void* Objects(int i) const override;
    void PutObject(int i, void* obj) override;
    void Insert(int i, const std::string& s) override;
    void InsertObject(int i, const std::string& s, void* obj) override;
    void Delete(int i) override;
    void Clear() override;
    int AddObject(const std::string& s, void* obj) override;
    int Add(const std::string& s) override { return AddObject(s, nullptr); }
    int IndexOf(const std::string& s) const override;

    // Binary search of a sorted list: true when found; Index is the place
    // where S is or would be inserted.
    bool Find(const std::string& s, int& index) const;
    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool v);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates d) { FDuplicates = d; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool v) { FCaseSensitive = v; if (FSorted) Sort(); }

protected:
    virtual int CompareStrings(const std::string& a, const std::string& b) const;

private:
    struct Item { std::string s; void* obj = nullptr; };
    void CheckIndex(int i) const;
    std::vector<Item> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
};

class EListError;

} // namespace vcl
