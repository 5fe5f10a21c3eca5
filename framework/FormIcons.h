// The icon windows of minimised forms: the form's 32x32 icon with its
// caption wrapped below, at the minimised position of the form's placement.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace vcl {

class TForm;

// The window that lies below every other one (the shell's desktop
// background), or null: icons are put right above it.
extern HWND BottomWindow;
// Puts WND at the bottom of the windows, above BottomWindow, without
// activating it; SWP_SHOWWINDOW and the place of X, Y (unless NOMOVE) as given.
void PlaceAtBottom(HWND wnd, int x, int y, UINT flags);

// The first place in the icon rows (from the bottom of the work area up,
// each row from the left) that no shown icon window of this thread other
// than EXCEPT covers: the top left of a 32x32 picture.
POINT FreeIconPlace(HWND except);
// The area the icon rows fill: the system's work area unless the program
// keeps a band of its own (its taskbar) and says so here.
extern std::function<RECT()> IconRowsArea;

class TFormIcon {
public:
    explicit TFormIcon(TForm* form);
    ~TFormIcon();
    TFormIcon(const TFormIcon&) = delete;
    TFormIcon& operator=(const TFormIcon&) = delete;

    HWND Handle() const { return FHandle; }
    // Puts the icon's picture at P (screen) and shows it without activating.
    void ShowAt(POINT p);
    void Hide();
    // The icon's picture position (top left of the 32x32 picture).
    POINT Position() const;
    // Caption and picture are read again from the form.
    void Refresh();
    // Pops the form's system menu beside the icon and carries out the choice.
    void PopupSystemMenu();

    static constexpr int CellWidth = 76;

private:
    static LRESULT CALLBACK WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    void Paint(HDC dc);
    void Layout();
    TForm* FForm;
    HWND FHandle = nullptr;
    std::wstring FCaption;
    int FTextHeight = 0;
    bool FSelected = false;
    bool FDragging = false;
    bool FMoved = false;
    POINT FGrab{0, 0};
    POINT FDown{0, 0};
};

} // namespace vcl
