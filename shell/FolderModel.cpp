/*
 * Models one folder on disk as a sorted list of items and carries the user's actions on them to
 * the disk, the description lines and the list. Scan reads the folder and AddItem makes a folder,
 * alias or file object for an entry. An item's action first calls a routine of FileOpsLinks, which
 * may be declined, and then the base class moves the description line and marks the item's State.
 * Marked items stay in the list until Flush takes them out and calls Update, which saves the
 * descriptions and tells the owner. Insertion is by binary search, so whatever changes an item's
 * sort key must take it out first and insert it again.
 */
#include "shell/FolderModel.h"

#include "shell/FileOps.h"
#include "shell/IconWin.h"

#include <shellapi.h>

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "common/Drawing.h"
#include "common/TextUtils.h"
#include "common/WaitCursor.h"
#include "common/FileUtils.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "common/Streamer.h"
#include "common/Strings.h"
#include "framework/Handles.h"
#include "resources/StringIds.h"

namespace quorvex {

// DrawSmall and DrawDetails read these at each call, so a new width shows at the next repaint.
// NameColWidth limits only the text; the mini icon and its margin take 22 pixels more.
int NameColWidth = 120, SizeColWidth = 70, TypeColWidth = 100, DateColWidth = 120, AttrColWidth = 40;
// One scratch bitmap shared by all items, overwritten by each icon reduced into it, so it must be
// drawn before the next item is painted. It is null before InitFolderModel and after
// DoneFolderModel, and DrawMiniIcon then falls back to the tiny icons.
vcl::TBitmap* MiniIconBitmap = nullptr;

namespace {

// Divides a description line: the text before it is shown and edited, and the rest, this character
// included, is carried along unseen.
const char kCtrlD = '\x04';

// Looks for a whole word in a list separated by blanks. The added blanks let the first and last
// words match too: in "exe com bat" the word "com" is found and "co" is not. Case counts, and the
// callers pass extensions of lowered names, so the lists must be in lower case.
bool HasWord(const std::string& list, const std::string& word) {
    if (word.empty()) return false;
    return (" " + list + " ").find(" " + word + " ") != std::string::npos;
}

// Cursor of the desktop manager for the length of a scan; without a
// desktop the plain wait cursor.
struct ScanCursor {
    ScanCursor() {
        if (DesktopLinks.SetCursor.Filled()) DesktopLinks.SetCursor(-11 /* crHourGlass */);
        else SetWaitCursor();
    }
    ~ScanCursor() {
        DesktopLinks.ReleaseCursor();
    }
};

// Formats a file time that is already local, as FromFind stores it, so no zone conversion may be
// added here. The date stays an empty string if Windows cannot format it.
std::string FileTimeText(int64_t t, bool time) {
    FILETIME ft;
    ft.dwLowDateTime = DWORD(uint64_t(t));
    ft.dwHighDateTime = DWORD(uint64_t(t) >> 32);
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    if (time) return FormatShortTime(st);
    char buf[64] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, sizeof buf);
    return buf;
}

// A 16x16 icon on a cell just filled with the canvas's brush: the list's
// picture of it on that colour when there is one.
void DrawTinyIcon(vcl::TCanvas& canvas, HICON icon, int x, int y) {
    if (!icon) return;
    const vcl::TBitmap* image = IconList && canvas.BrushStyle == vcl::bsSolid
                                    ? IconList->IconImage(icon, canvas.BrushColor, TIconlist::ikSmall)
                                    : nullptr;
    if (image) canvas.Draw(x, y, *image);
    else DrawIconEx(canvas.Handle(), x, y, icon, 16, 16, 0, nullptr, DI_NORMAL);
}

// A bounded reader over the bytes of an alias file.
struct TRecordReader {
    const std::string& data;
    size_t pos;
    // Reads two bytes, low byte first: 34 12 (hex) gives 0x1234. The bound is tested before
    // anything is read, so a short record ends in an exception and not in a read past the buffer.
    uint16_t Word() {
        if (pos + 2 > data.size()) throw EFileReadError("truncated");
        uint16_t v = uint16_t(uint8_t(data[pos]) | (uint8_t(data[pos + 1]) << 8));
        pos += 2;
        return v;
    }
    uint8_t Byte() {
        if (pos + 1 > data.size()) throw EFileReadError("truncated");
        return uint8_t(data[pos++]);
    }
    // A string is one length byte followed by that many characters, so it holds 255 at most; a
    // length of zero gives an empty string.
    std::string String() {
        size_t n = Byte();
        if (pos + n > data.size()) throw EFileReadError("truncated");
        std::string s = data.substr(pos, n);
        pos += n;
        return s;
    }
};

// The reference record of an alias file, or false when the file is no
// alias: not readable, without the signature, or cut short.
bool ReadAliasFile(const std::string& fileName, TAliasRecord& rec) {
    try {
        TStreamer st(fileName, fmOpenRead | fmShareDenyNone);
        int64_t size = st.Size();
        // The smallest file that can pass holds a length byte and the four characters of the
        // signature.
        if (size < 5) return false;
        // The record is small; the icon image behind it is not needed here.
        std::string data(size_t(std::min<int64_t>(size, 4096)), '\0');
        // Cuts the buffer to the bytes really read, because the reader takes the size of the data
        // as its bound.
        data.resize(st.Read(data.data(), data.size()));
        TRecordReader r{data, 0};
        std::string sig = r.String().substr(0, 7);
        if (sig.size() <= 3 || sig.compare(0, 4, "QXAF") != 0) return false;
        // The fields must be read in exactly this order, as each string's length decides where the
        // next field begins. When the data ends early, rec is left partly filled, so callers may
        // use it only after a true result.
        rec.Word1 = r.Word();
        rec.Word2 = r.Word();
        rec.Kind = r.Word();
        rec.Target = r.String();
        rec.Caption = r.String();
        rec.IconFile = r.String();
        rec.IconIndex = r.Word();
        rec.Params = r.String();
        rec.WorkingFolder = r.String();
        rec.ShowMode = r.Word();
        rec.UseDocFolder = r.Byte();
        return true;
    } catch (const vcl::Exception&) {
        return false;
    }
}

// Gives the system's text for an error code without its closing full stop, blanks and line ends:
// "Access is denied." followed by a line break becomes "Access is denied".
std::string ScanReason(DWORD code) {
    std::string s = vcl::SysErrorMessage(code);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return s;
}

} // namespace

