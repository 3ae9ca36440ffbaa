#include "sampler/dsp/MultiPointEnvelope.h"

#include "sampler/editor/tests/PresetTestSupport.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

void expectSamePoints(const MultiPointEnvelope& a, const MultiPointEnvelope& b) {
    ASSERT_EQ(a.getCount(), b.getCount());
    for (int i = 0; i < a.getCount(); i++) {
        EXPECT_EQ(a.getPoint(i).duration, b.getPoint(i).duration) << i;
        EXPECT_EQ(a.getPoint(i).level, b.getPoint(i).level) << i;
        EXPECT_EQ(a.getPoint(i).bend, b.getPoint(i).bend) << i;
    }
    EXPECT_EQ(a.getSustainPoint(), b.getSustainPoint());
    EXPECT_EQ(a.getFlags(), b.getFlags());
    EXPECT_EQ(a.getLoopStart(), b.getLoopStart());
    EXPECT_EQ(a.getLoopEnd(), b.getLoopEnd());
}

MultiPointEnvelope fivePoints() {
    MultiPointEnvelope envelope;
    envelope.insertPoint(1);
    MpPoint point{0.125, 0.75, 0.0, 0.3};
    envelope.setPoint(1, &point);
    envelope.setFlags(MultiPointEnvelope::kSync | MultiPointEnvelope::kLoop);
    envelope.setLoopStart(2);
    envelope.setLoopEnd(3);
    return envelope;
}

PresetTestElement element(const char* name, std::vector<std::pair<std::string, std::string>> attributes) {
    return PresetTestElement{name, std::move(attributes)};
}

} // namespace

TEST(MultiPointEnvelopeTest, DefaultEnvelope) {
    MultiPointEnvelope envelope;
    ASSERT_EQ(envelope.getCount(), 4);
    EXPECT_EQ(envelope.getMaxPoints(), 32);
    const double expected[4][3] = {{0, 0, -0.5}, {0.25, 1, -0.5}, {0.0005, 1, 0}, {0, 0, 0.5}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(envelope.getPoint(i).duration, expected[i][0]) << i;
        EXPECT_EQ(envelope.getPoint(i).level, expected[i][1]) << i;
        EXPECT_EQ(envelope.getPoint(i).bend, expected[i][2]) << i;
    }
    EXPECT_EQ(envelope.getPoint(0).delta, 1.0);
    EXPECT_EQ(envelope.getPoint(2).delta, -1.0);
    EXPECT_EQ(envelope.getSustainPoint(), 2);
    EXPECT_EQ(envelope.getLoopStart(), 1);
    EXPECT_EQ(envelope.getLoopEnd(), 2);
    EXPECT_EQ(envelope.getFlags(), 0);
    EXPECT_DOUBLE_EQ(envelope.getTotalDuration(), 0.2505);
    EXPECT_EQ(&envelope.getPoint(7), &envelope.getPoint(0));
    EXPECT_STREQ(envelope.getPresetClassName(), "MultiPointEnvelope");
}

TEST(MultiPointEnvelopeTest, PointEditsKeepSustainAndLoopInStep) {
    MultiPointEnvelope envelope;
    EXPECT_EQ(envelope.insertPoint(1), 1);
    EXPECT_EQ(envelope.getSustainPoint(), 3);
    EXPECT_EQ(envelope.getLoopEnd(), 3);
    EXPECT_EQ(envelope.insertPoint(99), 5); // appends
    EXPECT_EQ(envelope.getSustainPoint(), 3);
    envelope.removePoint(0);
    envelope.removePoint(0);
    envelope.removePoint(0);
    envelope.removePoint(0); // at the sustain point, now 0
    EXPECT_EQ(envelope.getSustainPoint(), 0);
    EXPECT_EQ(envelope.getCount(), 2);
    envelope.removePoint(0); // the sustain index stays on a point
    EXPECT_EQ(envelope.getSustainPoint(), 0);
    EXPECT_EQ(envelope.getCount(), 1);

    MultiPointEnvelope full;
    while (full.getCount() < 32)
        full.insertPoint(-1);
    MultiPointEnvelope before(full);
    EXPECT_EQ(full.insertPoint(3), 0);
    full.removePoint(31);
    full.removePoint(-1);
    expectSamePoints(full, before);

    envelope.setLoopStart(0);
    EXPECT_EQ(envelope.getLoopStart(), 1);
    MultiPointEnvelope defaults;
    defaults.setLoopEnd(9);
    EXPECT_EQ(defaults.getLoopEnd(), 2);
    defaults.setLoopStart(-7);
    EXPECT_EQ(defaults.getLoopStart(), 1);
}

