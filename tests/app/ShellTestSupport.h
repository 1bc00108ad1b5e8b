#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "app/qvo1.h"
#include "framework/TestUiHost.h"
#include "geometry/Point.h"
#include "job/Qvo1Doc.h"

class CView;

// A drawing in ASCII DXF with one crosshair (two lines cut in half at the
// centre, and a circle on it) per centre; `tail` goes after the entities
// and before the end of the section ("" for a well-formed file).
std::string CrosshairEntities(const std::vector<Point>& centres);
std::string DrawingText(const std::vector<Point>& centres, const std::string& tail = "");

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return path_; }
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);

// The program started headless: settings, zoom and pick flag at their start
// values, the error log in a temporary file, the test host installed.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Start(std::vector<std::string> args = {});

    CMainFrame& Frame() { return *static_cast<CMainFrame*>(app->m_pMainWnd); }
    CQvo1Doc& Doc() { return *Frame().GetDocument(); }
    CView& View() { return *Frame().GetActiveView(); }
    int Redraws();
    // Open DXF answered with `path`.
    void Open(const std::string& path);

    TempFolder temp;
    TestUiHost host;
    std::unique_ptr<CQvo1App> app;
};
