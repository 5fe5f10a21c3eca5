// Texts, the clipboard and dates: blanks trimmed, texts put on the
// clipboard, short times, the dates of DOS file stamps.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/Classes.h"

namespace quorvex {

std::string TrimBlanks(const std::string& s);
void CopyStringsToClipboard(const vcl::TStrings& strings);
// Puts TEXT (UTF-8) on the clipboard as its only text.
void CopyTextToClipboard(const std::string& text);
std::string FormatShortTime(const SYSTEMTIME& time);

// Dates: the date and time of a DOS file stamp (date in the high word);
// today when it does not convert.
SYSTEMTIME SafeFileDate(uint32_t dosDateTime);

} // namespace quorvex
