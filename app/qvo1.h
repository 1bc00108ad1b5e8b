#pragma once

#include <span>
#include <string>

#include "framework/CWinApp.h"

// The application: starts the one document, frame and view, and shows About.
class CQvo1App : public CWinApp {
public:
    CQvo1App();

    bool InitInstance() override;
    void OnOpenRecentFile(int index) override;
    std::span<const CommandEntry> GetCommandTable() const override;

    void OnAppAbout();
};

// A file named on the command line or in the recent-file list is imported
// when it is a drawing (its name ends in ".dxf" in any letter case).
bool IsDrawingFileName(const std::string& path);
