#pragma once

#include "framework/CWinApp.h"

// Persistent settings through QSettings: organisation = the registry key,
// application = the application title, group = the section.
class QtProfileStore : public CProfileStore {
public:
    std::optional<std::string> Read(const std::string& company, const std::string& app, const std::string& section,
                                    const std::string& entry) override;
    void Write(const std::string& company, const std::string& app, const std::string& section, const std::string& entry,
               const std::string& value) override;
};
