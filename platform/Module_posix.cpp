#include "platform/Module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

std::string ProgramFolder()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            const std::string path(buffer.data(), static_cast<std::size_t>(n));
            const std::size_t slash = path.rfind('/');
            return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

void* ModuleSymbol(const std::string& path, const char* symbol, std::string& error)
{
    // The loader's own message repeats the path.
    if (access(path.c_str(), F_OK) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // Bound at once, so a module that lacks a library says so here rather
    // than in the middle of its work; its names stay its own.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "it cannot be loaded";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(module, symbol);
    if (address == nullptr) {
        error = "'" + path + "' has no " + symbol + " (a module of another version?)";
        return nullptr;
    }
    return address;
}
