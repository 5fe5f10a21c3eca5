// Options of the settings groups that the property dialogs edit. The
// globals hold their defaults until the group loaders read them.
#pragma once

namespace quorvex {

// System group.
extern bool ShowSplash;
extern bool RestoreSys;
extern bool ShowDailyTips;
// Start-menu group.
extern bool ShellStartup;

} // namespace quorvex
