#pragma once

// Drawings for the expansion tests, made by hand the way the full reader
// fills them, and a readable trace of what the expansion gave.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf/full/DxfDrawing.h"
#include "job/DrawingExpand.h"
#include "tests/support/LoggedImportTest.h"

using dxf_full::RawEntity;
using dxf_full::RawKind;
using dxf_full::RawVertex;

struct DrawingBuilder {
    dxf_full::DxfDrawing d;
    static constexpr int kModel = -1;

    std::uint32_t Name(const std::string& s);
    // A new block definition; returns its index for Put.
    int Block(const std::string& name, Point base = {}, bool paperSpace = false);
    // Appends to model space (kModel) or to a block.
    RawEntity& Put(int where, RawEntity e);

    RawEntity Line(double x1, double y1, double x2, double y2, const std::string& layer = "0");
    RawEntity Circle(double x, double y, double r, const std::string& layer = "0");
    RawEntity Arc(double x, double y, double r, double start, double end, const std::string& layer = "0");
    RawEntity Text(double x, double y, const std::string& layer = "0");
    RawEntity Insert(const std::string& block, double x, double y, double rotation = 0, double sx = 1, double sy = 1,
                     const std::string& layer = "0");
    RawEntity Poly(RawKind kind, const std::vector<RawVertex>& vertices, int flags);
    // Two arms and a circle centred on (x, y): one crosshair.
    void Crosshair(int where, double x, double y, const std::string& layer = "0");
};

// "L x1 y1 x2 y2", "A cx cy r start end", "C cx cy r", "T" for each loose
// entity in order, then "M x y" for each block mark; numbers with 9
// significant digits, values within 1e-9 of 0 written 0.
std::vector<std::string> Trace(const ExpandResult& r);

// Sends the log to a fresh file and records every error box.
class ExpandLog : public LoggedImportTest {
protected:
    // The first line of every error box, without its "ERROR in File.cpp line N: ".
    std::vector<std::string> Errors() const;
};
