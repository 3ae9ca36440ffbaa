/*
 * Runs the delay as a circular buffer: the write position lies one delay ahead of the read
 * position, and each echo is damped, scaled by the feedback and written back. Changes to the
 * buffer or its positions sit between beginUpdate and endUpdate, while run announces its block
 * through the processing flag, so the two sides exclude each other without a lock. A rebuild swaps
 * the buffer and then applies the stored time again, because the positions depend on the length.
 */
#include "sampler/dsp/TempoDelayLine.h"

#include "sampler/dsp/CountedMemory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

namespace {

// Delay lengths in beats.
constexpr double kSyncFactors[TempoDelayLine::kSyncFactorCount] = {
    1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 3.0 / 8, 1.0 / 2, 2.0 / 3, 3.0 / 4, 1.0, 4.0 / 3, 3.0 / 2, 2.0, 3.0, 4.0};

// int(x) limited to lo..hi; what is not a number gives lo.
int32 clampToInt(double x, int32 lo, int32 hi) {
    if (!(x >= lo)) return lo;
    // Both limits are tested before the cast, since converting a double outside the int32 range is
    // undefined.
    if (x >= hi) return hi;
    return int32(x);
}

} // namespace

TempoDelayLine::TempoDelayLine(int32 maxDelay) {
    // Only here does 0 mean the default; setMaxDelay(0) asks for a length of 0. At the initial
    // 44100 Hz, 2000 ms make 88200 samples.
    setMaxDelay(maxDelay == 0 ? kDefaultMaxDelayMs : maxDelay);
}

TempoDelayLine::~TempoDelayLine() {
    freeSampleBuffer(buffer);
}

void TempoDelayLine::beginUpdate() {
    // The count goes up before the processing flag is read, and run does the reverse. In
    // sequentially consistent order at least one side then sees the other, so a block and a change
    // cannot both go ahead.
    updating.fetch_add(1, std::memory_order_seq_cst);
    // A block that started before the flag was seen runs to its end first.
    while (processing.load(std::memory_order_seq_cst))
        std::this_thread::yield();
}

void TempoDelayLine::endUpdate() {
    int32 depth = updating.load(std::memory_order_relaxed);
    // The exchange stops at 0, so a surplus call cannot make the depth negative. Release order
    // publishes the finished change.
    while (depth > 0 && !updating.compare_exchange_weak(depth, depth - 1, std::memory_order_release))
        ;
}

double TempoDelayLine::syncFactorFor(double fraction) {
    // Each entry covers an equal share of 0..1: 0.5 gives index 7, three quarters of a beat, and
    // 1.0 gives 14, limited to 13, four beats.
    return kSyncFactors[clampToInt(14.0 * fraction, 0, kSyncFactorCount - 1)];
}

bool TempoDelayLine::setMaxDelay(int32 ms) {
    return rebuild(ms, sampleRate);
}

void TempoDelayLine::setSampleRate(double rate) {
    // An unchanged rate is ignored because a rebuild would wipe the echoes still sounding; zero,
    // negative and NaN rates fail the second test.
    if (rate != sampleRate && rate > 0) rebuild(maxDelayMs, rate);
}

bool TempoDelayLine::rebuild(int32 ms, double rate) {
    // The new buffer is made before processing is held off.
    int32 length = clampToInt(double(ms) * rate * 0.001, 0, std::numeric_limits<int32>::max());
    float* fresh = nullptr;
    bool allocated = true;
    // A failed allocation still goes through the swap below: the old buffer is released and the
    // length becomes 0, which makes run return early, while the new rate and maximum are stored.
    try {
        fresh = allocSampleBuffer(length);
    } catch (const std::bad_alloc&) {
        allocated = false;
        length = 0;
    }
    if (fresh) std::memset(fresh, 0, size_t(length) * sizeof(float));

    beginUpdate();
    sampleRate = rate;
    maxDelayMs = ms;
    float* old = buffer;
    buffer = fresh;
    bufferLength = fresh ? length : 0;
    dampState = 0;
    resetRamps();
    // The positions move into the new buffer before any block can run on it.
    setTime(time);
    endUpdate();
    // No block can still use the old buffer, as the pointer was replaced while processing was held
    // off; freeing it after the bracket keeps the hold short.
    freeSampleBuffer(old);
    return allocated;
}

void TempoDelayLine::setTime(float fraction) {
    beginUpdate();
    time = fraction >= 0 ? std::min(fraction, 1.0f) : 0.0f;
    // The longest delay is two samples below the length. With 88200 samples, 0.25 gives 22050 and
    // 1.0 gives 88198.
    delaySamples = clampToInt(double(bufferLength) * time, 0, std::max(bufferLength - 2, 0));
    // A shorter buffer may leave the old read position outside it; this must be put right before
    // the write position is derived from it.
    if (readIndex >= bufferLength) readIndex = 0;
    placeWriteIndex();
    // Replaces a factor given to setSyncFactor, also on a rebuild, which comes through here.
    setSyncFactorFromFraction(time);
    endUpdate();
}

void TempoDelayLine::setSyncFactorFromFraction(double fraction) {
    setSyncFactor(syncFactorFor(fraction));
}

void TempoDelayLine::setSyncFactor(double beats) {
    beginUpdate();
    syncFactor = beats;
    endUpdate();
}

void TempoDelayLine::clear() {
    beginUpdate();
    if (buffer) std::memset(buffer, 0, size_t(bufferLength) * sizeof(float));
    dampState = 0;
    resetRamps();
    endUpdate();
}

void TempoDelayLine::setInputGains(float left, float right) {
    gainLeftTarget.store(left, std::memory_order_relaxed);
    gainRightTarget.store(right, std::memory_order_relaxed);
}