TEST(MultiPointEnvelopeTest, CopyAndCopyCurves) {
    MultiPointEnvelope source = fivePoints();
    MultiPointEnvelope small(8);
    small.setLastLevelZero(false);
    small.copy(source);
    expectSamePoints(small, source);
    EXPECT_EQ(small.getMaxPoints(), 8);
    EXPECT_FALSE(small.isLastLevelZero());

    MultiPointEnvelope target = fivePoints();
    MpPoint point{0.5, 0.5, 0.0, 0.0};
    target.setPoint(0, &point);
    source.setCurve(1, -0.9);
    target.copyCurves(source);
    EXPECT_EQ(target.getPoint(1).bend, -0.9);
    EXPECT_EQ(target.getPoint(0).duration, 0.5); // only the curves
    MultiPointEnvelope defaults;
    defaults.copyCurves(source); // other count: everything
    expectSamePoints(defaults, source);
}

TEST(MultiPointEnvelopeTest, Version2RoundTrip) {
    MultiPointEnvelope source = fivePoints();
    VstMemoryStream stream;
    ASSERT_TRUE(source.writeBinary(stream));
    EXPECT_EQ(stream.tell(), 4 * 3 + 5 * 24 + 4 + 4 + 2 + 2 + 4);
    stream.seek(0, 0);
    MultiPointEnvelope read;
    EXPECT_TRUE(read.readBinary(stream));
    expectSamePoints(read, source);
    EXPECT_EQ(stream.tell(), 4 * 3 + 5 * 24 + 16);
}

TEST(MultiPointEnvelopeTest, Version1BlockIsReadButRefused) {
    MultiPointEnvelope source = fivePoints();
    VstMemoryStream stream;
    ASSERT_TRUE(source.writeVersion1(stream));
    ASSERT_EQ(stream.tell(), source.getVersion1Size());
    stream.seek(0, 0);
    MultiPointEnvelope read;
    read.setCurve(1, 0.7);
    EXPECT_FALSE(read.readBinary(stream));
    EXPECT_EQ(stream.tell(), 160); // read completely
    EXPECT_EQ(read.getCount(), 5);
    EXPECT_EQ(read.getPoint(1).duration, 0.125);
    EXPECT_EQ(read.getPoint(1).level, 0.75);
    EXPECT_EQ(read.getPoint(1).bend, 0.7); // bends are not in version 1
    EXPECT_EQ(read.getSustainPoint(), 3);
}

TEST(MultiPointEnvelopeTest, BadBinaryBlocksAreRefusedOrClamped) {
    const MultiPointEnvelope defaults;
    struct Case {
        int32_t version, capacity, count;
        int32_t sustain;
        int16_t loopStart, loopEnd;
        bool accepted;
        int expectedSustain, expectedLoopStart, expectedLoopEnd;
    } cases[] = {
        {2, 32, 3, 1, 1, 1, true, 1, 1, 1},
        {2, 32, 4, 40, 32767, 32767, true, 2, 2, 2}, // sustain past capacity, loop points past it
        {2, 32, 4, -3, -1, -32768, true, 2, 1, 1},   // negative sustain and loop points
        {2, 32, 4, 3, 2, 9, true, 3, 2, 3},          // loop end held to the sustain point
        {2, 32, -1, 0, 1, 1, false, 0, 0, 0},        // negative point count
        {-4, 32, 4, 2, 1, 2, false, 0, 0, 0},        // negative version
    };
    for (const Case& c : cases) {
        VstMemoryStream stream;
        stream.writeInt32(c.version);
        stream.writeInt32(c.capacity);
        stream.writeInt32(c.count);
        for (int i = 0; i < (c.count > 0 ? c.count : 0); i++)
            for (double v : {0.01, 0.5, 0.0}) {
                int64_t bits;
                std::memcpy(&bits, &v, 8);
                stream.writeInt64(bits);
            }
        stream.writeInt32(c.sustain);
        stream.writeInt32(MultiPointEnvelope::kLoop);
        stream.writeInt16(c.loopStart);
        stream.writeInt16(c.loopEnd);
        stream.writeInt32(-1);
        stream.seek(0, 0);
        MultiPointEnvelope read;
        EXPECT_EQ(read.readBinary(stream), c.accepted) << c.count << " " << c.sustain;
        if (!c.accepted) {
            expectSamePoints(read, defaults);
            continue;
        }
        EXPECT_EQ(read.getCount(), c.count);
        EXPECT_EQ(read.getSustainPoint(), c.expectedSustain);
        EXPECT_EQ(read.getLoopStart(), c.expectedLoopStart);
        EXPECT_EQ(read.getLoopEnd(), c.expectedLoopEnd);
    }
}

