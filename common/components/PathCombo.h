// The drop-down list on the folder window's toolbar that shows where the
// current folder lies: the computer root, every drive, and the chain of
// folders from the drive down to the current folder, each one level deeper.
#pragma once
#include <functional>
#include <string>

#include "framework/Controls.h"

namespace quorvex {

using TComboDrawItemEvent =
    std::function<void(vcl::TObject* Control, int Index, const RECT& Rect, UINT State, vcl::TCanvas& Canvas)>;

class TPathComboBox : public vcl::TWinControl {
public:
    explicit TPathComboBox(vcl::TComponent* owner);
    ~TPathComboBox() override;

    // The folder shown; empty for the root or nothing.
    const std::string& Path() const { return FPath; }
    // True while the closed combo's face is drawn, false for a list entry.
    bool DrawingEdit() const { return FDrawingEdit; }
    int ItemHeight() const { return FItemHeight; }

    // The root and one entry per drive; no folder entries.
    void ListDrives();
    // Shows a folder and selects its entry. A path longer than a path may be
    // is refused (EConvertError), never cut.
    void SetPath(const std::string& path);
    // The path of entry INDEX (a bare drive gets its "\").
    std::string GetPathAt(int index) const;

    int Count() const;
    std::string Text(int index) const;
    // The owner may give the root and drive entries captions of its own.
    void SetText(int index, const std::string& text);
    int Level(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);

    // After the list has followed the user's choice.
    vcl::TNotifyEvent OnChange;
    TComboDrawItemEvent OnDrawItem;

    void WndProc(vcl::TMessage& m) override;

protected:
    bool IsSystemClass() const override { return true; }
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateHandleDone() override;
    void CommandNotify(WORD code) override;
    virtual void Change();
    virtual void DrawItem(int index, RECT r, UINT state, HDC dc);

private:
    struct Entry { std::string text; int level; };
    void DeleteFolderEntries();
    void Insert(int at, const std::string& text, int level);
    void Delete(int at);
    void SyncWindow();
    std::vector<Entry> FEntries;
    int FItemIndex = -1;
    std::string FPath;
    bool FDrawingEdit = false;
    int FItemHeight = 16;
};

} // namespace quorvex
