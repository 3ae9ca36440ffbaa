#pragma once

// A column's vector stages for a frame width W. Included only by the column stages' units
// (VsColumns*.cpp), each under its own instruction set, so nothing here has external linkage.

#include "sampler/engine/VsColumnWidths.h"

namespace vscolumns {
namespace {

// The first count frames of a column (a whole number of vectors; the stages read no further than
// the vectors that hold their frames). The value passes each store opaque, so the loop stays
// vector stores instead of becoming a string store, which is slow to start.
template <class W> inline __attribute__((always_inline)) void fill(float* to, float value, int32 count) {
    const typename W::F v = W::set1(value);
    for (int32 k = 0; k < count; k += W::kWidth) {
        typename W::F w = v;
        asm("" : "+x"(w));
        W::store(to + k, w);
    }
}

// One row's terms (2a - 1) x into the column d, in whole vectors up to end, then frame by frame
// up to n: writes 0 sets d, 1 adds to a cleared 0, 2 adds to what d holds. A same amount or
// source is read as its first frame.
template <class W>
inline __attribute__((always_inline)) void rowInto(float* d, const float* a, const float* x, bool aSame, bool xSame,
                                                   int32 writes, int32 end, int32 n) {
    using F = typename W::F;
    constexpr int32 w = W::kWidth;
    const F one = W::set1(1.0f), two = W::set1(2.0f);
    const F aFirst = W::set1(a[0]), xFirst = W::set1(x[0]);
    const auto term = [&](int32 k) {
        return W::mul(W::sub(W::mul(two, aSame ? aFirst : W::loadu(a + k)), one), xSame ? xFirst : W::loadu(x + k));
    };
    int32 k = 0;
    if (writes == 0) {
        for (; k < end; k += w)
            W::store(d + k, term(k));
    } else if (writes == 1) {
        const F z = W::zero();
        for (; k < end; k += w)
            W::store(d + k, W::add(z, term(k)));
    } else {
        for (; k < end; k += w)
            W::store(d + k, W::add(W::load(d + k), term(k)));
    }
    for (; k < n; k++) {
        const float t = (2.0f * a[aSame ? 0 : k] - 1.0f) * x[xSame ? 0 : k];
        d[k] = writes == 0 ? t : (writes == 1 ? 0.0f : d[k]) + t;
    }
}

// A column's rows (applyRowsPerSample a row at a time), volume and pan into the targets, and the
// gains when both slews hold at them. Frames past count in a column are computed and never read;
// runs are read only up to count. False when a slew moves: the caller then slews frame by frame.
template <class W> inline __attribute__((always_inline)) bool columnChunk(const ColumnChunk& c) {
    using F = typename W::F;
    constexpr int32 w = W::kWidth;
    using V = VstSamplerVoice;
    const int32 n = c.count;
    const int32 vectors = (n + w - 1) & ~(w - 1);
    const int32 whole = n & ~(w - 1);
    // The slots read first, and those no row writes.
    for (SlotMask m = c.cleared; m; m &= m - 1)
        fill<W>(c.column[std::countr_zero(m)], 0.0f, vectors);
    const F one = W::set1(1.0f);
    const uint64_t program = c.program;
    // The rows in their order, but for the sparse ones.
    for (uint32 m = ((1u << c.rows) - 1) & ~c.sparse; m; m &= m - 1) {
        const int32 r = std::countr_zero(m);
        float* d = c.column[c.destination[r]];
        const float* a = c.in[c.amount[r]];
        const float* x = c.in[c.source[r]];
        const bool cleared = rowHas(program, kRowCleared, r);
        if (rowHas(program, kRowOnce, r)) {
            const float t = (2.0f * a[0] - 1.0f) * x[0];
            const float value = r == 0 ? t : (cleared ? 0.0f : d[0]) + t;
            if (rowHas(program, kRowFirstLast, r)) {
                d[0] = value;
                d[n - 1] = value;
            } else {
                fill<W>(d, value, vectors);
            }
            continue;
        }
        const int32 end = rowHas(program, kRowLoadedEnd, r) ? whole : vectors;
        // A column of one value is read as its first frame: the held ones are filled no further.
        rowInto<W>(d, a, x, rowHas(program, kRowAmountSame, r), rowHas(program, kRowSourceSame, r),
                   r == 0 ? 0 : cleared ? 1 : 2, end, n);
    }
    *c.pitchHeld = (program >> kRowPitchHeld) & 1;
    // volumeAndPan.
    float* volume = c.column[V::kSlotVolume];
    float* volume2 = c.column[V::kSlotVolume2];
    const float* pan = c.in[V::kSlotPan];
    if ((program >> kRowGainsSame) & 1) {
        // The same targets in every frame: volumeAndPan once, as a lane of the loop below runs it.
        const float v = volume[0] + 1.0f;
        const float v2 = volume2[0] + 1.0f;
        const float p = v2 * v;
        const float left = float(double(p * c.baseLeft) * (1.0 - double(pan[0])));
        const float right = float(double(p * c.baseRight) * (1.0 + double(pan[0])));
        // Past this only the column's last frame of these is read, and the targets only by a
        // moving slew.
        if (!(left == c.slewLeft && right == c.slewRight)) {
            fill<W>(volume, v, vectors);
            fill<W>(volume2, v2, vectors);
            fill<W>(c.product, p, vectors);
            fill<W>(c.targetLeft, left, vectors);
            fill<W>(c.targetRight, right, vectors);
            return false;
        }
        volume[n - 1] = v;
        volume2[n - 1] = v2;
        c.product[n - 1] = p;
        const float* envelope = c.in[V::kSlotDcaEnvelope];
        const F atLeft = W::set1(left), atRight = W::set1(right);
        int32 k = 0;
        for (; k < whole; k += w) {
            const F e = W::loadu(envelope + k);
            W::storeu(c.left + k, W::mul(atLeft, e));
            W::storeu(c.right + k, W::mul(atRight, e));
        }
        for (; k < n; k++) {
            c.left[k] = left * envelope[k];
            c.right[k] = right * envelope[k];
        }
        return true;
    }
    const F baseLeft = W::set1(c.baseLeft), baseRight = W::set1(c.baseRight);
    for (int32 k = 0; k < vectors; k += w) {
        const F v = W::add(W::load(volume + k), one);
        const F v2 = W::add(W::load(volume2 + k), one);
        W::store(volume + k, v);
        W::store(volume2 + k, v2);
        const F p = W::mul(v2, v);
        W::store(c.product + k, p);
        const F q = W::load(pan + k);
        W::store(c.targetLeft + k, W::template side<false>(W::mul(p, baseLeft), q));
        W::store(c.targetRight + k, W::template side<true>(W::mul(p, baseRight), q));
    }
    // A slew at its target stays there.
    const F atLeft = W::set1(c.slewLeft), atRight = W::set1(c.slewRight);
    F still = W::allOnes();
    for (int32 k = 0; k < whole; k += w)
        still = W::bitAnd(still, W::bitAnd(W::equal(W::load(c.targetLeft + k), atLeft),
                                           W::equal(W::load(c.targetRight + k), atRight)));
    bool settled = W::all(still);
    for (int32 k = whole; settled && k < n; k++)
        settled = c.targetLeft[k] == c.slewLeft && c.targetRight[k] == c.slewRight;
    if (!settled) return false;
    const float* envelope = c.in[V::kSlotDcaEnvelope];
    int32 k = 0;
    for (; k < whole; k += w) {
        const F e = W::loadu(envelope + k);
        W::storeu(c.left + k, W::mul(W::load(c.targetLeft + k), e));
        W::storeu(c.right + k, W::mul(W::load(c.targetRight + k), e));
    }
    for (; k < n; k++) {
        c.left[k] = c.targetLeft[k] * envelope[k];
        c.right[k] = c.targetRight[k] * envelope[k];
    }
    return true;
}

// columnSteps of whole vectors whose entries lie close, V vectors (or vectors, where V is 0), bendOf(v)
// the pitch of vector v above the block's: false, storing nothing, where the entries lie apart.
template <class W, int32 V, class Bend>
inline __attribute__((always_inline)) bool nearSteps(const ColumnChunk& c, int32 vectors, const Bend& bendOf) {
    using F = typename W::F;
    constexpr int32 w = W::kWidth;
    const int32 count = V > 0 ? V : vectors;
    const F base = W::set1(c.blockPitch), zero = W::set1(0.0f), last = W::set1(65535.0f);
    const F scaleUp = W::set1(float(rateIndexScaleUp)), scaleDown = W::set1(float(rateIndexScaleDown));
    F q[kColumn / w], under[kColumn / w], r[kColumn / w];
    for (int32 v = 0; v < count; v++) {
        const F p = W::add(base, bendOf(v));
        under[v] = W::below(p, zero);
        const F scaled = W::select(under[v], W::mul(scaleDown, p), W::mul(scaleUp, p));
        q[v] = W::minimum(W::maximum(scaled, zero), last);
    }
    // Past four vectors the guess's check costs more registers than the wait it spares.
    if (!W::gatherNear(c.voices->rateTables[0], q, under, count, r, count <= 4 ? c.near : nullptr)) return false;
    // The steps read once: a store through them might change the chunk, as far as the compiler knows.
    float* const steps = c.steps;
    const F f = W::set1(c.factor), limit = W::set1(127.0f);
    for (int32 v = 0; v < count; v++)
        W::storeu(steps + v * w, W::minimum(W::mul(r[v], f), limit));
    return true;
}

// nearSteps with the usual blocks' counts of vectors known, so that their loops unroll whole.
template <class W, class Bend>
inline __attribute__((always_inline)) bool nearStepsOf(const ColumnChunk& c, int32 vectors, const Bend& bendOf) {
    switch (vectors) {
    case 1:
        return nearSteps<W, 1>(c, vectors, bendOf);
    case 2:
        return nearSteps<W, 2>(c, vectors, bendOf);
    case 4:
        return nearSteps<W, 4>(c, vectors, bendOf);
    case 8:
        if constexpr (kColumn / W::kWidth >= 8) return nearSteps<W, 8>(c, vectors, bendOf);
        return false;
    default:
        return nearSteps<W, 0>(c, vectors, bendOf);
    }
}

// Each frame's step at pitch bend[k] above the block's pitch: limitStep(pitchToRate(...) x
// factor), the table indices a vector at a time. Beyond twelve octaves the last entry, a pitch
// that is no number entry 0 of the upward table, as pitchToRate reads them. A held pitch gives
// every frame the first vector's step. nearTried where the close read has already failed on
// these frames.
template <class W>
inline __attribute__((always_inline)) void columnSteps(const ColumnChunk& c, const float* bend, bool held,
                                                       bool nearTried = false) {
    using F = typename W::F;
    constexpr int32 w = W::kWidth;
    alignas(64) int32 index[kColumn];
    alignas(64) int32 down[kColumn];
    alignas(64) float rate[kColumn];
    const F base = W::set1(c.blockPitch), zero = W::set1(0.0f), last = W::set1(65535.0f);
    const F scaleUp = W::set1(float(rateIndexScaleUp)), scaleDown = W::set1(float(rateIndexScaleDown));
    const int32 n = c.count;
    const int32 vectors = (n + w - 1) & ~(w - 1);
    const float* up = c.voices->rateTables[0];
    const float* downward = c.voices->rateTables[1];
    const bool once = W::kGathers && held && n % w == 0;
    if constexpr (W::kNearColumns) {
        // Whole vectors of a pitch that moves, all read at once where the entries lie close.
        if (!once && !nearTried && n % w == 0 &&
            nearStepsOf<W>(c, n / w, [&](int32 v) { return W::load(bend + v * w); }))
            return;
    }
    for (int32 k = 0; k < (once ? w : vectors); k += w) {
        const F p = W::add(base, W::load(bend + k));
        const F under = W::below(p, zero);
        const F q = W::select(under, W::mul(scaleDown, p), W::mul(scaleUp, p));
        // max first: a q that is no number leaves it as 0.
        const F at = W::minimum(W::maximum(q, zero), last);
        if constexpr (W::kGathers) {
            // The downward table follows the upward one: one gather reads either. Whole vectors
            // of frames take their steps at once.
            const F r = W::gatherJoined(up, at, under);
            if (k + w <= n)
                W::storeu(c.steps + k, W::minimum(W::mul(r, W::set1(c.factor)), W::set1(127.0f)));
            else
                W::store(rate + k, r);
        } else {
            W::storeIndex(index + k, at);
            W::storeMask(down + k, under);
        }
    }
    if (once) {
        const F first = W::loadu(c.steps);
        for (int32 k = w; k < n; k += w)
            W::storeu(c.steps + k, first);
        return;
    }
    if constexpr (!W::kGathers)
        for (int32 k = 0; k < n; k++)
            rate[k] = (down[k] ? downward : up)[index[k]];
    const F f = W::set1(c.factor), limit = W::set1(127.0f);
    // The gathers stored their whole vectors' steps: only the rest is left.
    int32 k = n & ~(w - 1);
    if constexpr (!W::kGathers)
        for (k = 0; k + w <= n; k += w)
            W::storeu(c.steps + k, W::minimum(W::mul(W::load(rate + k), f), limit));
    for (; k < n; k++)
        c.steps[k] = vsrender::limitStep(rate[k] * c.factor);
}

// The usual pitch row alone on a column of whole vectors, its amount held and its source x a run,
// setting pitch or adding to a cleared 0 (added): its terms go straight into the steps where their
// entries lie close, no column of pitch stored and read back, and last takes the last frame's
// pitch. False, writing nothing, where the entries lie apart. Eight wide the steps skip the add
// to 0: it only turns -0 into +0, and either zero reads the same entry; sixteen wide the add timed
// faster.
// V vectors of them where V is not 0.
template <class W, int32 V = 0>
inline __attribute__((always_inline)) bool pitchRowSteps(const ColumnChunk& c, const float* x, float amount, bool added,
                                                         float& last) {
    using F = typename W::F;
    constexpr int32 w = W::kWidth;
    const F scale = W::sub(W::mul(W::set1(2.0f), W::set1(amount)), W::set1(1.0f));
    const F z = W::zero();
    const auto term = [&](int32 v) {
        const F t = W::mul(scale, W::loadu(x + v * w));
        return added && w != 8 ? W::add(z, t) : t;
    };
    if (!(V > 0 ? nearSteps<W, V>(c, V, term) : nearStepsOf<W>(c, c.count / w, term))) return false;
    const float t = (2.0f * amount - 1.0f) * x[c.count - 1];
    last = added ? 0.0f + t : t;
    return true;
}

// pitchRowSteps of V vectors (or any count, where V is 0) out of line, so that the usual counts'
// calls take only the registers their own steps need.
template <class W, int32 V>
__attribute__((noinline)) bool pitchRowStepsOf(const ColumnChunk& c, const float* x, float amount, bool added,
                                               float& last) {
    return pitchRowSteps<W, V>(c, x, amount, added, last);
}

// pitchRowStepsOf for the block's count of vectors.
template <class W>
inline __attribute__((always_inline)) bool pitchRowStepsAt(const ColumnChunk& c, const float* x, float amount,
                                                           bool added, float& last) {
    switch (uint32(c.count) / W::kWidth) {
    case 2:
        return pitchRowStepsOf<W, 2>(c, x, amount, added, last);
    case 4:
        return pitchRowStepsOf<W, 4>(c, x, amount, added, last);
    case 8:
        if constexpr (kColumn / W::kWidth >= 8) return pitchRowStepsOf<W, 8>(c, x, amount, added, last);
        [[fallthrough]];
    default:
        return pitchRowStepsOf<W, 0>(c, x, amount, added, last);
    }
}

// A column's pitch rows as columnChunk runs them (each reads a run, so whole vectors, then frame by
// frame), at the block's frames from on, then its steps; its last frame's pitch.
template <class W>
inline __attribute__((always_inline)) float pitchColumn(const ColumnChunk& c, const PitchRows& p, int32 from) {
    using F = typename W::F;
    constexpr int32 w = W::kWidth;
    alignas(64) float d[kColumn];
    const F one = W::set1(1.0f), two = W::set1(2.0f);
    const int32 n = c.count;
    const int32 whole = n & ~(w - 1);
    // The usual row, on a column of whole vectors. Its close read is tried once: where it fails,
    // the steps' own would fail too.
    if (p.usual && whole == n) {
        const float* x = p.runOf[p.sourceRun[0]] + from;
        const F scale = W::sub(W::mul(two, W::set1(p.amount[0])), one);
        bool tried = p.nearTried;
        if constexpr (W::kNearColumns) {
            float last = 0.0f;
            if (!tried && pitchRowSteps<W>(c, x, p.amount[0], p.writes[0] != 0, last)) return last;
            tried = true;
        }
        if (p.writes[0] == 0) {
            for (int32 k = 0; k < n; k += w)
                W::store(d + k, W::mul(scale, W::loadu(x + k)));
        } else {
            const F z = W::zero();
            for (int32 k = 0; k < n; k += w)
                W::store(d + k, W::add(z, W::mul(scale, W::loadu(x + k))));
        }
        columnSteps<W>(c, d, false, tried);
        return d[n - 1];
    }
    // A first row that writes whole vectors leaves nothing of the base to read.
    if (p.rows == 0 || p.writes[0] == 2 || whole != n) fill<W>(d, p.base, (n + w - 1) & ~(w - 1));
    for (int32 r = 0; r < p.rows; r++) {
        const bool aSame = p.amountRun[r] == 0, xSame = p.sourceRun[r] == 0;
        const float* a = aSame ? p.amount + r : p.runOf[p.amountRun[r]] + from;
        const float* x = xSame ? p.source + r : p.runOf[p.sourceRun[r]] + from;
        rowInto<W>(d, a, x, aSame, xSame, p.writes[r], whole, n);
    }
    columnSteps<W>(c, d, false);
    return d[n - 1];
}

// pitchColumn a column at a time, out of line, so that a block of one column keeps its registers.
template <class W> __attribute__((noinline)) float pitchColumns(const ColumnChunk& c, const PitchRows& p) {
    ColumnChunk column;
    column.voices = c.voices;
    column.blockPitch = c.blockPitch;
    column.factor = c.factor;
    column.near = c.near;
    float last = 0.0f;
    int32 n = 0;
    for (int32 from = 0; from < c.count; from += n) {
        n = c.count - from < kColumn ? c.count - from : kColumn;
        column.count = n;
        column.steps = c.steps + from;
        last = pitchColumn<W>(column, p, from);
    }
    return last;
}

// The block's pitch rows and steps, a column at a time; the last frame's pitch.
template <class W> inline __attribute__((always_inline)) float pitchSteps(const ColumnChunk& c, const PitchRows& p) {
    return c.count <= kColumn ? pitchColumn<W>(c, p, 0) : pitchColumns<W>(c, p);
}

// fill of a run, aligned or not: whole vectors, then the rest one by one.
template <class W> inline __attribute__((always_inline)) void fillRun(float* to, float value, int32 count) {
    const typename W::F v = W::set1(value);
    int32 k = 0;
    for (; k + W::kWidth <= count; k += W::kWidth) {
        typename W::F w = v;
        asm("" : "+x"(w));
        W::storeu(to + k, w);
    }
    for (; k < count; k++)
        to[k] = value;
}

// fillRun of two runs at once, one call for a held envelope's gains.
template <class W>
inline __attribute__((always_inline)) void fillRuns(float* toLeft, float left, float* toRight, float right,
                                                    int32 count) {
    const typename W::F l = W::set1(left), r = W::set1(right);
    int32 k = 0;
    // Two vectors a step: a short block's loop is mostly its own count.
    for (; k + 2 * W::kWidth <= count; k += 2 * W::kWidth) {
        W::storeu(toLeft + k, l);
        W::storeu(toLeft + k + W::kWidth, l);
        W::storeu(toRight + k, r);
        W::storeu(toRight + k + W::kWidth, r);
    }
    if (k + W::kWidth <= count) {
        W::storeu(toLeft + k, l);
        W::storeu(toRight + k, r);
        k += W::kWidth;
    }
    for (; k < count; k++) {
        toLeft[k] = left;
        toRight[k] = right;
    }
}

// columnSteps of one vector of frames at a held pitch: every frame's step is that of the first.
template <class W> inline __attribute__((always_inline)) float heldStep(const ColumnChunk& c, float pitch) {
    alignas(64) float bend[W::kWidth];
    alignas(64) float step[W::kWidth];
    fill<W>(bend, pitch, W::kWidth);
    ColumnChunk one = c;
    one.count = W::kWidth;
    one.steps = step;
    columnSteps<W>(one, bend, true);
    return step[0];
}

template <class W>
inline __attribute__((always_inline)) void heldGains(float left, float right, const float* envelope, float* toLeft,
                                                     float* toRight, int32 count) {
    using F = typename W::F;
    constexpr int32 w = W::kWidth;
    const F atLeft = W::set1(left), atRight = W::set1(right);
    int32 k = 0;
    // Two vectors a step, as fillRuns.
    for (; k + 2 * w <= count; k += 2 * w) {
        const F e = W::loadu(envelope + k), f = W::loadu(envelope + k + w);
        W::storeu(toLeft + k, W::mul(atLeft, e));
        W::storeu(toLeft + k + w, W::mul(atLeft, f));
        W::storeu(toRight + k, W::mul(atRight, e));
        W::storeu(toRight + k + w, W::mul(atRight, f));
    }
    if (k + w <= count) {
        const F e = W::loadu(envelope + k);
        W::storeu(toLeft + k, W::mul(atLeft, e));
        W::storeu(toRight + k, W::mul(atRight, e));
        k += w;
    }
    for (; k < count; k++) {
        toLeft[k] = left * envelope[k];
        toRight[k] = right * envelope[k];
    }
}

} // namespace
} // namespace vscolumns
