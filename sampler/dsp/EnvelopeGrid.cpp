/*
 * Chooses how finely an envelope editor's time axis is divided at a given zoom and answers
 * questions about the resulting lines. update must run first after a change of zoom, base, width
 * or triplet flag, because snapping, labels and major lines read the cell count, division and
 * scale it stores.
 */
#include "sampler/dsp/EnvelopeGrid.h"

#include <cmath>
#include <limits>

namespace {

// trunc(x) as an int32, limited to its range; NaN gives 0.
int32 truncToInt(double x) {
    // Written as a negated comparison so that NaN lands here too; converting NaN or an
    // out-of-range double to int is undefined.
    if (!(x > std::numeric_limits<int32>::min())) return x != x ? 0 : std::numeric_limits<int32>::min();
    if (x >= std::numeric_limits<int32>::max()) return std::numeric_limits<int32>::max();
    return int32(x);
}

} // namespace

double EnvelopeGrid::cellsFor(int32 divisionValue) const {
    double plain = double(base) * divisionValue;
    return triplet == 1 ? std::trunc(plain * 1.5 + 0.5) : plain;
}

void EnvelopeGrid::update(double x) {
    int32 d = kMaxDivision;
    double c = 0;
    // Eight halvings run from 256 to 2 and leave d at 1 if none fits. With base 5 and 1000 pixels
    // per unit, 80 cells at division 16 are the first to reach 10 pixels, at 12.5 each.
    for (int32 pass = 0; pass < 8; ++pass) {
        c = cellsFor(d);
        if (c > 0 && std::trunc(x / c + 0.5) >= minCellWidth) break;
        d /= 2;
    }
    if (d != 1) {
        cellsPerUnit = truncToInt(c);
        division = d;
        scale = 1.0;
        return;
    }

    // Fine range: even division 2 is too narrow; halve its cells until they are wide enough.
    const double coarsest = cellsFor(2);
    double g = coarsest;
    int32 cells = 1;
    while (g > 0 && std::trunc(g + 0.5) > 0) {
        if (!(x / g < minCellWidth)) {
            cells = truncToInt(g + 0.5);
            break;
        }
        g *= 0.5;
    }
    // With base 5 and 30 pixels per unit, g falls from 10 to 2.5, giving 3 cells and a scale of 10
    // / 3. If no width fits, one cell remains.
    cellsPerUnit = cells > 0 ? cells : 1;
    scale = coarsest / cellsPerUnit;
    division = 1;
}

int32 EnvelopeGrid::spanForDivision(int32 divisionValue) const {
    return truncToInt(cellsFor(divisionValue) * minCellWidth);
}

int32 EnvelopeGrid::snap(double& position) const {
    const double cell = 1.0 / (cellsPerUnit > 0 ? cellsPerUnit : 1);
    int32 n = truncToInt(position / cell + 0.5);
    position = n * cell;
    return n;
}

int32 EnvelopeGrid::labelValue(int32 n) const {
    const double h = division == 1 ? 2.0 : 1.0;
    return truncToInt(n * scale / h + 0.5);
}

bool EnvelopeGrid::isMajorLine(int32 n) const {
    if (division <= 2) return base > 0 && n % base == 0;
    // Triplets have half as many cells again, so 6 of them span the same time as 4 plain ones.
    return n % (triplet == 1 ? 6 : 4) == 0;
}
