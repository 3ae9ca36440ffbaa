#include "sampler/editor/XFadeEnvelope.h"

#include "sampler/editor/tests/PresetTestSupport.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

XFadeEnvelope curve(int p0, int l0, int p1, int l1, int p2, int l2, int p3, int l3, float in = 0, float out = 0) {
    XFadeEnvelope envelope;
    const int positions[4] = {p0, p1, p2, p3};
    const int levels[4] = {l0, l1, l2, l3};
    for (int i = 0; i < 4; i++)
        envelope.setPoint(i, positions[i], levels[i], false);
    envelope.setCurveIn(in);
    envelope.setCurveOut(out);
    return envelope;
}

} // namespace

TEST(XFadeEnvelopeTest, CurveValues) {
    XFadeEnvelope e = curve(0, 0, 127, 65535, 127, 65535, 127, 0);
    EXPECT_EQ(e.curveValue(true, 0.0f), 0);
    EXPECT_EQ(e.curveValue(true, 1.0f), 65535);
    EXPECT_EQ(e.curveValue(true, 0.5f), 32768); // 32767.5 + 0.5, truncated
    for (float c : {0.25f, 1.0f}) {
        e.setCurveIn(c);
        EXPECT_EQ(e.curveValue(true, 0.5f), static_cast<int>(65535 * std::pow(0.5, 4 * c + 1) + 0.5));
        EXPECT_LT(e.curveValue(true, 0.5f), 32767);
        e.setCurveIn(-c);
        EXPECT_EQ(e.curveValue(true, 0.5f), static_cast<int>(65535 * (1 - std::pow(0.5, 4 * c + 1)) + 0.5));
        EXPECT_GT(e.curveValue(true, 0.5f), 32768);
    }
    // The fade-out runs from point 2 to point 3 with its own curve.
    e.setCurveOut(0.5f);
    EXPECT_EQ(e.curveValue(false, 0.5f), static_cast<int>(65535 - 65535 * std::pow(0.5, 3.0) + 0.5));
    // Values outside 0..1 and curves that are not numbers stay within the levels.
    e.setCurveIn(std::nanf(""));
    EXPECT_EQ(e.curveValue(true, 2.0f), 0);
    e.setCurveIn(0.0f);
    EXPECT_EQ(e.curveValue(true, -1.0f), 0);
    EXPECT_EQ(e.curveValue(true, 7.0f), 65535);
}

TEST(XFadeEnvelopeTest, Tables) {
    uint16_t table[128];
    uint8_t table8[128];
    curve(0, 65535, 0, 65535, 127, 65535, 127, 65535).toTable16(table);
    for (uint16_t v : table)
        ASSERT_EQ(v, 65535);
    curve(0, 65535, 0, 65535, 127, 65535, 127, 65535).toTable8(table8);
    for (uint8_t v : table8)
        ASSERT_EQ(v, 127);

    curve(0, 0, 64, 65535, 127, 65535, 127, 65535).toTable16(table);
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(table[i], static_cast<int>(65535.0 * i / 63 + 0.5)) << i;
    for (int i = 64; i < 128; i++)
        EXPECT_EQ(table[i], 65535) << i;

    // Neighbouring positions step; the fade-out overwrites the plateau's last entry.
    curve(10, 0, 11, 40000, 100, 40000, 101, 1000).toTable16(table);
    EXPECT_EQ(table[10], 0);
    EXPECT_EQ(table[11], 40000);
    EXPECT_EQ(table[100], 40000);
    EXPECT_EQ(table[101], 1000);
    EXPECT_EQ(table[127], 1000);

    curve(20, 100, 40, 60000, 60, 60000, 80, 0).toTable16(table);
    EXPECT_EQ(table[39], 60000);
    EXPECT_EQ(table[60], 60000);
    EXPECT_EQ(table[79], 0);
    EXPECT_EQ(table[80], 0);

    XFadeEnvelope shape;
    shape.toTable16(table); // shape 0: a ramp over the whole range
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[126], 65535);
    EXPECT_EQ(table[127], 65535);
}

TEST(XFadeEnvelopeTest, StreamFormIs24BytesAndRoundTrips) {
    XFadeEnvelope source = curve(5, 100, 30, 50000, 90, 50000, 120, 7, 0.25f, -0.5f);
    VstMemoryStream stream;
    ASSERT_TRUE(source.write(stream));
    EXPECT_EQ(stream.tell(), 24);
    stream.rewind();
    XFadeEnvelope read;
    EXPECT_TRUE(read.read(stream));
    EXPECT_EQ(read, source);
    EXPECT_EQ(stream.tell(), 24);

    // The stored count is ignored; positions past 127 are held to it, and the table stays in bounds.
    VstMemoryStream bad;
    bad.writeInt32(99);
    for (int i = 0; i < 4; i++) {
        bad.writeUInt8(static_cast<uint8_t>(i == 0 ? 10 : 250 - i * 50));
        bad.writeUInt16(static_cast<uint16_t>(1000 * i));
    }
    bad.writeFloat(0.0f);
    bad.writeFloat(std::nanf(""));
    bad.rewind();
    EXPECT_TRUE(read.read(bad));
    EXPECT_EQ(read.getPosition(1), 127);
    EXPECT_EQ(read.getPosition(2), 127);
    EXPECT_EQ(read.getPosition(3), 100);
    uint16_t table[128];
    read.toTable16(table);
    EXPECT_EQ(table[127], 3000);

    // A short block changes nothing.
    for (int64_t cut = 0; cut < 24; cut++) {
        VstMemoryStream shortStream(stream.getData(), cut);
        XFadeEnvelope untouched;
        EXPECT_FALSE(untouched.read(shortStream)) << cut;
        EXPECT_EQ(untouched, XFadeEnvelope());
    }
}

