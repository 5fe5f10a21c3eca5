// The queue of Program Manager macros that the shell's DDE server receives,
// and its hand-over to the start-menu editor, which applies them to its tree.
// The editor (a later unit) fills StartMenuEditorLinks (Links.h); until it
// does, the macros stay queued as they were received and nothing applies
// them.
#pragma once
#include <functional>
#include <string>

#include "framework/Classes.h"
#include "framework/SysUtils.h"

namespace quorvex {

// The macro strings as received, one execute line each, oldest first.
extern vcl::TStringList* ProgmanMacros;

// Items dropped on the Computer window (or the start button) for the start
// menu, as "caption=item data" lines, one per caption; the editor appends
// them to its top level when it is made and empties the list.
extern vcl::TStringList* PendingStartItems;

// The item data text of a start-menu entry: the fields joined by ";" in the
// order command, folder, show mode, icon file, icon index. Paths are kept
// whole. A field that holds ";" or a control character cannot be read back
// as it was: EStartInfoError then.
class EStartInfoError : public vcl::Exception { using vcl::Exception::Exception; };
std::string PackStartInfo(const std::string& command, const std::string& folder, const std::string& iconFile,
                          int showMode, int iconIndex);
// Sets the pending entry of CAPTION to DATA: a later item of the same
// caption replaces the earlier one. "=" cannot be part of a caption in the
// list's form and is given as "-".
void SetPendingStartItem(const std::string& caption, const std::string& data);

// Bounds of the queue: a longer line, or a request that would take the queue
// beyond its count, is refused as a whole.
constexpr int MaxProgmanMacroLine = 1024;
constexpr int MaxProgmanMacros = 4096;

// Whether TEXT is one line of bracketed macros: "[name(args)]" repeated,
// blanks between them, quotes inside arguments, no control characters,
// every name a known command.
bool IsWellFormedMacroLine(const std::string& text);
// Whether NAME is one of the Program Manager commands the editor applies
// (CreateGroup, ShowGroup, DeleteGroup, AddItem, ReplaceItem, DeleteItem),
// in any case. A request with any other command is refused.
bool IsProgmanCommand(const std::string& name);
// Appends the lines of one execute request (empty lines skipped); false,
// with nothing appended, when a line is malformed or too long, or the queue
// would grow beyond its bound.
bool QueueProgmanMacros(const vcl::TStrings& lines);

// Whether the editor exists (false while no editor unit is linked).
bool StartPropDlgExists();
// Makes the editor hidden unless it exists; false when no editor unit is
// linked.
bool CreateStartPropDlg();
// Hands the queue to the editor when it exists; false (the queue stays as it
// is) otherwise.
bool ApplyProgmanMacros();

void InitStrtprop();

} // namespace quorvex
