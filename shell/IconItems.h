// Items shown as icons in a grid: the common base, the Computer window's
// drives and programs, the large-icon drawing and drive captions.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "shell/Links.h"
#include "framework/Graphics.h"

namespace quorvex {

// Drawing state bits of a grid cell.
constexpr int isSelected = 1, isFocused = 2;

// What an item writes into a reference (a desktop shortcut or an alias):
// the kind (0 drive, 1 folder, 2 file), the target and the caption, inside
// one update so that the reference computes its icon once.
class TRefTarget {
public:
    virtual ~TRefTarget() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void SetKind(int kind) = 0;
    virtual void SetTarget(const std::string& target) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
};

class TIconic : public vcl::TObject {
public:
    // Owned only where a subclass says so.
    HICON Icon = nullptr;
    virtual void Draw(vcl::TCanvas& canvas, const RECT& rect, int state) = 0;
    virtual void Open() = 0;
    virtual void AssignRef(TRefTarget& ref) = 0;
};

class TComputerIcon : public TIconic {
public:
    std::string Caption;   // at most 31 characters
    void Draw(vcl::TCanvas& canvas, const RECT& rect, int state) override;

    // A desktop shortcut of any item, made by the shortcut unit through
    // ShortcutLinks.ShortcutMaker; ENotAvailable while there is none.
    static vcl::TObject* CreateShortcut(TIconic& item);
    // An alias file of any item at Path (see CreateAlias below).
    static void CreateAlias(TIconic& item, const std::string& path);
};

class TDrive : public TComputerIcon {
public:
    explicit TDrive(char letter);
    char Letter;         // lower case
    uint8_t DriveType;   // TDriveType
    void Open() override;
    void AssignRef(TRefTarget& ref) override;
    std::string Root() const { return std::string(1, Letter) + ":\\"; }
};

class TProgram : public TComputerIcon {
public:
    explicit TProgram(const std::string& fileName);
    ~TProgram() override;
    std::string Filename;
    void Open() override;
    void AssignRef(TRefTarget& ref) override;
};

// The caption of a drive: its [Drives] entry (by upper-case letter) or the
// default of its type, with the upper-case letter for %s.
std::string GetDriveCaption(char letter, uint8_t driveType);
// Large-icon view: the icon centred at the top, the caption wrapped and
// centred below it.
void DrawIconItem(vcl::TCanvas& canvas, const RECT& rect, int state, const std::string& caption, TIconic* item);


} // namespace quorvex
