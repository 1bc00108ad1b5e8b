/*
 * Two lookups through the Windows loader: the folder the running program was started from, and the
 * address of a named symbol in a library loaded by UTF-8 path.
 */
#include "platform/Module.h"

#include <windows.h>

#include <vector>

#include "platform/Utf16.h"

std::string ProgramFolder()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        // A path that does not fit is cut and n equals the buffer size, so only a smaller n proves
        // it whole; otherwise the buffer doubles, 260 to 520 and on.
        if (n < buffer.size()) {
            const std::string path = TextOfWide(buffer.data(), n);
            const std::size_t slash = path.find_last_of("\\/");
            return slash == std::string::npos ? std::string() : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

void* ModuleSymbol(const std::string& path, const char* symbol, std::string& error)
{
    // The module's own folder is searched for its libraries, not the
    // current folder.
    HMODULE module = LoadLibraryExW(WideOf(path).c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module == nullptr) {
        error = "it cannot be loaded (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    FARPROC address = GetProcAddress(module, symbol);
    if (address == nullptr) {
        error = "'" + path + "' has no " + symbol + " (a module of another version?)";
        return nullptr;
    }
    // The module stays loaded, as the address is valid only while it is.
    return reinterpret_cast<void*>(address);
}