// Gives the form in which items keep and compare their names. Plain ASCII names are lowered by
// hand; one byte of 0x80 or above sends the whole name to AnsiLowerCase, which handles accented
// letters.
std::string LowerName(const std::string& name) {
    for (unsigned char c : name)
        if (c >= 0x80) return vcl::AnsiLowerCase(name);
    std::string s = name;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Turns a find result into the model's record. The size is joined from two halves, so a high part
// of 1 and a low part of 0 give 4294967296 bytes. The write time is converted to local time here,
// once, for sorting and display alike.
TSearchRec TSearchRec::FromFind(const WIN32_FIND_DATAA& fd) {
    TSearchRec r;
    r.Name = fd.cFileName;
    // Keeps the six classic attribute bits, from read-only (0x01) to archive (0x20); newer flags
    // such as compressed are dropped.
    r.Attr = fd.dwFileAttributes & 0x3F;
    r.Size = (int64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    FILETIME local;
    FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local);
    r.Time = (int64_t(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    return r;
}

// ---------------------------------------------------------------- TDirItem

TDirItem::TDirItem(const TSearchRec& rec, TDirectory* dir)
    : Name(LowerName(rec.Name)), Attr(rec.Attr), Date(rec.Time), Size(rec.Size), Dir(dir) {
    // Looks the name up in the folder's descriptions, so these must be loaded, or the new line
    // set, before the item is made. The flag is also true for a line that has only a hidden part;
    // GetDescription then returns an empty text and the caption falls back to the name.
    HasDescription = UseDescriptions && dir && !dir->Desc.GetDescription(Name, this).empty();
}

TDirItem::~TDirItem() {
    // No description line may keep a freed item in its slot.
    if (Dir) Dir->Desc.ForgetItem(this);
}

// Fullname ends with a backslash, so the name is simply appended. The length is checked at each
// call, since a path may become too long after a move or rename.
std::string TDirItem::FullName() const {
    std::string s = Dir->Fullname + Name;
    CheckPathLength(s);
    return s;
}

std::string TDirItem::Extension() const {
    size_t dot = Name.rfind('.');
    return dot == std::string::npos ? std::string() : Name.substr(dot + 1);
}

std::string TDirItem::DisplayName() const {
    std::string s = Name;
    if (UpcaseFirstChar && !s.empty()) s[0] = char(toupper((unsigned char)s[0]));
    // An icon other than the two general ones is taken as the sign of a known type, whose
    // extension may be hidden. A name that begins with a dot is not cut, as nothing would be left.
    if (NoRegExtensions && Icon != FileIcon && Icon != FolderIcon) {
        size_t dot = s.find('.');
        if (dot != std::string::npos && dot > 0) s.resize(dot);
    }
    return s;
}

std::string TDirItem::GetDescription() const {
    if (!HasDescription) return "";
    std::string d = Dir->Desc.GetDescription(Name, const_cast<TDirItem*>(this));
    size_t c = d.find(kCtrlD);
    return c == std::string::npos ? d : d.substr(0, c);
}

std::string TDirItem::HiddenDescription() const {
    std::string d = Dir->Desc.GetDescription(Name, const_cast<TDirItem*>(this));
    size_t c = d.find(kCtrlD);
    return c == std::string::npos ? std::string() : d.substr(c);
}

// Replaces the visible text and puts the hidden part back behind it. The limit of 255 characters
// holds for both together, so any cut falls at the end of the joined line.
void TDirItem::SetDescriptionText(const std::string& text) {
    std::string full = (text + HiddenDescription()).substr(0, 255);
    Dir->Desc.SetDescription(Name, this, full);
    HasDescription = !text.empty();
}

// Returns false, with nothing changed, when the user cancels the dialog. A new text goes into the
// folder's descriptions in memory; the file is written by TDirectory::Update.
bool TDirItem::EditDescription() {
    std::string text = GetDescription().substr(0, 255);
    if (!DialogLinks.InputQueryProc(vcl::LoadStr(SChangeDescription), vcl::FmtLoadStr(SDescribe, {Name}), text, 255))
        return false;
    SetDescriptionText(text.substr(0, 255));
    return true;
}

void TDirItem::SetAttr(uint32_t newAttr) {
    if (newAttr == Attr) return;
    // Only these four bits can be set this way, so the directory bit is left out of the call. An
    // empty set is passed as FILE_ATTRIBUTE_NORMAL, Windows's value for no attributes. Attr
    // changes only after the call has succeeded, so the item keeps matching the disk.
    DWORD a = newAttr & (faReadOnly | faHidden | faSysFile | faArchive);
    if (!SetFileAttributesA(FullName().c_str(), a ? a : FILE_ATTRIBUTE_NORMAL))
        throw EAttribError(vcl::FmtLoadStr(SCannotChangeAttr, {FullName()}));
    Attr = newAttr;
}

std::string TDirItem::TypeName() const {
    if (IsAlias()) return vcl::LoadStr(SAliasType);
    if (IsFolder()) return vcl::LoadStr(SFolderType);
    std::string t = IconList ? IconList->GetFileType(Extension()) : std::string();
    return t.substr(0, 63);
}

std::string TDirItem::GetHint() const {
    std::vector<std::string> parts;
    if (HintDesc && UseDescriptions) {
        std::string d = GetDescription();
        if (d.empty()) parts.push_back("(No description)");
        else parts.push_back(DescCaptions ? Name : d);
    }
    if (HintBytes && !IsFolder()) parts.push_back(FormatSizeExact(Size));
    if (HintType) parts.push_back(TypeName());
    if (HintDate) parts.push_back(FileTimeText(Date, false));
    if (HintTime) parts.push_back(FileTimeText(Date, true));
    if (HintAttrib) parts.push_back(AttrLetters(Attr));
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : "  ") + p;
    return s;
}

TSearchRec TDirItem::SearchData() const {
    TSearchRec r;
    r.Name = Name;
    r.Attr = Attr;
    r.Size = Size;
    r.Time = Date;
    return r;
}

std::string TDirItem::GetCaption() const {
    std::string d = GetDescription();
    return d.empty() ? DisplayName() : d;
}

void TDirItem::Draw(vcl::TCanvas& canvas, const RECT& rect, int state) {
    DrawIconItem(canvas, rect, state, UseDescriptions && DescCaptions ? GetCaption() : DisplayName(), this);
}

// Writes target and caption but not the kind, which TFile and TFolder set around this call. Their
// update pairs enclose this one, so an implementation of TRefTarget must count nested BeginUpdate
// and EndUpdate calls.
void TDirItem::AssignRef(TRefTarget& ref) {
    ref.BeginUpdate();
    ref.SetTarget(FullName());
    ref.SetCaption(GetCaption());
    ref.EndUpdate();
}

bool TDirItem::NameLess(const TDirItem& other) const {
    if (DescCaptions) return lstrcmpiA(GetCaption().c_str(), other.GetCaption().c_str()) < 0;
    return Name < other.Name;
}

// Orders by the folder's sort key and falls back to the name when two keys are equal. Sizes and
// dates run downwards: 900 bytes stand before 100, and the newest file comes first. An item
// without a folder is ordered by name. Folders are kept ahead of files by the LessThan overrides,
// not here.
bool TDirItem::OrderLess(const TDirItem& other) const {
    switch (Dir ? Dir->SortOrder : soName) {
    case soType: {
        // The extensions compared in place, without copies.
        auto ext = [](const std::string& n) {
            size_t dot = n.rfind('.');
            return dot == std::string::npos ? std::string_view() : std::string_view(n).substr(dot + 1);
        };
        int c = ext(Name).compare(ext(other.Name));
        if (c != 0) return c < 0;
        break;
    }
    case soSize:
        if (Size != other.Size) return Size > other.Size;
        break;
    case soDate:
        if (Date != other.Date) return Date > other.Date;
        break;
    default:
        break;
    }
    return NameLess(other);
}

bool TDirItem::LessThan(const TDirItem& other) const { return OrderLess(other); }

// Draws the icon and the shortened name, shared by the small and the details view. The text starts
// 22 pixels in and the selection box 20 pixels in and 4 wider than the text, which leaves a margin
// of 2 on either side.
void TDirItem::DrawNamePart(vcl::TCanvas& canvas, const RECT& rect, bool selected, bool focused, int width) {
    canvas.BrushColor = ElementColors[1];
    canvas.BrushStyle = vcl::bsSolid;
    canvas.FillRect(rect);
    DrawMiniIcon(canvas, rect);
    std::string text = FitTextWithEllipsis(DisplayName(), canvas, width);
    SIZE sz = canvas.TextExtent(text);
    RECT box = rect;
    box.left += 20;
    box.right = box.left + sz.cx + 4;
    if (selected) {
        canvas.BrushColor = ElementColors[2];
        canvas.FillRect(box);
    }
    canvas.TextOut(rect.left + 22, rect.top + 1, text);
    if (focused) DrawFocusRect(canvas.Handle(), &box);
}

void TDirItem::DrawSmall(vcl::TCanvas& canvas, const RECT& rect, bool selected, bool focused) {
    DrawNamePart(canvas, rect, selected, focused, NameColWidth - 4);
}

void TDirItem::DrawDetails(vcl::TCanvas& canvas, const RECT& rect, bool selected, bool focused) {
    DrawNamePart(canvas, rect, selected, focused, NameColWidth - ColumnPadding / 2);
    if (canvas.Font) canvas.Font->SetColor(vcl::clWindowText);
    // DrawNamePart leaves the selection colour in the brush of a selected row; without this line
    // the other columns would be written on that colour.
    canvas.BrushColor = ElementColors[1];
    int x = rect.left + 22 + NameColWidth;
    // Writes a text so that it ends ColumnPadding pixels before the right edge of its column. It
    // captures x by reference and so uses the start of the current column; x may move on only
    // after the call.
    auto right = [&](const std::string& s, int colWidth) {
        SIZE sz = canvas.TextExtent(s);
        canvas.TextOut(x + colWidth - ColumnPadding - sz.cx, rect.top + 1, s);
    };
    if (Dir->Columns & dcSize) {
        // A folder has no size to show, but x still advances so that its later columns stay in
        // line with those of files.
        if (!IsFolder()) right(FormatSize(Size, ListKBDecimals, ListMBDecimals).substr(0, 15), SizeColWidth);
        x += SizeColWidth;
    }
    if (Dir->Columns & dcType) {
        canvas.TextOut(x, rect.top + 1, FitTextWithEllipsis(TypeName(), canvas, TypeColWidth - ColumnPadding / 2));
        x += TypeColWidth;
    }
    if (Dir->Columns & (dcDate | dcTime)) {
        if (Dir->Columns & dcDate) {
            std::string d = FileTimeText(Date, false);
            int shift = 0;
            if (Dir->Columns & dcTime) {
                // Date and time share one column. The date moves left by the width of a fixed
                // sample time, 12:59, plus the padding, and not by the row's own time, so that the
                // dates of all rows end at the same place.
                SYSTEMTIME sample{};
                sample.wYear = 2000;
                sample.wMonth = 1;
                sample.wDay = 1;
                sample.wHour = 12;
                sample.wMinute = 59;
                shift = canvas.TextExtent(FormatShortTime(sample)).cx + ColumnPadding;
            }
            right(d, DateColWidth - shift);
        }
        if (Dir->Columns & dcTime) right(FileTimeText(Date, true), DateColWidth);
        x += DateColWidth;
    }
    if (Dir->Columns & dcAttr) {
        right(AttrLetters(Attr), AttrColWidth);
        x += AttrColWidth;
    }
    if ((Dir->Columns & dcDesc) && UseDescriptions) canvas.TextOut(x, rect.top + 1, GetDescription());
}

// The bookkeeping of the base operations: the item's description line
// goes where the item goes.
namespace {
// Returns the line with its hidden part, unlike TDirItem::GetDescription, so that copies and moves
// lose nothing behind the Ctrl-D.
std::string WholeDescription(const TDirItem& item) {
    return item.Dir->Desc.GetDescription(item.Name, const_cast<TDirItem*>(&item));
}
} // namespace

// Only marks the item and clears its description; the object stays in the list and valid until
// Flush frees it. Overrides call this after the disk operation has succeeded.
void TDirItem::Delete() {
    State = dsGone;
    if (UseDescriptions) Dir->Desc.SetDescription(Name, this, "");
}

void TDirItem::CopyToDir(TDirectory& dir) {
    if (!UseDescriptions) return;
    std::string d = WholeDescription(*this);
    // The line is stored without an item, since the target's entry does not exist yet. The callers
    // add the entry afterwards, and its constructor then finds the line.
    if (!d.empty()) dir.Desc.SetDescription(Name, nullptr, d);
}

void TDirItem::CopyToPath(const std::string&) {
    if (!UseDescriptions || !TransferDescriptions) return;
    std::string d = WholeDescription(*this);
    if (!d.empty()) TransferDescriptions->SetDescription(Name, nullptr, d);
}

void TDirItem::MoveToDir(TDirectory& dir) {
    State = dsMoved;
    if (!UseDescriptions) return;
    // The line is read and handed over before it is cleared in the old folder. Dir must still be
    // the source here, so callers may change it only after this call.
    std::string d = WholeDescription(*this);
    if (!d.empty()) dir.Desc.SetDescription(Name, nullptr, d);
    Dir->Desc.SetDescription(Name, this, "");
}

void TDirItem::MoveToPath(const std::string&) {
    State = dsGone;
    if (!UseDescriptions) return;
    std::string d = WholeDescription(*this);
    if (!d.empty() && TransferDescriptions) TransferDescriptions->SetDescription(Name, nullptr, d);
    Dir->Desc.SetDescription(Name, this, "");
}

void TDirItem::MoveAs(const std::string&) {
    State = dsGone;
    if (UseDescriptions) Dir->Desc.SetDescription(Name, this, "");
}

// Renames on disk first and changes the model only when that has succeeded; each failure raises
// ERenameError and leaves name and list as they were. newName is compared with the lowered Name,
// while the disk gets the spelling the user typed.
void TDirItem::Rename(const std::string& newName) {
    if (newName == Name) return;
    if (!IsValidLongName(newName)) throw ERenameError(vcl::FmtLoadStr(SInvalidFilename, {newName}));
    std::string from = FullName(), to = Dir->Fullname + newName;
    CheckPathLength(to);
    // When only letter case differs, the target path names this very item, so the test for an
    // existing file below would refuse the rename.
    bool caseOnly = lstrcmpiA(Name.c_str(), newName.c_str()) == 0;
    // Another item of that name stays as it is: the rename is refused.
    if (!caseOnly) {
        const DWORD a = GetFileAttributesA(to.c_str());
        if (a != INVALID_FILE_ATTRIBUTES)
            throw ERenameError(vcl::FmtLoadStr((a & FILE_ATTRIBUTE_DIRECTORY) ? SFolderExists : SFileExists, {newName}));
    }
    bool ok;
    if (caseOnly) {
        // A change of letter case alone is a rename too; through a name of
        // its own, since some file systems take the new name for the old.
        std::string step = UniqueFileName(Dir->Fullname, Name + ".ren");
        ok = MoveFileA(from.c_str(), step.c_str());
        if (ok && !MoveFileA(step.c_str(), to.c_str())) {
            // The second step failed, so the item gets its old name back and does not stay under
            // the temporary one.
            MoveFileA(step.c_str(), from.c_str());
            ok = false;
        }
    } else {
        ok = MoveFileA(from.c_str(), to.c_str());
    }
    if (!ok) throw ERenameError(vcl::FmtLoadStr(SCannotRename, {from, newName}));
    std::string lower = LowerName(newName);
    if (UseDescriptions) {
        // The whole line, data of other programs included, takes the new name.
        std::string d = WholeDescription(*this);
        if (!d.empty()) Dir->Desc.SetDescription(lower, this, d);
    }
    TDirectory* dir = Dir;
    // The item leaves the list while its old name still fits its place and returns under the new
    // one. Changing Name inside the list would break the order that SearchPos relies on.
    dir->Remove(this);
    Name = lower;
    dir->InsertSorted(this);
}

// ---------------------------------------------------------------- TFileItem

void TFileItem::Open() {
    LauncherLinks.LaunchFileProc(FullName(), "", Dir->PathNoSlash(), SW_SHOWNORMAL);
}

void TFileItem::DrawMiniIcon(vcl::TCanvas& canvas, const RECT& rect) {
    // General files and programs have ready tiny icons; only an icon of its own is worth reducing,
    // and only while the scratch bitmap exists.
    if (MiniIcons && Icon && Icon != FileIcon && Icon != ProgIcon && MiniIconBitmap) {
        bool hq = HQIconStretch;
        // The reduction reads this global setting, so it is switched to the mini icons' choice for
        // the moment and put back on both ways out, also when drawing raises.
        HQIconStretch = HQMiniIcons;
        const vcl::TBitmap* image = nullptr;
        try {
            // The icons of the list are reduced once for all cells; an
            // icon of the item's own, every time.
            image = IconList ? IconList->IconImage(Icon, canvas.BrushColor, TIconlist::ikReduced) : nullptr;
            if (!image) {
                MakeSmallIconBitmap(Icon, *MiniIconBitmap, canvas.BrushColor);
                image = MiniIconBitmap;
            }
        } catch (...) {
            HQIconStretch = hq;
            throw;
        }
        HQIconStretch = hq;
        canvas.Draw(rect.left + 2, rect.top, *image);
    } else {
        DrawTinyIcon(canvas, IsProgram ? TinyProgIcon : TinyFileIcon, rect.left + 2, rect.top);
    }
}

void TFileItem::Delete() {
    // False means the user declined or skipped; the item then stays unmarked and its description
    // is kept. The copy and move methods below follow the same rule.
    if (!FileOpsLinks.DeleteFileConfirm(FullName(), Attr)) return;
    TDirItem::Delete();
}

void TFileItem::CopyToDir(TDirectory& dir) {
    if (!FileOpsLinks.CopyFileTo(FullName(), dir.Fullname + Name)) return;
    TDirItem::CopyToDir(dir);
    int i;
    // The copy replaced a file of that name, so its old entry is marked to go and a fresh one is
    // added. Until dir is flushed, both stand in the list.
    if (dir.FindName(Name, i)) dir.Item(i)->State = dsGone;
    TSearchRec rec = SearchData();
    rec.Name = vcl::UpperCase(rec.Name);
    dir.AddItem(rec);
}

void TFileItem::CopyToPath(const std::string& path) {
    if (!FileOpsLinks.CopyFileTo(FullName(), path + Name)) return;
    TDirItem::CopyToPath(path);
}

// The same object passes from one list to the other, so its icon and data are kept. The base call
// must come first, because it works on the old folder's descriptions through Dir.
void TFileItem::MoveToDir(TDirectory& dir) {
    if (!FileOpsLinks.MoveFileTo(FullName(), dir.Fullname + Name, Attr)) return;
    TDirItem::MoveToDir(dir);
    int i;
    // When a file is moved within its own folder, the entry found can be this item, which must not
    // be marked as gone.
    if (dir.FindName(Name, i) && dir.Item(i) != this) dir.Item(i)->State = dsGone;
    // The item leaves its old list in the move itself, so that the order
    // in which the two models are flushed does not matter.
    Dir->Remove(this);
    Dir = &dir;
    State = dsNormal;
    dir.InsertSorted(this);
}

void TFileItem::MoveToPath(const std::string& path) {
    if (!FileOpsLinks.MoveFileTo(FullName(), path + Name, Attr)) return;
    TDirItem::MoveToPath(path);
}

void TFileItem::MoveAs(const std::string& newPath) {
    if (!FileOpsLinks.MoveFileTo(FullName(), newPath, Attr)) return;
    TDirItem::MoveAs(newPath);
}

bool TFileItem::LessThan(const TDirItem& other) const {
    if (other.IsFolder()) return false;
    return OrderLess(other);
}

// Copies the file under a new name in the same folder and updates the list at once, without
// waiting for Flush. The description is stored before AddItem, so that the new item's constructor
// sees it.
void TFileItem::Duplicate(const std::string& newName) {
    if (!IsValidLongName(newName)) throw EFileOpError(vcl::FmtLoadStr(SInvalidFilename, {newName}));
    std::string target = Dir->Fullname + newName;
    CheckPathLength(target);
    if (!FileOpsLinks.CopyFileTo(FullName(), target)) return;
    std::string lower = LowerName(newName);
    if (UseDescriptions) {
        std::string d = WholeDescription(*this);
        if (!d.empty()) Dir->Desc.SetDescription(lower, nullptr, d);
    }
    int i;
    if (Dir->FindName(lower, i)) Dir->FreeItem(i);
    TSearchRec rec = SearchData();
    rec.Name = newName;
    Dir->AddItem(rec);
    Dir->Update();
}

// ---------------------------------------------------------------- TFile

TFile::TFile(const TSearchRec& rec, TDirectory* dir) : TFileItem(rec, dir) { AssignIcon(); }

TFile::~TFile() { FreeIcon(); }

// Chooses the icon by extension: types listed in IconStrings carry their own in the file, the
// others get the one IconList holds for their type. OwnsIcon is set only for an extracted icon, as
// those of IconList are shared and must not be destroyed here.
void TFile::AssignIcon() {
    OwnsIcon = false;
    std::string ext = Extension();
    IsProgram = HasWord(ProgramExtensions, ext);
    if (HasWord(IconStrings, ext)) {
        HICON h = ExtractIconA(GetModuleHandleA(nullptr), FullName().c_str(), 0);
        // ExtractIcon returns 0 when the file has no icon and 1 when it is no program, library or
        // icon file. Neither is a handle, so both are replaced by general icons and never reach
        // DestroyIcon.
        uintptr_t v = reinterpret_cast<uintptr_t>(h);
        if (v == 0) Icon = FileIcon;
        else if (v == 1) Icon = ProgIcon;
        else {
            Icon = h;
            OwnsIcon = true;
        }
    } else {
        Icon = IconList ? IconList->GetIcon(ext) : FileIcon;
    }
    if (IsProgram && Icon == FileIcon) Icon = ProgIcon;
}

// Destroys only an icon the item owns and clears the flag, so a second call does nothing.
void TFile::FreeIcon() {
    if (OwnsIcon && Icon) DestroyIcon(Icon);
    if (OwnsIcon) Icon = nullptr;
    OwnsIcon = false;
}

void TFile::AssignRef(TRefTarget& ref) {
    ref.BeginUpdate();
    ref.SetKind(2);
    TDirItem::AssignRef(ref);
    ref.EndUpdate();
}

// The icon depends on the extension, so it is given up before the rename and chosen again after
// it. After a failure it is chosen again too, from the unchanged name, so that the file does not
// stay without an icon.
void TFile::Rename(const std::string& newName) {
    FreeIcon();
    try {
        TFileItem::Rename(newName);
    } catch (...) {
        AssignIcon();
        throw;
    }
    AssignIcon();
}

bool TFile::AcceptsDrop() const { return IsProgram && ProgDrop; }

void TFile::DragDrop(vcl::TObject*) { throw ENotAvailable("Dropping onto programs is not available."); }

TStartInfoFields TFile::GetStartInfo() const {
    TStartInfoFields f;
    f.Command = FullName();
    f.Folder = Dir->PathNoSlash();
    return f;
}

// ---------------------------------------------------------------- TFolder

TFolder::TFolder(const TSearchRec& rec, TDirectory* dir) : TDirItem(rec, dir) { Icon = FolderIcon; }

void TFolder::Open() {
    DesktopLinks.OpenOrRefreshFolder(FullName());
}

void TFolder::AssignRef(TRefTarget& ref) {
    ref.BeginUpdate();
    ref.SetKind(1);
    TDirItem::AssignRef(ref);
    ref.EndUpdate();
}

void TFolder::Rename(const std::string& newName) {
    std::string old = FullName();
    // Windows refuses to rename a folder that is a process's current directory, so the drive's
    // current directory is moved out first.
    FileOpsLinks.ReleaseCurrentDir(old);
    TDirItem::Rename(newName);
    if (old != FullName()) DesktopLinks.RenameFolderPaths(old, FullName());
}

void TFolder::DrawMiniIcon(vcl::TCanvas& canvas, const RECT& rect) {
    DrawTinyIcon(canvas, TinyFolderIcon, rect.left + 2, rect.top);
}

void TFolder::CheckTarget(const std::string& p) const {
    const std::string full = CanonicalPath(FullName()), target = CanonicalPath(p);
    if (SamePath(full, target)) throw EFileOpError(vcl::LoadStr(SFolderOntoItself));
    if (IsAncestorFolder(full, target)) throw EFileOpError(vcl::LoadStr(SFolderIntoSub));
    std::string clash = p + Name;
    DWORD a = GetFileAttributesA(clash.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY))
        throw EFileOpError(vcl::FmtLoadStr(SFolderFileClash, {clash}));
}

void TFolder::Delete() {
    std::string full = FullName();
    DesktopLinks.CloseFolderWindows(full);
    FileOpsLinks.DeleteFolderTree(full);
    // The user may have skipped files inside, so the disk decides and not the routine's result:
    // while the folder still exists its entry and description stay.
    if (!FolderExists(full)) TDirItem::Delete();
}

namespace {
void AddFolderEntry(TDirectory& dir, const std::string& name) {
    int i;
    // A copy into an existing folder of that name merges with it, so the entry already listed is
    // kept and no second one is made.
    if (dir.FindName(LowerName(name), i)) return;
    // Attributes and time are read from the disk, since the folder just made need not have those
    // of its source.
    WIN32_FIND_DATAA fd;
    vcl::TFindHandle h(FindFirstFileA((dir.Fullname + name).c_str(), &fd));
    if (!h.Valid()) return;
    h.Close();
    dir.AddItem(TSearchRec::FromFind(fd));
}
} // namespace

void TFolder::CopyToDir(TDirectory& dir) {
    CheckTarget(dir.Fullname);
    if (!FileOpsLinks.CopyFolderTo(FullName(), dir.Fullname + Name)) return;
    TDirItem::CopyToDir(dir);
    AddFolderEntry(dir, Name);
}

void TFolder::CopyToPath(const std::string& path) {
    CheckTarget(path);
    if (!FileOpsLinks.CopyFolderTo(FullName(), path + Name)) return;
    TDirItem::CopyToPath(path);
}

void TFolder::MoveToDir(TDirectory& dir) {
    CheckTarget(dir.Fullname);
    // Windows showing the folder are closed before the move, as their path is about to vanish;
    // they stay closed also when the move is then declined.
    DesktopLinks.CloseFolderWindows(FullName());
    if (!FileOpsLinks.MoveFolderTo(FullName(), dir.Fullname + Name)) return;
    TDirItem::MoveToDir(dir);
    AddFolderEntry(dir, Name);
    // Unlike a file, a folder is not handed over: the target gets a new object from
    // AddFolderEntry. This mark replaces the dsMoved set by the base call, so that Flush frees the
    // old object.
    State = dsGone;
}

void TFolder::MoveToPath(const std::string& path) {
    CheckTarget(path);
    DesktopLinks.CloseFolderWindows(FullName());
    if (!FileOpsLinks.MoveFolderTo(FullName(), path + Name)) return;
    TDirItem::MoveToPath(path);
}

void TFolder::MoveAs(const std::string& newPath) {
    DesktopLinks.CloseFolderWindows(FullName());
    if (!FileOpsLinks.MoveFolderTo(FullName(), newPath)) return;
    TDirItem::MoveAs(newPath);
}

// Together with TFileItem::LessThan this puts folders ahead of files under every sort order. The
// two must stay opposites, or the binary search and the sort would lose a consistent order.
bool TFolder::LessThan(const TDirItem& other) const {
    if (!other.IsFolder()) return true;
    return OrderLess(other);
}

void TFolder::DragDrop(vcl::TObject* source) {
    // Names dropped from another program, or the selection of a folder
    // window; other drag sources do nothing here yet.
    if (auto* names = dynamic_cast<vcl::TStrings*>(source)) {
        DropFileListInto(*names, FullName());
        return;
    }
    if (TIconWindow* w = FolderWindowOfGrid(source)) w->DropSelectionIntoPath(FullName());
}

TStartInfoFields TFolder::GetStartInfo() const {
    TStartInfoFields f;
    f.Command = "$Folder " + FullName();
    return f;
}

// ---------------------------------------------------------------- TAlias

TAlias::TAlias(const TSearchRec& rec, TDirectory* dir, const TAliasRecord& ref) : TFileItem(rec, dir), Ref(ref) {
    IsProgram = true;
    // The alias's own icon, stored behind the record, is read by the alias
    // unit; until then it shows as a file.
    Icon = FileIcon;
}

void TAlias::Open() { throw ENotAvailable("Opening aliases is not available."); }

// Writes the alias's own target and kind, so a shortcut made from an alias leads straight to the
// target and not to the alias file. The base version is not called, since it would write the path
// of the file.
void TAlias::AssignRef(TRefTarget& ref) {
    ref.BeginUpdate();
    ref.SetKind(Ref.Kind);
    ref.SetTarget(Ref.Target);
    ref.SetCaption(GetCaption());
    ref.EndUpdate();
}

bool TAlias::AcceptsDrop() const { return false; }

void TAlias::DragDrop(vcl::TObject*) { throw ENotAvailable("Dropping onto aliases is not available."); }

TStartInfoFields TAlias::GetStartInfo() const {
    TStartInfoFields f;
    f.Command = Ref.Target;
    f.Folder = Ref.WorkingFolder;
    f.IconFile = Ref.IconFile;
    f.ShowMode = Ref.ShowMode;
    f.IconIndex = Ref.IconIndex;
    return f;
}

// ---------------------------------------------------------------- TDirectory

TDirectory::TDirectory(const std::string& path) : Fullname(AddSlash(path)) {
    CheckPathLength(Fullname);
    SortOrder = DefaultSort;
    FFilter = DefaultFilter;
    // The directory bit (0x10) is in both masks; 0x16 adds hidden (0x02) and system (0x04). Scan
    // leaves out entries with a hidden or system bit that is missing here.
    AttrMask = ShowHidSys ? 0x16 : 0x10;
    Columns = DefaultColumns;
}

// The items are freed in the body, while Desc still exists, because their destructors call it.
TDirectory::~TDirectory() { FreeItems(); }

void TDirectory::FreeItems() {
    // Items are taken out before they are freed, so that the list never
    // holds a freed item, also when a destructor raises.
    while (Count() > 0) {
        vcl::TObject* o = Items(Count() - 1);
        TObjectList::Delete(Count() - 1);
        delete o;
    }
}

std::string TDirectory::PathNoSlash() const {
    // "C:\docs\" becomes "C:\docs", but "C:\" keeps its backslash: "C:" alone would mean the
    // current directory of that drive.
    if (Fullname.size() > 3 && Fullname.back() == '\\') return Fullname.substr(0, Fullname.size() - 1);
    return Fullname;
}

// Rebuilds the list from the disk, one pass for each mask of the filter. The new items are
// gathered in FPending and sorted once at the end. On an error the list is left empty and the
// exception goes on to the caller. Pointers to the former items are invalid after this call.
void TDirectory::Scan() {
    if (RepaintBeforeHourglass) RepaintWindows();
    ScanCursor cursor;
    FreeItems();
    Desc.Clear();
    Desc.Modified = false;
    // Must come before the items are made, as their constructors look up their descriptions.
    if (UseDescriptions) Desc.LoadFromFolder(Fullname);
    std::string masks = FFilter.substr(0, 255);
    std::unordered_set<std::string> names;
    bool first = true;
    FGathering = true;
    try {
    while (!masks.empty()) {
        std::string mask = StripSpaces(TakeToken(masks, ';'));
        if (mask.empty()) continue;
        std::string pattern = Fullname + mask;
        if (pattern.size() >= MAX_PATH) {
            FreeItems();
            throw EScanError(vcl::FmtLoadStr(SFolderNotFound, {PathNoSlash()}) + "\n" + ScanReason(ERROR_FILENAME_EXCED_RANGE),
                             ERROR_FILENAME_EXCED_RANGE);
        }
        WIN32_FIND_DATAA fd;
        vcl::TFindHandle h(FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH));
        if (!h.Valid()) {
            DWORD e = GetLastError();
            // A mask that matches nothing is no error; the remaining masks are still tried.
            if (e == ERROR_FILE_NOT_FOUND || e == ERROR_NO_MORE_FILES) {
                first = false;
                continue;
            }
            // Never an empty folder shown as a success.
            FreeItems();
            throw EScanError(vcl::FmtLoadStr(SFolderNotFound, {PathNoSlash()}) + "\n" + ScanReason(e), e);
        }
        unsigned n = 0;
        try {
            do {
                // The Escape key is polled at every 256th entry, so small folders never ask. It
                // ends the current mask only, and the items read so far are kept.
                if ((++n & 255) == 0 && (GetAsyncKeyState(VK_ESCAPE) & 0x8000)) break;
                uint32_t a = fd.dwFileAttributes;
                // Example: a hidden archive file has 0x22. With the mask 0x10 the hidden bit
                // remains and the file is skipped; with 0x16 nothing remains and it is listed.
                // Here continue goes to the FindNextFile condition, so the loop moves on.
                if ((a & (faHidden | faSysFile)) && (a & (faHidden | faSysFile) & ~AttrMask)) continue;
                if ((a & faDirectory) && !(AttrMask & faDirectory)) continue;
                // Leaves out "." and ".." and with them every other name that starts with a dot.
                if (fd.cFileName[0] == '.') continue;
                // A single mask gives no name twice, so the set is asked only from the second mask
                // on. With "*.txt;a*" the file a.txt matches both and must be listed once.
                if (!first) {
                    std::string lower = LowerName(fd.cFileName);
                    if (names.count(lower)) continue;
                }
                TDirItem* item = AddItem(TSearchRec::FromFind(fd));
                if (item) names.insert(item->Name);
            } while (FindNextFileA(h.Get(), &fd));
        } catch (...) {
            h.Close();
            FreeItems();
            throw;
        }
        h.Close();
        first = false;
    }
    } catch (...) {
        FGathering = false;
        // These items are not in the list yet, so FreeItems would not reach them. FGathering is
        // reset as well, or later additions would go on collecting in FPending.
        for (TDirItem* it : FPending) delete it;
        FPending.clear();
        throw;
    }
    FGathering = false;
    PlacePending();
}

