// The program body: start-up, the message loop and shut-down.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace quorvex {

// The steps of start-up that later units carry out go through their links
// (shell/Links.h, common/Links.h): LogonLinks, StartMenuLinks, BinLinks,
// TaskbarLinks, LauncherLinks, AboutLinks, ComputerLinks.

// The error mode Windows reported when start-up set its own.
extern unsigned SavedErrorMode;

// The units' initialisations, in their fixed order.
void InitUnits();
// Whether another copy runs; if so it has been told to show itself.
bool HandOverToRunningCopy();
void RunLoadAndRunEntries();
// ARGS: the program's arguments without the program itself.
void RunCommandLine(const std::vector<std::string>& args);
// The whole run of the shell; returns the exit code.
int QuorvexMain();

} // namespace quorvex
