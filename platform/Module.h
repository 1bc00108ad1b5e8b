#pragma once

#include <string>

// The folder that holds the running program's file (not the folder it was
// started in), or empty when the system does not say.
std::string ProgramFolder();

// The address of symbol in the module (shared library) at path, loaded once
// and kept for the rest of the run; null with the reason in error. Only for
// modules of this program's own installation: loading one runs its code.
void* ModuleSymbol(const std::string& path, const char* symbol, std::string& error);