// The items of a scan in the order one binary-search insertion after the
// other gives (a new item goes before the entries it does not follow), at
// the cost of one sort instead of one move of the list per item.
void TDirectory::PlacePending() {
    std::vector<TDirItem*> items;
    items.swap(FPending);
    // Insertion puts a new item before its equals, so the last one read stands first. Of two equal
    // items read as A, B the result is B, A; reversing first and sorting stably gives the same.
    std::reverse(items.begin(), items.end());
    std::stable_sort(items.begin(), items.end(), [](const TDirItem* a, const TDirItem* b) { return a->LessThan(*b); });
    if (Count() == 0) {
        for (TDirItem* it : items) Add(it);
        if (!items.empty()) Changed = true;
    } else {
        for (TDirItem* it : items) InsertSorted(it);
    }
}

// Makes the object that fits the entry and places it, or collects it during a scan. Returns null
// for an empty name or one that starts with a dot. A file with the alias extension becomes a
// TAlias only if its record can be read; otherwise it is listed as a plain file. The list owns the
// result.
TDirItem* TDirectory::AddItem(const TSearchRec& rec) {
    if (rec.Name.empty() || rec.Name[0] == '.') return nullptr;
    TDirItem* item = nullptr;
    if (rec.Attr & faDirectory) {
        item = new TFolder(rec, this);
    } else {
        size_t dot = rec.Name.rfind('.');
        std::string ext = dot == std::string::npos ? std::string() : vcl::UpperCase(rec.Name.substr(dot));
        TAliasRecord ref;
        if (ext == AliasExtensionUpper && !ext.empty() && ReadAliasFile(Fullname + rec.Name, ref))
            item = new TAlias(rec, this, ref);
        else
            item = new TFile(rec, this);
    }
    if (FGathering) FPending.push_back(item);
    else InsertSorted(item);
    return item;
}

