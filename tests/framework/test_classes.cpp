/*
 * Checks how components own each other and how string lists and shortcut texts behave. The
 * component tests build small trees of probes that write their names to a shared log as they are
 * destroyed, so the log shows the order of destruction. The string list tests go through sorting,
 * name=value lines, text forms, attached objects and files, and the last test converts shortcuts
 * both ways.
 */
#include <gtest/gtest.h>

#include "framework/Classes.h"
#include "framework/Menus.h"
#include "framework/SysUtils.h"
#include "tests/support/TestSupport.h"

using namespace vcl;

namespace {
struct Probe : TComponent {
    Probe(TComponent* owner, std::vector<std::string>* log, std::string name) : TComponent(owner), Log(log) { Name = std::move(name); }
    // Runs before the base destructor, which frees the owned components, so an owner's name comes
    // ahead of theirs. The log must outlive the probes, hence the tests declare it first.
    ~Probe() override { Log->push_back(Name); }
    std::vector<std::string>* Log;
};
} // namespace

TEST(Component, OwnerFreesItsComponentsNewestFirst) {
    std::vector<std::string> log;
    auto* owner = new Probe(nullptr, &log, "owner");
    new Probe(owner, &log, "a");
    auto* b = new Probe(owner, &log, "b");
    new Probe(b, &log, "b1");
    new Probe(owner, &log, "c");
    EXPECT_EQ(owner->ComponentCount(), 3);
    // c goes first as the newest, then b, which takes b1 with it before a has its turn.
    delete owner;
    EXPECT_EQ(log, (std::vector<std::string>{"owner", "c", "b", "b1", "a"}));
}

TEST(Component, FreeingAnOwnedComponentLeavesTheOwnersList) {
    std::vector<std::string> log;
    Probe owner(nullptr, &log, "owner");
    auto* a = new Probe(&owner, &log, "a");
    // If a stayed in the list, the owner would free it a second time at the end of the test.
    delete a;
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(StringList, SortedIgnoresDuplicatesAndFinds) {
    TStringList l;
    l.SetSorted(true);
    // "apple" equals "Apple" when case is ignored and is dropped, so five calls leave Apple,
    // banana, fig and pear.
    for (const char* s : {"pear", "Apple", "fig", "apple", "banana"}) l.Add(s);
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l[0], "Apple");
    EXPECT_EQ(l[3], "pear");
    int i;
    EXPECT_TRUE(l.Find("FIG", i));
    EXPECT_EQ(l[i], "fig");
    EXPECT_FALSE(l.Find("cherry", i));
    // On a miss the index is the place where the string would go: after Apple (0) and banana (1).
    EXPECT_EQ(i, 2);
    EXPECT_EQ(l.IndexOf("PEAR"), 3);
    EXPECT_THROW(l.Insert(0, "x"), Exception);
}

TEST(StringList, DuplicatesErrorAndAccept) {
    TStringList l;
    l.SetSorted(true);
    l.SetDuplicates(dupError);
    l.Add("a");
    EXPECT_THROW(l.Add("A"), Exception);
    l.SetDuplicates(dupAccept);
    l.Add("a");
    EXPECT_EQ(l.Count(), 2);
}

TEST(StringList, NamesAndValues) {
    TStringList l;
    l.Add("PATH=c:\\dos");
    l.Add("Temp=c:\\temp");
    l.Add("novalue");
    l.Add("eq=a=b");
    EXPECT_EQ(l.Values("path"), "c:\\dos");
    EXPECT_EQ(l.Values("EQ"), "a=b");
    EXPECT_EQ(l.Names(2), "");
    // The name is matched without regard to case, and the line is rewritten in its old place with
    // the name as given here.
    l.SetValue("path", "c:\\tools");
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l[0], "path=c:\\tools");
    l.SetValue("new", "1");
    EXPECT_EQ(l[4], "new=1");
    // An empty value removes the whole line.
    l.SetValue("temp", "");
    EXPECT_EQ(l.IndexOfName("temp"), -1);
}

TEST(StringList, TextAndCommaTextRoundTrip) {
    TStringList l;
    l.SetText("one\r\ntwo\nthree\rfour");
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l[3], "four");
    EXPECT_EQ(l.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
    TStringList c;
    c.Add("plain");
    c.Add("with blank");
    c.Add("say \"hi\"");
    c.Add("");
    std::string text = c.CommaText();
    // A blank or a quote puts the item in quotes, a quote inside is doubled, and an empty item
    // becomes a bare pair of quotes, so it survives the way back.
    EXPECT_EQ(text, "plain,\"with blank\",\"say \"\"hi\"\"\",\"\"");
    TStringList back;
    back.SetCommaText(text);
    ASSERT_EQ(back.Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], c[i]);
}

TEST(StringList, ObjectsTravelWithTheirStrings) {
    TStringList l;
    int a = 1, b = 2;
    l.AddObject("b", &b);
    l.AddObject("a", &a);
    l.Sort();
    EXPECT_EQ(l.Objects(0), &a);
    l.Exchange(0, 1);
    EXPECT_EQ(l.Objects(0), &b);
    EXPECT_THROW(l.Get(5), Exception);
}

TEST(StringList, FilesInUtf8) {
    testing_support::TempFolder tmp;
    TStringList l;
    l.Add("Grüße");
    l.Add("世界");
    l.SaveToFile(tmp / "list.txt");
    TStringList back;
    back.LoadFromFile(tmp / "list.txt");
    EXPECT_EQ(back.Text(), l.Text());
    EXPECT_THROW(back.LoadFromFile(tmp / "missing.txt"), EInOutError);
}

TEST(ShortCuts, TextRoundTrip) {
    struct Case { const char* text; TShortCut sc; };
    const Case cases[] = {
        {"Ctrl+Alt+E", TShortCut(scCtrl | scAlt | 'E')},
        {"F5", TShortCut(VK_F5)},
        {"Shift+Del", TShortCut(scShift | VK_DELETE)},
        {"Ctrl+F12", TShortCut(scCtrl | VK_F12)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToShortCut(c.text), c.sc) << c.text;
        EXPECT_EQ(ShortCutToText(c.sc), c.text);
    }
    EXPECT_EQ(TextToShortCut("ctrl+alt+e"), TShortCut(scCtrl | scAlt | 'E'));
    for (const char* bad : {"", "Ctrl+", "Hyper+X", "Ctrl+Banana", "garbage"}) EXPECT_EQ(TextToShortCut(bad), 0) << bad;
}
