#pragma once

// A test of imports that reads what they report: the error log in a folder
// of the test's own (parallel test processes never share one) and the error
// boxes recorded instead of shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dxf/ErrorLog.h"
#include "platform/Files.h"
#include "tests/support/Portable.h"
#include "tests/support/WholeFile.h"

class LoggedImportTest : public ::testing::Test {
public:
    // The bodies of the error boxes shown since the last clear.
    static std::vector<std::string>& Boxes()
    {
        static std::vector<std::string> shown;
        return shown;
    }

protected:
    void SetUp() override
    {
        folder_ = MakeTempFolder("qvo1-import-log-");
        ASSERT_FALSE(folder_.empty());
        log_ = JoinPath(folder_, "error.txt");
        CloseErrorLog();
        SetErrorLogPath(log_);
        SetErrorBoxHandler(RecordBox);
        Boxes().clear();
    }
    void TearDown() override
    {
        CloseErrorLog();
        SetErrorBoxHandler(nullptr);
        SetErrorLogPath("");
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string LogText() const { return ReadWhole(log_); }
    // A fresh log and no boxes for the next import.
    void NewRun()
    {
        CloseErrorLog();
        std::remove(log_.c_str());
        Boxes().clear();
    }
    std::string folder_;
    std::string log_;

private:
    static void RecordBox(const char*, const char* body, const char*, const char*) { Boxes().push_back(body); }
};
