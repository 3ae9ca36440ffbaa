/*
 * Keeps a time as five separate fields and calculates on them directly. setRate and setSampleRate
 * derive the frames per second, the drop-frame flag and the sample counts that the rest relies on.
 * Sums and differences, including those with sample counts, pass through normalise, while
 * toSubframes and fromSubframes turn the fields into a single count and back.
 */
#include "sampler/dsp/Timecode.h"

#include <limits>

namespace {

constexpr int32 kFps[Timecode::kRateCount] = {24, 25, 30, 30, 30, 30, 24, 25, 60, 60};
constexpr int32 kDropFrameSubframesPerHour = 8640; // 108 frame numbers an hour
// Two frame numbers of 80 subframes; 54 of the 60 minutes in an hour drop them, which makes the
// 8640 above.
constexpr int32 kDropFrameSubframesPerMinute = 160;

constexpr bool validRate(int32 index) {
    return index >= 0 && index < Timecode::kRateCount;
}

constexpr bool dropFrameRate(int32 index) {
    return index == 4 || index == 5;
}

// The counts of one second, minute and hour, built once for every rate. An hour holds what
// toSubframes counts for it, so that the hours found from a count agree with the minutes,
// seconds and frames found from its remainder.
struct RateTables {
    int32 second[Timecode::kRateCount];
    int32 minute[Timecode::kRateCount];
    int32 hour[Timecode::kRateCount];
    constexpr RateTables() : second(), minute(), hour() {
        for (int32 i = 0; i < Timecode::kRateCount; ++i) {
            second[i] = kFps[i] * 80;
            minute[i] = kFps[i] * 4800;
            // A drop-frame hour is 8640000 - 8640 = 8631360, but its minute stays at the full
            // 144000; fromSubframes makes up for the dropped numbers itself.
            hour[i] = kFps[i] * 288000 - (dropFrameRate(i) ? kDropFrameSubframesPerHour : 0);
        }
    }
};

constexpr RateTables kTables;

// a carried into 0..base-1, the carry added to b.
void carry(int64& a, int64& b, int64 base) {
    int64 q = a / base;
    // Division truncates towards zero, so a negative remainder needs one more borrow: -1 with base
    // 80 becomes 79 and takes 1 from b.
    if (a % base < 0) --q;
    a -= q * base;
    b += q;
}

int32 clampToInt(double x) {
    // NaN fails the comparison too, so it is told apart here by being unequal to itself.
    if (!(x > std::numeric_limits<int32>::min())) return x != x ? 0 : std::numeric_limits<int32>::min();
    if (x >= std::numeric_limits<int32>::max()) return std::numeric_limits<int32>::max();
    return int32(x);
}

} // namespace

Timecode::Timecode(int32 rate, double rateHz) : sampleRate(rateHz) {
    // Rate 0 comes first so that an index out of range still leaves usable sample counts.
    setRate(0);
    setRate(rate);
}

int32 Timecode::framesPerSecond(int32 index) {
    return validRate(index) ? kFps[index] : 0;
}

bool Timecode::isDropFrame(int32 index) {
    return dropFrameRate(index);
}

int32 Timecode::subframesPerSecond(int32 index) {
    return validRate(index) ? kTables.second[index] : 0;
}

int32 Timecode::subframesPerMinute(int32 index) {
    return validRate(index) ? kTables.minute[index] : 0;
}

int32 Timecode::subframesPerHour(int32 index) {
    return validRate(index) ? kTables.hour[index] : 0;
}

void Timecode::setRate(int32 index) {
    if (!validRate(index)) return;
    // The time fields are not converted, so a frame number may exceed the new rate until the next
    // add or subtract.
    rateIndex = index;
    fps = kFps[index];
    dropFrame = dropFrameRate(index);
    updateSampleCounts();
}

void Timecode::setSampleRate(double rate) {
    sampleRate = rate;
    updateSampleCounts();
}

void Timecode::updateSampleCounts() {
    // 44100 Hz at 24 fps gives 1837.5 samples a frame and 22.96875 a subframe.
    samplesPerFrame = sampleRate / fps;
    samplesPerSubframe = samplesPerFrame / kSubframesPerFrame;
}

