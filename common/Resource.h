// The shell's shared icons by name, file-type descriptions, its own cursors
// and the three small bitmaps that users may replace.
#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/Controls.h"
#include "framework/Graphics.h"
#include "common/IniProfile.h"
#include "common/Strings.h"

namespace quorvex {

// A cache of named icons. Each line is a name; its object is the icon (an
// HICON owned by the list) or null while it has not been extracted. An icon
// source is a file name followed by the icon's index in parentheses, such
// as c:\windows\moricons.dll(3).
class TIconlist : public TUniqueStrings {
public:
    TIconlist();
    ~TIconlist() override;
    TIconlist(const TIconlist&) = delete;
    TIconlist& operator=(const TIconlist&) = delete;

    TUniqueStrings Sources;        // name=source, the first source of a name wins
    TUniqueStrings SourceIcons;    // one line per source text, its icon as object
    vcl::TStringList FileTypes;    // extension=description, in the order added
    std::vector<HICON> OwnedIcons;
    // How many times an icon was read from a file.
    int ExtractCount = 0;

    // NAME gets ICON, which the list owns from now on.
    void AddIcon(const std::string& name, HICON icon);
    void AddSource(const std::string& name, const std::string& source);
    // The icon of NAME: extracted on first use, the file icon for unknown
    // names and for sources that give no icon, null for "Empty".
    HICON GetIcon(const std::string& name);
    // The icon of NAME, or null when it is unknown or its source gives no
    // icon.
    HICON FindIcon(const std::string& name);
    std::string GetFileType(const std::string& extension) const;

    // ICON, one of the list's own, drawn once on BACK: as KIND says, at
    // 32x32, at 16x16, or reduced from 32x32 to 16x16 the way
    // MakeSmallIconBitmap does with the reduction settings of the moment.
    // Kept as long as the list; cells that show the same icon copy the
    // picture instead of drawing the icon again. Null for an icon the list
    // does not own (its owner may free it any time).
    enum TImageKind { ikLarge, ikSmall, ikReduced };
    const vcl::TBitmap* IconImage(HICON icon, vcl::TColor back, TImageKind kind);

private:
    // icon, background, kind, averaged, dark reduction
    using TImageKey = std::tuple<HICON, vcl::TColor, int, bool, bool>;
    std::map<TImageKey, std::unique_ptr<vcl::TBitmap>> FImages;
};

// A bitmap taken from a user's file (in the settings folder or the
// program's folder) when one exists, from the program's resource otherwise.
class TResBitmap : public vcl::TBitmap {
public:
    TResBitmap(const std::string& resName, const std::string& fileName);
    void Reload();
    std::string ResName;
    std::string FileName;
};

extern TIconlist* IconList;
extern HICON FolderIcon, FileIcon, ProgIcon, TinyFolderIcon, TinyFileIcon, TinyProgIcon;
extern TResBitmap* SizeBox;
extern TResBitmap* ShortArrow;
extern TResBitmap* AliasArrow;
extern HCURSOR DropFileAliasCursor, DragFileCursor;
extern bool DragIconSet;

constexpr vcl::TCursor crDropFile = -20, crDropFileCopy = -21, crDropMultiFile = -22, crDropMultiFileCopy = -23,
                       crDropFileAlias = -24, crFinger = -25, crBusyPointer = -26, crTerminate = -27,
                       crDropFolder = -28, crDropFolderCopy = -29;

// One built-in icon: its name, the name of its user override ("" for none)
// and its resource.
struct TBuiltinIcon {
    const char* Name;
    const char* Override;
    const char* Resource;
};
extern const TBuiltinIcon BuiltinIcons[31];
struct TCursorResource {
    vcl::TCursor Number;
    const char* Resource;
};
extern const TCursorResource CursorResources[11];

void InitResource();
void DoneResource();
// The icons, file types and cursors; called once the settings are loaded.
void LoadIconResources();
// Its steps, on a list and a settings file of the caller's.
void LoadUserIcons(TIconlist& list, const TProfile& ini);
void LoadBuiltinIcons(TIconlist& list);
void LoadFileTypes(TIconlist& list, const TProfile& ini);
void LoadCursors();
// Reloads the three bitmaps and gives them the element colours (when the
// colours change).
void RecolorResBitmaps();
// Gives the bitmaps as they are the element colours (when the desktop
// settings are loaded).
void ColorResBitmaps();

HICON GetDriveIcon(int driveType);
void SetDragIcon(HCURSOR cursor);
void RestoreDragCursor();

} // namespace quorvex