float TempoDelayLine::getParameter(int32 index) const {
    switch (index) {
    case 0:
        return time;
    case 1:
        // The target, not the value that the ramp has reached.
        return feedbackTarget.load(std::memory_order_relaxed);
    case 2:
        return damping.load(std::memory_order_relaxed);
    case 3:
        return pan.load(std::memory_order_relaxed);
    case 4:
        return wetGain.load(std::memory_order_relaxed);
    case 5:
        return level.load(std::memory_order_relaxed);
    case 6:
        return tempoSync.load(std::memory_order_relaxed) ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

void TempoDelayLine::placeWriteIndex() {
    writeIndex = readIndex + delaySamples;
    // A sum equal to the length may stay, as run wraps it after a pass of zero frames. With 88200
    // samples, reading at 88000 with a delay of 500 puts the write position at 300.
    if (writeIndex > bufferLength) writeIndex -= bufferLength;
}

void TempoDelayLine::resetRamps() {
    feedback = feedbackTarget.load(std::memory_order_relaxed);
    gainLeft = gainLeftTarget.load(std::memory_order_relaxed);
    gainRight = gainRightTarget.load(std::memory_order_relaxed);
}

void TempoDelayLine::process(const float* const* inputs, float* const* outputs, int32 frames, double tempo) {
    run(inputs, outputs, frames, tempo, false);
}

void TempoDelayLine::processAdding(const float* const* inputs, float* const* outputs, int32 frames, double tempo) {
    run(inputs, outputs, frames, tempo, true);
}

void TempoDelayLine::run(const float* const* inputs, float* const* outputs, int32 frames, double tempo, bool adding) {
    if (frames <= 0 || !inputs || !outputs || !inputs[0] || !inputs[1] || !outputs[0] || !outputs[1]) return;
    // Raised before the update count is read, the mirror of beginUpdate. Each way out after this
    // point must lower it, or beginUpdate would wait forever.
    processing.store(true, std::memory_order_seq_cst);
    if (updating.load(std::memory_order_seq_cst) > 0 || !buffer || bufferLength <= 0) {
        processing.store(false, std::memory_order_release);
        return;
    }

    const int32 length = bufferLength;
    if (tempoSync.load(std::memory_order_relaxed) && tempo > 0) {
        // At 44100 Hz and 120 bpm a beat is 22050 samples, so a factor of 1.5 gives 33075. Four
        // beats at 60 bpm would be 176400, cut to 88198 in a buffer of 88200.
        delaySamples = clampToInt(sampleRate / (tempo / 60.0) * syncFactor, 0, std::max(length - 2, 0));
        if (readIndex >= length) readIndex = 0;
        placeWriteIndex();
    }

    const float invFrames = 1.0f / float(frames);
    // Each ramp covers the rest of the way to its target within this block, whatever its size:
    // feedback going from 0 to 0.5 over 100 frames moves 0.005 a frame.
    const float feedbackStep = (feedbackTarget.load(std::memory_order_relaxed) - feedback) * invFrames;
    const float gainLeftStep = (gainLeftTarget.load(std::memory_order_relaxed) - gainLeft) * invFrames;
    const float gainRightStep = (gainRightTarget.load(std::memory_order_relaxed) - gainRight) * invFrames;
    const float wet = wetGain.load(std::memory_order_relaxed) * level.load(std::memory_order_relaxed);
    const float panRight = pan.load(std::memory_order_relaxed);
    const float leftWet = (1.0f - panRight) * wet;
    const float rightWet = panRight * wet;
    const float dryGain = dry.load(std::memory_order_relaxed);
    const float damp = damping.load(std::memory_order_relaxed);
    const float undamped = 1.0f - damp;

    const float* inLeft = inputs[0];
    const float* inRight = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    float fb = feedback;
    float gl = gainLeft;
    float gr = gainRight;
    float state = dampState;
    int32 r = readIndex;
    int32 w = writeIndex;
    if (r < 0 || r >= length) r = 0;
    if (w < 0 || w > length) w = 0;

    int32 done = 0;
    while (done < frames) {
        // A run ends where either position reaches the buffer's end.
        int32 n = std::min({frames - done, length - r, length - w});
        for (int32 i = done; i < done + n; ++i) {
            // Both inputs are read before an output is written, so the outputs may share the input
            // buffers.
            const float left = inLeft[i];
            const float right = inRight[i];
            const float x = left * gl + right * gr + antiDenormal;
            const float d = buffer[r++];
            // A one-pole low-pass: damping 0 passes the delayed sample unchanged, 0.5 averages it
            // with the previous state. The result is both heard and written back, so every repeat
            // is filtered once more.
            state = d * undamped + damp * state;
            buffer[w++] = x + state * fb;
            const float l = left * dryGain + leftWet * state;
            const float rr = right * dryGain + rightWet * state;
            if (adding) {
                outLeft[i] += l;
                outRight[i] += rr;
            } else {
                outLeft[i] = l;
                outRight[i] = rr;
            }
            fb += feedbackStep;
            gl += gainLeftStep;
            gr += gainRightStep;
        }
        done += n;
        if (r >= length) r = 0;
        if (w >= length) w = 0;
    }

    readIndex = r;
    writeIndex = w;
    dampState = state;
    feedback = fb;
    gainLeft = gl;
    gainRight = gr;
    // The tiny offset keeps a decaying echo from lingering among slow denormal numbers; turning
    // its sign each block keeps it from building up in one direction.
    antiDenormal = -antiDenormal;
    processing.store(false, std::memory_order_release);
}
