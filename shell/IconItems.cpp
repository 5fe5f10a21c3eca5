/*
 * Draws icons with wrapped captions below them and supplies the drive and program items of the
 * Computer window. Both item classes fill in caption, icon and target when constructed, draw
 * through TComputerIcon::Draw, which hands its caption to DrawIconItem, and describe themselves to
 * a TRefTarget. Opening folders and making shortcuts or aliases go through the callbacks in
 * DesktopLinks, ShortcutLinks and AliasLinks. Colours and the icon cache are shared globals.
 */
#include "shell/IconItems.h"

#include <shellapi.h>

#include "common/Drawing.h"
#include "common/SoundDialogs.h"
#include "framework/Dialogs.h"
#include "common/DriveInfo.h"
#include "common/FileUtils.h"
#include "framework/Forms.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Strings.h"
#include "resources/StringIds.h"

namespace quorvex {


namespace {
// Indexed by drive type; GetDriveCaption uses entry 0 for types of 7 and above.
const char* const kDriveFormats[7] = {"Unknown (%s:)", "No drive (%s:)", "Floppy (%s:)", "Fixed (%s:)",
                                      "Network (%s:)", "CD-ROM (%s:)",   "RAMdisk (%s:)"};

// Puts the letter where the caption has %s; the caption is text and never
// read as a format.
std::string PutLetter(const std::string& caption, char letter) {
    // Replaces each %s or %S and copies any other percent sign as it is: "Floppy (%s:)" with A
    // becomes "Floppy (A:)".
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '%' && i + 1 < caption.size() && (caption[i + 1] == 's' || caption[i + 1] == 'S')) {
            out += letter;
            ++i;
        } else {
            out += caption[i];
        }
    }
    return out.substr(0, 255);
}
} // namespace

std::string GetDriveCaption(char letter, uint8_t driveType) {
    char up = char(toupper((unsigned char)letter));
    std::string fmt;
    // The list is keyed by the upper-case letter. The 31 characters are counted before the letter
    // is put in, and an empty entry falls back to the type's default.
    if (CaptionList) fmt = CaptionList->Values(std::string(1, up)).substr(0, 31);
    if (fmt.empty()) fmt = kDriveFormats[driveType < 7 ? driveType : 0];
    return PutLetter(fmt, up);
}

void DrawIconItem(vcl::TCanvas& canvas, const RECT& rect, int state, const std::string& caption, TIconic* item) {
    HDC dc = canvas.Handle();
    int w = rect.right - rect.left;
    canvas.BrushColor = ElementColors[1];
    canvas.BrushStyle = vcl::bsSolid;
    canvas.FillRect(rect);

    // Centres a 32 pixel icon: in a cell 80 wide it starts 24 from the left. It ends 34 below the
    // top, and the caption area begins at 36.
    int ix = rect.left + (w - 32) / 2, iy = rect.top + 2;
    bool selected = state & isSelected;
    // Shaded drawing comes first for a selected item, then the cached image for the background
    // colour, and the plain icon when neither applies.
    if (item && item->Icon) {
        if (selected && DrawShadedIcons)
            DrawHighlightedIcon(canvas, item->Icon, ix, iy, ElementColors[2]);
        else if (const vcl::TBitmap* image = IconList ? IconList->IconImage(item->Icon, ElementColors[1], TIconlist::ikLarge) : nullptr)
            canvas.Draw(ix, iy, *image);
        else
            DrawIconEx(dc, ix, iy, item->Icon, 32, 32, 0, nullptr, DI_NORMAL);
    }

    RECT r = rect;
    r.top += 36;
    InflateRect(&r, -2, -1);
    canvas.TextExtent("");  // selects the canvas's font into the DC
    // Only measures: the rectangle shrinks or grows to the wrapped text, and nothing is drawn yet.
    DrawTextA(dc, caption.c_str(), int(caption.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_NOCLIP);
    InflateRect(&r, 2, 1);
    // Centres the measured box. In a cell 100 wide, a text 50 wide gives a box of 54 with its
    // margins, which moves right by 23.
    OffsetRect(&r, (w - (r.right - r.left)) / 2 - (r.left - rect.left), 0);
    if (selected) {
        canvas.BrushColor = ElementColors[2];
        canvas.FillRect(r);
    }
    if (state & isFocused) DrawFocusRect(dc, &r);
    // Back to the rectangle that was measured, so that the text wraps at the same words.
    InflateRect(&r, -2, -1);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, caption.c_str(), int(caption.size()), &r, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_NOCLIP);
    SetBkMode(dc, OPAQUE);
}