TEST(MultiPointEnvelopeTest, ShortStreamsChangeNothing) {
    VstMemoryStream full;
    fivePoints().writeBinary(full);
    const int64_t size = full.tell();
    const MultiPointEnvelope defaults;
    // Every cut before the end mark, and a block claiming far more points than it holds.
    for (int64_t cut = 0; cut < size - 4; cut++) {
        VstMemoryStream stream;
        full.seek(0, 0);
        std::vector<unsigned char> bytes(static_cast<size_t>(cut));
        if (cut) full.readBytes(bytes.data(), cut);
        stream.writeBytes(bytes.data(), cut);
        stream.seek(0, 0);
        MultiPointEnvelope read;
        EXPECT_FALSE(read.readBinary(stream)) << cut;
        expectSamePoints(read, defaults);
    }
    VstMemoryStream huge;
    huge.writeInt32(2);
    huge.writeInt32(32);
    huge.writeInt32(std::numeric_limits<int32_t>::max());
    huge.writeInt64(0);
    huge.seek(0, 0);
    MultiPointEnvelope read;
    EXPECT_FALSE(read.readBinary(huge));
    expectSamePoints(read, defaults);

    VstMemoryStream version1;
    for (int32_t v : {1, 4, 32, std::numeric_limits<int32_t>::max()})
        version1.writeInt32(v);
    version1.seek(0, 0);
    EXPECT_FALSE(read.readBinary(version1));
    expectSamePoints(read, defaults);
}

TEST(MultiPointEnvelopeTest, PresetRestoreClampsValues) {
    MultiPointEnvelope envelope;
    std::vector<bool> results =
        restorePreset(envelope, {element("MpPoint", {{"duration", "2.5"}, {"level", "-3"}, {"bend", "-7"}}),
                                 element("MpPoint", {{"duration", "0.125"}, {"level", "nan"}, {"bend", "0.25"}}),
                                 element("Sustain", {{"duration", "0.5"}, {"level", "0.5"}}),
                                 element("Other", {{"level", "1"}}), element("MpPoint", {}),
                                 element("Params", {{"mode", "t"}, {"loopS", "32767"}, {"loopE", "-40000"}})});
    for (bool result : results)
        EXPECT_TRUE(result);
    ASSERT_EQ(envelope.getCount(), 4);
    EXPECT_EQ(envelope.getPoint(0).duration, 1.0);
    EXPECT_EQ(envelope.getPoint(0).level, 0.0);
    EXPECT_EQ(envelope.getPoint(0).bend, -1.0);
    EXPECT_EQ(envelope.getPoint(1).level, 0.0);
    EXPECT_EQ(envelope.getPoint(2).duration, 0.5);
    EXPECT_EQ(envelope.getPoint(2).bend, 0.0); // missing
    EXPECT_EQ(envelope.getSustainPoint(), 2);
    EXPECT_EQ(envelope.getFlags(), MultiPointEnvelope::kSync | MultiPointEnvelope::kTriplet);
    EXPECT_EQ(envelope.getLoopStart(), 2); // held to the sustain point
    EXPECT_EQ(envelope.getLoopEnd(), 1);
}

TEST(MultiPointEnvelopeTest, PresetStoreAndRestoreRoundTrip) {
    MultiPointEnvelope source = fivePoints();
    source.setFlags(MultiPointEnvelope::kSync | MultiPointEnvelope::kTriplet | MultiPointEnvelope::kLoop);
    PresetTestRecorder recorder;
    EXPECT_TRUE(source.store(&recorder));
    ASSERT_EQ(recorder.elements.size(), 6u);
    EXPECT_EQ(recorder.elements[1].name, "MpPoint");
    EXPECT_EQ(*recorder.elements[1].find("duration"), "0.125000");
    EXPECT_EQ(*recorder.elements[1].find("bend"), "0.300000");
    EXPECT_EQ(recorder.elements[3].name, "Sustain");
    EXPECT_EQ(recorder.elements[5].name, "Params");
    EXPECT_EQ(*recorder.elements[5].find("mode"), "synctloop");
    EXPECT_EQ(*recorder.elements[5].find("loopS"), "2");
    EXPECT_EQ(*recorder.elements[5].find("loopE"), "3");

    MultiPointEnvelope read;
    restorePreset(read, recorder.elements);
    MultiPointEnvelope updated;
    updated.copy(read);
    expectSamePoints(updated, source);
}
