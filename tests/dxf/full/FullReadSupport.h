#pragma once

// Drawings for the full reader's tests, written from lists of pairs: as
// ASCII with any line end, or as binary DXF with one- or two-byte codes;
// and the read of such bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "dxf/full/DxfDrawing.h"

using DxfPairs = std::vector<std::pair<int, std::string>>;

// Codes right-aligned in three columns, as AutoCAD writes them.
std::string AsciiDxf(const DxfPairs& pairs, const std::string& lineEnd = "\n");

// The sentinel, then each pair with its code in one byte (255 escaping
// larger codes, R12) or two, and its value in the code's binary type; values
// of Binary codes are given as hex text.
std::string BinaryDxf(const DxfPairs& pairs, bool twoByteCodes);

// The pairs of a small drawing: HEADER, TABLES, BLOCKS with one block and
// ENTITIES holding `entities`, then EOF.
DxfPairs DrawingPairs(const DxfPairs& entities);
DxfPairs Concat(std::initializer_list<DxfPairs> parts);

struct FullRead {
    bool ok = false;
    dxf_full::DxfDrawing drawing;
    std::string log;  // what the error log got
};

// bufferSize 0: the reader's own block size.
FullRead ReadBytes(const std::string& bytes, std::size_t bufferSize = 0);
FullRead ReadPath(const std::string& path);

std::string FullFixture(const std::string& name);

// The entities of a kind, in file order.
std::vector<dxf_full::RawEntity> OfKind(const std::vector<dxf_full::RawEntity>& entities, dxf_full::RawKind kind);
std::vector<dxf_full::RawEntity> OfKind(const dxf_full::RawEntities& entities, dxf_full::RawKind kind);
// Text of every report, one a line.
std::string ReportTexts(const dxf_full::DxfDrawing& drawing);
