#pragma once

#include "framework/foundation/FTypes.h"

// The time grid behind the multi-point envelope editor: how many grid cells make one envelope
// time unit at the editor's scale, so that no cell is narrower than minCellWidth pixels, with
// half as many cells again for triplets; and the snapping, labels and major lines of that grid.
struct EnvelopeGrid {
    static constexpr int32 kMaxDivision = 256;

    // Cells per time unit per step of the division.
    int32 base = 5;
    // Pixels.
    int32 minCellWidth = 10;
    // 1 when the edited envelope has its triplet flag set.
    int32 triplet = 0;
    int32 cellsPerUnit = 1;
    // 256, 128 ... 2, or 1 for the fine range below division 2.
    int32 division = 1;
    // Label factor: 1 except in the fine range.
    double scale = 1.0;

    // Picks the finest division whose cells are at least minCellWidth pixels wide. Any value is
    // taken: 0 and below, infinity (a zero time span) and NaN included.
    void update(double pixelsPerUnit);
    // The pixels per time unit at which the cells of a division are exactly minCellWidth wide.
    int32 spanForDivision(int32 divisionValue) const;
    // Moves the position to the nearest grid line; the line's number.
    int32 snap(double& position) const;
    int32 labelValue(int32 n) const;
    bool isMajorLine(int32 n) const;

    // Cells per time unit at a division.
    double cellsFor(int32 divisionValue) const;
};