void Timecode::set(int32 h, int32 m, int32 s, int32 f, int32 sf) {
    hours = h;
    minutes = m;
    seconds = s;
    frames = f;
    subframes = sf;
}

void Timecode::get(int32& h, int32& m, int32& s, int32& f, int32& sf) const {
    h = hours;
    m = minutes;
    s = seconds;
    f = frames;
    sf = subframes;
}

void Timecode::normalise(int64 h, int64 m, int64 s, int64 f, int64 sf) {
    // Carried from the smallest field up, since each step changes the next: 01:00:00:00 less one
    // subframe at 24 fps gives 00:59:59:23 and 79 subframes.
    carry(sf, f, kSubframesPerFrame);
    carry(f, s, fps);
    carry(s, m, 60);
    carry(m, h, 60);
    if (h < 0) {
        set(0, 0, 0, 0, 0);
        return;
    }
    set(int32(h % 24), int32(m), int32(s), int32(f), int32(sf));
}

void Timecode::add(const Timecode& other) {
    normalise(int64(hours) + other.hours, int64(minutes) + other.minutes, int64(seconds) + other.seconds,
              int64(frames) + other.frames, int64(subframes) + other.subframes);
}

void Timecode::subtract(const Timecode& other) {
    normalise(int64(hours) - other.hours, int64(minutes) - other.minutes, int64(seconds) - other.seconds,
              int64(frames) - other.frames, int64(subframes) - other.subframes);
}

Timecode Timecode::samplesAsTimecode(int32 n) const {
    Timecode operand(rateIndex, sampleRate);
    // The whole time sits in the subframes, even beyond 79 or below 0, and add or subtract carries
    // it. At 22.96875 samples a subframe, 1000 samples give 43.
    if (samplesPerSubframe > 0) operand.subframes = clampToInt(n / samplesPerSubframe);
    return operand;
}

void Timecode::addSamples(int32 n) {
    add(samplesAsTimecode(n));
}

void Timecode::subtractSamples(int32 n) {
    subtract(samplesAsTimecode(n));
}

int32 Timecode::toSubframes() const {
    int64 count =
        ((int64(hours) * 3600 + int64(minutes) * 60 + seconds) * fps + frames) * kSubframesPerFrame + subframes;
    // At a drop-frame rate 00:01:00:02 is 1802 - 2 = 1800 frames, or 144000 subframes.
    if (dropFrame)
        count -=
            int64(kDropFrameSubframesPerHour) * hours + int64(kDropFrameSubframesPerMinute) * (minutes - minutes / 10);
    // set stores its values unchecked, so the count can leave the int32 range.
    if (count > std::numeric_limits<int32>::max()) return std::numeric_limits<int32>::max();
    if (count < std::numeric_limits<int32>::min()) return std::numeric_limits<int32>::min();
    return int32(count);
}

void Timecode::fromSubframes(int32 n) {
    int32 rest = n > 0 ? n : 0;
    int32 h = rest / kTables.hour[rateIndex];
    rest -= h * kTables.hour[rateIndex];
    h %= 24;
    int32 m = rest / kTables.minute[rateIndex];
    rest -= m * kTables.minute[rateIndex];
    int32 s = rest / kTables.second[rateIndex];
    rest -= s * kTables.second[rateIndex];
    int32 f = rest / kSubframesPerFrame;
    int32 sf = rest - f * kSubframesPerFrame;
    if (dropFrame) {
        // Put back the frame numbers that the count leaves out: two a minute but every tenth.
        f += 2 * (m - m / 10);
        // The added numbers can overflow the second and then the minute. Frame 3598 starts as 1
        // min 59 s 28, and 2 more carry it to 2 min 0 s 0; that minute drops two numbers as well,
        // which gives 00:02:00:02. Frame 17982 lands on 00:10:00:00 and stops there.
        for (;;) {
            while (f > 29) {
                f -= 30;
                ++s;
            }
            if (s <= 59) break;
            s -= 60;
            if (++m == 60) {
                m = 0;
                h = (h + 1) % 24;
            }
            // The count reached into a minute whose first two frame numbers are dropped too.
            if (m % 10 == 0) break;
            f += 2;
        }
    }
    set(h, m, s, f, sf);
}
