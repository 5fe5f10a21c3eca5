// The program's environment list.
#pragma once
#include <string>

#include "framework/Classes.h"

namespace quorvex {

// The variables as Name=Value lines, copied from the process environment
// at start-up and completed by the settings.
extern vcl::TStringList* EnvList;

// The largest expanded text: the longest command line the system takes.
constexpr size_t MaxExpandedLength = 32767;

// Copies the process environment into a new EnvList (the system's
// "=C:=C:\folder" entries are not variables and are left out).
void CopyEnvironment();
void InitEnvUtils();

// The text with each %NAME% replaced by the value of NAME in EnvList, in one
// pass from left to right: an inserted value is not expanded again, an
// unknown name and "%%" vanish, a lone '%' stays. A result longer than
// MaxLen raises ETextTooLong (a path is never cut into another name).
std::string ExpandEnvVars(const std::string& s, size_t maxLen = MaxExpandedLength);

} // namespace quorvex