// Finds the first place whose entry does not sort before the item. For a new c in the list a, c, e
// the bounds go from 0..3 to 0..1 to 1..1, so it lands at 1, before the old c. The list must
// already be in the current order.
int TDirectory::SearchPos(const TDirItem* item) const {
    int lo = 0, hi = Count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (Item(mid)->LessThan(*item)) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

int TDirectory::InsertSorted(TDirItem* item) {
    int i = SearchPos(item);
    Insert(i, item);
    Changed = true;
    return i;
}

// Takes the item out without freeing it; the caller then owns it or inserts it elsewhere.
void TDirectory::Remove(TDirItem* item) {
    TObjectList::Remove(item);
    Changed = true;
}

// Searches from end to end, because the list may be sorted by something other than the name. The
// name must be in lower case, as items store it. index is left untouched when nothing is found.
bool TDirectory::FindName(const std::string& name, int& index) const {
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->Name == name) {
            index = i;
            return true;
        }
    return false;
}

int64_t TDirectory::TotalSize() const {
    int64_t n = 0;
    for (int i = 0; i < Count(); ++i) n += Item(i)->Size;
    return n;
}

void TDirectory::CreateFolder(const std::string& name) {
    std::string path = Fullname + name;
    CheckPathLength(path);
    // Both tests come before the folder is made, so that the message can tell whether a file or a
    // folder has the name.
    if (FileExistsChecked(path)) throw EFileOpError(vcl::FmtLoadStr(SFileExists, {path}));
    if (PathExistsChecked(path)) throw EFileOpError(vcl::FmtLoadStr(SFolderExists, {path}));
    FileOpsLinks.CreateFolderOrFail(path);
    AddFolderEntry(*this, name);
    Update();
}

