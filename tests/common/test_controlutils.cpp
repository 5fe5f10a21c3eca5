/*
 * Tests the helpers that work on controls: the history of a combo box and its default text, the
 * choice and enabling of a group of radio buttons, and the positions of header sections. Histories
 * are checked in the items, in the window's own list and after a round trip through a profile in a
 * temporary folder. MaxHistorySize is global, so the tests that change it save it first and put it
 * back at the end.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/ControlUtils.h"
#include "common/IniProfile.h"
#include "common/SettingsStore.h"
#include "framework/Forms.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace quorvex;
using testing_support::TempFolder;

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

} // namespace

TEST(History, AddToHistoryKeepsNewestFirstWithoutDuplicatesAndCapped) {
    const int saved = MaxHistorySize;
    auto* f = CreateForm<THistoryForm>(Application);
    // The form is shown so that the combo box has a live window whose list can be counted below.
    f->Show();
    TComboBox& c = *f->Combo;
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
    // For "a,b,c" with "d" and a cap of 3, the new entry goes first and the oldest, "c", falls
    // off. Text that already heads the list returns false and changes nothing.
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
    for (const char* t : {"c:\\one", "c:\\two", "c:\\three", "c:\\four", "c:\\two"}) {
        f->Combo->SetText(t);
        // The list is stored only when AddToHistory reports a change. The last path is already
        // listed, but moving it to the front counts as one.
        if (AddToHistory(*f->Combo)) ini.StoreList("Run", f->Combo->Items());
    }
    delete f;
    TStringList back;
    ini.LoadList("Run", back);
    EXPECT_EQ(Lines(back), (std::vector<std::string>{"c:\\two", "c:\\four", "c:\\three"}));
    MaxHistorySize = saved;
}

TEST(History, SetComboDefault) {
    auto* f = CreateForm<THistoryForm>(Application);
    TComboBox& c = *f->Combo;
    c.Items().SetCommaText("first,second");
    // An empty default picks the first list entry, while a given one is used even if the list does
    // not hold it.
    SetComboDefault(c, "");
    EXPECT_EQ(c.Text(), "first");
    SetComboDefault(c, "given");
    EXPECT_EQ(c.Text(), "given");
    c.Items().Clear();
    c.SetText("");
    SetComboDefault(c, "");
    EXPECT_EQ(c.Text(), "");
    delete f;
}

TEST(ControlArrays, RadioIndexAndEnabling) {
    auto* f = CreateForm<TForm>(Application);
    TRadioButton* r[3];
    for (auto*& x : r) {
        x = new TRadioButton(f);
        x->SetParent(f);
    }
    // With no button checked the index is -1, not 0, which would mean the first button.
    EXPECT_EQ(GetRadioIndex({r[0], r[1], r[2]}), -1);
    SetRadioIndex({r[0], r[1], r[2]}, 2);
    EXPECT_EQ(GetRadioIndex({r[0], r[1], r[2]}), 2);
    f->Show();
    SetRadioIndex({r[0], r[1], r[2]}, 1);
    EXPECT_EQ(GetRadioIndex({r[0], r[1], r[2]}), 1);
    // The buttons' windows are asked directly: choosing index 1 must also clear button 2, chosen
    // before the form was shown.
    EXPECT_EQ(SendMessageA(r[1]->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(r[2]->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EnableControlArray({r[0], r[2]}, false);
    EXPECT_FALSE(IsWindowEnabled(r[0]->Handle()));
    EXPECT_TRUE(IsWindowEnabled(r[1]->Handle()));
    delete f;
}

TEST(ControlArrays, HeaderPositions) {
    int a = -1, b = -1, c = -1, d = -1;
    // The third target gets 100 + 50 + 25 = 175, though the null before it discards the sum of
    // 150.
    GetHeaderPositions({100, 50, 25}, {&a, nullptr, &c, &d});
    EXPECT_EQ(a, 100);
    EXPECT_EQ(c, 175);
    EXPECT_EQ(d, -1);   // more targets than sections
    (void)b;
}
