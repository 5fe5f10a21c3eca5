// The form base of the shell's sizable windows: sized from the edges and
// corners of its client area, never smaller than its designed size, with
// the change of its client size in the last resize (for moving controls by
// that amount) and its place and icon position kept in a settings section.
#pragma once
#include <initializer_list>
#include <string>

#include "framework/Forms.h"
#include "common/IniProfile.h"

namespace quorvex {

// Flags of StretchControls.
enum : int { scLeft = 1, scTop = 2, scWidth = 4, scHeight = 8 };

class TExtForm : public vcl::TForm {
public:
    explicit TExtForm(vcl::TComponent* owner);

    POINT MinPosition{0, 0};
    int MinTrackWidth = 0;
    int MinTrackHeight = 0;
    int LastClientWidth = 0;
    int LastClientHeight = 0;
    int DeltaWidth = 0;
    int DeltaHeight = 0;

    POINT GetMinimizedPos();
    // Shows the form as an icon at P (kept on the screen) without activating it.
    void SetMinimizedPos(POINT p);
    void ShowNormal();
    void StretchControls(std::initializer_list<vcl::TControl*> controls, int flags);
    void LoadPosition(const TProfile& ini, const std::string& section);
    void LoadMinPosition(const TProfile& ini, const std::string& section);
    void SavePosition(TProfile& ini, const std::string& section);

    // The sizing command (SC_SIZE plus the edge) for a press at X, Y of a
    // client area W x H; 0 for none. The cursor shown there.
    static int SizingCommand(int x, int y, int w, int h);
    static vcl::TCursor SizingCursor(int x, int y, int w, int h);

    void Loaded() override;
    void WndProc(vcl::TMessage& m) override;

protected:
    void MouseDown(vcl::TMouseButton b, vcl::TShiftState s, int x, int y) override;
    void MouseMove(vcl::TShiftState s, int x, int y) override;
    void Resize() override;
};

// Sets Enabled of every direct child control of Parent.
void EnableControls(vcl::TWinControl& parent, bool enabled);

} // namespace quorvex