// Empties the list without freeing the items and inserts them one by one under the present
// SortOrder. The list must be emptied first, since binary search in the old order would find wrong
// places.
void TDirectory::Resort() {
    SetWaitCursor();
    std::vector<TDirItem*> items;
    items.reserve(size_t(Count()));
    for (int i = 0; i < Count(); ++i) items.push_back(Item(i));
    while (Count() > 0) TObjectList::Delete(Count() - 1);
    for (TDirItem* it : items) InsertSorted(it);
}

// Saves the descriptions before telling the owner, and clears Changed last, so that changes made
// by the handler itself do not cause another update at the next Flush.
void TDirectory::Update() {
    if (UseDescriptions) Desc.SaveToFolder(Fullname);
    if (OnUpdate) OnUpdate(this);
    Changed = false;
}

// Ends an action: takes out the items marked by Delete and the move methods, and updates once for
// all of them. Pointers to items marked dsGone are invalid afterwards, so any selection holding
// them must be dropped.
void TDirectory::Flush() {
    // Runs backwards, so that removing an entry does not shift those still to be visited.
    for (int i = Count() - 1; i >= 0; --i) {
        TDirItem* it = Item(i);
        if (it->State == dsMoved) {
            TObjectList::Delete(i);
            it->State = dsNormal;
            Changed = true;
        } else if (it->State == dsGone) {
            TObjectList::Delete(i);
            delete it;
            Changed = true;
        }
    }
    if (Changed) Update();
}

