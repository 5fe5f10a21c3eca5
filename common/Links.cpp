/*
 * Defines the one global of each link struct, with its links unfilled.
 */
#include "common/Links.h"

namespace quorvex {

TSettingsLinks SettingsLinks;
TResourceLinks ResourceLinks;
TTaskbarLinks TaskbarLinks;
TStartMenuLinks StartMenuLinks;
TFileOpsLinks FileOpsLinks;

} // namespace quorvex
