/*
 * Finds menus, toolbars, pictures and strings by number in tables the application installs, and
 * splits strings of several fields at their line breaks. The installed set is only pointed to, not
 * copied, so it must live as long as it is in use.
 */
#include "framework/Resources.h"

namespace {
const ResourceSet* gResources = nullptr;

template <class T>
const T* FindById(const std::vector<const T*>& list, int id)
{
    // The first match wins, so a repeated id hides the later entry.
    for (const T* r : list)
        if (r->id == id)
            return r;
    return nullptr;
}
}  // namespace

const MenuResource* ResourceSet::FindMenu(int id) const
{
    return FindById(menus, id);
}
const ToolbarResource* ResourceSet::FindToolbar(int id) const
{
    return FindById(toolbars, id);
}
const PictureResource* ResourceSet::FindBitmap(int id) const
{
    return FindById(pictures, id);
}

const PictureResource* ResourceSet::FindIcon(int id, int size) const
{
    // The same id may occur once per size; the width must match exactly, with no fallback to
    // another size.
    for (const PictureResource* r : icons)
        if (r->id == id && r->width == size)
            return r;
    return nullptr;
}

const char* ResourceSet::FindString(unsigned id) const
{
    for (const StringResource& s : strings)
        if (s.id == id)
            return s.text;
    return nullptr;
}

void SetAppResources(const ResourceSet* resources)
{
    gResources = resources;
}
const ResourceSet* AppResources()
{
    return gResources;
}

std::string LoadString(unsigned id)
{
    const char* text = gResources ? gResources->FindString(id) : nullptr;
    return text ? text : "";
}

// For "a", "b", "c" on three lines, index 1 skips one break, so begin is 2, end is 3 and the
// result is "b". A missing field gives "".
std::string TemplateField(const std::string& text, int index)
{
    std::size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        std::size_t nl = text.find('\n', begin);
        if (nl == std::string::npos)
            return "";
        begin = nl + 1;
    }
    std::size_t end = text.find('\n', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string PromptOf(const std::string& text)
{
    return TemplateField(text, 0);
}
std::string TooltipOf(const std::string& text)
{
    return TemplateField(text, 1);
}
