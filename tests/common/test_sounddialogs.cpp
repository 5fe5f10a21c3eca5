/*
 * Checks the sound and message box helpers and the modal form runner by putting lambdas into
 * vcl::TestHooks that record what would be played or beeped, or that act on a dialog as it shows.
 * The hooks are shared state and the lambdas refer to locals of the test, so each test that sets
 * one puts it back or clears it before it ends. The form tests count destructor runs to see that a
 * form is freed on the normal path and on the throwing one.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <string>
#include <vector>

#include "common/SoundDialogs.h"
#include "framework/Forms.h"
#include "framework/TestHooks.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace quorvex;
using testing_support::TempFolder;
using testing_support::WriteFileText;

namespace {

// A form that counts its frees and can fail while it is shown.
int FreedForms = 0;
class TFailingForm : public TForm {
public:
    explicit TFailingForm(TComponent* owner) : TForm(owner) {
        // Setting ModalResult while the form is being shown ends the modal run without any user
        // input.
        OnShow = [this](TObject*) {
            if (Fail) throw Exception("broken form");
            ModalResult = mrOk;
        };
    }
    ~TFailingForm() override { ++FreedForms; }
    // Static because RunModalForm makes the form itself, so a test has no object to set
    // beforehand.
    static bool Fail;
};
bool TFailingForm::Fail = false;

} // namespace

TEST(Sounds, PlaySoundFileStopsPlaysOrStaysSilent) {
    struct TCall { bool Null; std::string Name; UINT Flags; };
    std::vector<TCall> calls;
    auto saved = vcl::TestHooks.PlaySoundProc;
    vcl::TestHooks.PlaySoundProc = [&](const char* n, UINT flags) {
        // A std::string can't be built from null, so Null keeps the stop request apart from an
        // empty name.
        calls.push_back({n == nullptr, n ? n : "", flags});
        return true;
    };
    PlaySoundFile("");
    PlaySoundFile("<NONE>");
    PlaySoundFile("<none>");
    PlaySoundFile("c:\\windows\\media\\ding.wav");
    PlaySoundFile(std::string(400, 'a') + ".wav");   // names no file: never cut into another
    vcl::TestHooks.PlaySoundProc = saved;
    // Five calls leave two records: one stop from the first three, then the wave file. The
    // 404-character name adds none.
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
    vcl::TestHooks.OnMessageDialogShow = [](TMessageForm& d) {
        TBitBtn* b = d.Button(mbNo) ? d.Button(mbNo) : d.Button(mbOK);
        // Posted, not sent: the click waits in the queue until the dialog's own modal loop handles
        // it.
        PostMessageA(b->Handle(), BM_CLICK, 0, 0);
    };
    MsgDialogSounds = true;
    EXPECT_EQ(SoundMessageDlg("w", mtWarning, mbOKOnly, 0), mrOk);
    SoundMessageDlg("e", mtError, mbOKOnly, 0);
    SoundMessageDlg("i", mtInformation, mbOKOnly, 0);
    EXPECT_EQ(SoundMessageDlg("c", mtConfirmation, MsgButton(mbYes) | MsgButton(mbNo), 0), mrNo);
    SoundMessageDlg("custom", mtCustom, mbOKOnly, 0);
    // Five boxes give four entries: the information box beeps with 0, and the custom one doesn't
    // beep.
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
    ErrorBoxResFmt(1024, {"one", 2});
    EXPECT_EQ(shown, "First one and 2");
    // This lambda writes to the local string, so it must not outlive the test.
    vcl::TestHooks.OnMessageDialogShow = nullptr;
    vcl::TestHooks.MessageBeepProc = saved;
}

TEST(ModalForms, RunModalFormFreesTheFormAlsoWhenItRaises) {
    // The counter is global, so the totals below hold only from a fresh zero.
    FreedForms = 0;
    TFailingForm::Fail = false;
    EXPECT_EQ(RunModalForm<TFailingForm>(), mrOk);
    EXPECT_EQ(FreedForms, 1);
    TFailingForm::Fail = true;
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
