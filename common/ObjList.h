// A list of objects that it owns and frees.
#pragma once
#include <vector>

#include "framework/Classes.h"

namespace quorvex {

class TObjectList {
public:
    TObjectList() = default;
    virtual ~TObjectList();
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    // The list's own operations; they neither free nor copy objects.
    int Count() const { return int(FItems.size()); }
    vcl::TObject* Items(int i) const;
    vcl::TObject* operator[](int i) const { return Items(i); }
    int Add(vcl::TObject* obj);
    void Insert(int i, vcl::TObject* obj);
    // Takes the entry out of the list without freeing its object.
    void Delete(int i);
    int Remove(vcl::TObject* obj);
    int IndexOf(const vcl::TObject* obj) const;
    void Exchange(int a, int b);
    void Move(int from, int to);
    vcl::TObject* First() const { return Items(0); }
    vcl::TObject* Last() const { return Items(Count() - 1); }

    // Frees every object, first to last, then empties the list.
    void ClearObjects();
    // Frees the object at I and deletes its entry.
    void FreeItem(int i);

private:
    void CheckIndex(int i) const;
    std::vector<vcl::TObject*> FItems;
};

} // namespace quorvex
