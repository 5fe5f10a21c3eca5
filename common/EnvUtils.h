// The program's environment list.
#pragma once
#include "Classes.h"

namespace quorvex {

// The variables as Name=Value lines, copied from the process environment
// at start-up and completed by the settings.
extern vcl::TStringList* EnvList;

void InitEnvUtils();

} // namespace quorvex
