// The program body: start-up, the message loop and shut-down.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace quorvex {

// Start-up steps carried out by units that are not part of the program yet.
// The body calls each one at its place when it is set and skips it when it
// is empty; the README lists which are still empty.
struct TStartupSteps {
    std::function<void()> SelectUser;           // logon, may switch IniFolder
    std::function<void()> CreateStartMenu;      // StartMenu
    std::function<void()> CreateForms;          // after the Computer window: bin, progress box, taskbar
    std::function<void()> LoadStartMenu;
    std::function<void()> RunStartupGroup;
    std::function<void()> ShowAboutBox;
    std::function<void()> ShowTipDialog;
    std::function<void()> ShowComputerNormal;
    std::function<void()> ShowShutDownDialog;
    // Starts what the user names: file, parameters, folder, show command.
    std::function<void(const std::string&, const std::string&, const std::string&, int)> LaunchFile;
};
extern TStartupSteps StartupSteps;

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