TEST(XFadeEnvelopeTest, CopyAssignmentAndPointEdits) {
    XFadeEnvelope four = curve(5, 100, 30, 50000, 90, 50000, 120, 7, 0.25f, -0.5f);
    XFadeEnvelope two(2);
    two = four;
    EXPECT_EQ(two.getPointCount(), 2);
    EXPECT_EQ(two.getPosition(1), 30);
    EXPECT_EQ(two.getPosition(3), 127); // its own shape 0
    EXPECT_EQ(two.getCurveOut(), -0.5f);
    XFadeEnvelope copy(two);
    EXPECT_EQ(copy.getPointCount(), 2);
    EXPECT_EQ(copy, two);
    EXPECT_NE(copy, four);

    XFadeEnvelope e = curve(10, 0, 20, 30000, 40, 30000, 60, 0);
    e.setPoint(1, 70, 50000, true); // pushes 2 and 3 along, keeps the plateau flat
    EXPECT_EQ(e.getPosition(2), 70);
    EXPECT_EQ(e.getPosition(3), 70);
    EXPECT_EQ(e.getLevel(2), 50000);
    EXPECT_EQ(e.getLevel(3), 0);
    e.setPoint(2, 5, -1, true); // pushes 1 and 0 back, levels kept
    EXPECT_EQ(e.getPosition(1), 5);
    EXPECT_EQ(e.getPosition(0), 5);
    EXPECT_EQ(e.getLevel(1), 50000);
    e.setPoint(3, 300, 70000, false);
    EXPECT_EQ(e.getPosition(3), 127);
    EXPECT_EQ(e.getLevel(3), 65535);
    e.setPoint(7, 1, 1, true); // no such point
}

TEST(XFadeEnvelopeTest, PresetForm) {
    XFadeEnvelope source = curve(5, 100, 30, 50000, 90, 50000, 120, 7, 0.25f, -0.5f);
    PresetTestRecorder recorder;
    EXPECT_TRUE(source.store(&recorder));
    source.storeAs(&recorder, "ParamCurve", 3);
    ASSERT_EQ(recorder.elements.size(), 2u);
    const PresetTestElement& element = recorder.elements[0];
    EXPECT_EQ(element.name, "XFadeEnvelope");
    ASSERT_EQ(element.attributes.size(), 11u);
    EXPECT_EQ(element.attributes[0], std::make_pair(std::string("idx"), std::string("0")));
    EXPECT_EQ(*element.find("x1"), "30");
    EXPECT_EQ(*element.find("y1"), "50000");
    EXPECT_EQ(*element.find("curveOut"), "-0.500000");
    EXPECT_EQ(recorder.elements[1].name, "ParamCurve");
    EXPECT_EQ(*recorder.elements[1].find("idx"), "3");

    XFadeEnvelope read;
    restorePreset(read, {element});
    EXPECT_EQ(read, source);

    // Values are clamped to their ranges; missing ones stay as they were.
    restorePreset(read, {{"XFadeEnvelope", {{"x0", "400"}, {"y0", "-5"}, {"y3", "99999"}, {"curveIn", "x"}}}});
    EXPECT_EQ(read.getPosition(0), 127);
    EXPECT_EQ(read.getLevel(0), 0);
    EXPECT_EQ(read.getLevel(3), 65535);
    EXPECT_EQ(read.getPosition(1), 30);
    EXPECT_EQ(read.getCurveIn(), 0.25f);
}

TEST(XFadeEnvelopeTest, PresetShapes) {
    XFadeEnvelope e;
    e.setShape(5);
    EXPECT_EQ(e.getPosition(0), 20);
    EXPECT_EQ(e.getPosition(2), 74);
    EXPECT_EQ(e.getLevel(1), 32767);
    EXPECT_EQ(e.getCurveIn(), -0.1f);
    e.setShape(42);
    EXPECT_EQ(e.getCurveOut(), 0.4f);
    EXPECT_EQ(e.getPosition(3), 127);
    e.setShape(-1);
    EXPECT_EQ(e.getCurveOut(), 0.4f);
}
