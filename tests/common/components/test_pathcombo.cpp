/*
 * Tests a combo box that lists a root, the drives and, below one drive, the chain of folders
 * leading to the current path. Setting a path or picking an entry rebuilds that chain, so indices
 * after the drive hold only until the next change. The tests compare texts, levels and the
 * selected index, partly against what the Windows control itself reports. They run against the
 * machine's real drives and need both C: and Z: to exist.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/Forms.h"
#include "common/components/PathCombo.h"
#include "framework/SysUtils.h"
#include "tests/support/TestSupport.h"

using namespace vcl;
using namespace quorvex;
using testing_support::PumpUntil;

namespace {

struct ComboHost {
    TForm* form;
    TPathComboBox* combo;
    int changes = 0;
    ComboHost() {
        form = CreateForm<TForm>(Application);
        form->SetBounds(50, 50, 320, 240);
        combo = new TPathComboBox(form);
        combo->SetParent(form);
        combo->SetBounds(8, 8, 280, 24);
        // The handler keeps a pointer to this host, so the host must stay where it was built; a
        // copy would also delete the form a second time.
        combo->OnChange = [this](TObject*) { ++changes; };
        form->Show();
        combo->ListDrives();
    }
    ~ComboHost() { delete form; }
    // Compares the whole text including case and gives -1 when nothing matches.
    int IndexOf(const std::string& text) {
        for (int i = 0; i < combo->Count(); ++i)
            if (combo->Text(i) == text) return i;
        return -1;
    }
    // The entries as "text/level", from FROM on.
    std::vector<std::string> Entries(int from, int count) {
        std::vector<std::string> v;
        // Stops at the end of the list, so a chain that is too short gives a shorter vector and a
        // failed comparison instead of a read past the last entry.
        for (int i = from; i < from + count && i < combo->Count(); ++i)
            v.push_back(combo->Text(i) + "/" + std::to_string(combo->Level(i)));
        return v;
    }
    void Key(WORD vk) { SendMessageA(combo->Handle(), WM_KEYDOWN, vk, 1); }
};

} // namespace

TEST(PathComboBox, ListsTheRootAndTheDrivesInOrder) {
    ComboHost h;
    EXPECT_EQ(h.combo->Text(0), "(root)");
    EXPECT_EQ(h.combo->Level(0), 0);
    int c = h.IndexOf("(C:)"), z = h.IndexOf("(Z:)");
    ASSERT_GT(c, 0);
    ASSERT_GT(z, c);
    EXPECT_EQ(h.combo->Level(c), 1);
    // Starts at 2 so that the root, which is not part of the ordering, is never compared.
    for (int i = 2; i < h.combo->Count(); ++i) EXPECT_LT(h.combo->Text(i - 1), h.combo->Text(i));
    EXPECT_EQ(h.combo->Path(), "");
    EXPECT_EQ(h.combo->GetPathAt(c), "C:\\");
    // The component's own list and the Windows control must hold the same number of entries.
    EXPECT_EQ(SendMessageA(h.combo->Handle(), CB_GETCOUNT, 0, 0), h.combo->Count());
}

TEST(PathComboBox, EntriesAndLevelsForATableOfPaths) {
    ComboHost h;
    // Taken before any path is set, so it counts just the root and the drives. Later counts are
    // this number plus the folders shown.
    const int drives = h.combo->Count();
    char missing = 0;
    // Looks from Y down to D for a letter without a drive. C and Z are left out because the cases
    // use them as existing drives.
    for (char d = 'Y'; d > 'C' && !missing; --d) {
        char root[] = {d, ':', '\\', 0};
        // The comparison takes in both low results, unknown type and no root directory.
        if (GetDriveTypeA(root) <= DRIVE_NO_ROOT_DIR) missing = d;
    }
    ASSERT_NE(missing, 0);
    struct Case {
        std::string path;
        std::string driveEntry;  // the entry the folders follow ("" = the last)
        std::vector<std::string> folders;
        int selectedAfterDrive;  // 0: the drive itself
    };
    std::string q(1, missing);
    // Folder texts keep the case of the path as given, while the drive is found regardless of
    // case: "z:\tmp" goes below "(Z:)" but reads "(z:\tmp)". A trailing backslash adds no entry.
    const std::vector<Case> cases = {
        {"C:\\", "(C:)", {}, 0},
        {"c:\\", "(C:)", {}, 0},
        {"Z:", "(Z:)", {}, 0},
        {"C:\\windows", "(C:)", {"(C:\\windows)/2"}, 1},
        {"C:\\windows\\system32", "(C:)", {"(C:\\windows)/2", "(C:\\windows\\system32)/3"}, 2},
        {"z:\\tmp\\Deep Folder\\x", "(Z:)", {"(z:\\tmp)/2", "(z:\\tmp\\Deep Folder)/3", "(z:\\tmp\\Deep Folder\\x)/4"}, 3},
        {"C:\\windows\\", "(C:)", {"(C:\\windows)/2"}, 1},
        {q + ":\\data", "", {"(" + q + ":\\data)/2"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        h.combo->SetPath("C:\\some\\older\\path");  // entries of a path before are replaced
        h.combo->SetPath(c.path);
        // With no entry for its drive, the chain goes after the last drive, at index drives - 1.
        // Count would be wrong here because it already includes the new folders.
        int drive = c.driveEntry.empty() ? drives - 1 : h.IndexOf(c.driveEntry);
        ASSERT_GE(drive, 1);
        EXPECT_EQ(h.combo->Count(), drives + int(c.folders.size()));
        EXPECT_EQ(h.Entries(drive + 1, int(c.folders.size())), c.folders);
        // For "C:\windows\system32" two folders follow the drive, so the selected index is the
        // drive's plus 2.
        EXPECT_EQ(h.combo->ItemIndex(), drive + c.selectedAfterDrive);
        EXPECT_EQ(int(SendMessageA(h.combo->Handle(), CB_GETCURSEL, 0, 0)), drive + c.selectedAfterDrive);
    }
    EXPECT_EQ(h.changes, 0);  // SetPath is no user's choice

    // A folder whose name holds brackets gives its whole path back.
    h.combo->SetPath("C:\\Program Files (x86)\\Tool (old)");
    // Looked up again because the table has changed the path several times.
    int c = h.IndexOf("(C:)");
    EXPECT_EQ(h.combo->GetPathAt(c + 1), "C:\\Program Files (x86)");
    EXPECT_EQ(h.combo->GetPathAt(c + 2), "C:\\Program Files (x86)\\Tool (old)");

    // The owner's own captions for the root and the drives: only the drive
    // letter and colon in the first brackets count.
    h.combo->SetText(0, "My Computer");
    h.combo->SetText(c, "(C:) System (main)");
    h.combo->SetPath("c:\\Data");
    // "c:\Data" must still find the drive under its new caption, and the second pair of brackets
    // in "(main)" must not disturb the path read back.
    EXPECT_EQ(h.combo->ItemIndex(), c + 1);
    EXPECT_EQ(h.combo->Text(c + 1), "(c:\\Data)");
    EXPECT_EQ(h.combo->GetPathAt(c), "C:\\");
    EXPECT_EQ(h.combo->Text(0), "My Computer");

    // The empty path selects the root.
    h.combo->SetPath("");
    EXPECT_EQ(h.combo->ItemIndex(), 0);
    EXPECT_EQ(h.combo->Count(), drives);

    // A path too long for the system is refused and changes nothing.
    h.combo->SetPath("C:\\a\\b");
    // 303 characters, well past the 260 of MAX_PATH.
    std::string tooLong = "C:\\" + std::string(300, 'x');
    EXPECT_THROW(h.combo->SetPath(tooLong), EConvertError);
    EXPECT_EQ(h.combo->Path(), "C:\\a\\b");
    EXPECT_EQ(h.combo->Count(), drives + 2);
}

// A pick by the user raises OnChange once for each move, while SetPath in between raises none.
// That is why the count goes from 3 to 4 for the Home key alone.
TEST(PathComboBox, PickingAnEntryRebuildsTheChainBelowIt) {
    ComboHost h;
    const int drives = h.combo->Count();
    h.combo->SetPath("C:\\a\\b\\c");
    int c = h.IndexOf("(C:)");
    ASSERT_EQ(h.combo->ItemIndex(), c + 3);
    // Up by one: the user picks "C:\a\b"; the deeper entry goes.
    h.Key(VK_UP);
    ASSERT_TRUE(PumpUntil([&] { return h.changes == 1; }, 2000));
    EXPECT_EQ(h.combo->Path(), "C:\\a\\b");
    EXPECT_EQ(h.combo->Count(), drives + 2);
    EXPECT_EQ(h.combo->ItemIndex(), c + 2);
    EXPECT_EQ(h.IndexOf("(C:\\a\\b\\c)"), -1);
    // Up twice more: the drive itself, and no folder entries are left.
    h.Key(VK_UP);
    h.Key(VK_UP);
    // The first of the two moves selects "C:\a", the second the drive, which makes three changes
    // in total.
    EXPECT_EQ(h.changes, 3);
    EXPECT_EQ(h.combo->Path(), "C:\\");
    EXPECT_EQ(h.combo->Count(), drives);
    EXPECT_EQ(h.combo->ItemIndex(), c);
    // The root: the path is emptied.
    h.combo->SetPath("C:\\a");
    h.Key(VK_HOME);
    EXPECT_EQ(h.changes, 4);
    EXPECT_EQ(h.combo->ItemIndex(), 0);
    EXPECT_EQ(h.combo->Path(), "");
    EXPECT_EQ(h.combo->Count(), drives);
}

TEST(PathComboBox, TheFaceAndTheListEntriesAreToldApartWhenDrawn) {
    ComboHost h;
    struct Drawn { int index; int height; bool edit; };
    std::vector<Drawn> drawn;
    h.combo->OnDrawItem = [&](TObject*, int index, const RECT& r, UINT, TCanvas&) {
        // DrawingEdit is read inside the handler because it describes the drawing in progress;
        // asked later, it would say nothing about this entry.
        drawn.push_back({index, int(r.bottom - r.top), h.combo->DrawingEdit()});
    };
    h.combo->SetPath("C:\\windows");
    h.combo->Invalidate();
    ASSERT_TRUE(PumpUntil([&] { return !drawn.empty(); }, 2000));
    EXPECT_TRUE(drawn.back().edit);
    EXPECT_EQ(drawn.back().index, h.combo->ItemIndex());
    EXPECT_EQ(SendMessageA(h.combo->Handle(), CB_GETITEMHEIGHT, 0, 0), 16);
    // Drops the drawings of the closed face, so the wait below looks only at what is drawn once
    // the list opens.
    drawn.clear();
    SendMessageA(h.combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    // Opening the list only makes it need painting, so messages are pumped until an entry that is
    // not the face has been drawn, or two seconds have passed.
    bool listed = PumpUntil([&] {
        for (const Drawn& d : drawn)
            if (!d.edit) return true;
        return false;
    }, 2000);
    // Closed before the assertion, which leaves the test on failure and would otherwise do so with
    // the list still open.
    SendMessageA(h.combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    ASSERT_TRUE(listed);
    for (const Drawn& d : drawn)
        if (!d.edit) EXPECT_EQ(d.height, 16);
}
