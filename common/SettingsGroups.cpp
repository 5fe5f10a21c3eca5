#include "SettingsGroups.h"

namespace quorvex {

bool ShowSplash = true;
bool RestoreSys = false;
bool ShowDailyTips = true;
bool ShellStartup = true;

} // namespace quorvex
