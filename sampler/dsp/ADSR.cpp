/*
 * Computes envelope levels block by block. ADSR turns its settings into segment lengths in samples
 * and reads one shared curve for the rise and, inverted, for both falls; ADSRProcessor carries a
 * single note through attack and decay, sustain, release and idle, and asks ADSR for each block.
 * Positions run along one line, with the release starting where the decay ends. Blocks land in the
 * buffer that ADSR owns, so a block has to be used before the next note on the same envelope is
 * processed. setBufferSize has to provide that buffer first.
 */
#include "sampler/dsp/ADSR.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>

namespace {

// Longest segment, about 100 minutes at 44.1 kHz: the three segments together stay well inside
// the 32-bit positions.
constexpr int32 kMaxSegment = 1 << 28;

// Written as a negated test so that NaN gives 0 too, along with zero and negative products. The
// limit is applied before the cast, which would be undefined for a value outside int32. 0.5 s at
// scale 1 and 44100 Hz gives 22050.
int32 segmentLength(double seconds, double scale, double rate) {
    const double samples = seconds * scale * rate;
    if (!(samples > 0.0)) return 0;
    return samples >= kMaxSegment ? kMaxSegment : static_cast<int32>(samples);
}

// Built once, on first use, and shared by all envelopes. Entry 0 has x = 1, a time of 10 and so a
// rise of 0; as x shrinks the entries climb towards 1.
const float* riseCurve() {
    static const std::array<float, ADSR::kCurveSize + 1> table = [] {
        std::array<float, ADSR::kCurveSize + 1> rise{};
        for (int32 k = 0; k < ADSR::kCurveSize; k++) {
            const float x = static_cast<float>(ADSR::kCurveSize - k) / ADSR::kCurveSize;
            rise[k] = 1.0f - ADSR::timeForParameter(x) / 10.0f;
        }
        // One entry more than the curve has, because position times step may round up to
        // kCurveSize itself.
        rise[ADSR::kCurveSize] = rise[ADSR::kCurveSize - 1];
        return rise;
    }();
    return table.data();
}

} // namespace

// Lets the table be made ahead of time instead of by the first envelope constructed.
void ADSR::buildTables() {
    riseCurve();
}

float ADSR::timeForParameter(float x) {
    if (!(x >= 0.001f)) return 0.0f;
    return static_cast<float>(x * std::pow(10.0, std::log(double(x)) + 1.0));
}

// Notes the block size but allocates nothing; the memory comes from setBufferSize.
ADSR::ADSR(int bufferSize, double sampleRate)
    : sampleRate(sampleRate), bufferSize(bufferSize > 0 ? bufferSize : 0), rise(riseCurve()) {
    setAttack(0.0f);
    setDecay(0.0f);
    setRelease(0.2f);
}

ADSR::~ADSR() {
    delete[] buffer;
}

void ADSR::setAttack(float value) {
    if (value == attackParameter) return;
    attackParameter = value;
    attackTime = timeForParameter(value);
    updateLengths(false);
}

void ADSR::setDecay(float value) {
    if (value == decayParameter) return;
    decayParameter = value;
    // Parameters under 0.2 count as 0.2, so before scaling a decay lasts about 0.049 s at least.
    // The value is stored as given, so the comparison above works on what the caller passed.
    const float time = timeForParameter(value > 0.2f ? value : 0.2f);
    decayTime = time > 0.001f ? time : 0.001f;
    updateLengths(false);
}

void ADSR::setSustain(float value) {
    if (value == sustain) return;
    sustain = value;
    updateLengths(false);
}

void ADSR::setRelease(float value) {
    if (value == releaseParameter) return;
    releaseParameter = value;
    releaseTime = timeForParameter(value > 0.2f ? value : 0.2f);
    updateLengths(false);
}

void ADSR::setAttackScale(double scale) {
    attackScale = scale;
    updateLengths(false);
}

void ADSR::setDecayScale(double scale) {
    decayScale = scale;
    updateLengths(false);
}

