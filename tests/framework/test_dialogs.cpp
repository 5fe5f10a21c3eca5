/*
 * Runs the modal message and input dialogs without a user and checks what they show and return. A
 * helper object installs a test hook, which is called with the dialog once it is up; the hook
 * records what the test wants to know and posts the click or key that ends the dialog. The calls
 * under test block until then, so the helper must be created before the call and live until it
 * returns. Its destructor clears the hook, which is global, so two helpers for the same kind of
 * dialog must not overlap.
 */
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
    // The hook keeps a pointer to this object, so the object must not be copied or moved while the
    // hook is set. The recording is done before fn runs, so it is complete whatever fn does to the
    // dialog.
    explicit TAnswer(std::function<void(TMessageForm&)> fn) {
        vcl::TestHooks.OnMessageDialogShow = [this, fn](TMessageForm& d) {
            Caption = d.Caption();
            // Counts through the button values from mbYes to mbHelp, so the captions come in the
            // order of the enumeration, not by place on the screen. Button gives null for a button
            // the dialog lacks.
            for (int b = mbYes; b <= mbHelp; ++b)
                if (TBitBtn* btn = d.Button(TMsgDlgBtn(b))) {
                    Buttons.push_back(btn->Caption());
                    // Height and glyph are overwritten by each button found, so the last one
                    // decides.
                    ButtonHeight = btn->Height();
                    Glyphs = !btn->Glyph.Empty();
                }
            fn(d);
        };
    }
    ~TAnswer() { vcl::TestHooks.OnMessageDialogShow = nullptr; }
};

// Posted, not sent: the click waits in the queue until the hook has returned and the dialog's own
// loop fetches it.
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
        // Nine bits set, one for each button, which is why nine captions are expected below. Help
        // is missing from the table above, as it does not close the dialog.
        TMsgDlgButtons all = 0x1FF;
        EXPECT_EQ(MessageDlg("Which?", mtCustom, all), b.Result) << b.Button;
        EXPECT_EQ(a.Buttons.size(), 9u);
        // mtCustom brings no caption of its own, so the application's title is shown.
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
        // The key goes to the OK button on purpose: Esc must cancel even when it arrives at
        // another button.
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
    // The handler refers to locals of this test, so it has to be removed again at the end.
    Application->OnHelp = [&](WORD command, int data, bool& callHelp) {
        asked.emplace_back(command, data);
        callHelp = false;   // no help file is called here
        return true;
    };
    TAnswer a([&](TMessageForm& d) {
        ++shown;
        EXPECT_EQ(d.HelpContext(), 42);
        // Performed at once, unlike Click, so the result can be checked on the next line: it is
        // still mrNone, and the dialog goes on until the posted OK.
        d.Button(mbHelp)->Perform(BM_CLICK);
        EXPECT_EQ(d.ModalResult, mrNone);
        Click(d, mbOK);
    });
    EXPECT_EQ(MessageDlg("Help?", mtInformation, MsgButton(mbOK) | MsgButton(mbHelp), 42), mrOk);
    // The hook ran once, so the dialog stayed open and was not shown anew after Help.
    EXPECT_EQ(shown, 1);
    // The Help button asks the application for the dialog's help context.
    EXPECT_EQ(asked, (std::vector<std::pair<WORD, int>>{{WORD(HELP_CONTEXT), 42}}));
    Application->OnHelp = nullptr;
}

TEST(MessageDialog, ButtonsFollowTheLookSettings) {
    for (bool glyphs : {true, false}) {
        // Both settings are globals and must be set before the dialog is built.
        MsgDlgGlyphs = glyphs;
        MsgDlgButtonHeight = glyphs ? 25 : 23;
        TAnswer a([](TMessageForm& d) { Click(d, mbOK); });
        MessageDlg("Look", mtWarning, mbOKCancel);
        EXPECT_EQ(a.Glyphs, glyphs);
        EXPECT_EQ(a.ButtonHeight, glyphs ? 25 : 23);
    }
    // The settings outlast this test, so the values of the last pass (no glyphs, 23) must not be
    // left for the tests that follow.
    MsgDlgGlyphs = true;
    MsgDlgButtonHeight = 27;
}

