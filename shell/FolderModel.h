// The model behind a folder window: the sorted, filtered list of a folder's
// items (TDirectory), selections with their totals (TFileList), and the
// items themselves (files, folders and aliases).
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/Links.h"
#include "shell/FourDOS.h"
#include "framework/Graphics.h"
#include "shell/IconItems.h"
#include "common/ObjList.h"

namespace quorvex {

class TDirectory;

// A folder search that failed for another reason than "no files": the
// message names the folder and the system's reason.
class EScanError : public vcl::Exception {
public:
    explicit EScanError(std::string msg, unsigned long code = 0) : vcl::Exception(std::move(msg)), ErrorCode(code) {}
    unsigned long ErrorCode;
};
class ERenameError : public vcl::Exception { using vcl::Exception::Exception; };
class EAttribError : public vcl::Exception { using vcl::Exception::Exception; };

// One search result.
struct TSearchRec {
    std::string Name;
    uint32_t Attr = 0;
    int64_t Size = 0;
    int64_t Time = 0;   // local file time, 100 ns units
    static TSearchRec FromFind(const WIN32_FIND_DATAA& fd);
};

// A start-menu entry made from an item; its packed text form belongs to
// the start menu.
struct TStartInfoFields {
    std::string Command, Folder, IconFile;
    int ShowMode = 0;
    int IconIndex = 0;
};

// Sort orders and states.
constexpr int soName = 0, soType = 1, soSize = 2, soDate = 3;
constexpr uint8_t dsNormal = 0, dsMoved = 1, dsGone = 2;
// Detail columns.
constexpr int dcSize = 0x01, dcType = 0x02, dcDate = 0x04, dcTime = 0x08, dcAttr = 0x10, dcDesc = 0x20;

// Widths of the detail columns, shared by every folder window; the folder
// window sets them.
extern int NameColWidth, SizeColWidth, TypeColWidth, DateColWidth, AttrColWidth;
// The work bitmap on which items reduce their icons to mini size.
extern vcl::TBitmap* MiniIconBitmap;

class TDirItem : public TIconic {
public:
    TDirItem(const TSearchRec& rec, TDirectory* dir);
    ~TDirItem() override;

    std::string Name;     // lower case
    uint32_t Attr = 0;
    int64_t Date = 0;     // local file time
    int64_t Size = 0;
    TDirectory* Dir = nullptr;
    uint8_t State = dsNormal;
    bool HasDescription = false;

    std::string FullName() const;
    std::string Extension() const;
    std::string DisplayName() const;
    std::string GetDescription() const;
    void SetDescriptionText(const std::string& text);
    bool EditDescription();
    void SetAttr(uint32_t newAttr);
    std::string GetHint() const;
    std::string TypeName() const;
    TSearchRec SearchData() const;

    void Draw(vcl::TCanvas& canvas, const RECT& rect, int state) override;
    void AssignRef(TRefTarget& ref) override;
    virtual void Rename(const std::string& newName);
    virtual void DrawDetails(vcl::TCanvas& canvas, const RECT& rect, bool selected, bool focused);
    virtual void DrawSmall(vcl::TCanvas& canvas, const RECT& rect, bool selected, bool focused);
    virtual void DrawMiniIcon(vcl::TCanvas& canvas, const RECT& rect) = 0;
    virtual void Delete();
    virtual void CopyToDir(TDirectory& dir);
    virtual void CopyToPath(const std::string& path);
    virtual void MoveToDir(TDirectory& dir);
    virtual void MoveToPath(const std::string& path);
    virtual void MoveAs(const std::string& newPath);
    virtual bool LessThan(const TDirItem& other) const;
    virtual bool AcceptsDrop() const = 0;
    virtual void DragDrop(vcl::TObject* source) = 0;
    virtual std::string GetCaption() const;
    virtual TStartInfoFields GetStartInfo() const = 0;

