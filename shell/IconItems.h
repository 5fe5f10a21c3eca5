// Items shown as icons in a grid: the common base, the Computer window's
// drives and programs, the large-icon drawing and drive captions.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "shell/FolderLinks.h"
#include "framework/Graphics.h"

namespace quorvex {

// Drawing state bits of a grid cell.
constexpr int isSelected = 1, isFocused = 2;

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
    // ShortcutMaker; ENotAvailable while there is none.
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

// Seams for the units that make shortcut forms and write alias files.
using TShortcutMaker = vcl::TObject* (*)(TIconic& item);
extern TShortcutMaker ShortcutMaker;
using TAliasWriter = void (*)(const std::string& fileName, TIconic& item);
extern TAliasWriter AliasWriter;
// The input query of CreateAlias (caption, prompt, text in and out); true
// for OK. Null: the platform's input query is not built yet, and the name
// is taken as given.
using TInputQueryProc = bool (*)(const std::string& caption, const std::string& prompt, std::string& value);
extern TInputQueryProc InputQueryProc;

} // namespace quorvex
