/*
 * Holds the toolbar picture as text, draws the program's icons by arithmetic, and gathers them
 * with the menu and the strings into one ResourceSet. Pictures are rows of characters, one per
 * pixel, looked up in a shared palette. Icons() builds its pictures once and Qvo1Resources()
 * stores pointers into them, so both keep their results in function-local statics. The
 * application's constructor asks for the set before main() runs, and building on first call serves
 * that.
 */
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/AppResources.h"
#include "app/ResourceIds.h"

namespace {

// Each entry is a key character followed by six hex digits of red, green and blue: "Rff0000" makes
// R pure red. The null ends the list. The dot used in the toolbar rows has no entry here.
const char* const kPalette[] = {
    "k000000", "wffffff", "gc0c0c0", "d808080", "yffff00", "o808000", "b000080",
    "B0000ff", "r800000", "Rff0000", "G008000", "c008080", nullptr,
};

// Open folder with an arrow, floppy disk, question mark; 16 by 15 each.
const char* const kToolbarRows[] = {
    // open              save                help
    "................"
    "................"
    "................",
    ".........kkk...."
    ".kkkkkkkkkkkkkk."
    ".....kkkkkk.....",
    "........k...k.k."
    ".kbkwwwwwwwwkbk."
    "....kkBBBBkk....",
    ".............kk."
    ".kbkwwwwwwwwkbk."
    "...kkBB..BBkk...",
    ".kkk........kkk."
    ".kbkwwwwwwwwkbk."
    "...kBB....BBk...",
    "kwywkkkkkkk....."
    ".kbkwwwwwwwwkbk."
    "...kkk....BBk...",
    "kywywywywyk....."
    ".kbbkkkkkkkkbbk."
    ".........kBBk...",
    "kwywywywywk....."
    ".kbbbbbbbbbbbbk."
    "........kBBk....",
    "kywywkkkkkkkkkk."
    ".kbbkkkkkkkkbbk."
    ".......kBBk.....",
    "kwywkoooooooook."
    ".kbbkggkkggkbbk."
    "......kBBk......",
    "kywkoooooooook.."
    ".kbbkggkkggkbbk."
    "......kBBk......",
    "kwkoooooooook..."
    ".kbbkggkkggkbbk."
    ".......kk.......",
    "kkoooooooook...."
    ".kbbkggggggkbbk."
    "......kBBk......",
    "kkkkkkkkkkk....."
    "..kkkkkkkkkkkkk."
    "......kBBk......",
    "................"
    "................"
    ".......kk.......",
};

// The size must match the rows: three 16-character literals join into one row of 48, and a comma
// comes only after the third, which gives 15 rows.
const PictureResource kToolbarBitmap{IDB_MAINFRAME, 48, 15, kToolbarRows, kPalette};

// The three non-zero commands stand in the order of the three pictures; the 0 has no picture of
// its own.
const ToolbarResource kToolbar{
    IDR_MAINFRAME, 16, 15, IDB_MAINFRAME, {ID_FILE_OPEN_DXF, ID_FILE_SAVE_QVO, 0, ID_APP_ABOUT}};

// The icons show what the program finds: a crosshair with its circle on the
// grey machine table; the document icon puts it on a white sheet.
struct IconPicture {
    std::vector<std::string> rows;
    // These point into the strings of rows, so rows must not change once they are filled.
    std::vector<const char*> pointers;
    PictureResource resource{};
};

IconPicture MakeIcon(int size, bool sheet)
{
    IconPicture icon;
    // The centre lies between pixels for an even size: 32 gives 15.5, so columns 15 and 16 are
    // both 0.5 away and the cross is two pixels wide.
    const double c = (size - 1) / 2.0;
    const double radius = size * 0.28;
    for (int y = 0; y < size; ++y) {
        std::string row;
        for (int x = 0; x < size; ++x) {
            const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            char p = sheet ? 'w' : 'g';
            if (edge)
                p = sheet ? 'd' : 'b';
            const double r = std::hypot(x - c, y - c);
            // At size 32 the arms reach to r < 13.44, past the circle's radius of 8.96, and cover
            // rows 3 to 28.
            const bool cross = (std::abs(x - c) < 0.6 || std::abs(y - c) < 0.6) && r < size * 0.42;
            if (!edge && std::abs(r - radius) < 0.8)
                p = 'R';
            // Tested after the circle, so the cross wins where the two meet.
            if (!edge && cross)
                p = 'k';
            row += p;
        }
        icon.rows.push_back(row);
    }
    return icon;
}

std::vector<IconPicture>& Icons()
{
    static std::vector<IconPicture> icons = [] {
        std::vector<IconPicture> v;
        v.push_back(MakeIcon(32, false));
        v.push_back(MakeIcon(16, false));
        v.push_back(MakeIcon(32, true));
        v.push_back(MakeIcon(16, true));
        const int ids[] = {IDR_MAINFRAME, IDR_MAINFRAME, IDR_QVO1TYPE, IDR_QVO1TYPE};
        // Pointers are taken only after all four icons are in the vector and their rows are final.
        // The ids above run parallel to the push_back order.
        for (std::size_t i = 0; i < v.size(); ++i) {
            for (const std::string& r : v[i].rows)
                v[i].pointers.push_back(r.c_str());
            const int size = static_cast<int>(v[i].rows.size());
            v[i].resource = PictureResource{ids[i], size, size, v[i].pointers.data(), kPalette};
        }
        return v;
    }();
    return icons;
}

}  // namespace

const MenuResource& MainMenu();
std::vector<StringResource> Qvo1Strings();

const ResourceSet& Qvo1Resources()
{
    static const ResourceSet set = [] {
        ResourceSet s;
        s.menus = {&MainMenu()};
        s.toolbars = {&kToolbar};
        s.pictures = {&kToolbarBitmap};
        // The loop must take references: the address of a copy's resource would dangle. Icons()
        // must not grow afterwards either, as its elements could move.
        for (IconPicture& icon : Icons())
            s.icons.push_back(&icon.resource);
        s.strings = Qvo1Strings();
        return s;
    }();
    return set;
}
