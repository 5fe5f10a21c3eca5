// A desktop shortcut of the tests and their peer programs: it keeps its
// caption and the place of its icon in its section.
#pragma once
#include <string>

#include "shell/Desktop.h"
#include "common/components/ExtForm.h"
#include "common/IniProfile.h"

namespace quorvex {

class TTestShortcut : public TExtForm, public TDesktopShortcut {
public:
    explicit TTestShortcut(vcl::TComponent* owner) : TExtForm(owner) {
        FWinClassName = "TTestShortcut";
        BorderIcons = vcl::biSystemMenu | vcl::biMinimize;
        SetBounds(100, 100, 200, 100);
    }
    void SaveToIni(TProfile& ini, const std::string& section) override {
        ini.WriteString(section, "Caption", Caption());
        POINT p = GetMinimizedPos();
        ini.WriteInteger(section, "MinLeft", p.x);
        ini.WriteInteger(section, "MinTop", p.y);
    }
    void LoadFromIni(const TProfile& ini, const std::string& section) override {
        SetCaption(ini.ReadString(section, "Caption", ""));
        LoadMinPosition(ini, section);
    }
};

inline vcl::TForm* MakeTestShortcut(vcl::TComponent* owner) {
    auto* f = new TTestShortcut(owner);
    f->AfterConstruction();
    return f;
}

} // namespace quorvex
