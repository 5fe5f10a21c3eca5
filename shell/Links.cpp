#include "shell/Links.h"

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

} // namespace quorvex
