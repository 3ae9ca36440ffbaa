/*
 * Exercises VstProgram as a holder of numbered float parameters that can be written as text and
 * filled from a binary preset record. Two helpers carry the checks: one captures the written text
 * in a memory stream, the other builds a record whose values follow a fixed-size name field. The
 * cases cover the layout of the text, its independence from the process locale, the cutting of
 * long texts, and the refusal of bad indices, sizes and streams.
 */
#include "sampler/dsp/VstProgram.h"

#include "sampler/files/VstFileStream.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string written(const VstProgram& program) {
    // The string is built from the data pointer and an explicit size, so it does not depend on a
    // terminating zero in the stream.
    VstMemoryStream stream;
    EXPECT_TRUE(program.writeValues(stream));
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

// A preset record: the name in its first 48 bytes, then the values.
std::vector<char> presetRecord(const char* name, const std::vector<float>& values) {
    // The record starts out as zeros, so a name shorter than its field is terminated without
    // further work. Three values take 48 + 3 * 4 = 60 bytes.
    std::vector<char> record(VstProgram::kPresetValuesOffset + values.size() * sizeof(float), 0);
    // A name of 48 characters or more fills the field and leaves no terminator, which the long
    // name case below relies on.
    std::memcpy(record.data(), name, std::min(std::strlen(name), size_t(VstProgram::kPresetValuesOffset)));
    std::memcpy(record.data() + VstProgram::kPresetValuesOffset, values.data(), values.size() * sizeof(float));
    return record;
}

TEST(VstProgramTest, WritesValuesEightToALine) {
    VstProgram* eight = new VstProgram(8);
    for (int32 i = 0; i < 8; ++i)
        eight->setParameter(i, 0.5f, "", "");
    std::string line = "    ";
    for (int32 i = 0; i < 8; ++i)
        line += " 0.50000000f,";
    EXPECT_EQ(written(*eight), "  {\n" + line + "\n  },\n");
    // Created with new, this program is given up through release(); the others in this test live
    // on the stack.
    eight->release();

    VstProgram ten(10);
    // Quarters from -1.0 to 1.25 are exact in binary, so the eight decimals can be compared as
    // text. Null is passed for both texts here.
    for (int32 i = 0; i < 10; ++i)
        ten.setParameter(i, float(i) / 4 - 1, nullptr, nullptr);
    EXPECT_EQ(written(ten), "  {\n"
                            "     -1.00000000f, -0.75000000f, -0.50000000f, -0.25000000f, 0.00000000f, 0.25000000f,"
                            " 0.50000000f, 0.75000000f,\n"
                            "     1.00000000f, 1.25000000f,\n"
                            "  },\n");

    // With no parameters only the braces are written, without an empty value line.
    EXPECT_EQ(written(VstProgram(0)), "  {\n  },\n");
}

TEST(VstProgramTest, WritesInTheCLocaleWhateverTheProcessUses) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string behind the
    // returned pointer.
    std::string saved = previous ? previous : "C";
    bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    VstProgram program(1);
    program.setParameter(0, 0.125f, "", "");
    EXPECT_EQ(written(program), "  {\n     0.12500000f,\n  },\n");
    std::setlocale(LC_NUMERIC, saved.c_str());
    // The skip comes last because it leaves the test: the text has been checked and the locale
    // restored by then, even where neither comma locale could be set.
    if (!switched) GTEST_SKIP() << "no comma locale installed";
}

TEST(VstProgramTest, SetParameterStoresAndCutsTexts) {
    VstProgram program(3);
    // The text arguments arrive in the reverse order of the fields: the third argument ends up in
    // secondText, the fourth in firstText.
    program.setParameter(1, 0.7f, "dB", "Cutoff");
    const VstProgram::Parameter* p = program.getParameter(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->value, 0.7f);
    EXPECT_EQ(p->index, 1);
    EXPECT_STREQ(p->firstText, "Cutoff");
    EXPECT_STREQ(p->secondText, "dB");

    program.setParameter(2, 1.0f, "abcdefghijklmnopqrst", "ABCDEFGHIJKLMNOPQRST");
    // Of twenty letters the first eleven remain.
    EXPECT_STREQ(program.getParameter(2)->firstText, "ABCDEFGHIJK");
    EXPECT_STREQ(program.getParameter(2)->secondText, "abcdefghijk");

    // Out of range: nothing changes.
    std::string before = written(program);
    program.setParameter(-1, 9.0f, "x", "y");
    program.setParameter(3, 9.0f, "x", "y");
    EXPECT_EQ(written(program), before);
    EXPECT_EQ(program.getParameter(3), nullptr);
    EXPECT_EQ(program.getParameter(-1), nullptr);

    // A negative count gives an empty program, for which index 0 is already out of range.
    VstProgram none(-5);
    EXPECT_EQ(none.getCount(), 0);
    none.setParameter(0, 1.0f, "a", "b");
}

TEST(VstProgramTest, LoadPresetTakesNameAndValues) {
    VstProgram program(3);
    auto record = presetRecord("Warm Pad", {0.25f, -1.0f, 3.5f});
    EXPECT_TRUE(program.loadPreset(record.data(), int64(record.size())));
    EXPECT_STREQ(program.getName(), "Warm Pad");
    EXPECT_EQ(program.getParameter(0)->value, 0.25f);
    EXPECT_EQ(program.getParameter(1)->value, -1.0f);
    EXPECT_EQ(program.getParameter(2)->value, 3.5f);

    // A name that fills its whole field, unterminated, is cut to the program's capacity.
    std::string longName(48, 'n');
    auto full = presetRecord(longName.c_str(), {1, 2, 3});
    EXPECT_TRUE(program.loadPreset(full.data(), int64(full.size())));
    EXPECT_EQ(std::string(program.getName()), std::string(VstProgram::kNameSize - 1, 'n'));
    EXPECT_EQ(program.getParameter(2)->value, 3.0f);

    VstProgram* copy = static_cast<VstProgram*>(program.clone());
    EXPECT_STREQ(copy->getName(), program.getName());
    EXPECT_EQ(copy->getParameter(1)->value, 2.0f);
    copy->release();
}

TEST(VstProgramTest, LoadPresetRefusesShortOrMissingRecords) {
    VstProgram program(4);
    auto good = presetRecord("Keep", {1, 2, 3, 4});
    ASSERT_TRUE(program.loadPreset(good.data(), int64(good.size())));
    auto shorter = presetRecord("Lost", {9, 9, 9});
    EXPECT_FALSE(program.loadPreset(shorter.data(), int64(shorter.size())));
    // One byte less cuts into the fourth float: 63 bytes where 48 + 4 * 4 = 64 are needed.
    EXPECT_FALSE(program.loadPreset(good.data(), int64(good.size()) - 1));
    EXPECT_FALSE(program.loadPreset(nullptr, 1000));
    EXPECT_FALSE(program.loadPreset(good.data(), -1));
    // The refused records held another name or would have replaced values, so finding the first
    // record's name and last value shows that a refusal leaves the program as it was.
    EXPECT_STREQ(program.getName(), "Keep");
    EXPECT_EQ(program.getParameter(3)->value, 4.0f);

    // A stream that takes nothing reports the failure.
    VstFileStream closed;
    EXPECT_FALSE(program.writeValues(closed));
}

} // namespace
