/*
 * Defines the single global of each link struct, so that the units filling links and the code
 * calling them share the same objects.
 */
#include "shell/Links.h"

#include "framework/Dialogs.h"

namespace quorvex {

TDesktopLinks DesktopLinks;
TDesktopForms DesktopForms;
TComputerLinks ComputerLinks;
TMacroLinks MacroLinks;
TLauncherLinks LauncherLinks;
TExplorerLinks ExplorerLinks;
TTaskManagerLinks TaskManagerLinks;
TShortcutLinks ShortcutLinks;
TAliasLinks AliasLinks;
TBinLinks BinLinks;
TStartMenuEditorLinks StartMenuEditorLinks;
TLogonLinks LogonLinks;
TAboutLinks AboutLinks;
TShutDownLinks ShutDownLinks;
TDialogLinks DialogLinks;

// Has the signature of InputQueryProc, so that link works before a unit fills it.
bool DefaultInputQuery(const std::string& caption, const std::string& prompt, std::string& value, int maxLength) {
    return vcl::InputQuery(caption, prompt, value, maxLength);
}

} // namespace quorvex
