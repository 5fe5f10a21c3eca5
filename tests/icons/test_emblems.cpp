// EMBLEMS.DLL: 101 icon groups numbered 1 to 105 without 11, 21, 62 and 69,
// one 32 x 32 16-colour image each, numbered 1 to 101 in group order.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

using testing_support::TestProgramFolder;

namespace {

// The file name is appended directly, so the folder string has to end in a path separator.
std::string LibraryPath() { return TestProgramFolder() + "EMBLEMS.DLL"; }

// Gives the group numbers in ascending order, so position i holds the number of the i-th group.
// The gaps shift the numbers: position 9 holds 10, position 10 holds 12, position 19 holds 22 and
// position 100 holds 105.
std::vector<WORD> ExpectedGroups() {
    std::vector<WORD> groups;
    for (WORD g = 1; g <= 105; ++g)
        if (g != 11 && g != 21 && g != 62 && g != 69)
            groups.push_back(g);
    return groups;
}

#pragma pack(push, 2)
struct GroupHeader {
    WORD Reserved, Type, Count;
};
// With two-byte packing this takes 14 bytes; default alignment would pad it to 16 because of the
// DWORD, and the size check on the group resource would fail. The entry ends in the number of an
// RT_ICON resource, which ties a group to its image.
struct GroupEntry {
    BYTE Width, Height, ColorCount, Reserved;
    WORD Planes, BitCount;
    DWORD BytesInRes;
    WORD Id;
};
#pragma pack(pop)

// Ids keeps the order of enumeration, which the tests compare along with the values. Named counts
// resources that have a string for a name and so cannot go into Ids.
struct Names {
    std::vector<WORD> Ids;
    int Named = 0;
};

// The name is either a real string pointer or a 16-bit number stored in the pointer, and must not
// be read as text in the second case. Returning TRUE keeps the enumeration going; FALSE would end
// it after the first resource.
BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
    auto* n = reinterpret_cast<Names*>(param);
    if (IS_INTRESOURCE(name))
        n->Ids.push_back(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    else
        ++n->Named;
    return TRUE;
}

BOOL CALLBACK CollectType(HMODULE, LPSTR type, LONG_PTR param) {
    auto* types = reinterpret_cast<std::vector<ULONG_PTR>*>(param);
    // A type named by a string is recorded as all ones, which no 16-bit type number can equal, so
    // such a type makes the comparison of the sets fail.
    types->push_back(IS_INTRESOURCE(type) ? reinterpret_cast<ULONG_PTR>(type) : ~ULONG_PTR(0));
    return TRUE;
}

// Copies a resource out with its exact size, so zero bytes inside survive. A resource that is not
// found gives an empty string, which the callers' size checks turn into a failure.
std::string ResourceBytes(HMODULE lib, WORD id, LPCSTR type) {
    HRSRC res = FindResourceA(lib, MAKEINTRESOURCEA(id), type);
    if (!res)
        return {};
    HGLOBAL data = LoadResource(lib, res);
    return std::string(static_cast<const char*>(LockResource(data)), SizeofResource(lib, res));
}

class Emblems : public ::testing::Test {
protected:
    void SetUp() override {
        // Mapping as a data file gives access to the resources without running the library's code.
        // Exports cannot be looked up through this handle, so the export test loads the library
        // separately.
        Lib = LoadLibraryExA(LibraryPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(Lib, nullptr) << LibraryPath();
    }
    void TearDown() override {
        // TearDown also runs when the assertion in SetUp has failed, and Lib is null then.
        if (Lib)
            FreeLibrary(Lib);
    }
    HMODULE Lib = nullptr;
};

// Pixels of an icon drawn over a background of BACK, 32 x 32, top-down.
std::vector<DWORD> Render(HICON icon, COLORREF back) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 32;
    // A negative height makes the rows run from top to bottom.
    bi.bmiHeader.biHeight = -32;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT r{0, 0, 32, 32};
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    // GDI may batch its drawing, so it has to be flushed before the pixels are read directly from
    // memory.
    GdiFlush();
    // The copy must come before DeleteObject, which frees the memory behind bits. Rows of 32-bit
    // pixels have no padding, so 32 * 32 values cover the whole bitmap.
    std::vector<DWORD> px(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + 32 * 32);
    // A bitmap cannot be deleted properly while it is selected into a device context, so the old
    // one goes back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return px;
}

TEST_F(Emblems, HoldsOnlyIconsAndItsVersion) {
    std::vector<ULONG_PTR> types;
    EnumResourceTypesA(Lib, CollectType, reinterpret_cast<LONG_PTR>(&types));
    std::set<ULONG_PTR> got(types.begin(), types.end());
    std::set<ULONG_PTR> want{reinterpret_cast<ULONG_PTR>(RT_ICON), reinterpret_cast<ULONG_PTR>(RT_GROUP_ICON),
                             reinterpret_cast<ULONG_PTR>(RT_VERSION)};
    EXPECT_EQ(got, want);
}

TEST_F(Emblems, GroupsAreNumberedWithTheirGapsAndHoldOneImageEach) {
    Names groups;
    EnumResourceNamesA(Lib, RT_GROUP_ICON, CollectName, reinterpret_cast<LONG_PTR>(&groups));
    EXPECT_EQ(groups.Named, 0);
    ASSERT_EQ(groups.Ids, ExpectedGroups());
    for (size_t i = 0; i < groups.Ids.size(); ++i) {
        SCOPED_TRACE("group " + std::to_string(groups.Ids[i]));
        std::string dir = ResourceBytes(Lib, groups.Ids[i], RT_GROUP_ICON);
        // 6 + 14 = 20 bytes, exactly one entry. This must hold before the copies below, which
        // would otherwise read past the end.
        ASSERT_EQ(dir.size(), sizeof(GroupHeader) + sizeof(GroupEntry));
        GroupHeader h;
        GroupEntry e;
        std::memcpy(&h, dir.data(), sizeof h);
        std::memcpy(&e, dir.data() + sizeof h, sizeof e);
        EXPECT_EQ(h.Reserved, 0);
        EXPECT_EQ(h.Type, 1);
        EXPECT_EQ(h.Count, 1);
        EXPECT_EQ(e.Width, 32);
        EXPECT_EQ(e.Height, 32);
        EXPECT_EQ(e.ColorCount, 16);
        EXPECT_EQ(e.Planes, 1);
        EXPECT_EQ(e.BitCount, 4);
        // 40 bytes of header, 16 * 4 of palette, 32 * 32 / 2 = 512 of pixels and 32 * 32 / 8 = 128
        // of mask make 744.
        EXPECT_EQ(e.BytesInRes, 744u);
        // Images are numbered without gaps: at i = 10 the group is 12 but its image is 11.
        EXPECT_EQ(e.Id, i + 1);
    }
}

TEST_F(Emblems, ImagesAre744ByteSixteenColourBitmapsAllDifferent) {
    Names images;
    EnumResourceNamesA(Lib, RT_ICON, CollectName, reinterpret_cast<LONG_PTR>(&images));
    EXPECT_EQ(images.Named, 0);
    std::vector<WORD> want;
    for (WORD id = 1; id <= 101; ++id)
        want.push_back(id);
    ASSERT_EQ(images.Ids, want);
    std::set<std::string> pictures;
    std::string firstPalette;
    for (WORD id : images.Ids) {
        SCOPED_TRACE("image " + std::to_string(id));
        std::string img = ResourceBytes(Lib, id, RT_ICON);
        ASSERT_EQ(img.size(), 744u);
        BITMAPINFOHEADER bih;
        std::memcpy(&bih, img.data(), sizeof bih);
        EXPECT_EQ(bih.biSize, 40u);
        EXPECT_EQ(bih.biWidth, 32);
        EXPECT_EQ(bih.biHeight, 64); // the colour bitmap and the mask
        EXPECT_EQ(bih.biPlanes, 1);
        EXPECT_EQ(bih.biBitCount, 4);
        EXPECT_EQ(bih.biCompression, static_cast<DWORD>(BI_RGB));
        std::string palette = img.substr(40, 64);
        if (firstPalette.empty())
            firstPalette = palette;
        EXPECT_EQ(palette, firstPalette); // one palette for the whole set
        std::string pixels = img.substr(40 + 64, 512);
        EXPECT_NE(pixels.find_first_not_of('\0'), std::string::npos); // something is drawn
        // Pixels and mask go in together, so icons that differ only in their transparency count as
        // different. Equal pictures would collapse into one and leave the set short of 101.
        pictures.insert(img.substr(40 + 64));
    }
    EXPECT_EQ(pictures.size(), 101u);
    // The standard palette: black first, white last.
    EXPECT_EQ(firstPalette.substr(0, 4), std::string("\0\0\0\0", 4));
    // Entry 15 starts at 15 * 4 = 60. The explicit length keeps the zero byte at the end, which a
    // plain C string would drop.
    EXPECT_EQ(firstPalette.substr(60, 4), std::string("\xff\xff\xff\0", 4));
}

TEST(EmblemsLibrary, LoadsAndExportsOnlyWEP) {
    HMODULE lib = LoadLibraryA(LibraryPath().c_str());
    ASSERT_NE(lib, nullptr);
    FARPROC byName = GetProcAddress(lib, "WEP");
    ASSERT_NE(byName, nullptr);
    // Ordinal 1 must lead to the same address as the name, so callers using either reach the same
    // function.
    EXPECT_EQ(GetProcAddress(lib, MAKEINTRESOURCEA(1)), byName);
    EXPECT_EQ(GetProcAddress(lib, MAKEINTRESOURCEA(2)), nullptr);
    // The export directory names exactly one function.
    auto* base = reinterpret_cast<const BYTE*>(lib);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // The library is loaded as an image here, so its handle is the base address and the offsets in
    // the headers can be added to it directly.
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& dirEntry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(dirEntry.VirtualAddress, 0u);
    auto* exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dirEntry.VirtualAddress);
    EXPECT_EQ(exp->NumberOfFunctions, 1u);
    EXPECT_EQ(exp->NumberOfNames, 1u);
    EXPECT_EQ(exp->Base, 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + exp->Name), "EMBLEMS.DLL");
    FreeLibrary(lib);
}

