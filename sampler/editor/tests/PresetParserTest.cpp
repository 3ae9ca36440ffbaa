/*
 * Feeds short XML texts to PresetParser and checks which elements reach an object's restore, in
 * what order and with which attribute values. The parse helper joins a text with a
 * RecordingPreset, whose two lists the tests then read. Other tests leave the parser aside:
 * attribute lookup runs on a PresetTestElementCallback, three envelope types go through a
 * VstMemoryStream and back, and number conversion runs under a locale with a decimal comma.
 */
#include "sampler/editor/PresetParser.h"

#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/editor/tests/PresetTestSupport.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

// Records what the reader hands over.
class RecordingPreset : public CPresetObject {
public:
    // The root tag has to carry this name before anything is handed over; a text whose root is
    // Other is refused below.
    const char* getPresetClassName() const override { return "Recording"; }
    bool restore(IPresetRestoreCallback* callback) override {
        PresetTestElement element;
        element.name = callback->getElementName();
        for (int i = 0; i < callback->getAttributeCount(); i++)
            element.attributes.emplace_back(callback->getAttributeName(i), callback->getAttributeValue(i));
        indices.push_back(callback->getElementIndex());
        elements.push_back(element);
        return false; // the reader goes on whatever restore answers
    }
    bool store(IPresetStoreCallback*) override { return true; }

    std::vector<int> indices;
    std::vector<PresetTestElement> elements;
};

bool parse(const std::string& text, CPresetObject& object) {
    PresetParser parser(text.c_str(), static_cast<int>(text.size()), &object);
    return parser.parse();
}

} // namespace

