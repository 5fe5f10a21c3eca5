/*
 * Checks start menu requests and holds them until the start menu editor can take them.
 * QueueProgmanMacros passes each line through IsWellFormedMacroLine and stores it in
 * ProgmanMacros, which ApplyProgmanMacros asks the editor to run once it exists. Single items wait
 * in PendingStartItems as name=data lines, and PackStartInfo joins an item's fields with
 * semicolons. Both lists are made by InitStrtprop and freed by an exit procedure.
 */
#include "shell/Strtprop.h"

#include <windows.h>

#include "framework/SysUtils.h"
#include "shell/Links.h"

using namespace vcl;

namespace quorvex {

TStringList* ProgmanMacros = nullptr;
TStringList* PendingStartItems = nullptr;

namespace {

void DoneStrtprop() {
    delete ProgmanMacros;
    ProgmanMacros = nullptr;
    delete PendingStartItems;
    PendingStartItems = nullptr;
}

// A semicolon inside a field would shift all fields after it when the line is split. The
// characters are taken as unsigned so that bytes from 0x80 up are not mistaken for control
// characters.
bool FieldReadsBack(const std::string& f) {
    for (unsigned char c : f)
        if (c == ';' || c < 0x20) return false;
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

void InitStrtprop() {
    // One list stands for both, so repeated calls neither replace the lists nor register the exit
    // procedure twice.
    if (ProgmanMacros) return;
    PendingStartItems = new TStringList();
    ProgmanMacros = new TStringList();
    AddExitProc(DoneStrtprop);
}

std::string PackStartInfo(const std::string& command, const std::string& folder, const std::string& iconFile,
                          int showMode, int iconIndex) {
    for (const std::string* f : {&command, &folder, &iconFile})
        if (!FieldReadsBack(*f))
            throw EStartInfoError("\"" + *f + "\" cannot be put on the start menu: the name holds a semicolon.");
    // An empty field keeps its place: a.exe in C:\Docs with mode 1, no icon file and index 0 gives
    // "a.exe;C:\Docs;1;;0".
    return command + ";" + folder + ";" + std::to_string(showMode) + ";" + iconFile + ";" + std::to_string(iconIndex);
}

void SetPendingStartItem(const std::string& caption, const std::string& data) {
    if (!PendingStartItems) InitStrtprop();
    std::string name = caption;
    // The first equals sign ends the name, so "a=b" is stored as "a-b" and shares its entry with a
    // caption spelled that way.
    for (char& c : name)
        if (c == '=') c = '-';
    const int at = PendingStartItems->IndexOfName(name);
    const std::string line = name + "=" + data;
    // A repeated name overwrites its line and keeps its position in the list.
    if (at >= 0) PendingStartItems->Put(at, line);
    else PendingStartItems->Add(line);
}

bool IsProgmanCommand(const std::string& name) {
    static const char* const known[] = {"CreateGroup", "ShowGroup",   "DeleteGroup",
                                        "AddItem",     "ReplaceItem", "DeleteItem"};
    for (const char* k : known)
        if (lstrcmpiA(k, name.c_str()) == 0) return true;
    return false;
}

// Accepts one or more macros of the form [Name] or [Name(arguments)] with blanks between them;
// "[CreateGroup(Tools)] [ShowGroup(Tools,1)]" counts two. Only the names and the bracketing are
// checked, not the number or sense of the arguments.
bool IsWellFormedMacroLine(const std::string& text) {
    if (text.empty() || text.size() > size_t(MaxProgmanMacroLine)) return false;
    size_t i = 0;
    const size_t n = text.size();
    int macros = 0;
    for (;;) {
        while (i < n && IsBlank(text[i])) ++i;
        // The only successful end; a line of nothing but blanks arrives here with no macro and is
        // refused.
        if (i == n) return macros > 0;
        if (text[i] != '[') return false;
        ++i;
        // The name: up to the bracket, the parenthesis or a blank.
        size_t nameStart = i;
        while (i < n && text[i] != '(' && text[i] != ']' && !IsBlank(text[i])) {
            if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == '[' || text[i] == '"' || text[i] == ')')
                return false;
            ++i;
        }
        if (i == nameStart || !IsProgmanCommand(text.substr(nameStart, i - nameStart))) return false;
        while (i < n && IsBlank(text[i])) ++i;
        if (i < n && text[i] == '(') {
            ++i;
            bool quoted = false;
            for (;;) {
                if (i == n) return false;
                char c = text[i];
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
                // Inside quotes brackets and parentheses are plain text, so ("a(1).exe") passes
                // where (a(1).exe) does not. An unclosed quote runs to the end of the line and
                // fails there.
                if (c == '"') quoted = !quoted;
                else if (!quoted && c == ')') break;
                else if (!quoted && (c == '[' || c == ']' || c == '(')) return false;
                ++i;
            }
            ++i;
            while (i < n && IsBlank(text[i])) ++i;
        }
        if (i == n || text[i] != ']') return false;
        ++i;
        ++macros;
    }
}

bool QueueProgmanMacros(const TStrings& lines) {
    InitStrtprop();
    // Lines are gathered first, so one bad line refuses the whole request and leaves the queue
    // untouched.
    std::vector<std::string> take;
    for (int i = 0; i < lines.Count(); ++i) {
        std::string s = lines.Get(i);
        if (Trim(s).empty()) continue;
        if (!IsWellFormedMacroLine(s)) return false;
        take.push_back(s);
    }
    if (take.empty()) return false;
    // A full queue goes to the editor first, when there is one; what still
    // does not fit is refused, and a later request is taken as soon as it
    // fits.
    if (ProgmanMacros->Count() + int(take.size()) > MaxProgmanMacros) ApplyProgmanMacros();
    if (ProgmanMacros->Count() + int(take.size()) > MaxProgmanMacros) return false;
    for (const std::string& s : take) ProgmanMacros->Add(s);
    return true;
}

bool StartPropDlgExists() { return StartMenuEditorLinks.Exists(); }

bool CreateStartPropDlg() {
    if (StartPropDlgExists()) return true;
    // Without the editor unit the macros stay queued.
    if (!StartMenuEditorLinks.Create.Filled()) return false;
    StartMenuEditorLinks.Create();
    // Asked again rather than assumed, so the result tells whether the editor is really there.
    return StartPropDlgExists();
}

bool ApplyProgmanMacros() {
    // False leaves the macros queued; true says that the editor was called, not that each macro
    // succeeded.
    if (!StartPropDlgExists()) return false;
    StartMenuEditorLinks.RunProgmanMacros();
    return true;
}

} // namespace quorvex