void TComputerIcon::Draw(vcl::TCanvas& canvas, const RECT& rect, int state) {
    DrawIconItem(canvas, rect, state, Caption, this);
}

vcl::TObject* TComputerIcon::CreateShortcut(TIconic& item) {
    return ShortcutLinks.ShortcutMaker(item);
}

void TComputerIcon::CreateAlias(TIconic& item, const std::string& path) {
    CheckPathLength(path);
    std::string name = path;
    // A path without a drive letter, such as a network path, counts as not writable, and the user
    // is then asked for a name.
    bool writable = name.size() >= 2 && name[1] == ':' && (GetDriveFlags(char(tolower((unsigned char)name[0]))) & 0x80);
    if (ConfirmNewAlias || !writable) {
        // The dialog edits name in place, which is why the length is checked again below.
        // Cancelling or an empty name writes nothing.
        if (!DialogLinks.InputQueryProc(vcl::LoadStr(SCreateAlias), vcl::LoadStr(SEnterAliasName), name, MAX_PATH - 1) ||
            name.empty())
            return;
        CheckPathLength(name);
    }
    if (FileExistsChecked(name) &&
        SoundMessageDlgRes(SReplaceAlias, vcl::mtInformation, vcl::MsgButton(vcl::mbYes) | vcl::MsgButton(vcl::mbNo), 0) !=
            vcl::mrYes)
        return;
    AliasLinks.AliasWriter(name, item);
    DesktopLinks.UpdateFileEntry(name);
}

TDrive::TDrive(char letter) {
    // Set first, because the type, the caption and Root are derived from it.
    Letter = char(tolower((unsigned char)letter));
    DriveType = GetStoredDriveType(Letter);
    Caption = GetDriveCaption(Letter, DriveType).substr(0, 31);
    Icon = GetDriveIcon(DriveType);
}

void TDrive::Open() {
    DesktopLinks.OpenFolder(Root());
}

void TDrive::AssignRef(TRefTarget& ref) {
    ref.BeginUpdate();
    ref.SetKind(0);
    ref.SetTarget(Root());
    ref.SetCaption(Caption);
    ref.EndUpdate();
}

TProgram::TProgram(const std::string& fileName) {
    Filename = fileName;
    Caption = ExtractFileName(fileName).substr(0, 31);
    HICON h = ExtractIconA(GetModuleHandleA(nullptr), fileName.c_str(), 0);
    // 0: no icon; 1: not a file that holds icons. Neither is a handle.
    if (reinterpret_cast<uintptr_t>(h) > 1) Icon = h;
}

TProgram::~TProgram() {
    // The icon was extracted for this object alone, so it is destroyed here; TDrive does not
    // destroy its icon.
    if (Icon) DestroyIcon(Icon);
}

void TProgram::Open() {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    // The quotes keep a path with blanks in one piece; without them C:\My Tools\a.exe could be
    // tried as C:\My.
    std::string cmd = "\"" + Filename + "\"";
    // A missing program fails silently.
    if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        // Closing the handles does not end the program; keeping them would leak two for each
        // start.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

void TProgram::AssignRef(TRefTarget& ref) {
    ref.BeginUpdate();
    ref.SetKind(2);
    ref.SetTarget(Filename);
    ref.SetCaption(Caption);
    ref.EndUpdate();
}

} // namespace quorvex
