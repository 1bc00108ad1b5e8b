#!/usr/bin/python3
"""Writes crosshair drawings the way CAD users make them, with ezdxf, in every
DXF version R12 to R2018, and the positions each must give.

Usage: ezdxf_crosshairs.py FOLDER
Writes FOLDER/marks_<version>.dxf and FOLDER/marks_<version>.txt (one "x y"
line per expected crosshair position, any order).
"""
import math
import os
import sys

import ezdxf

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]
ARM = 1.0


def mark_lines(msp, x, y, layer, angle=0.0):
    # The CAD way: arm ends computed as centre +- half length.
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    msp.add_line((x - ARM * c, y - ARM * s), (x + ARM * c, y + ARM * s), dxfattribs={"layer": layer})
    msp.add_line((x + ARM * s, y - ARM * c), (x - ARM * s, y + ARM * c), dxfattribs={"layer": layer})
    msp.add_circle((x, y), 0.5, dxfattribs={"layer": layer})


def write(folder, version):
    doc = ezdxf.new(version)
    doc.header["$INSUNITS"] = 4
    doc.layers.add("MARKS", color=1)
    doc.layers.add("NOTES", color=3)
    msp = doc.modelspace()
    expected = []
    # Loose marks on a decimal grid, with text beside them.
    for i in range(3):
        for j in range(2):
            x, y = 2.54 * i, 1.27 * j + 10.0
            mark_lines(msp, x, y, "MARKS")
            msp.add_text("M%d%d" % (i, j), dxfattribs={"layer": "NOTES", "height": 0.2}).set_placement((x + 1.5, y))
            expected.append((x, y))
    # A mark drawn as a block, inserted plain, rotated and scaled.
    block = doc.blocks.new(name="MARK")
    block.add_line((-ARM, 0), (ARM, 0))
    block.add_line((0, -ARM), (0, ARM))
    block.add_circle((0, 0), 0.5)
    for (x, y, rot, scale) in [(20, 0, 0, 1), (30, 0, 60, 1), (40, 0, 120, 2)]:
        msp.add_blockref("MARK", (x, y), dxfattribs={"layer": "MARKS", "rotation": rot, "xscale": scale,
                                                     "yscale": scale})
        expected.append((x, y))
    # A MINSERT of 2 columns by 2 rows.
    ref = msp.add_blockref("MARK", (50, 20), dxfattribs={"layer": "MARKS"})
    ref.dxf.column_count = 2
    ref.dxf.row_count = 2
    ref.dxf.column_spacing = 5
    ref.dxf.row_spacing = 4
    for c in range(2):
        for r in range(2):
            expected.append((50 + 5 * c, 20 + 4 * r))
    # A mark on the paper-space layout, which is no exposure position.
    doc.layout("Layout1").add_line((0, 0), (1, 1))
    doc.saveas(os.path.join(folder, "marks_%s.dxf" % version))
    with open(os.path.join(folder, "marks_%s.txt" % version), "w") as f:
        for x, y in expected:
            f.write("%r %r\n" % (x, y))


# 20 x 20 marks on decimal and inch pitches, arm ends computed as centre +-
# half length: the exact rule loses some of them.
GRIDS = [(2.54, 2.54, 0.5), (10.16, 7.62, 1.5), (1.27, 1.27, 0.3), (0.1, 0.3, 0.05)]


def write_grids(folder):
    for version in ["R12", "R2018"]:
        for n, (px, py, arm) in enumerate(GRIDS):
            doc = ezdxf.new(version)
            msp = doc.modelspace()
            for i in range(20):
                for j in range(20):
                    x, y, h = i * px, j * py, arm / 2
                    msp.add_line((x - h, y), (x + h, y))
                    msp.add_line((x, y - h), (x, y + h))
                    msp.add_circle((x, y), arm / 4)
            doc.saveas(os.path.join(folder, "grid%d_%s.dxf" % (n, version)))


def main():
    folder = sys.argv[1]
    for version in VERSIONS:
        write(folder, version)
    write_grids(folder)


if __name__ == "__main__":
    main()
