#pragma once

#include "framework/CWinApp.h"

// The framework's profile store in the registry, as the desktop framework
// keeps it: HKEY_CURRENT_USER\Software\<company>\<application>\<section>,
// one string value per entry ("Recent File List", "File1" ... "File4").
class Win32ProfileStore : public CProfileStore {
public:
    std::optional<std::string> Read(const std::string& company, const std::string& app, const std::string& section,
                                    const std::string& entry) override;
    void Write(const std::string& company, const std::string& app, const std::string& section, const std::string& entry,
               const std::string& value) override;
    // Removes HKEY_CURRENT_USER\Software\<company> with all below it (tests).
    static bool RemoveCompany(const std::string& company);
};
