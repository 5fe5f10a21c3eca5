/*
 * Holds the lines of a description file as a string list with two hash maps over it, one by
 * lower-case name and one by item pointer. Look-ups go through IndexedLine, which builds the maps
 * again when the change handler has cleared FIndexed, while AddObject and PutObject raise
 * FKeepIndex and patch the maps themselves. FQuiet stops loading and pointer caching from setting
 * Modified, the flag without which SaveToFolder does nothing. MergeDescriptions joins the steps:
 * load both folders, set line by line, save the target.
 */
#include "shell/FourDOS.h"

#include <windows.h>

#include "common/FileUtils.h"
#include "common/SettingsGroups.h"
#include "common/Strings.h"
#include "framework/Handles.h"
#include "framework/SysUtils.h"

namespace quorvex {

TDescriptions* TransferDescriptions = nullptr;

namespace {
// Applied when a description is read by GetDescription; SetDescription stores its text uncut.
constexpr size_t kMaxDescription = 255;

// The length test comes first, so names of unequal size do not match even where their lower-case
// forms agree, and they are not lower-cased at all.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && vcl::AnsiLowerCase(a) == vcl::AnsiLowerCase(b);
}

// The key of a name in the index: lower case (ASCII names without a call
// of the system).
std::string NameKey(const std::string& name) {
    std::string k = name;
    for (char& c : k) {
        // The first non-ASCII byte drops the partly lowered copy and starts again from the whole
        // name, so that such a key comes from one conversion.
        if (static_cast<unsigned char>(c) >= 0x80) return vcl::AnsiLowerCase(name);
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return k;
}
} // namespace

TDescriptions::TDescriptions() {
    // Runs on changes of the base list. FKeepIndex means the caller patches the maps itself;
    // FQuiet means the change is not one to be saved.
    OnChange = [this](vcl::TObject*) {
        if (!FKeepIndex) FIndexed = false;
        if (!FQuiet) Modified = true;
    };
}

void TDescriptions::BuildIndex() const {
    FByName.clear();
    FByItem.clear();
    FByName.reserve(size_t(Count()));
    std::string n, t;
    for (int i = 0; i < Count(); ++i) {
        if (void* o = Objects(i)) FByItem.emplace(o, i);
        if (SplitLine(Get(i), n, t)) FByName.emplace(NameKey(n), i);
    }
    FIndexed = true;
}

int TDescriptions::AddObject(const std::string& s, void* obj) {
    // A line added at the end goes into the index as it is; other changes
    // build it again when it is next needed.
    const bool indexed = FIndexed;
    // Raised around the base call alone, so that the change handler leaves FIndexed set while the
    // new line is still missing from the maps.
    FKeepIndex = indexed;
    int i;
    try {
        i = vcl::TStringList::AddObject(s, obj);
    } catch (...) {
        FKeepIndex = false;
        // After a failure it is unknown whether the line went in, so the maps are dropped and
        // built again at the next look-up.
        FIndexed = false;
        throw;
    }
    FKeepIndex = false;
    // Patching relies on the line landing at the end: an insertion further up would shift the
    // indexes stored for the lines below it. An earlier line with the same name or item keeps its
    // entry.
    if (indexed) {
        if (obj) FByItem.emplace(obj, i);
        std::string n, t;
        if (SplitLine(s, n, t)) FByName.emplace(NameKey(n), i);
    }
    return i;
}

void TDescriptions::PutObject(int i, void* obj) {
    // Read before the base call overwrites the slot. A bad index gives null here and is left to
    // the base class to handle.
    void* old = (i >= 0 && i < Count()) ? Objects(i) : nullptr;
    const bool indexed = FIndexed;
    FKeepIndex = indexed;
    try {
        vcl::TStringList::PutObject(i, obj);
    } catch (...) {
        FKeepIndex = false;
        throw;
    }
    FKeepIndex = false;
    if (!indexed || old == obj) return;
    if (old) {
        auto it = FByItem.find(old);
        if (it != FByItem.end() && it->second == i) {
            // The next line that holds the old item, if any, takes its place.
            FByItem.erase(it);
            for (int k = i + 1; k < Count(); ++k)
                if (Objects(k) == old) {
                    FByItem.emplace(old, k);
                    break;
                }
        }
    }
    if (obj) {
        auto it = FByItem.find(obj);
        if (it == FByItem.end()) FByItem.emplace(obj, i);
        else if (i < it->second) it->second = i;
    }
}

int TDescriptions::IndexedLine(const std::string& name, void* item) const {
    if (!FIndexed) BuildIndex();
    // The cached item is tried before the name, so an item finds its line even when the name
    // passed differs from the one on the line.
    if (item) {
        auto it = FByItem.find(item);
        if (it != FByItem.end()) return it->second;
    }
    auto it = FByName.find(NameKey(name));
    if (it == FByName.end()) return -1;
    std::string n, t;
    // The key matched in lower case only, and SameName also wants equal length, so the first line
    // under a key can still be the wrong one.
    if (SplitLine(Get(it->second), n, t) && SameName(n, name)) return it->second;
    // Names that differ in length but not in their lower case: the lines in
    // order, as without the index.
    for (int i = 0; i < Count(); ++i)
        if (SplitLine(Get(i), n, t) && SameName(n, name)) return i;
    return -1;
}

// Takes both forms of a line: "My file.txt" in quotes followed by a blank and the text, or a.txt,
// a blank and the text. Only one blank is removed, so further blanks belong to the description. On
// false, name and text keep their old contents.
bool TDescriptions::SplitLine(const std::string& line, std::string& name, std::string& text) {
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        // An unclosed quote or an empty pair of quotes gives no name. After a closed quote the
        // blank may be missing, unlike in the unquoted form.
        if (close == std::string::npos || close == 1) return false;
        name = line.substr(1, close - 1);
        size_t start = close + 1;
        if (start < line.size() && line[start] == ' ') ++start;
        text = line.substr(start);
        return true;
    }
    size_t blank = line.find(' ');
    if (blank == std::string::npos || blank == 0) return false;
    name = line.substr(0, blank);
    text = line.substr(blank + 1);
    return true;
}

