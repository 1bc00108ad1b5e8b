/*
 * Keeps string settings in the registry under HKEY_CURRENT_USER, one key per company, application
 * and section, with each entry as a value of that key. Read and Write build the same path through
 * KeyPath and convert between narrow and wide text; each call opens and closes its own key.
 */
#include "framework/win32/Win32ProfileStore.h"

#include "framework/win32/Win32Text.h"
#include "framework/win32/WindowsApi.h"

namespace {
std::wstring KeyPath(const std::string& company, const std::string& app, const std::string& section)
{
    return L"Software\\" + Widen(company) + L"\\" + Widen(app) + L"\\" + Widen(section);
}
}  // namespace

// Gives nullopt when the key or value is missing or isn't a string type. A stored empty string
// comes back as an empty string, and REG_EXPAND_SZ text is returned with its variables unexpanded.
std::optional<std::string> Win32ProfileStore::Read(const std::string& company, const std::string& app,
                                                   const std::string& section, const std::string& entry)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(company, app, section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring name = Widen(entry);
    DWORD type = 0, size = 0;
    std::optional<std::string> result;
    // The first query gets only type and size, the second the data. Sizes are in bytes: "ab" with
    // its NUL is 6, which reads as 3 characters and is trimmed to 2.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) ==
            ERROR_SUCCESS) {
            // The stored text need not end in a NUL.
            text.resize(got / sizeof(wchar_t));
            while (!text.empty() && text.back() == L'\0')
                text.pop_back();
            result = Narrow(text);
        }
    }
    RegCloseKey(key);
    return result;
}

void Win32ProfileStore::Write(const std::string& company, const std::string& app, const std::string& section,
                              const std::string& entry, const std::string& value)
{
    const std::wstring path = KeyPath(company, app, section);
    const std::wstring name = Widen(entry);
    // An empty value deletes the entry, so a later Read gives nullopt; the key is opened, not
    // created, for this.
    if (value.empty()) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, name.c_str());
            RegCloseKey(key);
        }
        return;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const std::wstring text = Widen(value);
    // The byte count must include the terminating NUL: "ab" is stored as 6 bytes.
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

bool Win32ProfileStore::RemoveCompany(const std::string& company)
{
    // With an empty name the path would be "Software\" itself, and the tree delete below would
    // reach the settings of other programs.
    if (company.empty())
        return false;
    const std::wstring path = L"Software\\" + Widen(company);
    return RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS;
}