    virtual bool IsFolder() const { return false; }
    virtual bool IsAlias() const { return false; }

protected:
    bool OrderLess(const TDirItem& other) const;
    bool NameLess(const TDirItem& other) const;
    void DrawNamePart(vcl::TCanvas& canvas, const RECT& rect, bool selected, bool focused, int width);
    // The description part behind Ctrl-D, with the Ctrl-D, or empty.
    std::string HiddenDescription() const;
};

class TFileItem : public TDirItem {
public:
    using TDirItem::TDirItem;
    bool IsProgram = false;
    void Open() override;
    void DrawMiniIcon(vcl::TCanvas& canvas, const RECT& rect) override;
    void Delete() override;
    void CopyToDir(TDirectory& dir) override;
    void CopyToPath(const std::string& path) override;
    void MoveToDir(TDirectory& dir) override;
    void MoveToPath(const std::string& path) override;
    void MoveAs(const std::string& newPath) override;
    bool LessThan(const TDirItem& other) const override;
    virtual void Duplicate(const std::string& newName);
};

class TFile : public TFileItem {
public:
    TFile(const TSearchRec& rec, TDirectory* dir);
    ~TFile() override;
    bool OwnsIcon = false;
    void AssignRef(TRefTarget& ref) override;
    void Rename(const std::string& newName) override;
    bool AcceptsDrop() const override;
    void DragDrop(vcl::TObject* source) override;
    TStartInfoFields GetStartInfo() const override;
    void AssignIcon();
    void FreeIcon();
};

class TFolder : public TDirItem {
public:
    TFolder(const TSearchRec& rec, TDirectory* dir);
    void Open() override;
    void AssignRef(TRefTarget& ref) override;
    void Rename(const std::string& newName) override;
    void DrawMiniIcon(vcl::TCanvas& canvas, const RECT& rect) override;
    void Delete() override;
    void CopyToDir(TDirectory& dir) override;
    void CopyToPath(const std::string& path) override;
    void MoveToDir(TDirectory& dir) override;
    void MoveToPath(const std::string& path) override;
    void MoveAs(const std::string& newPath) override;
    bool LessThan(const TDirItem& other) const override;
    bool AcceptsDrop() const override { return true; }
    void DragDrop(vcl::TObject* source) override;
    TStartInfoFields GetStartInfo() const override;
    bool IsFolder() const override { return true; }
    // Raises EFileOpError when the folder cannot go to folder path P.
    void CheckTarget(const std::string& p) const;
};

// The fields of an alias file's reference record.
struct TAliasRecord {
    uint16_t Word1 = 0, Word2 = 0;
    uint16_t Kind = 0;
    std::string Target, Caption, IconFile;
    uint16_t IconIndex = 0;
    std::string Params, WorkingFolder;
    uint16_t ShowMode = 0;
    uint8_t UseDocFolder = 0;
};

// An alias file. The reference it stands for is read from its file; what
// it does with it (open, drops, its own icon) belongs to the alias unit.
class TAlias : public TFileItem {
public:
    TAlias(const TSearchRec& rec, TDirectory* dir, const TAliasRecord& ref);
    TAliasRecord Ref;
    void Open() override;
    void AssignRef(TRefTarget& ref) override;
    bool AcceptsDrop() const override;
    void DragDrop(vcl::TObject* source) override;
    TStartInfoFields GetStartInfo() const override;
    bool IsAlias() const override { return true; }
};

class TDirectory : public TObjectList {
public:
    explicit TDirectory(const std::string& path);
    ~TDirectory() override;

    std::string Fullname;
    int SortOrder = 0;
    uint32_t AttrMask = 0x10;
    std::function<void(TDirectory*)> OnUpdate;
    bool Changed = false;
    TDescriptions Desc;
    int Columns = 61;

    TDirItem* Item(int i) const { return static_cast<TDirItem*>(Items(i)); }
    const std::string& GetFilter() const { return FFilter; }
    void SetFilter(const std::string& masks) { FFilter = masks; }
    std::string PathNoSlash() const;
    void Scan();
    TDirItem* AddItem(const TSearchRec& rec);
    int InsertSorted(TDirItem* item);
    void Remove(TDirItem* item);
    int SearchPos(const TDirItem* item) const;
    bool FindName(const std::string& name, int& index) const;
    int64_t TotalSize() const;
    void CreateFolder(const std::string& name);
    void Resort();
    void Update();
    void Flush();
    // Frees every item.
    void FreeItems();

private:
    std::string FFilter;
    // During a scan new items gather here and are put in order at its end.
    bool FGathering = false;
    std::vector<TDirItem*> FPending;
    void PlacePending();
};

class TFileList {
public:
    int64_t Bytes = 0;
    int64_t FileCount = 0, FolderCount = 0, ItemCount = 0;
    bool DeepCount = false;

    int Count() const { return int(FItems.size()); }
    TDirItem* Items(int i) const { return FItems.at(size_t(i)); }
    void Clear();
    int AddItem(TDirItem* item);

private:
    std::vector<TDirItem*> FItems;
};

// A name in the model's form: lower case.
std::string LowerName(const std::string& name);

void InitFolderModel();
void DoneFolderModel();

} // namespace quorvex
