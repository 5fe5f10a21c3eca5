// The links between units that are filled in later, part one: the shape of
// every link, and the links that code of common/ calls. The links that only
// the shell's code calls are in shell/Links.h; the seams that exist only for
// tests are in framework/TestHooks.h.
//
// A link is a TLink member of the struct of the unit that provides it (one
// struct per provider, one global of it). The provider fills the member when
// it starts (`TaskbarLinks.ConfigureTaskbar = ...`) and may clear it again
// (`= nullptr`) when it goes. Callers call the member as a function, always:
// a member nobody filled either raises ENotAvailable with its message
// ("... is not available yet."), or, where the program has a plain answer
// while the unit is missing, runs its placeholder, written at the member
// (Nothing: no effect, or the type's empty value). Filled() is asked only
// where a caller does something else while the unit is missing; such places
// say so.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "framework/SysUtils.h"

namespace vcl { class TForm; }

namespace quorvex {

// Raised by a call of a link that no unit has filled yet.
class ENotAvailable : public vcl::Exception {
    using vcl::Exception::Exception;
};

// The placeholder that does nothing and returns the empty value.
struct TNothing {};
inline constexpr TNothing Nothing{};

template <class Sig> class TLink;

template <class R, class... A> class TLink<R(A...)> {
public:
    using TFunction = std::function<R(A...)>;

    // Unfilled, a call raises ENotAvailable(MISSING).
    explicit TLink(const char* missing) : FMissing(missing) {}
    // Unfilled, a call runs PLACEHOLDER.
    explicit TLink(TFunction placeholder) : FPlaceholder(std::move(placeholder)) {}
    explicit TLink(TNothing) : FPlaceholder([](A...) -> R { return R(); }) {}

    // The provider fills the link; null empties it again.
    TLink& operator=(TFunction f) {
        FFunction = std::move(f);
        return *this;
    }
    TLink& operator=(std::nullptr_t) {
        FFunction = nullptr;
        return *this;
    }

    bool Filled() const { return bool(FFunction); }

    R operator()(A... args) const {
        if (FFunction) return FFunction(std::forward<A>(args)...);
        if (FPlaceholder) return FPlaceholder(std::forward<A>(args)...);
        throw ENotAvailable(FMissing);
    }

private:
    TFunction FFunction;
    TFunction FPlaceholder;
    const char* FMissing = "";
};

// ---- The settings groups (common/SettingsGroups, InitSettingsGroups),
// for the settings store.
struct TSettingsLinks {
    // The six group loaders, in their order (unwired: the store reads only
    // its own keys).
    TLink<void()> LoadGroups{Nothing};
    // The picture-button look.
    TLink<void()> ApplyButtonStyle{Nothing};
};
extern TSettingsLinks SettingsLinks;

// ---- The shared pictures (common/Resource, InitResource), for the
// settings store and the desktop loader.
struct TResourceLinks {
    // Reload and recolour the arrow and size-box pictures (a change of colours).
    TLink<void()> RecolorBitmaps{Nothing};
    // Recolour them with the element colours just read, no reload first.
    TLink<void()> ColorBitmaps{Nothing};
};
extern TResourceLinks ResourceLinks;

// ---- The taskbar (a later unit). Until it exists there is no taskbar:
// nothing to configure, no buttons, no clock, height 0.
struct TTaskbarLinks {
    // Start-up: the taskbar's form, the fifth and last form.
    TLink<void()> CreateTaskbarForm{Nothing};
    // The taskbar following changed settings (taskbar, colours, reload).
    TLink<void()> ConfigureTaskbar{Nothing};
    // The height of the taskbar while it stays visible, 0 when it hides.
    TLink<int()> TaskbarHeightProc{Nothing};
    // The buttons of the shell's own windows (folder windows when
    // IconWindowTask is on).
    TLink<void(vcl::TForm* form)> AddButton{Nothing};
    TLink<void(vcl::TForm* form)> RemoveButton{Nothing};
    // Every program window minimised.
    TLink<void()> MinimizeAllWindows{Nothing};
    // The Computer window's periodic timer.
    TLink<void()> ClockTick{Nothing};
};
extern TTaskbarLinks TaskbarLinks;

// ---- The start menu (a later unit). Until it exists there is no start
// menu to make, load, configure or pop up, and no startup group.
struct TStartMenuLinks {
    TLink<void()> ConfigureStartMenu{Nothing};
    // Start-up: made before the Computer window, loaded after the desktop.
    TLink<void()> CreateStartMenu{Nothing};
    TLink<void()> LoadStartMenu{Nothing};
    // Runs the programs of the startup group.
    TLink<void()> RunStartupGroup{Nothing};
    TLink<void()> PopupStartMenu{Nothing};
    // A menu command of the start menu: true when an item of it took it.
    TLink<bool(unsigned command)> StartMenuCommand{Nothing};
};
extern TStartMenuLinks StartMenuLinks;

// An error of the file operations (copy, move, delete, new folders).
class EFileOpError : public vcl::Exception {
    using vcl::Exception::Exception;
};

// ---- The file operations (shell/FileOps, InitFileOps), for the copy
// engine, the folder model and the items. Each operation returns false
// when the user declined or skipped, and raises EFileOpError or the file
// exceptions on failure.
struct TFileOpsLinks {
    // Called by the copy engine after each chunk (the progress box); may
    // raise (vcl::EAbort cancels the copy). Without it the engine copies
    // without a report.
    TLink<void()> CopyCallback{Nothing};
    TLink<bool(const std::string& name, uint32_t attr)> DeleteFileConfirm{"File operations are not available."};
    TLink<bool(const std::string& source, const std::string& target)> CopyFileTo{"File operations are not available."};
    TLink<bool(const std::string& source, const std::string& target, uint32_t attr)> MoveFileTo{
        "File operations are not available."};
    TLink<bool(const std::string& path)> DeleteFolderTree{"File operations are not available."};
    TLink<bool(const std::string& source, const std::string& target)> CopyFolderTo{
        "File operations are not available."};
    TLink<bool(const std::string& source, const std::string& target)> MoveFolderTo{
        "File operations are not available."};
    // Raises EFileOpError (message 1091) when the folder cannot be made.
    TLink<void(const std::string& path)> CreateFolderOrFail{"File operations are not available."};
    // Moves the current directory of the path's drive out of PATH (nothing
    // to move while there are no file operations).
    TLink<void(const std::string& path)> ReleaseCurrentDir{Nothing};
};
extern TFileOpsLinks FileOpsLinks;

} // namespace quorvex