TEST(MessageDialog, LongMessagesWrapAndTheDialogFitsThem) {
    std::string text;
    // Ten words of 6 characters and thirty of 7, blanks included, make 270 characters, too many
    // for one line.
    for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
    TAnswer a([](TMessageForm& d) {
        RECT label;
        GetWindowRect(d.Message()->Handle(), &label);
        RECT client;
        GetClientRect(d.Handle(), &client);
        // GetWindowRect gives screen coordinates and GetClientRect does not, so both corners of
        // the client area are mapped to the screen before the comparison.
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

namespace {

// Answers the next input queries with FN once they are up.
struct TQueryAnswer {
    explicit TQueryAnswer(std::function<void(TInputQueryForm&)> fn) { TestHooks.OnInputQueryShow = std::move(fn); }
    ~TQueryAnswer() { TestHooks.OnInputQueryShow = nullptr; }
};

// Keys as the user types them into the focused edit: characters, then
// the key that ends the dialog (0: none).
void Type(TInputQueryForm& d, const std::string& text, WPARAM endKey) {
    HWND e = d.Edit()->Handle();
    // The cast through unsigned char keeps bytes above 127 from being sign-extended into a huge
    // WPARAM. The messages are posted in order, so the end key is handled after the text.
    for (char c : text) PostMessageA(e, WM_CHAR, WPARAM((unsigned char)c), 1);
    if (endKey) PostMessageA(e, WM_KEYDOWN, endKey, 1);
}

} // namespace

TEST(InputQuery, ReturnsTheTypedTextOnOKAndNothingOnCancel) {
    struct Case {
        const char* initial;
        int maxLength;
        const char* typed;
        WPARAM endKey;     // 0: closed by the close box
        bool ok;
        const char* result;
    };
    const Case cases[] = {
        {"Old text", 255, "New text", VK_RETURN, true, "New text"},   // typed over the selected text
        {"Old text", 255, "New text", VK_ESCAPE, false, "Old text"},
        {"Old text", 255, "zz", 0, false, "Old text"},
        {"", 5, "abcdefgh", VK_RETURN, true, "abcde"},                // the limit
        {"0123456789", 5, "", VK_RETURN, true, "0123456789"},         // a longer initial text stays whole
        {"", 0, "", VK_RETURN, true, ""},
    };
    for (const Case& c : cases) {
        std::string seen;
        bool focused = false, selected = false;
        TQueryAnswer a([&](TInputQueryForm& d) {
            seen = d.Caption() + "|" + d.Prompt()->Caption() + "|" + d.Edit()->Text();
            focused = GetFocus() == d.Edit()->Handle();
            DWORD from = 0, to = 0;
            SendMessageA(d.Edit()->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            // The whole initial text must be selected, for "Old text" from 0 to 8, so that typing
            // replaces it. For an empty text both ends are 0.
            selected = from == 0 && to == strlen(c.initial);
            Type(d, c.typed, c.endKey);
            // The close message queues up behind the typed characters, so "zz" is already in the
            // edit when the dialog is closed, and must still be dropped.
            if (!c.endKey) PostMessageA(d.Handle(), WM_CLOSE, 0, 0);
        });
        std::string value = c.initial;
        // value goes in as the initial text and is changed only on OK; after a cancel it must be
        // as before.
        EXPECT_EQ(InputQuery("Change description", "Describe \"a.txt\":", value, c.maxLength), c.ok) << c.typed;
        EXPECT_EQ(value, c.result) << c.typed;
        EXPECT_EQ(seen, std::string("Change description|Describe \"a.txt\":|") + c.initial);
        EXPECT_TRUE(focused);
        EXPECT_TRUE(selected);
    }
    // The buttons too, and text beyond ASCII.
    {
        TQueryAnswer a([](TInputQueryForm& d) {
            d.Edit()->SetText("Grüße, 世界");
            PostMessageA(d.OKButton()->Handle(), BM_CLICK, 0, 0);
        });
        std::string value;
        EXPECT_TRUE(InputQuery("Q", "P", value, 255));
        EXPECT_EQ(value, "Grüße, 世界");
    }
    {
        TQueryAnswer a([](TInputQueryForm& d) {
            d.Edit()->SetText("changed");
            PostMessageA(d.CancelButton()->Handle(), BM_CLICK, 0, 0);
        });
        // InputBox has no success flag: a cancel shows only in that the default comes back.
        EXPECT_EQ(InputBox("Q", "P", "default"), "default");
    }
}

TEST(InputQuery, PromptAboveTheEditAndTheButtonsBelowInsideTheDialog) {
    const std::string longPrompt =
        "Describe \"a file with a rather long name that goes on and on for quite a while, and then some more.txt\":";
    // Carries the label width from the first pass to the second, so the short prompt has to come
    // first.
    int shortWidth = 0;
    for (const std::string& prompt : {std::string("Enter alias filename:"), longPrompt}) {
        RECT client{}, label{}, edit{}, ok{}, cancel{};
        bool isDefault = false;
        // The rectangles are copied into locals here, because they are compared only after the
        // dialog has ended. BoundsRect is relative to the parent, so it can be held against the
        // client area directly.
        TQueryAnswer a([&](TInputQueryForm& d) {
            GetClientRect(d.Handle(), &client);
            label = d.Prompt()->BoundsRect();
            edit = d.Edit()->BoundsRect();
            ok = d.OKButton()->BoundsRect();
            cancel = d.CancelButton()->BoundsRect();
            // The button type is in the low four bits of the style; the other bits must be masked
            // off before the comparison.
            isDefault = (GetWindowLongA(d.OKButton()->Handle(), GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
            EXPECT_EQ(d.OKButton()->Caption(), "OK");
            EXPECT_EQ(d.CancelButton()->Caption(), "Cancel");
            Type(d, "", VK_ESCAPE);
        });
        std::string value;
        EXPECT_FALSE(InputQuery("Create alias", prompt, value, 259));
        EXPECT_TRUE(isDefault);
        EXPECT_LE(label.bottom, edit.top);
        EXPECT_LE(edit.bottom, ok.top);
        EXPECT_EQ(ok.top, cancel.top);
        EXPECT_LT(ok.right, cancel.left);
        for (const RECT& r : {label, edit, ok, cancel}) {
            EXPECT_GE(r.left, 0);
            EXPECT_LE(r.right, client.right) << prompt;
            EXPECT_LE(r.bottom, client.bottom);
        }
        // A long prompt widens the dialog and wraps onto more lines, all shown.
        if (prompt == longPrompt) {
            EXPECT_GT(label.right - label.left, shortWidth);
            EXPECT_GT(label.bottom - label.top, 2 * 12);
        } else {
            shortWidth = label.right - label.left;
        }
    }
}