// The declaration, the comment and the loose text yield no element. Nesting is flattened: C sits
// inside B yet arrives after it with index 2. References are decoded before the hand-over, so the
// one for code 65 arrives as the letter A.
TEST(PresetParserTest, HandsEveryElementInsideTheObjectInOrder) {
    RecordingPreset preset;
    EXPECT_TRUE(parse("<?xml version=\"1.0\"?>\n<!-- c --><Recording>\n\t<A x='1' y=\"&lt;2&#65;\"/>text\n"
                      "\t<B><C z=\"3\"/></B>\n</Recording>\n",
                      preset));
    ASSERT_EQ(preset.elements.size(), 3u);
    EXPECT_EQ(preset.indices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(preset.elements[0].name, "A");
    EXPECT_EQ(*preset.elements[0].find("y"), "<2A");
    EXPECT_EQ(preset.elements[1].name, "B");
    EXPECT_EQ(preset.elements[2].name, "C");
    EXPECT_EQ(*preset.elements[2].find("z"), "3");
}

TEST(PresetParserTest, RefusedTexts) {
    struct Case {
        const char* text;
        size_t restored;
    } cases[] = {
        {"<Other><A/></Other>", 0},                     // not this object's class
        {"", 0},                                        // nothing at all
        {"<Recording><A/><B x=1/></Recording>", 1},     // a syntax error keeps what came before
        {"<Recording><A/>", 1},                         // the text ends inside the object
        {"<Recording/><Recording><A/></Recording>", 0}, // one object per text
    };
    for (const Case& c : cases) {
        RecordingPreset preset;
        EXPECT_FALSE(parse(c.text, preset)) << c.text;
        EXPECT_EQ(preset.elements.size(), c.restored) << c.text;
    }
    PresetParser none("<Recording/>", 0, static_cast<CPresetObject*>(nullptr));
    EXPECT_FALSE(none.parse());
}

TEST(PresetParserTest, IntAttributesAreClampedAndDefaultToTheLowerBound) {
    // The name a occurs twice, with 12 and 5. In the range 0 to 10 the answer 10 can only come
    // from 12, so the first one counts. The text x is no number and gives the lower bound 3;
    // 99999999999 does not fit 32 bits and gives the upper bound 1000.
    PresetTestElement element{"E", {{"a", "12"}, {"b", "-40"}, {"c", "x"}, {"d", "99999999999"}, {"a", "5"}}};
    PresetTestElementCallback callback(0, element);
    EXPECT_EQ(callback.getIntAttribute("a", 0, 10), 10);
    EXPECT_EQ(callback.getIntAttribute("b", -5, 5), -5);
    EXPECT_EQ(callback.getIntAttribute("c", 3, 5), 3);
    EXPECT_EQ(callback.getIntAttribute("d", 0, 1000), 1000);
    EXPECT_EQ(callback.getIntAttribute("missing", 7, 9), 7);
    EXPECT_STREQ(callback.getAttribute("a"), "12"); // the first of that name
    EXPECT_EQ(callback.getAttribute("A"), nullptr);
    EXPECT_EQ(callback.getAttribute(nullptr), nullptr);
}

TEST(PresetParserTest, ObjectsRoundTripThroughStreams) {
    MultiPointEnvelope envelope;
    envelope.insertPoint(1);
    envelope.setFlags(MultiPointEnvelope::kLoop);
    StepEnvelope steps(5, StepEnvelope::kSync | StepEnvelope::kTriplet);
    *steps.getLevel(3) = 0.125;
    XFadeEnvelope fade;
    fade.setShape(8);

    VstMemoryStream stream;
    ASSERT_TRUE(envelope.writeToStream(stream));
    const std::string text(reinterpret_cast<const char*>(stream.getData()), static_cast<size_t>(stream.getSize()));
    // With start position 0, rfind can match only at offset 0, so this asks whether the text
    // begins with these lines.
    EXPECT_EQ(
        text.rfind("<MultiPointEnvelope>\n\t<MpPoint duration=\"0.000000\" level=\"0.000000\" bend=\"-0.500000\"/>\n",
                   0),
        0u);
    EXPECT_NE(text.find("\t<Params mode=\"loop\" loopS=\"1\" loopE=\"3\"/>\n</MultiPointEnvelope>\n"),
              std::string::npos);

    stream.rewind();
    MultiPointEnvelope envelopeRead;
    EXPECT_TRUE(envelopeRead.readFromStream(stream));
    MultiPointEnvelope updated;
    updated.copy(envelopeRead);
    EXPECT_EQ(updated.getCount(), 5);
    EXPECT_EQ(updated.getSustainPoint(), 3);
    EXPECT_EQ(updated.getLoopEnd(), 3);
    EXPECT_EQ(updated.getFlags(), MultiPointEnvelope::kLoop);

    VstMemoryStream stepStream;
    ASSERT_TRUE(steps.writeToStream(stepStream));
    stepStream.rewind();
    StepEnvelope stepsRead;
    EXPECT_TRUE(stepsRead.readFromStream(stepStream));
    EXPECT_EQ(stepsRead.getStepCount(), 5);
    EXPECT_EQ(stepsRead.getFlags(), steps.getFlags());
    // 0.125 is exact in binary and needs just three decimals, so the trip through text loses
    // nothing and an exact comparison holds.
    EXPECT_EQ(*stepsRead.getLevel(3), 0.125);

    VstMemoryStream fadeStream;
    ASSERT_TRUE(fade.writeToStream(fadeStream));
    fadeStream.rewind();
    XFadeEnvelope fadeRead;
    EXPECT_TRUE(fadeRead.readFromStream(fadeStream));
    EXPECT_EQ(fadeRead, fade);
}

TEST(PresetParserTest, NumbersIgnoreTheProcessLocale) {
    // With a null second argument setlocale only asks. A later call may overwrite the text it
    // returned, hence the copy in saved.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma";
    char text[CPresetObject::kNumberTextSize];
    // EXPECT lets a failure still reach the setlocale call at the end; an ASSERT would return and
    // leave the decimal comma to later tests. A conversion that followed the locale would write
    // 0,250000 here.
    EXPECT_STREQ(CPresetObject::formatDouble(text, sizeof text, 0.25), "0.250000");
    double value = 0.0;
    EXPECT_TRUE(CPresetObject::parseDouble("0.75", value));
    EXPECT_EQ(value, 0.75);
    std::setlocale(LC_NUMERIC, saved.c_str());
}
