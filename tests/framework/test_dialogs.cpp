#include <gtest/gtest.h>

#include "framework/Dialogs.h"
#include "tests/support/TestSupport.h"
#include "framework/TestHooks.h"

using namespace vcl;

namespace {

// Answers the next message dialog with FN once it is up, and records it.
struct TAnswer {
    std::string Caption;
    std::vector<std::string> Buttons;
    int ButtonHeight = 0;
    bool Glyphs = false;
    bool HasIcon = false;
    explicit TAnswer(std::function<void(TMessageForm&)> fn) {
        vcl::TestHooks.OnMessageDialogShow = [this, fn](TMessageForm& d) {
            Caption = d.Caption();
            for (int b = mbYes; b <= mbHelp; ++b)
                if (TBitBtn* btn = d.Button(TMsgDlgBtn(b))) {
                    Buttons.push_back(btn->Caption());
                    ButtonHeight = btn->Height();
                    Glyphs = !btn->Glyph.Empty();
                }
            fn(d);
        };
    }
    ~TAnswer() { vcl::TestHooks.OnMessageDialogShow = nullptr; }
};

void Click(TMessageForm& d, TMsgDlgBtn b) { PostMessageA(d.Button(b)->Handle(), BM_CLICK, 0, 0); }

} // namespace

TEST(MessageDialog, EachTypeHasItsCaptionAndEachButtonItsResult) {
    struct { TMsgDlgType Type; const char* Caption; } types[] = {
        {mtWarning, "Warning"}, {mtError, "Error"}, {mtInformation, "Information"}, {mtConfirmation, "Confirm"}};
    for (auto& t : types) {
        TAnswer a([](TMessageForm& d) { Click(d, mbNo); });
        EXPECT_EQ(MessageDlg("Replace the file?", t.Type, mbYesNoCancel), mrNo);
        EXPECT_EQ(a.Caption, t.Caption);
        EXPECT_EQ(a.Buttons, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
    }
    struct { TMsgDlgBtn Button; int Result; } buttons[] = {
        {mbYes, mrYes}, {mbNo, mrNo}, {mbOK, mrOk}, {mbCancel, mrCancel}, {mbAbort, mrAbort},
        {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbAll, mrAll}};
    for (auto& b : buttons) {
        TAnswer a([&](TMessageForm& d) { Click(d, b.Button); });
        TMsgDlgButtons all = 0x1FF;
        EXPECT_EQ(MessageDlg("Which?", mtCustom, all), b.Result) << b.Button;
        EXPECT_EQ(a.Buttons.size(), 9u);
        EXPECT_EQ(a.Caption, Application->Title());
    }
}

TEST(MessageDialog, EnterPressesTheDefaultButtonAndEscCancels) {
    {
        TAnswer a([](TMessageForm& d) {
            PostMessageA(d.Button(mbYes)->Handle(), WM_KEYDOWN, VK_RETURN, 0);
        });
        EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, MsgButton(mbYes) | MsgButton(mbNo)), mrYes);
    }
    {
        TAnswer a([](TMessageForm& d) { PostMessageA(d.Button(mbOK)->Handle(), WM_KEYDOWN, VK_ESCAPE, 0); });
        EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, mbOKCancel), mrCancel);
    }
    {
        // Without a Cancel button, Esc and the close box give mrCancel too.
        TAnswer a([](TMessageForm& d) { PostMessageA(d.Handle(), WM_CLOSE, 0, 0); });
        EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, MsgButton(mbYes) | MsgButton(mbNo)), mrCancel);
    }
}

TEST(MessageDialog, HelpKeepsTheDialogOpen) {
    int shown = 0;
    std::vector<std::pair<WORD, int>> asked;
    Application->OnHelp = [&](WORD command, int data, bool& callHelp) {
        asked.emplace_back(command, data);
        callHelp = false;   // no help file is called here
        return true;
    };
    TAnswer a([&](TMessageForm& d) {
        ++shown;
        EXPECT_EQ(d.HelpContext(), 42);
        d.Button(mbHelp)->Perform(BM_CLICK);
        EXPECT_EQ(d.ModalResult, mrNone);
        Click(d, mbOK);
    });
    EXPECT_EQ(MessageDlg("Help?", mtInformation, MsgButton(mbOK) | MsgButton(mbHelp), 42), mrOk);
    EXPECT_EQ(shown, 1);
    // The Help button asks the application for the dialog's help context.
    EXPECT_EQ(asked, (std::vector<std::pair<WORD, int>>{{WORD(HELP_CONTEXT), 42}}));
    Application->OnHelp = nullptr;
}

TEST(MessageDialog, ButtonsFollowTheLookSettings) {
    for (bool glyphs : {true, false}) {
        MsgDlgGlyphs = glyphs;
        MsgDlgButtonHeight = glyphs ? 25 : 23;
        TAnswer a([](TMessageForm& d) { Click(d, mbOK); });
        MessageDlg("Look", mtWarning, mbOKCancel);
        EXPECT_EQ(a.Glyphs, glyphs);
        EXPECT_EQ(a.ButtonHeight, glyphs ? 25 : 23);
    }
    MsgDlgGlyphs = true;
    MsgDlgButtonHeight = 27;
}

TEST(MessageDialog, LongMessagesWrapAndTheDialogFitsThem) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
    TAnswer a([](TMessageForm& d) {
        RECT label;
        GetWindowRect(d.Message()->Handle(), &label);
        RECT client;
        GetClientRect(d.Handle(), &client);
        MapWindowPoints(d.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
        EXPECT_GT(label.bottom - label.top, 20);   // several lines
        EXPECT_LE(label.right, client.right);
        EXPECT_LT(label.bottom, client.bottom);
        Click(d, mbOK);
    });
    MessageDlg(text, mtInformation, mbOKOnly);
}

TEST(MessageDialog, TheApplicationShowsExceptionsInIt) {
    TAnswer a([](TMessageForm& d) { Click(d, mbOK); });
    Application->ShowException(Exception("The disk is full"));
    EXPECT_EQ(a.Caption, "Error");
    EXPECT_EQ(a.Buttons, (std::vector<std::string>{"OK"}));
}
