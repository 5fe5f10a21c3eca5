/*
 * Keeps an ordered list of object pointers and frees the objects when it is cleared or destroyed.
 * Taking an entry out with Delete or Remove hands the object back to the caller, while FreeItem
 * and ClearObjects destroy it. Bad indexes raise an exception before the list is changed.
 */
#include "common/ObjList.h"

#include <string>

#include "framework/SysUtils.h"

namespace quorvex {

TObjectList::~TObjectList() { ClearObjects(); }

void TObjectList::CheckIndex(int i) const {
    if (i < 0 || i >= Count()) throw vcl::Exception("List index out of bounds (" + std::to_string(i) + ")");
}

vcl::TObject* TObjectList::Items(int i) const {
    CheckIndex(i);
    return FItems[size_t(i)];
}

int TObjectList::Add(vcl::TObject* obj) {
    FItems.push_back(obj);
    return Count() - 1;
}

void TObjectList::Insert(int i, vcl::TObject* obj) {
    // Unlike CheckIndex this allows i == Count(), which appends.
    if (i < 0 || i > Count()) throw vcl::Exception("List index out of bounds (" + std::to_string(i) + ")");
    FItems.insert(FItems.begin() + i, obj);
}

void TObjectList::Delete(int i) {
    CheckIndex(i);
    FItems.erase(FItems.begin() + i);
}

int TObjectList::Remove(vcl::TObject* obj) {
    int i = IndexOf(obj);
    if (i >= 0) Delete(i);
    return i;
}

int TObjectList::IndexOf(const vcl::TObject* obj) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == obj) return int(i);
    return -1;
}

void TObjectList::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(FItems[size_t(a)], FItems[size_t(b)]);
}

void TObjectList::Move(int from, int to) {
    if (from == to) return;
    vcl::TObject* obj = Items(from);
    CheckIndex(to);
    FItems.erase(FItems.begin() + from);
    // The target index counts after the removal: moving 0 to 2 in A B C gives B C A.
    FItems.insert(FItems.begin() + to, obj);
}

void TObjectList::ClearObjects() {
    // Taken out first, so that a destructor that looks at the list finds
    // no freed object in it.
    std::vector<vcl::TObject*> items;
    items.swap(FItems);
    for (vcl::TObject* obj : items) delete obj;
}

void TObjectList::FreeItem(int i) {
    vcl::TObject* obj = Items(i);
    // The entry goes before the object is freed, so a destructor that looks at the list does not
    // find it.
    FItems.erase(FItems.begin() + i);
    delete obj;
}

} // namespace quorvex
