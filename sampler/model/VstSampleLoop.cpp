/*
 * Keeps one loop's values, compares them, fits them to a sample's length and moves single loops or
 * counted lists through a VstFileStream. read and write must keep the same field order, since the
 * record carries no tags. readList and writeList call them for each record, so a change to the
 * record's layout belongs in both.
 */
#include "sampler/model/VstSampleLoop.h"

#include "sampler/files/VstFileStream.h"

#include <cstring>

namespace {

// A frame position that is negative or no number at all reads as 0.
double notNegative(double value) {
    return value >= 0.0 ? value : 0.0;
}

} // namespace

VstSampleLoop::~VstSampleLoop() = default;

bool VstSampleLoop::operator==(const VstSampleLoop& other) const {
    return start == other.start && end == other.end && tune == other.tune && reserved1 == other.reserved1 &&
           reserved2 == other.reserved2 && reserved3 == other.reserved3 && crossfade == other.crossfade &&
           mode == other.mode;
}

void VstSampleLoop::reset() {
    *this = VstSampleLoop();
}

bool VstSampleLoop::write(VstFileStream& stream) const {
    bool ok = stream.writeDouble(start);
    // The call stands left of && ok, so the remaining fields are still written after one has
    // failed.
    ok = stream.writeDouble(end) && ok;
    ok = stream.writeDouble(tune) && ok;
    ok = stream.writeDouble(reserved1) && ok;
    ok = stream.writeInt32(reserved2) && ok;
    ok = stream.writeInt32(reserved3) && ok;
    ok = stream.writeInt32(crossfade) && ok;
    ok = stream.writeInt32(mode) && ok;
    return ok;
}

bool VstSampleLoop::read(VstFileStream& stream) {
    VstSampleLoop loop;
    if (!stream.readDouble(loop.start) || !stream.readDouble(loop.end) || !stream.readDouble(loop.tune) ||
        !stream.readDouble(loop.reserved1) || !stream.readInt32(loop.reserved2) || !stream.readInt32(loop.reserved3) ||
        !stream.readInt32(loop.crossfade) || !stream.readInt32(loop.mode))
        return false;
    // Fields are assigned only once all eight reads have succeeded.
    start = notNegative(loop.start);
    end = notNegative(loop.end);
    tune = loop.tune;
    reserved1 = notNegative(loop.reserved1);
    reserved2 = loop.reserved2;
    reserved3 = loop.reserved3 < 0 ? 0 : loop.reserved3;
    crossfade = loop.crossfade;
    mode = loop.mode;
    return true;
}

void VstSampleLoop::fitToSample(int64 frames) {
    const double count = double(frames);
    // Negated comparisons also catch a NaN. With 100 frames, start 100 becomes 0 and end 120
    // becomes 99; with 0 frames end first becomes -1 and the last line lifts it to 0.
    if (!(start < count)) start = 0.0;
    if (!(end < count - 1.0)) end = count - 1.0;
    if (end < start) end = start;
}

bool VstSampleLoop::writeList(VstFileStream& stream, const VstSampleLoop* loops, int16 count) {
    if (count < 0 || (count > 0 && !loops)) count = 0;
    bool ok = stream.writeInt16(count);
    for (int16 i = 0; i < count; i++)
        ok = loops[i].write(stream) && ok;
    return ok;
}

bool VstSampleLoop::readList(VstFileStream& stream, VstSampleLoop* loops, int32 capacity) {
    int16 count = 0;
    if (!stream.readInt16(count)) return false;
    if (!loops || capacity < 0) capacity = 0;
    VstSampleLoop scratch;
    for (int32 i = 0; i < count; i++) {
        // Records past capacity are still read, so the stream ends up behind the list.
        VstSampleLoop& target = i < capacity ? loops[i] : scratch;
        if (!target.read(stream)) return false;
    }
    return true;
}