TEST(EmblemsLibrary, VersionNamesTheLibrary) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(LibraryPath().c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(LibraryPath().c_str(), 0, size, info.data()));
    // A missing key gives an empty string, so the comparison fails and shows the expected text.
    // The text found lies inside info and is copied out.
    auto value = [&](const char* key) {
        char* text = nullptr;
        UINT len = 0;
        std::string path = std::string("\\StringFileInfo\\040904E4\\") + key;
        if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &len) || !text)
            return std::string();
        return std::string(text);
    };
    EXPECT_EQ(value("FileDescription"), "EMBLEMS.DLL");
    EXPECT_EQ(value("InternalName"), "EMBLEMS");
    EXPECT_EQ(value("OriginalFilename"), "EMBLEMS.DLL");
}

TEST_F(Emblems, ExtractIconCountsByGroupSoIndex100IsGroup105) {
    HINSTANCE self = GetModuleHandleA(nullptr);
    std::string path = LibraryPath();
    // Index -1 asks for the number of icons, which comes back in place of a handle.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(ExtractIconA(self, path.c_str(), static_cast<UINT>(-1))), 101u);
    EXPECT_EQ(ExtractIconA(self, path.c_str(), 101), nullptr);
    std::vector<WORD> groups = ExpectedGroups();
    // Index i draws exactly the image of the i-th group (checked for a few,
    // the last one included), over two backgrounds so that the mask counts.
    for (int index : {0, 9, 10, 19, 20, 59, 60, 66, 67, 99, 100}) {
        SCOPED_TRACE("index " + std::to_string(index));
        HICON extracted = ExtractIconA(self, path.c_str(), index);
        ASSERT_NE(extracted, nullptr);
        std::string img = ResourceBytes(Lib, static_cast<WORD>(index + 1), RT_ICON);
        std::string dir = ResourceBytes(Lib, groups[index], RT_GROUP_ICON);
        GroupEntry e;
        std::memcpy(&e, dir.data() + sizeof(GroupHeader), sizeof e);
        ASSERT_EQ(e.Id, index + 1);
        HICON direct = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(img.data()), static_cast<DWORD>(img.size()),
                                                TRUE, 0x00030000, 32, 32, LR_DEFAULTCOLOR);
        ASSERT_NE(direct, nullptr);
        // A solid pixel of the background's own colour looks the same as a transparent one; the
        // second background tells them apart.
        for (COLORREF back : {RGB(0, 128, 128), RGB(255, 0, 255)}) {
            EXPECT_EQ(Render(extracted, back), Render(direct, back));
        }
        DestroyIcon(direct);
        DestroyIcon(extracted);
    }
    HICON last = ExtractIconA(self, path.c_str(), 100);
    HICON before = ExtractIconA(self, path.c_str(), 99);
    // Shows that Render tells neighbouring icons apart, so the equalities above are not met by
    // blank pictures.
    EXPECT_NE(Render(last, RGB(0, 128, 128)), Render(before, RGB(0, 128, 128)));
    DestroyIcon(last);
    DestroyIcon(before);
}

