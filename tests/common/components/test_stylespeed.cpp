/*
 * Checks speed buttons: which of a group is down, the bold caption, the edges of two styles, and
 * when a repaint is due. The fixture shows a new form for each test and drives the buttons with
 * mouse messages sent straight to their windows, so neither the real cursor nor a message loop is
 * needed. Drawing is checked by rendering a button into a bitmap and comparing single pixels with
 * the system colours.
 */
#include <gtest/gtest.h>

#include "framework/Forms.h"
#include "common/components/StyleSpeed.h"

using namespace vcl;
using namespace quorvex;

namespace {

// Three buttons share group 1 and turn bold while down; Plain is given no group, so it shows how a
// button behaves alone.
class TSpeedForm : public TForm {
public:
    explicit TSpeedForm(TComponent* owner) : TForm(owner) {
        FWinClassName = "TSpeedTestForm";
        SetBounds(80, 80, 400, 200);
        for (int i = 0; i < 3; ++i) {
            B[i] = new TStyleSpeed(this);
            B[i]->SetParent(this);
            B[i]->SetBounds(20 + i * 60, 20, 50, 24);
            B[i]->SetCaption("Task " + std::to_string(i));
            B[i]->SetGroupIndex(1);
            B[i]->BoldOnDown = true;
        }
        Plain = new TStyleSpeed(this);
        Plain->SetParent(this);
        Plain->SetBounds(20, 80, 40, 30);
    }
    TStyleSpeed* B[3];
    TStyleSpeed* Plain;
};

class SpeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = CreateForm<TSpeedForm>(Application);
        Form->Show();
    }
    void TearDown() override { delete Form; }
    // SendMessage returns only after the button has handled the message, so its state can be
    // checked on the next line. The point (5, 5) lies inside every button of the form.
    static void Click(TControl* b) {
        SendMessageA(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(b->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    static void Render(TControl* c, TBitmap& bmp) {
        bmp.SetSize(c->Width(), c->Height());
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bmp.Handle());
        SendMessageA(c->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // System colours such as clBtnFace are indexes, while bitmap pixels hold real RGB values, so
    // they must be resolved before comparing.
    static TColor Sys(TColor c) { return TColor(ColorToRGB(c)); }
    TSpeedForm* Form = nullptr;
};

} // namespace

TEST_F(SpeedTest, AGroupKeepsOneButtonDown) {
    TStyleSpeed** b = Form->B;
    int clicks = 0;
    b[1]->OnClick = [&](TObject*) { ++clicks; };
    Click(b[0]);
    EXPECT_TRUE(b[0]->Down());
    Click(b[1]);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b[0]->Down());
    EXPECT_TRUE(b[1]->Down());
    EXPECT_FALSE(b[2]->Down());
    Click(b[1]);   // the down one stays down
    EXPECT_TRUE(b[1]->Down());
    // Setting a button down in code releases the others just as a click does.
    b[2]->SetDown(true);
    EXPECT_FALSE(b[1]->Down());
    EXPECT_TRUE(b[2]->Down());
    // All up: one button's setting is the group's.
    b[0]->SetAllowAllUp(true);
    EXPECT_TRUE(b[2]->AllowAllUp());
    // The same click on a down button that changed nothing above now releases it, since all may be
    // up.
    Click(b[2]);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(b[i]->Down()) << i;
    // Outside a group a button springs back.
    Click(Form->Plain);
    EXPECT_FALSE(Form->Plain->Down());
    // Without a group, a request to stay down has no effect.
    Form->Plain->SetDown(true);
    EXPECT_FALSE(Form->Plain->Down());
}

TEST_F(SpeedTest, BoldCaptionWhileDown) {
    TStyleSpeed** b = Form->B;
    Click(b[0]);
    EXPECT_EQ(b[0]->Font().Style(), fsBold);
    Click(b[1]);
    // Button 0 was not clicked again; it loses its bold because the group released it.
    EXPECT_EQ(b[0]->Font().Style(), 0);
    EXPECT_EQ(b[1]->Font().Style(), fsBold);
    EXPECT_EQ(b[2]->Font().Style(), 0);
}

TEST_F(SpeedTest, FlatButtonShowsItsEdgeUnderTheMouseOnly) {
    TStyleSpeed* p = Form->Plain;
    p->SetStyle(sbFlat);
    const int w = p->Width(), h = p->Height();
    TBitmap bmp;
    // One pixel from the middle of the left edge and one from the right, enough to tell flat,
    // raised and sunken apart. For Plain, 40 by 30, these are columns 0 and 39 in row 15.
    struct Look { TColor tl, br; };
    auto look = [&]() {
        Render(p, bmp);
        return Look{bmp.Pixel(0, h / 2), bmp.Pixel(w - 1, h / 2)};
    };
    Look none = look();
    EXPECT_EQ(none.tl, Sys(clBtnFace));
    EXPECT_EQ(none.br, Sys(clBtnFace));
    // Reads the bitmap that the last look() call left behind, so it must come before the next one.
    EXPECT_EQ(bmp.Pixel(1, h / 2), Sys(clBtnFace));   // no inner edge either
    SendMessageA(p->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(p->MouseInside());
    Look raised = look();
    EXPECT_EQ(raised.tl, Sys(clBtnHighlight));
    EXPECT_EQ(raised.br, Sys(clBtnShadow));
    SendMessageA(p->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Look sunken = look();
    EXPECT_EQ(sunken.tl, Sys(clBtnShadow));
    EXPECT_EQ(sunken.br, Sys(clBtnHighlight));
    SendMessageA(p->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageA(p->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(p->MouseInside());
    Look after = look();
    EXPECT_EQ(after.tl, Sys(clBtnFace));
    EXPECT_EQ(after.br, Sys(clBtnFace));
}

TEST_F(SpeedTest, Win95EdgeUpAndDown) {
    TStyleSpeed* b = Form->B[0];
    b->SetStyle(sbWin95);
    const int w = b->Width(), h = b->Height();
    TBitmap bmp;
    Render(b, bmp);
    EXPECT_EQ(bmp.Pixel(0, 5), Sys(clBtnHighlight));
    EXPECT_EQ(bmp.Pixel(5, 0), Sys(clBtnHighlight));
    EXPECT_EQ(bmp.Pixel(1, 5), Sys(clBtnFace));
    // The bottom left corner belongs to the dark outer line, not to the light left edge.
    EXPECT_EQ(bmp.Pixel(0, h - 1), Sys(clWindowFrame));
    EXPECT_EQ(bmp.Pixel(1, h - 2), Sys(clBtnShadow));
    EXPECT_EQ(bmp.Pixel(w - 1, 5), Sys(clWindowFrame));
    EXPECT_EQ(bmp.Pixel(w - 2, 5), Sys(clBtnShadow));
    // Down swaps the sides: dark lines at the left, light at the right and bottom.
    b->SetDown(true);
    Render(b, bmp);
    EXPECT_EQ(bmp.Pixel(0, 5), Sys(clWindowFrame));
    EXPECT_EQ(bmp.Pixel(1, 5), Sys(clBtnShadow));
    EXPECT_EQ(bmp.Pixel(w - 1, 5), Sys(clBtnHighlight));
    EXPECT_EQ(bmp.Pixel(5, h - 1), Sys(clBtnHighlight));
}

TEST_F(SpeedTest, SameStyleDoesNotRepaint) {
    TStyleSpeed* b = Form->B[0];
    b->SetStyle(sbWin95);
    // Empties the update region, so anything found in it afterwards comes from the next SetStyle.
    ValidateRect(b->Handle(), nullptr);
    b->SetStyle(sbWin95);
    EXPECT_FALSE(GetUpdateRect(b->Handle(), nullptr, FALSE));
    b->SetStyle(sbFlat);
    EXPECT_TRUE(GetUpdateRect(b->Handle(), nullptr, FALSE));
}
