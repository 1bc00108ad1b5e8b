#pragma once

class LayoutType;

// Fills `to` (empty) with copies of the blocks of `from` along its exposure
// path from the start block, then the blocks the path does not reach, in list
// order, so that nothing is left out of a job. Values and plates are copied;
// the copy's path is its list order. Returns how many blocks were off the path.
int CopyInPathOrder(LayoutType& from, LayoutType& to);