// All 101 icons as ExtractIcon gives them, drawn with DrawIcon in rows of
// eleven on the white of a program group, each with its group number under
// it; written to emblems-sheet.bmp in the build folder.
TEST_F(Emblems, ContactSheet) {
    const int cols = 11, cellW = 56, cellH = 56;
    // Rounds up: (101 + 10) / 11 gives 10 rows, the last with two icons.
    const int rows = (101 + cols - 1) / cols;
    const int w = cols * cellW, h = rows * cellH;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A positive height stores the bottom row first, the usual order of a BMP file, so the bits
    // can be written out unchanged.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bmp, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    std::vector<WORD> groups = ExpectedGroups();
    HINSTANCE self = GetModuleHandleA(nullptr);
    int drawn = 0;
    for (int i = 0; i < 101; ++i) {
        HICON icon = ExtractIconA(self, LibraryPath().c_str(), i);
        // A missing icon leaves its cell blank and the sheet goes on; the count after the loop
        // reports it.
        if (!icon)
            continue;
        int x = (i % cols) * cellW, y = (i / cols) * cellH;
        if (DrawIcon(dc, x + (cellW - 32) / 2, y + 4, icon))
            ++drawn;
        DestroyIcon(icon);
        std::string label = std::to_string(groups[i]);
        // The icon ends at y + 36, so the number starts two pixels below it and has the remaining
        // 18 pixels of the cell.
        RECT r{x, y + 38, x + cellW, y + cellH};
        DrawTextA(dc, label.c_str(), -1, &r, DT_CENTER | DT_SINGLELINE | DT_TOP);
    }
    GdiFlush();
    EXPECT_EQ(drawn, 101);
    // The sheet as a BMP file beside the bin folder.
    char full[MAX_PATH];
    ASSERT_GT(GetFullPathNameA((TestProgramFolder() + "..\\emblems-sheet.bmp").c_str(), MAX_PATH, full, nullptr), 0u);
    // Rows are padded to a multiple of four bytes. Here 616 * 3 = 1848 already is one, but another
    // cell width or column count might need the padding.
    DWORD stride = (w * 3 + 3) & ~3u;
    DWORD imageSize = stride * h;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    // A 24-bit bitmap has no palette, so the pixels follow straight after the two headers.
    fh.bfOffBits = sizeof fh + sizeof(BITMAPINFOHEADER);
    fh.bfSize = fh.bfOffBits + imageSize;
    bi.bmiHeader.biSizeImage = imageSize;
    std::string file(reinterpret_cast<const char*>(&fh), sizeof fh);
    file.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
    file.append(static_cast<const char*>(bits), imageSize);
    testing_support::WriteFileText(full, file);
    EXPECT_TRUE(testing_support::FileExists(full));
    SelectObject(dc, oldFont);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

} // namespace
