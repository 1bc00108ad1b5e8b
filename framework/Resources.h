#pragma once

#include <string>
#include <vector>

// Menus, toolbars, pictures and strings as plain data. The application
// supplies them; the frame, the Qt window and tests read the same tables.

struct MenuItemResource {
    unsigned id;       // 0 for a separator
    const char* text;  // "\t" separates the item text from its shortcut hint
    bool grayed = false;
};

struct PopupResource {
    const char* text;
    std::vector<MenuItemResource> items;
};

struct MenuResource {
    int id;
    std::vector<PopupResource> popups;
};

// A picture as rows of palette letters; '.' is transparent.
struct PictureResource {
    int id;
    int width, height;
    const char* const* rows;
    // Letter -> RGB, e.g. "k000000" (letter then six hex digits).
    const char* const* palette;
};

struct ToolbarResource {
    int id;
    int buttonWidth, buttonHeight;
    int bitmapId;                   // images side by side, one per button
    std::vector<unsigned> buttons;  // 0 for a separator
};

struct StringResource {
    unsigned id;
    const char* text;
};

struct ResourceSet {
    std::vector<const MenuResource*> menus;
    std::vector<const ToolbarResource*> toolbars;
    std::vector<const PictureResource*> pictures;  // bitmaps and icons share ids apart by kind
    std::vector<const PictureResource*> icons;
    std::vector<StringResource> strings;

    const MenuResource* FindMenu(int id) const;
    const ToolbarResource* FindToolbar(int id) const;
    const PictureResource* FindBitmap(int id) const;
    const PictureResource* FindIcon(int id, int size) const;  // the one of that width
    // null when the table has no such string.
    const char* FindString(unsigned id) const;
};

// The resources of the running application (null before one is installed).
void SetAppResources(const ResourceSet* resources);
const ResourceSet* AppResources();

// The string, or "" when there is none.
std::string LoadString(unsigned id);
// Prompt strings: the part before the first line break is the status-bar
// prompt, the part after it the tooltip.
std::string PromptOf(const std::string& text);
std::string TooltipOf(const std::string& text);
// Field n (0-based) of a template string "a\nb\n...".
std::string TemplateField(const std::string& text, int index);
