/*
 * Supplies the shell's named icons, its cursors and the small pictures recoloured to the settings.
 * InitResource creates the objects and fills the resource links; LoadIconResources then registers
 * user icons, built-in icons and file types, in that order. Most file icons are registered only as
 * source texts, and FindIcon extracts one when its name is first asked for. The icon list owns the
 * icon handles and the pictures made from them, and DoneResource frees it all at exit.
 */
#include "common/Resource.h"

#include <shellapi.h>

#include <algorithm>
#include <cctype>

#include "common/Drawing.h"
#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "common/Links.h"
#include "framework/Forms.h"
#include "framework/Handles.h"
#include "common/RegDB.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "resources/StringIds.h"

namespace quorvex {

TIconlist* IconList = nullptr;
// Borrowed handles: the icon list owns these icons, so nobody else may destroy them.
HICON FolderIcon = nullptr, FileIcon = nullptr, ProgIcon = nullptr, TinyFolderIcon = nullptr,
      TinyFileIcon = nullptr, TinyProgIcon = nullptr;
TResBitmap* SizeBox = nullptr;
TResBitmap* ShortArrow = nullptr;
TResBitmap* AliasArrow = nullptr;
HCURSOR DropFileAliasCursor = nullptr, DragFileCursor = nullptr;
bool DragIconSet = false;

// Each row holds the list name, the user icon name that replaces it, and the resource. An empty
// second column means that LoadBuiltinIcons looks for no replacement.
const TBuiltinIcon BuiltinIcons[31] = {
    {"Folder", "_folder", "FOLDERICON"},
    {"File", "_file", "FILEICON"},
    {"Program", "_prog", "PROGICON"},
    {"TinyFolder", "_tfolder", "TINYFOLDERICON"},
    {"TinyFile", "_tfile", "TINYFILEICON"},
    {"TinyProg", "_tprog", "TINYPROGICON"},
    {"MultiFile", "_multi", "MULTIFILEICON"},
    {"HardDrive", "_hard", "HARDICON"},
    {"FloppyDrive", "_floppy", "FLOPPYICON"},
    {"CDROMDrive", "_cdrom", "CDROMICON"},
    {"NetworkDrive", "_network", "NETWORKICON"},
    {"RamDrive", "_ramdisk", "RAMDISKICON"},
    {"EmptyBin", "_emptbin", "BINICON"},
    {"FullBin", "_fullbin", "FULLBINICON"},
    {"Computer", "_compute", "COMPUTERICON"},
    {"Explorer", "_explore", "EXPLORERICON"},
    {"FindDialog", "_finddlg", "FINDDLGICON"},
    {"RunDialog", "_rundlg", "RUNDLGICON"},
    {"Internet", "_internt", "INTERNETICON"},
    {"ShutDownDialog", "_shutdn", "SHUTDOWNICON"},
    {"ProgressDialog", "_progres", "PROGRESSICON"},
    {"GotoDialog", "_gotodlg", "GOTODLGICON"},
    {"TaskManager", "_taskman", "TASKMANICON"},
    {"Programs", "", "SMGROUPICON"},
    {"Find", "", "SMFINDICON"},
    {"Run", "", "SMRUNICON"},
    {"ShutDown", "", "SMSHUTDOWNICON"},
    {"Settings", "", "SMSETTINGSICON"},
    {"Help", "", "SMHELPICON"},
    {"Documents", "", "SMDOCICON"},
    {"Favorites", "", "SMFAVICON"},
};

// The last row puts the drag picture into the screen's no-drop slot, the same slot that
// SetDragIcon and RestoreDragCursor change.
const TCursorResource CursorResources[11] = {
    {crDropFile, "DROPFILE"},         {crDropFileCopy, "DROPFILECOPY"},
    {crDropMultiFile, "DROPMULTIFILE"}, {crDropMultiFileCopy, "DROPMULTIFILECOPY"},
    {crDropFileAlias, "DROPFILEALIAS"}, {crFinger, "FINGER"},
    {crBusyPointer, "BUSYPOINTER"},   {crTerminate, "TERMINATE"},
    {crDropFolder, "DROPFOLDER"},     {crDropFolderCopy, "DROPFOLDERCOPY"},
    {vcl::crNoDrop, "DRAGFILE"},
};

namespace {

HINSTANCE ProgramInstance() { return GetModuleHandleA(nullptr); }

// The object of a name or source whose file gave no icon: such a name
// stands for the file icon, whatever that is when it is asked for.
void* const NoIcon = reinterpret_cast<void*>(uintptr_t(1));

vcl::TIconHandle DragCopy;   // the copy of the drag cursor shown now

bool FileExistsNow(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// "file(index)": the index is the number in the last parentheses, so that
// a folder such as "Program Files (x86)" stays part of the file name.
void SplitSource(const std::string& s, std::string& file, int& index) {
    // These defaults stand unless a number is found. In "a.ico(12)" the parenthesis is at 5 and
    // the size is 9, so num is the 2 characters from 6 and index becomes 12.
    file = s;
    index = 0;
    if (s.empty() || s.back() != ')') return;
    size_t open = s.rfind('(');
    if (open == std::string::npos) return;
    std::string num = s.substr(open + 1, s.size() - open - 2);
    int64_t v = 0;
    if (!num.empty() && vcl::TryStrToInt(num, v)) {
        file = s.substr(0, open);
        index = int(v);
    }
}

// The program of a command line: the quoted path, or the text up to the
// first blank.
std::string ProgramOfCommand(const std::string& cmd) {
    std::string s = vcl::TrimLeft(cmd);
    if (!s.empty() && s[0] == '"') {
        size_t end = s.find('"', 1);
        // The text starts at 1, so its length is end - 1. Without a closing quote the whole rest
        // is taken.
        return s.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    return s.substr(0, s.find(' '));
}

// A file without a folder: the Windows folder's, or where the system
// finds it.
std::string WithFolder(const std::string& file) {
    if (file.empty() || file.find_first_of("\\/:") != std::string::npos) return file;
    if (FileExistsNow(WinPath + file)) return WinPath + file;
    char buf[MAX_PATH];
    DWORD n = SearchPathA(nullptr, file.c_str(), nullptr, MAX_PATH, buf, nullptr);
    // SearchPath returns 0 when nothing is found and the needed size when the buffer is too small.
    // Both cases fall through to the Windows folder's path, whether or not a file is there.
    if (n > 0 && n < MAX_PATH) return vcl::AnsiLowerCase(buf);
    return WinPath + file;
}

bool IsTinyResource(const char* res) { return std::string(res).rfind("TINY", 0) == 0; }

} // namespace

// TIconlist ---------------------------------------------------------------

TIconlist::TIconlist() { FileTypes.SetSorted(false); }

TIconlist::~TIconlist() {
    // Several names may share one handle, so the icons are destroyed from this list and not from
    // the entries' objects.
    for (HICON h : OwnedIcons) DestroyIcon(h);
    OwnedIcons.clear();
}

// Takes ownership of the icon, so the same handle must not be passed twice. An icon replaced under
// a name stays alive until the list is destroyed, since others may still hold its handle.
void TIconlist::AddIcon(const std::string& name, HICON icon) {
    int i = IndexOf(name);
    if (i < 0) i = Add(name);
    PutObject(i, icon);
    if (icon) OwnedIcons.push_back(icon);
}

void TIconlist::AddSource(const std::string& name, const std::string& source) {
    // The name goes in before its source is checked, so a name whose source cannot be expanded is
    // still known and GetIcon answers it with the file icon.
    Add(name);
    // The first source of a name wins. This is what makes the loading order matter: user icons
    // come before the registered file types.
    if (Sources.IndexOfName(name) >= 0) return;
    std::string s;
    try {
        s = ExpandEnvVars(source);
    } catch (const vcl::Exception&) {
        return;   // a source that does not fit names no file
    }
    Sources.Add(name + "=" + s);
    SourceIcons.Add(s);
}

HICON TIconlist::FindIcon(const std::string& name) {
    int i = IndexOf(name);
    if (i < 0) return nullptr;
    // An entry's object has three states: null when nothing has been extracted yet, NoIcon when
    // that was tried in vain, otherwise the icon handle.
    void* obj = Objects(i);
    if (obj == NoIcon) return nullptr;
    if (obj) return HICON(obj);
    int si = Sources.IndexOfName(name);
    if (si < 0) return nullptr;
    std::string s = Sources.ValueFromIndex(si);
    // Results are kept by source text, so two extensions opened by the same program share one
    // extraction and one handle.
    int line = SourceIcons.IndexOf(s);
    if (line < 0) line = SourceIcons.Add(s);
    void* got = SourceIcons.Objects(line);
    if (!got) {
        std::string file;
        int index = 0;
        SplitSource(s, file, index);
        ++ExtractCount;
        HICON h = file.empty() ? nullptr : ExtractIconA(ProgramInstance(), file.c_str(), UINT(index));
        // ExtractIcon returns 0 when the file has no icon and 1 when it is no program, library or
        // icon file. Either is stored as NoIcon, so that the file is not opened again.
        if (uintptr_t(h) <= 1) {
            got = NoIcon;
        } else {
            OwnedIcons.push_back(h);
            got = h;
        }
        SourceIcons.PutObject(line, got);
    }
    PutObject(IndexOf(name), got);
    return got == NoIcon ? nullptr : HICON(got);
}

HICON TIconlist::GetIcon(const std::string& name) {
    // "Empty" is the one unknown name that gives no icon instead of the file icon.
    if (IndexOf(name) < 0) return name == "Empty" ? nullptr : FileIcon;
    HICON h = FindIcon(name);
    return h ? h : FileIcon;
}

// The picture returned belongs to the cache. A later call may clear the cache, so use the pointer
// at once and do not keep it.
const vcl::TBitmap* TIconlist::IconImage(HICON icon, vcl::TColor back, TImageKind kind) {
    if (!icon) return nullptr;
    const bool reduced = kind == ikReduced;
    // System colours by their value now: a changed scheme makes new pictures.
    const TImageKey key{icon, vcl::TColor(vcl::ColorToRGB(back)), int(kind), reduced && HQIconStretch,
                        reduced && !HQIconStretch && DarkIconStretch};
    auto it = FImages.find(key);
    if (it != FImages.end()) return it->second.get();
    // Only icons of this list are cached, because they live as long as it does. The handle of a
    // foreign icon could be destroyed and reused for another one, and the cache would then show
    // the old picture.
    if (std::find(OwnedIcons.begin(), OwnedIcons.end(), icon) == OwnedIcons.end()) return nullptr;
    // Background colours come and go with the settings: the pictures of
    // old ones are dropped now and then rather than kept for ever.
    if (FImages.size() >= 512) FImages.clear();
    auto image = std::make_unique<vcl::TBitmap>();
    if (reduced) {
        MakeSmallIconBitmap(icon, *image, back);
    } else {
        const int size = kind == ikLarge ? 32 : 16;
        PrepareBitmap(*image, size, size, back);
        vcl::TBitmapDC dc(image->Handle());
        DrawIconEx(dc.Get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    }
    return (FImages[key] = std::move(image)).get();
}

std::string TIconlist::GetFileType(const std::string& extension) const {
    int i = FileTypes.IndexOfName(extension);
    // An extension without an entry gets its name in upper case plus the suffix text, so "txt"
    // starts with "TXT". One leading blank is dropped in either case.
    std::string r = i >= 0 ? FileTypes.ValueFromIndex(i) : vcl::AnsiUpperCase(extension) + vcl::LoadStr(SFileTypeSuffix);
    if (!r.empty() && r[0] == ' ') r.erase(0, 1);
    return r;
}

// TResBitmap --------------------------------------------------------------

TResBitmap::TResBitmap(const std::string& resName, const std::string& fileName)
    : ResName(resName), FileName(fileName) {
    Reload();
}

void TResBitmap::Reload() {
    if (!FileName.empty()) {
        // The file is looked for in the INI folder, then in the program's folder. One that exists
        // but does not load leads straight to the built-in resource. Loading afresh also undoes
        // any earlier recolouring.
        std::string path = IniFolder.empty() ? std::string() : IniFolder + FileName;
        if (path.empty() || !FileExistsNow(path)) path = ApplicationPath + FileName;
        if (FileExistsNow(path)) {
            try {
                LoadFromFile(path);
                return;
            } catch (const vcl::Exception&) {
                // not a picture: the built-in one serves
            }
        }
    }
    LoadFromResourceName(ProgramInstance(), ResName);
}

// Loading -----------------------------------------------------------------

void LoadUserIcons(TIconlist& list, const TProfile& ini) {
    std::string folder = AddSlash(ini.ReadString("File System", "UserIcons", IniFolder));
    WIN32_FIND_DATAA fd;
    vcl::TFindHandle h(FindFirstFileA((folder + "*.ico").c_str(), &fd));
    if (h.Valid()) {
        do {
            if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
                continue;
            std::string file = fd.cFileName;
            size_t dot = file.rfind('.');
            // The name is the file name without its last extension, in lower case: "_Folder.ico"
            // becomes "_folder", which replaces the built-in folder icon.
            std::string name = vcl::AnsiLowerCase(file.substr(0, dot));
            if (!name.empty()) list.AddSource(name, folder + file + "(0)");
        } while (FindNextFileA(h.Get(), &fd));
        h.Close();
    }
    // These lines come after the *.ico files, so a file wins over a line with the same name. The
    // line "pdf = c:\x.dll(2)" registers "pdf" with the source "c:\x.dll(2)"; lines without a name
    // or a source are skipped.
    vcl::TStringList lines;
    ini.ReadSectionValues("Icons", lines);
    for (int i = 0; i < lines.Count(); ++i) {
        std::string line = vcl::AnsiLowerCase(lines[i]);
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        std::string source = vcl::Trim(line.substr(eq + 1));
        if (!source.empty()) list.AddSource(vcl::Trim(line.substr(0, eq)), source);
    }
}

void LoadBuiltinIcons(TIconlist& list) {
    HINSTANCE inst = ProgramInstance();
    for (const TBuiltinIcon& b : BuiltinIcons) {
        HICON icon = nullptr;
        // Needs the user icons to be registered already. The icon is copied because AddIcon takes
        // ownership and the list already owns the original; sharing it would destroy one handle
        // twice.
        if (*b.Override && list.IndexOf(b.Override) >= 0) {
            // An override that gives no icon leaves the built-in picture.
            if (HICON user = list.FindIcon(b.Override)) icon = CopyIcon(user);
        }
        if (!icon) {
            // Tiny icons are loaded at 16 pixels; for the others size 0 with LR_DEFAULTSIZE means
            // the system's icon size.
            int size = IsTinyResource(b.Resource) ? 16 : 0;
            icon = HICON(LoadImageA(inst, b.Resource, IMAGE_ICON, size, size, size ? 0 : LR_DEFAULTSIZE));
        }
        list.AddIcon(b.Name, icon);
    }
    // Read from the entries directly, since GetIcon would put FileIcon in place of a missing icon.
    FolderIcon = HICON(list.Objects(list.IndexOf("Folder")));
    FileIcon = HICON(list.Objects(list.IndexOf("File")));
    ProgIcon = HICON(list.Objects(list.IndexOf("Program")));
    TinyFolderIcon = HICON(list.Objects(list.IndexOf("TinyFolder")));
    TinyFileIcon = HICON(list.Objects(list.IndexOf("TinyFile")));
    TinyProgIcon = HICON(list.Objects(list.IndexOf("TinyProg")));
}

void LoadFileTypes(TIconlist& list, const TProfile& ini) {
    // The INI lines go in before those of the registration database, so a search from the top
    // finds the user's description first.
    ini.ReadSectionValues("File Types", list.FileTypes);
    struct Found {
        std::string ext, file;
        int index;
    };
    std::vector<Found> found;
    TRegistry reg;
    std::string key;
    for (int i = 0; reg.EnumKey(i, key, 255); ++i) {
        if (key.size() < 2 || key[0] != '.') continue;
        std::string cls = reg.ReadString(key);
        std::string file;
        int index = 0;
        // The program comes from the extension's own open command if there is one. Failing that,
        // the class's DefaultIcon is used, and the class's open command only when it has no
        // DefaultIcon.
        std::string cmd = reg.ReadString(key + "\\shell\\open\\command");
        std::string icon = cls.empty() ? std::string() : reg.ReadString(cls + "\\DefaultIcon");
        if (cmd.empty() && !cls.empty()) {
            if (icon.empty()) cmd = reg.ReadString(cls + "\\shell\\open\\command");
        }
        if (!cmd.empty()) {
            file = ProgramOfCommand(cmd);
        } else if (!icon.empty()) {
            // "file,index", the file maybe quoted
            size_t comma = icon.rfind(',');
            int64_t v = 0;
            // Text after the last comma that is no number stays part of the file name. A quoted
            // "c:\a b\x.dll" followed by ,2 gives index 2 and the path without its quotes.
            if (comma != std::string::npos && vcl::TryStrToInt(vcl::Trim(icon.substr(comma + 1)), v)) {
                index = int(v);
                icon = icon.substr(0, comma);
            }
            file = vcl::Trim(icon);
            if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
        }
        if (file.empty()) continue;
        std::string ext = vcl::AnsiLowerCase(key.substr(1));
        std::string desc = cls.empty() ? std::string() : reg.ReadString(cls);
        list.FileTypes.Add(ext + "=" + desc);
        found.push_back({ext, vcl::AnsiLowerCase(file), index});
    }
    // Writes the "file(index)" form that SplitSource takes apart. Names that already have a user
    // source keep it.
    for (const Found& f : found)
        list.AddSource(f.ext, WithFolder(f.file) + "(" + std::to_string(f.index) + ")");
}

void LoadCursors() {
    HINSTANCE inst = ProgramInstance();
    for (const TCursorResource& c : CursorResources) {
        HCURSOR h = LoadCursorA(inst, c.Resource);
        // A missing resource leaves the screen's cursor of that number as it was.
        if (!h) continue;
        vcl::Screen->SetCursors(c.Number, h);
        if (c.Number == crDropFileAlias) DropFileAliasCursor = h;
        if (c.Number == vcl::crNoDrop) DragFileCursor = h;
    }
}

void RecolorResBitmaps() {
    // The three pictures are created and deleted together, so testing one is enough.
    if (!SizeBox) return;
    SizeBox->Reload();
    ShortArrow->Reload();
    AliasArrow->Reload();
    ColorResBitmaps();
}

void ColorResBitmaps() {
    if (!SizeBox) return;
    // Replaces the black or silver of a freshly loaded picture. Once recoloured, a picture may
    // have none of that colour left, which is why RecolorResBitmaps reloads first.
    ReplaceBitmapColor(*ShortArrow, vcl::clBlack, vcl::ColorToRGB(ElementColors[3]));
    ReplaceBitmapColor(*AliasArrow, vcl::clBlack, vcl::ColorToRGB(ElementColors[4]));
    ReplaceBitmapColor(*SizeBox, vcl::clSilver, vcl::ColorToRGB(ElementColors[0]));
}

void LoadIconResources() {
    // The order matters: the built-in icons look up user replacements, and the file types must not
    // get ahead of user sources. IconList must exist, so InitResource comes first.
    LoadUserIcons(*IconList, *MainIni);
    LoadBuiltinIcons(*IconList);
    LoadFileTypes(*IconList, *MainIni);
    LoadCursors();
}

HICON GetDriveIcon(int driveType) {
    // Indexed by the result of GetDriveType: 2 is removable, 4 a network drive, 5 a CD-ROM. The
    // unknown types 0 and 1 are shown as hard drives.
    static const char* const names[7] = {"HardDrive",    "HardDrive",  "FloppyDrive", "HardDrive",
                                         "NetworkDrive", "CDROMDrive", "RamDrive"};
    if (!IconList || driveType < 0 || driveType > 6) return FileIcon;
    return IconList->GetIcon(names[driveType]);
}

void SetDragIcon(HCURSOR cursor) {
    if (DragIconSet || !vcl::Screen) return;
    // The screen gets a copy, so the caller keeps its own cursor. Further calls do nothing until
    // RestoreDragCursor runs.
    HCURSOR copy = CopyIcon(cursor);
    vcl::Screen->SetCursors(vcl::crNoDrop, copy);
    DragCopy.Reset(copy);
    DragIconSet = true;
}

void RestoreDragCursor() {
    if (!DragIconSet || !vcl::Screen) return;
    // The standing cursor goes back into the slot before the copy is freed, so the screen does not
    // refer to a destroyed cursor.
    vcl::Screen->SetCursors(vcl::crNoDrop, DragFileCursor);
    DragCopy.Reset();
    DragIconSet = false;
}

void DoneResource() {
    delete IconList;
    IconList = nullptr;
    // Deleting the list destroyed these icons, so the borrowed handles are cleared with it.
    FolderIcon = FileIcon = ProgIcon = TinyFolderIcon = TinyFileIcon = TinyProgIcon = nullptr;
    delete SizeBox;
    delete ShortArrow;
    delete AliasArrow;
    SizeBox = ShortArrow = AliasArrow = nullptr;
}

void InitResource() {
    // IconList also marks that the set-up has been done, so a second call changes nothing.
    if (IconList) return;
    IconList = new TIconlist;
    SizeBox = new TResBitmap("SIZEBOX", "sizebox.bmp");
    ShortArrow = new TResBitmap("SHORTARROW", "arrow.bmp");
    // Both arrows come from the same picture; they are separate objects because ColorResBitmaps
    // gives each its own colour.
    AliasArrow = new TResBitmap("SHORTARROW", "arrow.bmp");
    ResourceLinks.RecolorBitmaps = RecolorResBitmaps;
    ResourceLinks.ColorBitmaps = ColorResBitmaps;
    vcl::AddExitProc(DoneResource);
}

} // namespace quorvex