std::string TDescriptions::MakeLine(const std::string& name, const std::string& text) {
    if (name.find(' ') != std::string::npos) return "\"" + name + "\" " + text;
    return name + " " + text;
}

int TDescriptions::FindLine(const std::string& name, void* item) const { return IndexedLine(name, item); }

std::string TDescriptions::GetDescription(const std::string& name, void* item) {
    int i = FindLine(name, item);
    if (i < 0) return "";
    // A null item empties the slot too, so a look-up without an item drops the pointer cached
    // before.
    if (Objects(i) != item) {
        // The cache is no change of the lines.
        FQuiet = true;
        PutObject(i, item);
        FQuiet = false;
    }
    std::string n, t;
    // The line may have been found by its item and not be splittable; t then stays empty and so
    // does the result.
    SplitLine(Get(i), n, t);
    return t.substr(0, kMaxDescription);
}

void TDescriptions::SetDescription(const std::string& name, void* item, const std::string& text) {
    int i = FindLine(name, item);
    if (i >= 0) {
        if (text.empty()) {
            Delete(i);
            return;
        }
        // Put is not overridden here, so its change drops the maps and sets Modified; the quiet
        // PutObject after it then has no maps to patch.
        Put(i, MakeLine(name, text));
        if (Objects(i) != item) {
            FQuiet = true;
            PutObject(i, item);
            FQuiet = false;
        }
    } else if (!text.empty()) {
        AddObject(MakeLine(name, text), item);
    }
}