void ADSR::setReleaseScale(double scale) {
    releaseScale = scale;
    updateLengths(false);
}

void ADSR::setSampleRate(double rate) {
    sampleRate = rate;
    updateLengths(true);
}

// The buffer grows but never shrinks, and growing invalidates block pointers handed out before. If
// the allocation fails, size and capacity become 0 and render writes nothing.
void ADSR::setBufferSize(int n) {
    if (n < 0) n = 0;
    if (n > capacity) {
        delete[] buffer;
        buffer = new (std::nothrow) float[n]();
        capacity = buffer ? n : 0;
    }
    bufferSize = buffer ? n : 0;
    updateLengths(true);
}

// A step is curve entries per sample, so position times step crosses the whole table in one
// segment. An empty segment gets step 0 instead of a division by zero. The sums are renewed on
// every call, since a change in one segment moves the ones after it.
void ADSR::updateLengths(bool reset) {
    const int32 attack = segmentLength(attackTime, attackScale, sampleRate);
    const int32 decay = segmentLength(decayTime, decayScale, sampleRate);
    const int32 release = segmentLength(releaseTime, releaseScale, sampleRate);
    const double size = kCurveSize;
    if (reset || attack != attackSamples) {
        attackSamples = attack;
        attackStep = attack > 0 ? size / attack : 0.0;
    }
    if (reset || decay != decaySamples) {
        decaySamples = decay;
        decayStep = decay > 0 ? size / decay : 0.0;
    }
    if (reset || release != releaseSamples) {
        releaseSamples = release;
        releaseStep = release > 0 ? size / release : 0.0;
    }
    attackDecaySamples = attackSamples + decaySamples;
    totalSamples = attackDecaySamples + releaseSamples;
}

double ADSR::levelAt(int position) const {
    if (position < 0) position = 0;
    if (position < attackSamples) return rise[static_cast<int32>(position * attackStep)];
    if (position < attackDecaySamples) {
        // The fall goes from 1 to 0 and is laid over the span above sustain: with sustain 0.6 and
        // a fall of 0.5 the level is 0.8.
        const double fall = 1.0 - rise[static_cast<int32>((position - attackSamples) * decayStep)];
        return sustain + fall * (1.0 - sustain);
    }
    return sustain;
}

// Writes samples with the gain applied but returns the last level without it, so the processor can
// carry the level on. The level passed in matters only in the release, as its starting height.
// With no buffer or no samples the previous result is returned.
double ADSR::render(int position, int count, double level) {
    if (!buffer || count <= 0) return lastLevel;
    if (count > bufferSize) count = bufferSize;
    if (position < 0) position = 0;
    // Each stage of the block in a loop of its own, so that no sample asks which one it is in.
    const auto stageEnd = [&](int32 end) {
        // How many samples of this block lie before the given end: from position 100 with 64
        // samples and an end at 130, that is 30. A stage already passed gives 0.
        return end <= position ? 0 : int32(std::min<int64>(count, int64(end) - position));
    };
    double value = 0.0;
    int32 j = 0;
    if (position < attackDecaySamples) {
        for (const int32 attackEnd = stageEnd(attackSamples); j < attackEnd; j++) {
            value = rise[static_cast<int32>((position + j) * attackStep)];
            buffer[j] = static_cast<float>(gain * value);
        }
        for (const int32 decayEnd = stageEnd(attackDecaySamples); j < decayEnd; j++) {
            const double fall = 1.0 - rise[static_cast<int32>((position + j - attackSamples) * decayStep)];
            value = sustain + fall * (1.0 - sustain);
            buffer[j] = static_cast<float>(gain * value);
        }
        // Past the decay the rest of the block stays at sustain; the release is not entered from
        // here, even if the block is long enough to reach its positions.
        if (j < count) {
            value = sustain;
            const float held = static_cast<float>(gain * value);
            for (; j < count; j++)
                buffer[j] = held;
        }
    } else {
        const int32 from = position - attackDecaySamples;
        for (const int32 releaseEnd = from >= releaseSamples ? 0 : std::min(count, releaseSamples - from);
             j < releaseEnd; j++) {
            // The curve starts at 0, so the first sample has the full starting level and the
            // release joins on without a jump.
            value = level * (1.0 - rise[static_cast<int32>((from + j) * releaseStep)]);
            buffer[j] = static_cast<float>(value * gain);
        }
        if (j < count) {
            value = 0.0;
            const float silent = static_cast<float>(value * gain);
            for (; j < count; j++)
                buffer[j] = silent;
        }
    }
    lastLevel = value;
    return value;
}

