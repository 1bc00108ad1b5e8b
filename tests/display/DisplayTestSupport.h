#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/Point.h"
#include "job/Qvo1Doc.h"

// The process-wide display and job state back at its start values.
void ResetDisplayState();

// A document with one block per centre (drawing coordinates), the path in
// list order, the extents widened over the centres, and layout_ready set
// when there are two or more blocks.
void FillDocument(CQvo1Doc& doc, const std::vector<Point>& centres);

// Lines of a trace that draw (the selections left out), for short checks.
std::vector<std::string> Figures(const std::vector<std::string>& lines);

// Compares with tests/fixtures/display/<name>; on a difference writes the
// actual trace to the build's golden-out folder. QVO1_UPDATE_GOLDEN=1
// rewrites the fixture instead.
::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& actual);
