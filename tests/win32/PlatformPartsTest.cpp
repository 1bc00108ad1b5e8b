// The registry profile store with the recent-file list, the accelerator keys
// read from the menu hints, and the BMP files as the window system reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "framework/win32/BmpFile.h"
#include "framework/win32/Win32FrameWindow.h"
#include "framework/win32/Win32ProfileStore.h"
#include "framework/win32/Win32Text.h"
#include "framework/win32/WindowsApi.h"

namespace {

// The process id gives each run a registry key of its own, so runs side by side do not disturb
// each other.
const std::string kCompany = "qvo1 test " + std::to_string(GetCurrentProcessId());

TEST(ProfileStore, RecentFilesLiveInTheRegistryUnderTheCompanyAndApplication)
{
    Win32ProfileStore store;
    CRecentFileList written(4);
    written.Add("C:\\QVOJOB\\one.dxf");
    written.Add("C:\\QVOJOB\\two.dxf");
    written.WriteList(store, kCompany, "qvo1");

    HKEY key = nullptr;
    const std::wstring path = L"Software\\" + Widen(kCompany) + L"\\qvo1\\Recent File List";
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    wchar_t text[MAX_PATH] = {};
    // The registry counts in bytes, not characters, so the size is that of the whole array.
    DWORD size = sizeof(text);
    EXPECT_EQ(RegQueryValueExW(key, L"File1", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    // The newest file stands first: two.dxf was added last and so becomes File1.
    EXPECT_EQ(Narrow(text), "C:\\QVOJOB\\two.dxf");
    RegCloseKey(key);

    CRecentFileList read(4);
    read.ReadList(store, kCompany, "qvo1");
    EXPECT_EQ(read.Entries(), written.Entries());

    store.Write(kCompany, "qvo1", "Recent File List", "File2", "");
    EXPECT_FALSE(store.Read(kCompany, "qvo1", "Recent File List", "File2").has_value());
    EXPECT_FALSE(store.Read(kCompany, "other", "Recent File List", "File1").has_value());
    // Takes away everything stored under the test's company, so the run leaves nothing in the
    // registry. The read after it confirms that the values are gone.
    EXPECT_TRUE(Win32ProfileStore::RemoveCompany(kCompany));
    EXPECT_FALSE(store.Read(kCompany, "qvo1", "Recent File List", "File1").has_value());
}

// The key is a virtual-key code, which for a letter is its capital, so "Ctrl+s" expects 'S'. The
// modifiers are the flags of an accelerator table. Both are compared only when the hint is valid.
struct HintCase {
    const char* hint;
    bool ok;
    unsigned key;
    unsigned modifiers;
};

TEST(AcceleratorHint, TheMenuHintsAreTheirKeys)
{
    const HintCase cases[] = {
        {"Ctrl+O", true, 'O', FCONTROL},
        {"Ctrl+s", true, 'S', FCONTROL},
        {"Ctrl+Shift+Q", true, 'Q', FCONTROL | FSHIFT},
        {"F1", true, VK_F1, 0},
        {"Home", true, VK_HOME, 0},
        {"Alt+F4", true, VK_F4, FALT},
        {"Ctrl+", false, 0, 0},
        {"Hyper+O", false, 0, 0},
        {"F99", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const HintCase& c : cases) {
        unsigned key = 0, modifiers = 0;
        EXPECT_EQ(ParseAcceleratorHint(c.hint, key, modifiers), c.ok) << c.hint;
        if (c.ok) {
            EXPECT_EQ(key, c.key) << c.hint;
            EXPECT_EQ(modifiers, c.modifiers) << c.hint;
        }
    }
}

// Fills the picture row by row from the top with at most the given number of colours. The factor
// 0x010203 makes the three channels differ, so a swap would show: with 3 colours, pixel (1, 1) has
// 10 % 3 = 1 and becomes 0x010203. Values must fit in 24 bits; the largest used here is 248, at
// the last pixel of the 33 by 9 picture, which gives 0xf9f2e8.
RgbPicture Gradient(int width, int height, int colours)
{
    RgbPicture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back(static_cast<std::uint32_t>(((x * 7 + y * 3) % colours) * 0x010203));
    return p;
}

// Each kind of file the writer makes (run-length 8-bit, plain 24-bit, odd
// widths), read back by the window system itself.
TEST(BmpFile, TheWindowSystemReadsBackThePixels)
{
    // The 300 equal pixels in a row are more than the 255 that one run of 8-bit run-length coding
    // can hold. A 24-bit row of 33 pixels takes 99 bytes and must be padded to 100.
    const RgbPicture cases[] = {Gradient(37, 5, 3), Gradient(300, 2, 1), Gradient(33, 9, 300), Gradient(1, 1, 1)};
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qvo1_bmp_test.bmp";
    for (const RgbPicture& want : cases) {
        ASSERT_TRUE(WriteBmpFile(file.string(), want));
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageW(nullptr, file.wstring().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr) << want.width << "x" << want.height;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = want.width;
        // A negative height asks for the rows from the top down, the order in which the picture
        // stores them; a positive one would give them upside down.
        info.bmiHeader.biHeight = -want.height;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel the rows need no padding, so the buffer has exactly one entry for
        // each pixel.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<std::uint32_t> got(want.pixels.size());
        HDC dc = GetDC(nullptr);
        EXPECT_EQ(GetDIBits(dc, bitmap, 0, static_cast<UINT>(want.height), got.data(), &info, DIB_RGB_COLORS),
                  want.height);
        ReleaseDC(nullptr, dc);
        DeleteObject(bitmap);
        // The top byte of such a pixel carries no colour and may hold anything, so it is cleared
        // before comparing.
        for (auto& c : got)
            c &= 0xffffff;
        EXPECT_EQ(got, want.pixels) << want.width << "x" << want.height;
    }
    std::filesystem::remove(file);
}

}  // namespace
