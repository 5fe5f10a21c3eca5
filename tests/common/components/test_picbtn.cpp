/*
 * Checks picture buttons in both looks, chosen by the global PicBtnGlyphs. The flag is set before
 * a form or dialog is created, and the tests then compare heights, margins and the picture itself.
 * One button is also drawn into a bitmap and searched for the picture's green. Tests that switch
 * the flag on put it back to false, because it outlives the form and would carry over into later
 * tests.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/Dialogs.h"
#include "common/components/PicBtn.h"
#include "tests/support/TestSupport.h"
#include "framework/TestHooks.h"

using namespace vcl;
using namespace quorvex;

namespace {

// Holds a button set up by kind and one set up by control ID, since each way has to find its own
// picture. Both ask for a height of 25, which the classic look reduces to 23.
class TButtonsForm : public TForm {
public:
    explicit TButtonsForm(TComponent* owner) : TForm(owner) {
        SetBounds(50, 50, 300, 120);
        OKBtn = new TPicBtn(this);
        OKBtn->SetKind(bkOK);
        OKBtn->SetBounds(20, 20, 75, 25);
        OKBtn->SetParent(this);
        HelpBtn = new TPicBtn(this);
        HelpBtn->SetControlID(IDHELP);
        HelpBtn->SetCaption("Help");
        HelpBtn->SetBounds(110, 20, 75, 25);
        HelpBtn->SetParent(this);
    }
    TPicBtn* OKBtn;
    TPicBtn* HelpBtn;
};

// The button rendered through WM_PRINTCLIENT.
void Render(TControl& c, TBitmap& b) {
    b.SetSize(c.Width(), c.Height());
    HDC dc = CreateCompatibleDC(nullptr);
    // A new memory DC holds only a 1x1 monochrome bitmap, so the target must be selected before
    // drawing. The old one goes back before DeleteDC, which leaves b free for reading.
    HGDIOBJ old = SelectObject(dc, b.Handle());
    SendMessageA(c.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    SelectObject(dc, old);
    DeleteDC(dc);
}

// Whether the picture's green appears, and the leftmost column where it does.
int FirstGreenColumn(const TBitmap& b) {
    // Columns are the outer loop, so the first hit is the leftmost one whatever its row.
    for (int x = 0; x < b.Width(); ++x)
        for (int y = 0; y < b.Height(); ++y)
            if (b.Pixel(x, y) == TColor(0x008000)) return x;
    return -1;
}

} // namespace

TEST(PicBtn, ClassicLookDropsThePictureCentresTheCaptionAndIsTwoPixelsLower) {
    PicBtnGlyphs = false;
    auto* f = CreateForm<TButtonsForm>(Application);
    f->Show();
    EXPECT_EQ(f->OKBtn->Height(), 23);
    EXPECT_TRUE(f->OKBtn->Glyph.Empty());
    EXPECT_EQ(f->OKBtn->Margin, -1);
    EXPECT_EQ(f->OKBtn->Spacing, -1);
    TBitmap shot;
    Render(*f->OKBtn, shot);
    EXPECT_EQ(FirstGreenColumn(shot), -1);
    EXPECT_EQ(f->HelpBtn->Height(), 23);
    delete f;
}

TEST(PicBtn, NewLookKeepsThePictureFourPixelsFromTheEdge) {
    PicBtnGlyphs = true;
    auto* f = CreateForm<TButtonsForm>(Application);
    f->Show();
    EXPECT_EQ(f->OKBtn->Height(), 25);
    EXPECT_FALSE(f->OKBtn->Glyph.Empty());
    EXPECT_EQ(f->OKBtn->Margin, 4);
    EXPECT_EQ(f->OKBtn->Spacing, -1);
    // A template button gets the standard picture of its ID.
    EXPECT_FALSE(f->HelpBtn->Glyph.Empty());
    TBitmap shot;
    Render(*f->OKBtn, shot);
    int green = FirstGreenColumn(shot);
    // The margin is 4, so green cannot start further left; the upper bound leaves room for columns
    // of the picture that hold no green.
    EXPECT_GE(green, 4);
    EXPECT_LE(green, 12);
    delete f;
    PicBtnGlyphs = false;
}

TEST(PicBtn, ButtonStyleMetricsReachTheNextMessageDialog) {
    for (bool glyphs : {true, false}) {
        PicBtnGlyphs = glyphs;
        SetButtonStyleMetrics();
        // Neither 25 nor 23, so the height check fails if the hook did not run.
        int height = 0;
        bool picture = false;
        vcl::TestHooks.OnMessageDialogShow = [&](TMessageForm& d) {
            height = d.Button(mbOK)->Height();
            picture = !d.Button(mbOK)->Glyph.Empty();
            // Posted, not sent: the click waits in the queue until the dialog handles messages,
            // after the hook has returned.
            PostMessageA(d.Button(mbOK)->Handle(), BM_CLICK, 0, 0);
        };
        MessageDlg("Look", mtInformation, mbOKOnly);
        // The hook refers to locals of this loop pass, so it must be gone before they are.
        vcl::TestHooks.OnMessageDialogShow = nullptr;
        EXPECT_EQ(height, glyphs ? 25 : 23);
        EXPECT_EQ(picture, glyphs);
    }
    PicBtnGlyphs = false;
}

TEST(PicBtn, AClickClosesAModalFormWithItsResult) {
    PicBtnGlyphs = true;
    auto* f = CreateForm<TButtonsForm>(Application);
    // Queued while the form is being shown, so the modal loop finds the click and ShowModal can
    // return.
    f->OnShow = [f](TObject*) { PostMessageA(f->OKBtn->Handle(), BM_CLICK, 0, 0); };
    EXPECT_EQ(f->ShowModal(), mrOk);
    delete f;
    PicBtnGlyphs = false;
}

// Dialog templates name the class; it is there without any set-up call.
TEST(PicBtn, TemplatesMakeThemByClassName) {
    std::unique_ptr<TForm> form(CreateForm<TForm>(Application));
    std::unique_ptr<TControl> c(CreateControlOfClass("TPicBtn", form.get()));
    EXPECT_NE(dynamic_cast<TPicBtn*>(c.get()), nullptr);
}