// ---------------------------------------------------------------- TFileList

void TFileList::Clear() {
    // The list only refers to items owned by their folder, so nothing is freed here.
    FItems.clear();
    Bytes = 0;
    FileCount = FolderCount = ItemCount = 0;
}

int TFileList::AddItem(TDirItem* item) {
    FItems.push_back(item);
    if (item->IsFolder()) {
        ++FolderCount;
        ++ItemCount;
        // The folder itself is counted above and its contents are added here. Statistics of 3
        // files and 1 folder raise FileCount by 3, FolderCount by 2 in all and ItemCount by 5.
        // Without DeepCount a folder counts as one item with no bytes.
        if (DeepCount) {
            SetWaitCursor();
            TFolderStats stats;
            GetFolderStats(stats, item->FullName(), true);
            FileCount += stats.Files;
            FolderCount += stats.Folders;
            ItemCount += stats.Files + stats.Folders;
            Bytes += stats.Size;
        }
    } else {
        ++FileCount;
        ++ItemCount;
        Bytes += item->Size;
    }
    return int(FItems.size()) - 1;
}

// ---------------------------------------------------------------- unit

void InitFolderModel() {
    // A second call does nothing; otherwise the first bitmap would be lost and the exit procedure
    // registered twice.
    if (MiniIconBitmap) return;
    MiniIconBitmap = new vcl::TBitmap;
    MiniIconBitmap->SetSize(32, 32);
    vcl::AddExitProc(DoneFolderModel);
}

void DoneFolderModel() {
    delete MiniIconBitmap;
    // Null lets this run again without harm and allows a later InitFolderModel to make a new
    // bitmap.
    MiniIconBitmap = nullptr;
}

} // namespace quorvex