// Has to run before the item is freed: a new item at the same address would otherwise be taken for
// the old one and get its description. The loop goes through all lines, as several may hold the
// item.
void TDescriptions::ForgetItem(void* item) {
    if (!item) return;
    FQuiet = true;
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == item) PutObject(i, nullptr);
    FQuiet = false;
}

void TDescriptions::LoadFromFolder(const std::string& folder) {
    FQuiet = true;
    try {
        // Happens before the file is looked at, so a missing file, a folder or a device of that
        // name leaves an empty list without an error.
        Clear();
        // A description file name that is no plain file of the folder (a
        // device, a path) describes nothing.
        if (!IsValidLongName(DescriptionFile)) {
            FQuiet = false;
            Modified = false;
            return;
        }
        std::string file = folder + DescriptionFile;
        CheckPathLength(file);
        WIN32_FIND_DATAA fd;
        vcl::TFindHandle h(FindFirstFileA(file.c_str(), &fd));
        if (h.Valid()) {
            h.Close();
            if (!(fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) LoadFromFile(file);
        }
    } catch (...) {
        FQuiet = false;
        Modified = false;
        throw;
    }
    FQuiet = false;
    Modified = false;
}

void TDescriptions::SaveToFolder(const std::string& folder) {
    if (!Modified) return;
    if (!IsValidLongName(DescriptionFile))
        throw EFCreateError(vcl::Format("Cannot create %s", {folder + DescriptionFile}), ERROR_INVALID_NAME);
    std::string file = folder + DescriptionFile;
    CheckPathLength(file);
    if (Count() == 0) {
        // DeleteFileA refuses a read-only file, so the attributes are reset first.
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_ARCHIVE);
        if (!DeleteFileA(file.c_str())) {
            DWORD e = GetLastError();
            // A file that was not there counts as deleted.
            if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND)
                throw EFCreateError(vcl::Format("Cannot delete %s", {file}), e);
        }
        Modified = false;
        return;
    }
    // Written beside the old file first, so that a failure keeps the old
    // descriptions.
    char temp[MAX_PATH];
    // The temporary file is made in the target folder itself, which keeps the later move within
    // one volume.
    if (!GetTempFileNameA(folder.c_str(), "dsc", 0, temp))
        throw EFCreateError(vcl::Format("Cannot create %s", {file}), GetLastError());
    std::string tempName = temp;
    try {
        SaveToFile(tempName);
    } catch (...) {
        DeleteFileA(tempName.c_str());
        throw;
    }
    // The move cannot replace a read-only file; hidden is set again once the new file is in place.
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    if (!MoveFileExA(tempName.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DWORD e = GetLastError();
        DeleteFileA(tempName.c_str());
        throw EFCreateError(vcl::Format("Cannot create %s", {file}), e);
    }
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    // Reached only on success, so after an exception the list still counts as modified and can be
    // saved again.
    Modified = false;
}

void MergeDescriptions(const std::string& target, const std::string& source) {
    std::string t = AddSlash(target), s = AddSlash(source);
    CheckPathLength(t);
    CheckPathLength(s);
    TDescriptions to, from;
    to.LoadFromFolder(t);
    from.LoadFromFolder(s);
    std::string n, text;
    // Runs backwards so that among equal names the first line of the source is set last and wins,
    // as it does in look-ups. A source line with a name but an empty text deletes the target's
    // line.
    for (int i = from.Count() - 1; i >= 0; --i)
        if (TDescriptions::SplitLine(from.Get(i), n, text)) to.SetDescription(n, nullptr, text);
    to.SaveToFolder(t);
}

void InitFourDOS() {
    // A second call neither replaces the list nor registers the exit procedure again.
    if (TransferDescriptions) return;
    TransferDescriptions = new TDescriptions;
    vcl::AddExitProc(DoneFourDOS);
}

void DoneFourDOS() {
    delete TransferDescriptions;
    // Cleared so that a later InitFourDOS can make a new list.
    TransferDescriptions = nullptr;
}

} // namespace quorvex
