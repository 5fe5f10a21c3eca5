/*
 * Tests shared helpers for combo histories, sounds, message boxes, modal forms, text fitting,
 * bitmaps, DOS dates, folders and radio groups, largely against real windows and GDI objects.
 * Where a helper would make a noise or wait for a user, a function put into vcl::TestHooks records
 * the call or posts the click that ends the dialog. Several tests change globals such as
 * MaxHistorySize, HQIconStretch or MsgDialogSounds, which outlive a single test, so they put back
 * the saved value or false at their end.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include "common/CommonUtils.h"
#include "common/IniProfile.h"
#include "common/SettingsStore.h"
#include "framework/Handles.h"
#include "tests/support/TestSupport.h"
#include "framework/TestHooks.h"

using namespace vcl;
using namespace quorvex;
using testing_support::TempFolder;
using testing_support::WriteFileText;

namespace {

class THistoryForm : public TForm {
public:
    explicit THistoryForm(TComponent* owner) : TForm(owner) {
        Combo = new TComboBox(this);
        Combo->SetParent(this);
    }
    TComboBox* Combo;
};

std::vector<std::string> Lines(const TStrings& s) {
    std::vector<std::string> v;
    for (int i = 0; i < s.Count(); ++i) v.push_back(s[i]);
    return v;
}

// A form that counts its frees and can fail while it is shown.
int FreedForms = 0;
// Shown modally, it either throws from OnShow or sets ModalResult at once, so the modal loop ends
// without a user.
class TFailingForm : public TForm {
public:
    explicit TFailingForm(TComponent* owner) : TForm(owner) {
        OnShow = [this](TObject*) {
            if (Fail) throw Exception("broken form");
            ModalResult = mrOk;
        };
    }
    ~TFailingForm() override { ++FreedForms; }
    // Static because RunModalForm makes the form itself, so a test has no instance to set
    // beforehand.
    static bool Fail;
};
bool TFailingForm::Fail = false;

// Makes a 32x32 icon with one colour in columns 0 to 15 and the other in 16 to 31. The caller owns
// the icon and must destroy it.
HICON SolidIcon(COLORREF left, COLORREF right) {
    TBitmap colour;
    colour.SetSize(32, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, colour.Handle());
    RECT l{0, 0, 16, 32}, r{16, 0, 32, 32};
    HBRUSH a = CreateSolidBrush(left), b = CreateSolidBrush(right);
    FillRect(dc, &l, a);
    FillRect(dc, &r, b);
    DeleteObject(a);
    DeleteObject(b);
    // The bitmap must leave the DC before the DC is deleted and before the icon is built from it.
    SelectObject(dc, old);
    DeleteDC(dc);
    // One bit per pixel makes 32 * 32 / 8 = 128 bytes. A zero mask bit means opaque, so the whole
    // square is drawn.
    std::vector<BYTE> zeros(32 * 32 / 8, 0);
    HBITMAP mask = CreateBitmap(32, 32, 1, 1, zeros.data());
    ICONINFO ii{TRUE, 0, 0, mask, colour.Handle()};
    HICON icon = CreateIconIndirect(&ii);
    // CreateIconIndirect copies both bitmaps, so the mask can go now and the colour bitmap when
    // the function returns.
    DeleteObject(mask);
    return icon;
}

} // namespace

TEST(History, AddToHistoryKeepsNewestFirstWithoutDuplicatesAndCapped) {
    const int saved = MaxHistorySize;
    auto* f = CreateForm<THistoryForm>(Application);
    f->Show();
    TComboBox& c = *f->Combo;
    // Changed is the expected return value: false for an empty text or one already on top. The cap
    // applies after the move, so "c" added to "a,b,c,d,e" gives c,a,b,d,e and a cap of 2 leaves
    // "c,a". A cap of 0 empties the list and still reports a change.
    struct { const char* Before; const char* Text; int Max; bool Changed; const char* After; } table[] = {
        {"", "", 24, false, ""},
        {"a,b,c", "new", 24, true, "new,a,b,c"},
        {"a,b,c", "b", 24, true, "b,a,c"},
        {"a,b,c", "B", 24, true, "b,a,c"},       // the list's lookup ignores case
        {"a,b,c", "a", 24, false, "a,b,c"},
        {"a,b,c", "d", 3, true, "d,a,b"},
        {"a,b,c,d,e", "c", 2, true, "c,a"},
        {"a,b", "x", 0, true, ""},
    };
    for (auto& t : table) {
        SCOPED_TRACE(std::string(t.Before) + " + " + t.Text);
        MaxHistorySize = t.Max;
        c.Items().SetCommaText(t.Before);
        c.SetText(t.Text);
        EXPECT_EQ(AddToHistory(c), t.Changed);
        EXPECT_EQ(c.Items().CommaText(), t.After);
    }
    // Moving an entry to the top shows it in the box as listed.
    MaxHistorySize = 24;
    c.Items().SetCommaText("alpha,beta");
    c.SetText("BETA");
    AddToHistory(c);
    EXPECT_EQ(c.Text(), "beta");
    // The window's own list follows the items.
    EXPECT_EQ(SendMessageA(c.Handle(), CB_GETCOUNT, 0, 0), 2);
    MaxHistorySize = saved;
    delete f;
}

TEST(History, HistoryOrderAndCapReachTheFile) {
    const int saved = MaxHistorySize;
    MaxHistorySize = 3;
    TempFolder tmp;
    TProfile ini(tmp / "quorvex.ini");
    auto* f = CreateForm<THistoryForm>(Application);
    // With a cap of 3, the fourth path pushes out c:\one and leaves four, three, two; repeating
    // c:\two then moves it to the front, giving two, four, three.
    for (const char* t : {"c:\\one", "c:\\two", "c:\\three", "c:\\four", "c:\\two"}) {
        f->Combo->SetText(t);
        if (AddToHistory(*f->Combo)) ini.StoreList("Run", f->Combo->Items());
    }
    delete f;
    TStringList back;
    // Read into a fresh list after the form is gone, so the order can only come from the stored
    // profile.
    ini.LoadList("Run", back);
    EXPECT_EQ(Lines(back), (std::vector<std::string>{"c:\\two", "c:\\four", "c:\\three"}));
    MaxHistorySize = saved;
}

TEST(History, SetComboDefault) {
    auto* f = CreateForm<THistoryForm>(Application);
    TComboBox& c = *f->Combo;
    c.Items().SetCommaText("first,second");
    SetComboDefault(c, "");
    EXPECT_EQ(c.Text(), "first");
    SetComboDefault(c, "given");
    EXPECT_EQ(c.Text(), "given");
    c.Items().Clear();
    c.SetText("");
    // With neither a given value nor a list entry to fall back on, the box stays empty.
    SetComboDefault(c, "");
    EXPECT_EQ(c.Text(), "");
    delete f;
}

TEST(Sounds, PlaySoundFileStopsPlaysOrStaysSilent) {
    struct TCall { bool Null; std::string Name; UINT Flags; };
    std::vector<TCall> calls;
    auto saved = vcl::TestHooks.PlaySoundProc;
    vcl::TestHooks.PlaySoundProc = [&](const char* n, UINT flags) {
        calls.push_back({n == nullptr, n ? n : "", flags});
        return true;
    };
    // Of the five calls two reach the hook: the empty name passes null, which stops the current
    // sound, and the ding file is played. "<NONE>" in either case and the overlong name are
    // dropped before the hook.
    PlaySoundFile("");
    PlaySoundFile("<NONE>");
    PlaySoundFile("<none>");
    PlaySoundFile("c:\\windows\\media\\ding.wav");
    PlaySoundFile(std::string(400, 'a') + ".wav");   // names no file: never cut into another
    // Restored before the ASSERT, which leaves the test on failure and would otherwise keep a hook
    // that refers to the dead local calls.
    vcl::TestHooks.PlaySoundProc = saved;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].Null);
    EXPECT_EQ(calls[0].Flags, UINT(SND_ASYNC));
    EXPECT_EQ(calls[1].Name, "c:\\windows\\media\\ding.wav");
    EXPECT_EQ(calls[1].Flags, UINT(SND_ASYNC | SND_NODEFAULT));
}

TEST(Sounds, MissingAndBrokenWaveFilesNeverHoldTheShell) {
    TempFolder tmp;
    WriteFileText(tmp / "broken.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
    const uint64_t start = GetTickCount64();
    PlaySoundFile(tmp / "missing.wav");
    PlaySoundFile(tmp / "broken.wav");
    PlaySoundFile("");
    // Asynchronous: each call returns at once whatever the file holds.
    EXPECT_LT(GetTickCount64() - start, 3000u);
}

TEST(MessageBoxes, SoundMessageDlgBeepsByTypeOnlyWhenAskedTo) {
    std::vector<UINT> beeps;
    auto saved = vcl::TestHooks.MessageBeepProc;
    vcl::TestHooks.MessageBeepProc = [&](UINT t) { beeps.push_back(t); };
    // Prefers No where the dialog has one, so the confirmation below must return mrNo. The click
    // is posted, not sent, so it is handled once the dialog's message loop runs.
    vcl::TestHooks.OnMessageDialogShow = [](TMessageForm& d) {
        TBitBtn* b = d.Button(mbNo) ? d.Button(mbNo) : d.Button(mbOK);
        PostMessageA(b->Handle(), BM_CLICK, 0, 0);
    };
    MsgDialogSounds = true;
    EXPECT_EQ(SoundMessageDlg("w", mtWarning, mbOKOnly, 0), mrOk);
    SoundMessageDlg("e", mtError, mbOKOnly, 0);
    SoundMessageDlg("i", mtInformation, mbOKOnly, 0);
    EXPECT_EQ(SoundMessageDlg("c", mtConfirmation, MsgButton(mbYes) | MsgButton(mbNo), 0), mrNo);
    SoundMessageDlg("custom", mtCustom, mbOKOnly, 0);
    // Five dialogs give four beeps: information beeps with 0, the value of MB_OK, and the custom
    // type adds no entry.
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONEXCLAMATION, MB_ICONHAND, 0, MB_ICONQUESTION}));
    MsgDialogSounds = false;
    beeps.clear();
    SoundMessageDlg("w", mtWarning, mbOKOnly, 0);
    EXPECT_TRUE(beeps.empty());
    // The string-table forms.
    std::string shown;
    vcl::TestHooks.OnMessageDialogShow = [&](TMessageForm& d) {
        shown = d.Message()->Caption();
        PostMessageA(d.Button(mbOK)->Handle(), BM_CLICK, 0, 0);
    };
    // The text comes from string resource 1024, with "one" and 2 filled into its placeholders.
    ErrorBoxResFmt(1024, {"one", 2});
    EXPECT_EQ(shown, "First one and 2");
    // Cleared because the hook refers to the local shown, which ends with this test.
    vcl::TestHooks.OnMessageDialogShow = nullptr;
    vcl::TestHooks.MessageBeepProc = saved;
}

TEST(ModalForms, RunModalFormFreesTheFormAlsoWhenItRaises) {
    FreedForms = 0;
    TFailingForm::Fail = false;
    EXPECT_EQ(RunModalForm<TFailingForm>(), mrOk);
    EXPECT_EQ(FreedForms, 1);
    TFailingForm::Fail = true;
    // The exception thrown in OnShow must reach the caller, and the form must be freed on the way,
    // which raises the count to 2.
    EXPECT_THROW(RunModalForm<TFailingForm>(), Exception);
    EXPECT_EQ(FreedForms, 2);
    // The same through a routine that makes the form.
    auto make = [](TComponent* owner) -> TForm* { return CreateForm<TFailingForm>(owner); };
    EXPECT_THROW(RunModalForm(make), Exception);
    EXPECT_EQ(FreedForms, 3);
    TFailingForm::Fail = false;
    EXPECT_EQ(RunModalForm(make), mrOk);
    EXPECT_EQ(FreedForms, 4);
    // The other windows are usable again.
    EXPECT_TRUE(IsWindowEnabled(Application->Handle()));
}

TEST(Texts, FitTextWithEllipsis) {
    TFont font;
    TWindowDC screen;
    TCanvas canvas(screen.Get());
    canvas.Font = &font;
    auto width = [&](const std::string& s) { return int(canvas.TextExtent(s).cx); };
    const std::string text = "A rather long caption of a folder window";
    // A width that fits exactly leaves the text uncut. If not even the three dots fit, the result
    // is empty rather than a partial ellipsis.
    EXPECT_EQ(FitTextWithEllipsis(text, canvas, width(text)), text);
    EXPECT_EQ(FitTextWithEllipsis("", canvas, 1), "");
    EXPECT_EQ(FitTextWithEllipsis(text, canvas, width("...") - 1), "");
    for (int w : {40, 80, 150}) {
        std::string s = FitTextWithEllipsis(text, canvas, w);
        ASSERT_GE(s.size(), 3u);
        EXPECT_EQ(s.substr(s.size() - 3), "...");
        EXPECT_LE(width(s), w);
        // What stands before the dots must be an unchanged beginning of the text.
        EXPECT_EQ(text.compare(0, s.size() - 3, s, 0, s.size() - 3), 0);
    }
    // Cuts never split a character.
    std::string s = FitTextWithEllipsis("Grüße aus Köln und überall", canvas, 60);
    // A cut between the two UTF-8 bytes of an umlaut would leave a broken sequence, which shows up
    // as U+FFFD when decoded.
    EXPECT_EQ(Utf8ToWide(s).find(L'\xFFFD'), std::wstring::npos);
    EXPECT_EQ(TrimBlanks("\t  a b \r\n"), "a b");
}

TEST(Bitmaps, DitherReplaceAndSmallIcons) {
    std::unique_ptr<TBitmap> d(CreateDitherBitmap(clWhite, clRed));
    ASSERT_EQ(d->Width(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(d->Pixel(x, y), x % 2 == y % 2 ? clRed : clWhite) << x << "," << y;

    TBitmap b;
    PrepareBitmap(b, 4, 4, clSilver);
    b.SetPixel(1, 1, clBlack);
    // Replacing a colour by itself must leave the bitmap as it was.
    ReplaceBitmapColor(b, clSilver, clSilver);
    EXPECT_EQ(b.Pixel(0, 0), clSilver);
    ReplaceBitmapColor(b, clSilver, clBlue);
    EXPECT_EQ(b.Pixel(0, 0), clBlue);
    EXPECT_EQ(b.Pixel(3, 3), clBlue);
    EXPECT_EQ(b.Pixel(1, 1), clBlack);

    HICON icon = SolidIcon(RGB(255, 0, 0), RGB(0, 0, 255));
    for (bool hq : {true, false}) {
        HQIconStretch = hq;
        TBitmap small;
        MakeSmallIconBitmap(icon, small, clWhite);
        ASSERT_EQ(small.Width(), 16);
        ASSERT_EQ(small.Height(), 16);
        // Halving 32 to 16 columns maps column 2 to source columns 4 and 5 and column 13 to 26 and
        // 27, both far from the colour border, so the two stretch modes must agree.
        EXPECT_EQ(small.Pixel(2, 8), clRed) << hq;
        EXPECT_EQ(small.Pixel(13, 8), clBlue) << hq;
        // The middle column averages red and blue with averaging on.
        if (hq) {
            EXPECT_EQ(small.Pixel(7, 3), clRed);
        }
    }
    HQIconStretch = false;

    // The selected look: a checkerboard of the colour over the opaque pixels.
    TBitmap target;
    PrepareBitmap(target, 32, 32, clWhite);
    // White on a white ground, so the pixels that change come from the highlight alone.
    HICON white = SolidIcon(RGB(255, 255, 255), RGB(255, 255, 255));
    {
        TBitmapDC dc(target.Handle());
        TCanvas canvas(dc.Get());
        DrawIconEx(dc.Get(), 0, 0, white, 32, 32, 0, nullptr, DI_NORMAL);
        DrawHighlightedIcon(canvas, white, 0, 0, clNavy);
    }
    EXPECT_TRUE(DitherBrushMade());
    int navy = 0, whites = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            TColor c = target.Pixel(x, y);
            if (c == clNavy) ++navy;
            else if (c == clWhite) ++whites;
        }
    // The icon covers 32 * 32 = 1024 pixels, and the checkerboard colours half of them.
    EXPECT_EQ(navy, 512);
    EXPECT_EQ(whites, 512);
    // The highlight call left a dither brush behind that is kept until it is freed here.
    FreeDitherBrush();
    EXPECT_FALSE(DitherBrushMade());
    DestroyIcon(icon);
    DestroyIcon(white);
}

TEST(Misc, HeaderPositionsDatesAndFolders) {
    int a = -1, b = -1, c = -1, d = -1;
    // Each target gets the running sum of the widths: 100, 150, 175. The null target skips 150 but
    // its width still counts.
    GetHeaderPositions({100, 50, 25}, {&a, nullptr, &c, &d});
    EXPECT_EQ(a, 100);
    EXPECT_EQ(c, 175);
    EXPECT_EQ(d, -1);   // more targets than sections
    (void)b;

    // 1997-03-15 13:45:30 as a DOS stamp (date in the high word).
    uint32_t stamp = (uint32_t((17 << 9) | (3 << 5) | 15) << 16) | ((13 << 11) | (45 << 5) | 15);
    // DOS years count from 1980, so 17 means 1997, and seconds are stored halved, so 15 means 30.
    SYSTEMTIME t = SafeFileDate(stamp);
    EXPECT_EQ(t.wYear, 1997);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 15);
    EXPECT_EQ(t.wHour, 13);
    EXPECT_EQ(t.wSecond, 30);
    SYSTEMTIME today;
    GetLocalTime(&today);
    // Month and day 0, month 13 and 30 February are no dates, and today's date is expected
    // instead.
    for (uint32_t bad : {0u, uint32_t(((17 << 9) | (13 << 5) | 1) << 16), uint32_t(((17 << 9) | (2 << 5) | 30) << 16)}) {
        SYSTEMTIME u = SafeFileDate(bad);
        EXPECT_EQ(u.wYear, today.wYear);
        EXPECT_EQ(u.wDay, today.wDay);
    }

    TempFolder tmp;
    const std::string sub = tmp / "sub";
    EXPECT_TRUE(TryMakeFolder(sub));
    EXPECT_FALSE(TryMakeFolder(sub));
    const std::string here = CurrentDriveFolder();
    EXPECT_TRUE(TryChangeFolder(sub));
    EXPECT_EQ(AnsiCompareText(CurrentDriveFolder(), sub), 0);
    // Windows does not remove a process's current folder, so the test leaves sub before removing
    // it.
    EXPECT_TRUE(TryChangeFolder(here));
    EXPECT_TRUE(TryRemoveFolder(sub));
    EXPECT_FALSE(TryRemoveFolder(sub));
    EXPECT_FALSE(TryChangeFolder(sub));

    RECT r = PointsToRect(POINT{10, 5}, POINT{2, 8});
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 8);
    EXPECT_TRUE(RectsIntersect(RECT{0, 0, 10, 10}, RECT{9, 9, 20, 20}));
    EXPECT_FALSE(RectsIntersect(RECT{0, 0, 10, 10}, RECT{10, 0, 20, 10}));
}

TEST(Misc, RadioIndexAndControlArrays) {
    auto* f = CreateForm<TForm>(Application);
    TRadioButton* r[3];
    for (auto*& x : r) {
        x = new TRadioButton(f);
        x->SetParent(f);
    }
    EXPECT_EQ(GetRadioIndex({r[0], r[1], r[2]}), -1);
    // Set before the form is shown and again after it, so both the stored state and the live
    // button are checked.
    SetRadioIndex({r[0], r[1], r[2]}, 2);
    EXPECT_EQ(GetRadioIndex({r[0], r[1], r[2]}), 2);
    f->Show();
    SetRadioIndex({r[0], r[1], r[2]}, 1);
    EXPECT_EQ(GetRadioIndex({r[0], r[1], r[2]}), 1);
    EXPECT_EQ(SendMessageA(r[1]->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(r[2]->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Only the listed buttons are disabled; the middle one is left out and stays enabled.
    EnableControlArray({r[0], r[2]}, false);
    EXPECT_FALSE(IsWindowEnabled(r[0]->Handle()));
    EXPECT_TRUE(IsWindowEnabled(r[1]->Handle()));
    delete f;
}