// Starts over from any state. With an empty attack the level begins at 1, and with an empty decay
// as well it begins at sustain.
void ADSRProcessor::trigger() {
    fast = false;
    position = 0;
    state = kAttackDecay;
    level = envelope ? envelope->levelAt(0) : 0.0;
    releaseLevel = level;
}

// Ignored when idle, and when already releasing unless a fast release is asked for, which starts
// anew from the level reached so far. Moving the position to the end of the decay is what makes
// render take its release branch, even when the note is let go during the attack.
void ADSRProcessor::release(bool fastRelease) {
    if (state == kIdle || (state == kRelease && !fastRelease)) return;
    fast = fastRelease;
    state = kRelease;
    position = envelope ? envelope->getAttackDecaySamples() : 0;
    releaseLevel = level;
}

// Returns true when a curve was rendered into the buffer. False means one constant level, given in
// levelOut; the buffer pointer then stays null unless fill asked for it to be written out.
bool ADSRProcessor::process(float** buffer, float* levelOut, int count, bool fill) {
    if (buffer) *buffer = nullptr;
    if (levelOut) *levelOut = 0.0f;
    if (!envelope || !envelope->getBuffer()) return false;
    ADSR& env = *envelope;
    if (count < 0) count = 0;
    if (count > env.getBufferSize()) count = env.getBufferSize();
    // Attack and decay may be empty, or have shrunk under a running note.
    if (state == kAttackDecay && position >= env.getAttackDecaySamples()) state = kSustain;

    if (state == kAttackDecay || state == kRelease) {
        // The envelope may serve other notes, so the fast release is set for this block alone. It
        // stays in force until the position has been compared with the total length, which depends
        // on it.
        const bool swapRelease = fast && state == kRelease;
        const float savedRelease = env.getRelease();
        if (swapRelease) env.setRelease(static_cast<float>(fastReleaseParameter));
        level = env.render(position, count, state == kRelease ? releaseLevel : level);
        // Added in 64 bits and held at the int32 maximum, so a long count cannot wrap the position
        // to a negative one.
        const int64 reached = int64(position) + count;
        position = reached > std::numeric_limits<int32>::max() ? std::numeric_limits<int32>::max()
                                                               : static_cast<int32>(reached);
        if (state == kAttackDecay && position >= env.getAttackDecaySamples()) {
            state = kSustain;
        } else if (state == kRelease && position >= env.getTotalSamples()) {
            state = kIdle;
        }
        const float out = static_cast<float>(level * env.getGain());
        if (state == kIdle) level = 0.0;
        if (swapRelease) env.setRelease(savedRelease);
        if (buffer) *buffer = env.getBuffer();
        if (levelOut) *levelOut = out;
        return true;
    }

    double out = 0.0;
    if (state == kSustain) {
        // Read anew for each block, so a held note follows changes of the sustain setting. A
        // sustain or gain of zero ends the note at once.
        level = env.getSustain();
        out = level * env.getGain();
        if (out == 0.0) state = kIdle;
    }
    if (state == kIdle) level = 0.0;
    if (levelOut) *levelOut = static_cast<float>(out);
    if (fill) {
        const float value = out < 1e-9 ? 0.0f : static_cast<float>(out);
        float* target = env.getBuffer();
        // Fills the whole buffer, not just count samples.
        for (int i = 0; i < env.getBufferSize(); i++)
            target[i] = value;
        if (buffer) *buffer = target;
    }
    return false;
}
