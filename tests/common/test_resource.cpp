/*
 * Checks icons, cursors, the drag cursor and bitmaps by their handles, sizes and pixels. The
 * fixture points the global MainIni and IniFolder at a temporary folder and restarts the resource
 * unit, so that each test begins with its own settings. The icon tests write settings, icon files
 * or registered types first, then call LoadIconResources and look icons up by name. Small ICO and
 * BMP files are built byte by byte in single colours, so the colour of a drawn pixel tells which
 * source was used.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/Drawing.h"
#include "common/DriveInfo.h"
#include "common/EnvUtils.h"
#include "common/FileUtils.h"
#include "framework/Forms.h"
#include "common/RegDB.h"
#include "common/Resource.h"
#include "common/SettingsGroups.h"
#include "common/SettingsStore.h"
#include "tests/support/TestSupport.h"
#include "common/Links.h"

using namespace quorvex;
using namespace testing_support;

namespace {

// Writes the bytes unchanged and replaces an existing file, which the bitmap test needs when it
// overwrites arrow.bmp. The ASSERT macro requires a function that returns void.
void WriteBytes(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    CloseHandle(h);
}

// Appends the value as it lies in memory, low byte first on Windows. The type alone decides how
// many bytes are written, which is why callers cast their numbers.
template <class T> void Put(std::string& s, T v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); }

// A 32 x 32 icon file of one colour.
void WriteSolidIcon(const std::string& path, COLORREF c) {
    std::string img;
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = 32;
    // The height in an icon's header covers the colour picture and the mask together, 32 rows
    // each.
    bi.biHeight = 64;
    bi.biPlanes = 1;
    bi.biBitCount = 32;
    Put(img, bi);
    // A pixel lies in the file as blue, green, red, alpha, so alpha is the top byte of the number,
    // here fully opaque. COLORREF has red lowest, so the channels change places: RGB(255, 0, 0) is
    // 0x000000FF and becomes 0xFFFF0000.
    for (int i = 0; i < 32 * 32; ++i) Put(img, uint32_t(0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)));
    // At one bit per pixel a row of 32 takes 4 bytes, already a multiple of four, so no padding is
    // needed.
    img.append(32 * 4, '\0');   // AND mask: every pixel drawn
    std::string f;
    // The file header: a reserved word, type 1 for an icon, and the number of pictures.
    Put(f, uint16_t(0));
    Put(f, uint16_t(1));
    Put(f, uint16_t(1));
    // The directory entry: width, height, palette size (0 without a palette), a reserved byte,
    // planes, bits per pixel, then the size and offset of the picture.
    Put(f, uint8_t(32));
    Put(f, uint8_t(32));
    Put(f, uint8_t(0));
    Put(f, uint8_t(0));
    Put(f, uint16_t(1));
    Put(f, uint16_t(32));
    Put(f, uint32_t(img.size()));
    // The picture follows the 6-byte header and the 16-byte entry, 6 + 16 = 22.
    Put(f, uint32_t(22));
    WriteBytes(path, f + img);
}

// A small 24-bit picture of one colour.
void WriteSolidBitmap(const std::string& path, int w, int h, COLORREF c) {
    // Rows are padded to a multiple of four bytes: a width of 9 needs 27 bytes, and (27 + 3) & ~3
    // gives 28.
    int stride = (w * 3 + 3) & ~3;
    std::string px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixels are stored as blue, green, red. The rows are all alike, so their bottom-up
            // order does not matter here.
            Put(px, uint8_t(GetBValue(c)));
            Put(px, uint8_t(GetGValue(c)));
            Put(px, uint8_t(GetRValue(c)));
        }
        px.append(size_t(stride - w * 3), '\0');
    }
    std::string f = "BM";
    // The pixels start after the 14-byte file header and the 40-byte info header, 54 bytes in all.
    Put(f, uint32_t(54 + px.size()));
    Put(f, uint32_t(0));
    Put(f, uint32_t(54));
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    Put(f, bi);
    WriteBytes(path, f + px);
}

// The colour of the icon's pixel at X, Y, drawn on white.
COLORREF IconPixel(HICON icon, int x, int y) {
    vcl::TBitmap bmp;
    bmp.SetSize(32, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp.Handle());
    RECT r{0, 0, 32, 32};
    FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    // The bitmap leaves the device context before the context is deleted and the pixel is read, as
    // a bitmap can be selected into only one context at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    return COLORREF(bmp.Pixel(x, y));
}

// Gives the width of the icon's picture, or 0 if the handle cannot be read. GetIconInfo makes
// copies of both bitmaps that the caller must delete. A monochrome icon has no colour bitmap, so
// its mask is measured instead.
int IconWidth(HICON icon) {
    ICONINFO ii{};
    if (!GetIconInfo(icon, &ii)) return 0;
    BITMAP b{};
    GetObject(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof b, &b);
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    return b.bmWidth;
}

const char* const kTypeA = "QuorvexTest.TypeA";
const char* const kTypeB = "QuorvexTest.TypeB";
const char* const kExts[] = {".qvxt1", ".qvxt2", ".qvxt3"};

// A settings folder of the test's own with its quorvex.ini, and a fresh
// icon list; the program's globals are put back afterwards.
class Icons : public ::testing::Test {
protected:
    void SetUp() override {
        SavedIni = MainIni;
        SavedFolder = IniFolder;
        // Both globals are switched before the unit restarts, so that what it reads from them
        // comes from the test's folder.
        IniFolder = Tmp.Path();
        MainIni = new TProfile(Tmp / "quorvex.ini");
        DoneResource();
        InitResource();
        // These two units are started only if nothing has done so yet, and they stay initialised
        // for later tests.
        if (WinPath.empty()) InitFileUtils();
        if (!EnvList) InitEnvUtils();
        ClearTypes();
    }
    void TearDown() override {
        // The unit is shut down while the test's settings are still in place, and started again
        // only once the program's own are back.
        ClearTypes();
        DoneResource();
        delete MainIni;
        MainIni = SavedIni;
        IniFolder = SavedFolder;
        InitResource();
    }
    // Runs before and after each test, so that keys left by an interrupted run cannot change a
    // result.
    void ClearTypes() {
        for (const char* e : kExts) RegDeleteTreeA(HKEY_CLASSES_ROOT, e);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kTypeA);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kTypeB);
    }
    // Gives the place a name's icon comes from, as text with the path and the icon's index, such
    // as "c:\dir\prog.exe(0)".
    std::string Source(const std::string& name) { return IconList->Sources.Values(name); }

    TempFolder Tmp;
    TProfile* SavedIni = nullptr;
    std::string SavedFolder;
};

} // namespace

TEST_F(Icons, BuiltinIconsAndFallbacks) {
    LoadIconResources();
    for (const TBuiltinIcon& b : BuiltinIcons) {
        HICON h = IconList->GetIcon(b.Name);
        EXPECT_NE(h, nullptr) << b.Name;
        // Only the entry named "File" is held to FileIcon here; the others pass by their name.
        EXPECT_TRUE(h == FileIcon || std::strcmp(b.Name, "File") != 0);
    }
    EXPECT_NE(FolderIcon, FileIcon);
    EXPECT_EQ(IconList->GetIcon("Folder"), FolderIcon);
    EXPECT_EQ(IconList->GetIcon("tinyprog"), TinyProgIcon);   // names ignore case
    EXPECT_EQ(IconWidth(TinyFolderIcon), 16);
    EXPECT_EQ(IconWidth(FolderIcon), 32);
    // The exact spelling "Empty" means no icon at all. In small letters it is an unknown name like
    // any other and gets the file icon.
    EXPECT_EQ(IconList->GetIcon("Empty"), nullptr);
    EXPECT_EQ(IconList->GetIcon("empty"), FileIcon);
    EXPECT_EQ(IconList->GetIcon("never registered"), FileIcon);
    EXPECT_EQ(GetDriveIcon(dtRemovable), IconList->GetIcon("FloppyDrive"));
    EXPECT_EQ(GetDriveIcon(dtFixed), IconList->GetIcon("HardDrive"));
    EXPECT_EQ(GetDriveIcon(dtUnknown), IconList->GetIcon("HardDrive"));
    EXPECT_EQ(GetDriveIcon(dtRamDisk), IconList->GetIcon("RamDrive"));
    // The folder picture is yellow in its middle.
    EXPECT_EQ(IconPixel(FolderIcon, 16, 18), RGB(255, 255, 0));
    EXPECT_EQ(IconList->ExtractCount, 0);   // nothing read from files at start-up
}

TEST_F(Icons, PicturesOfTheListsIconsMadeOnceOnTheirBackground) {
    LoadIconResources();
    // Counts the pixels that differ. Different sizes give -1, so they cannot pass for equal
    // pictures.
    auto mismatches = [](const vcl::TBitmap& a, const vcl::TBitmap& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
        int n = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
        return n;
    };
    // The icon drawn on white, pixel for pixel; asked again, the same picture.
    const vcl::TBitmap* white = IconList->IconImage(FolderIcon, vcl::clWhite, TIconlist::ikLarge);
    ASSERT_NE(white, nullptr);
    ASSERT_EQ(white->Width(), 32);
    ASSERT_EQ(IconPixel(FolderIcon, 0, 0), RGB(255, 255, 255));   // a transparent corner
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(COLORREF(white->Pixel(x, y)), IconPixel(FolderIcon, x, y)) << x << "," << y;
    // Comparing pointers shows that the picture is kept and not made again. It stays with the
    // list, and the test does not delete it.
    EXPECT_EQ(IconList->IconImage(FolderIcon, vcl::clWhite, TIconlist::ikLarge), white);
    // Another background is another picture; the transparent parts take it.
    const vcl::TBitmap* red = IconList->IconImage(FolderIcon, vcl::TColor(RGB(255, 0, 0)), TIconlist::ikLarge);
    ASSERT_NE(red, nullptr);
    EXPECT_NE(red, white);
    EXPECT_EQ(COLORREF(red->Pixel(0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(COLORREF(red->Pixel(16, 18)), RGB(255, 255, 0));
    // A tiny icon at its own size.
    const vcl::TBitmap* tiny = IconList->IconImage(TinyFolderIcon, vcl::clWhite, TIconlist::ikSmall);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->Width(), 16);
    EXPECT_EQ(tiny->Height(), 16);
    // Reduced pictures follow the reduction setting of the moment.
    const bool savedHQ = HQIconStretch;
    for (bool hq : {false, true}) {
        // Set before both pictures are made, since the expected one from MakeSmallIconBitmap and
        // the list's own must follow the same setting to agree.
        HQIconStretch = hq;
        vcl::TBitmap expected;
        MakeSmallIconBitmap(FolderIcon, expected, vcl::clWhite);
        const vcl::TBitmap* got = IconList->IconImage(FolderIcon, vcl::clWhite, TIconlist::ikReduced);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(mismatches(*got, expected), 0) << hq;
    }
    HQIconStretch = false;
    const vcl::TBitmap* plain = IconList->IconImage(FolderIcon, vcl::clWhite, TIconlist::ikReduced);
    HQIconStretch = true;
    // A picture kept under the other setting must not be handed out, so the pointers have to
    // differ.
    EXPECT_NE(IconList->IconImage(FolderIcon, vcl::clWhite, TIconlist::ikReduced), plain);
    HQIconStretch = savedHQ;
    // An icon the list does not own may be freed by its owner: no picture.
    HICON own = CopyIcon(FolderIcon);
    // The copy looks like the folder icon but has a handle of its own. The list goes by the
    // handle, not by the picture.
    EXPECT_EQ(IconList->IconImage(own, vcl::clWhite, TIconlist::ikLarge), nullptr);
    DestroyIcon(own);
    EXPECT_EQ(IconList->IconImage(nullptr, vcl::clWhite, TIconlist::ikLarge), nullptr);
}

// Colours tell the sources apart: red and blue files lie in the user's icon folder, while green
// stands for a line in the [Icons] section.
TEST_F(Icons, UserOverridesAndTheirPrecedence) {
    std::string icons = Tmp.Path() + "icons\\";
    CreateDirectoryA(icons.c_str(), nullptr);
    MainIni->WriteString("File System", "UserIcons", icons);
    // The underscore makes this an override of the built-in Folder icon. Without it, as with
    // computer.ico, the built-in picture stays.
    WriteSolidIcon(icons + "_folder.ico", RGB(255, 0, 0));
    WriteSolidIcon(icons + "computer.ico", RGB(0, 0, 255));   // no override name
    WriteSolidIcon(icons + "txt.ico", RGB(0, 0, 255));
    WriteSolidIcon(Tmp / "green.ico", RGB(0, 255, 0));
    WriteSolidIcon(icons + "hidden.ico", RGB(0, 0, 255));
    // Hidden files are passed over, so this name is not in the list afterwards.
    SetFileAttributesA((icons + "hidden.ico").c_str(), FILE_ATTRIBUTE_HIDDEN);
    // The capitals show that override names ignore case.
    MainIni->WriteString("Icons", "_FILE", Tmp / "green.ico(0)");
    MainIni->WriteString("Icons", "txt", Tmp / "green.ico(0)");
    MainIni->WriteString("Icons", "bat", Tmp / "green.ico(0)");
    // An override that gives no icon leaves the built-in picture.
    MainIni->WriteString("Icons", "_prog", "c:\\no such folder\\none.exe(0)");
    // Has to follow the files and settings above, since they take effect here.
    LoadIconResources();

    EXPECT_EQ(IconPixel(FolderIcon, 16, 16), RGB(255, 0, 0));
    EXPECT_EQ(IconPixel(FileIcon, 16, 16), RGB(0, 255, 0));
    EXPECT_NE(IconPixel(IconList->GetIcon("Computer"), 16, 12), RGB(0, 0, 255));
    ASSERT_NE(ProgIcon, nullptr);
    // For an ordinary file type a source without an icon ends at the file icon; a failed override
    // must keep the program picture instead.
    EXPECT_NE(ProgIcon, FileIcon);
    // A user file wins over an [Icons] line of the same name.
    EXPECT_EQ(IconPixel(IconList->GetIcon("txt"), 16, 16), RGB(0, 0, 255));
    EXPECT_EQ(IconPixel(IconList->GetIcon("bat"), 16, 16), RGB(0, 255, 0));
    EXPECT_EQ(IconList->IndexOf("hidden"), -1);
    EXPECT_EQ(Source("txt"), icons + "txt.ico(0)");
}

TEST_F(Icons, FileTypesFromTheRegistrationDatabase) {
    TRegistry reg;
    reg.WriteString(".qvxt1", kTypeA);
    reg.WriteString(".qvxt2", kTypeA);
    reg.WriteString(kTypeA, "Quorvex test A");
    // The variable is expanded and the index after the comma is put in brackets, so this becomes
    // WinPath + "notepad.exe(0)".
    reg.WriteString(std::string(kTypeA) + "\\DefaultIcon", "%SystemRoot%\\notepad.exe,0");
    reg.WriteString(".qvxt3", kTypeB);
    reg.WriteString(kTypeB, "Quorvex test B");
    // This type has no DefaultIcon, so its icon comes from the program in its open command.
    reg.WriteString(std::string(kTypeB) + "\\shell\\open\\command",
                    "\"C:\\Program Files\\Quorvex Test\\prog.exe\" /open \"%1\"");
    // A description in [File Types] goes before the registered one. The extension shares its type
    // with qvxt1, so only the text differs.
    MainIni->WriteString("File Types", "qvxt2", "My own description");
    MainIni->WriteString("Icons", "mine", "c:\\windows\\system32\\winemine.exe(0)");
    LoadIconResources();

    EXPECT_EQ(IconList->GetFileType("qvxt1"), "Quorvex test A");
    EXPECT_EQ(IconList->GetFileType("qvxt2"), "My own description");
    EXPECT_EQ(IconList->GetFileType("qvxt3"), "Quorvex test B");
    // An unregistered extension is described by its own name in capitals.
    EXPECT_EQ(IconList->GetFileType("xyz"), "XYZ File");
    EXPECT_EQ(IconList->GetFileType(""), "File");

    // The quoted program path is the source, not the text up to a blank.
    EXPECT_EQ(Source("qvxt3"), "c:\\program files\\quorvex test\\prog.exe(0)");
    // Compared without regard to case, since the spelling of the Windows folder comes from the
    // system.
    EXPECT_TRUE(vcl::SameText(Source("qvxt1"), WinPath + "notepad.exe(0)")) << Source("qvxt1");

    // One extraction per source: both types share the program's icon.
    int before = IconList->ExtractCount;
    HICON a = IconList->GetIcon("qvxt1");
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, FileIcon);
    // Loading only noted the source; the file is read at the first request.
    EXPECT_EQ(IconList->ExtractCount, before + 1);
    EXPECT_EQ(IconList->GetIcon("qvxt1"), a);
    EXPECT_EQ(IconList->GetIcon("QVXT2"), a);
    EXPECT_EQ(IconList->ExtractCount, before + 1);
    // A source without an icon gives the file icon, and is not read again.
    EXPECT_EQ(IconList->GetIcon("qvxt3"), FileIcon);
    EXPECT_EQ(IconList->GetIcon("qvxt3"), FileIcon);
    // A failed read counts as well: one for notepad.exe, one for prog.exe, and none for the
    // repeated request.
    EXPECT_EQ(IconList->ExtractCount, before + 2);
    // A program of the Wine installation named in [Icons].
    HICON mine = IconList->GetIcon("mine");
    EXPECT_NE(mine, FileIcon);
    EXPECT_NE(mine, a);
    EXPECT_EQ(IconList->ExtractCount, before + 3);
}

TEST_F(Icons, CursorsAndDragIcon) {
    LoadIconResources();
    for (const TCursorResource& c : CursorResources) {
        EXPECT_NE(vcl::Screen->Cursors(c.Number), nullptr) << c.Resource;
        // A handle that is not null could still be the standard arrow, so that is ruled out too.
        EXPECT_NE(vcl::Screen->Cursors(c.Number), LoadCursor(nullptr, IDC_ARROW)) << c.Resource;
    }
    EXPECT_EQ(vcl::Screen->Cursors(crDropFileAlias), DropFileAliasCursor);
    EXPECT_EQ(vcl::Screen->Cursors(vcl::crNoDrop), DragFileCursor);
    EXPECT_NE(vcl::Screen->Cursors(crDropFile), vcl::Screen->Cursors(crDropFileCopy));
    // Hot spots: the finger's tip, the cross's middle, the arrows' point.
    const struct { vcl::TCursor c; DWORD x, y; } hot[] = {{crFinger, 5, 0}, {crTerminate, 10, 10}, {crDropFile, 0, 0}};
    for (const auto& h : hot) {
        ICONINFO ii{};
        ASSERT_TRUE(GetIconInfo(vcl::Screen->Cursors(h.c), &ii));
        // GetIconInfo serves icons and cursors alike; fIcon is false for a cursor, the kind that
        // has a hot spot of its own.
        EXPECT_FALSE(ii.fIcon);
        EXPECT_EQ(ii.xHotspot, h.x) << h.c;
        EXPECT_EQ(ii.yHotspot, h.y) << h.c;
        if (ii.hbmColor) DeleteObject(ii.hbmColor);
        if (ii.hbmMask) DeleteObject(ii.hbmMask);
    }

    // SetDragIcon exchanges the cursor behind crNoDrop, and DragIconSet stays true until
    // RestoreDragCursor puts DragFileCursor back.
    ASSERT_FALSE(DragIconSet);
    SetDragIcon(DropFileAliasCursor);
    HCURSOR copy = vcl::Screen->Cursors(vcl::crNoDrop);
    EXPECT_TRUE(DragIconSet);
    EXPECT_NE(copy, DragFileCursor);
    SetDragIcon(vcl::Screen->Cursors(crFinger));   // already set: nothing changes
    EXPECT_EQ(vcl::Screen->Cursors(vcl::crNoDrop), copy);
    RestoreDragCursor();
    EXPECT_FALSE(DragIconSet);
    EXPECT_EQ(vcl::Screen->Cursors(vcl::crNoDrop), DragFileCursor);
}

TEST_F(Icons, BitmapsReloadAndRecolour) {
    // The bitmaps are there once SetUp has run InitResource; this test does not call
    // LoadIconResources.
    ASSERT_NE(SizeBox, nullptr);
    EXPECT_EQ(SizeBox->Width(), 14);
    EXPECT_EQ(ShortArrow->Width(), 11);
    EXPECT_EQ(AliasArrow->Height(), 11);
    vcl::TColor saved[ElementColorCount];
    // The colour table is global, so it is copied here and put back at the end of the test.
    std::copy(ElementColors, ElementColors + ElementColorCount, saved);
    // Entry 0 colours SizeBox, 3 ShortArrow and 4 AliasArrow, as the pixels below show.
    ElementColors[0] = vcl::clTeal;
    ElementColors[3] = vcl::clRed;
    ElementColors[4] = vcl::clLime;
    // Calling a link that nobody has filled raises an error or runs a placeholder, so the test
    // first makes sure that a provider is there.
    ASSERT_TRUE(ResourceLinks.RecolorBitmaps.Filled());
    ResourceLinks.RecolorBitmaps();
    EXPECT_EQ(ShortArrow->Pixel(0, 0), vcl::clRed);
    EXPECT_EQ(AliasArrow->Pixel(0, 0), vcl::clLime);
    // White parts of the picture are not recoloured.
    EXPECT_EQ(ShortArrow->Pixel(1, 1), vcl::clWhite);
    EXPECT_EQ(SizeBox->Pixel(0, 0), vcl::clTeal);
    // The desktop settings' loader colours them as they are.
    ASSERT_TRUE(ResourceLinks.ColorBitmaps.Filled());
    ElementColors[3] = vcl::clBlue;
    // Needed first because ColorBitmaps takes the picture as it stands, and this one is already
    // coloured red.
    ShortArrow->Reload();
    ResourceLinks.ColorBitmaps();
    EXPECT_EQ(ShortArrow->Pixel(0, 0), vcl::clBlue);
    ElementColors[3] = vcl::clRed;

    // A user's arrow.bmp in the settings folder replaces the picture.
    WriteSolidBitmap(Tmp / "arrow.bmp", 9, 9, RGB(0, 0, 0));
    // Announcing a colour change is enough to have the picture read and coloured again: the width
    // becomes the file's 9, and its black pixel turns to the red of entry 3.
    AnnounceSettingsChanged(Changes(sgColors));
    EXPECT_EQ(ShortArrow->Width(), 9);
    EXPECT_EQ(ShortArrow->Pixel(4, 4), vcl::clRed);
    EXPECT_EQ(AliasArrow->Pixel(4, 4), vcl::clLime);
    EXPECT_EQ(SizeBox->Width(), 14);
    // A file that is no picture leaves the built-in one.
    WriteBytes(Tmp / "arrow.bmp", "not a bitmap");
    ShortArrow->Reload();
    EXPECT_EQ(ShortArrow->Width(), 11);
    std::copy(saved, saved + ElementColorCount, ElementColors);
}
