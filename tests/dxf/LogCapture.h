#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dxf/DxfReader.h"

// One shown error box.
struct BoxCall {
    std::string caption, body, button1, button2;
};

// Every box shown since the last LogCapture::SetUp.
std::vector<BoxCall>& RecordedBoxes();

// Sends the log to a fresh temporary file and records every box, so a test
// sees exactly what one "run" reported.
class LogCapture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The log file's whole text.
    std::string LogText() const;
    // The log's lines with each "line <n>:" of the origin written "line N:",
    // so expectations do not depend on where a report sits in its source.
    std::vector<std::string> LogLines() const;
    // The first line of each box body, normalized the same way.
    std::vector<std::string> BoxMessages() const;

    const std::vector<BoxCall>& Boxes() const { return RecordedBoxes(); }
    std::string logPath_;
    std::string folder_;
};

std::string NormalizeOrigin(std::string line);

// A reader over bytes in memory (the stream is closed with the reader).
struct MemoryDrawing {
    explicit MemoryDrawing(std::string bytes);
    std::string bytes;  // must outlive the stream
    std::unique_ptr<DxfReader> reader;
};

std::string FixturePath(const char* name);
std::string ReadFile(const std::string& path);
