/*
 * Checks the conversion between note numbers and frequencies in both directions, with note 69 at
 * 440 Hz, the signed deviation from the nearest note, and -1 for input that has no note. A scale
 * has to be initialised first, otherwise noteOf() also gives -1.
 */
#include "sampler/files/PitchScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PitchScaleTest, NotesAndFrequencies) {
    PitchScale scale;
    scale.init();
    EXPECT_NEAR(scale.note0Frequency, 8.1758f, 1e-3f);
    EXPECT_NEAR(scale.frequencyOf(69), 440.0f, 0.01f);
    EXPECT_NEAR(scale.frequencyOf(60), 261.626f, 0.01f);
    for (int32 note = 0; note <= 127; ++note)
        EXPECT_EQ(scale.noteOf(scale.frequencyOf(note), nullptr), note) << note;

    float deviation = 99;
    EXPECT_EQ(scale.noteOf(440.0f, &deviation), 69);
    EXPECT_NEAR(deviation, 0.0f, 0.01f);
    // Just over half a semitone above A is nearer to A#.
    EXPECT_EQ(scale.noteOf(440.0f * std::pow(2.0f, 0.52f / 12), &deviation), 70);
    EXPECT_LT(deviation, 0.0f);
    EXPECT_EQ(scale.noteOf(440.0f * std::pow(2.0f, 0.48f / 12), nullptr), 69);

    // 1 Hz lies about three octaves below note 0 (8.18 Hz), too far to count as that note.
    EXPECT_EQ(scale.noteOf(1.0f, &deviation), -1);
    EXPECT_EQ(scale.noteOf(0.0f, nullptr), -1);
    EXPECT_EQ(scale.noteOf(-440.0f, nullptr), -1);
    EXPECT_EQ(scale.noteOf(NAN, nullptr), -1);
    EXPECT_EQ(scale.noteOf(INFINITY, nullptr), -1);

    // The reference is the A one octave below note 69, so 221 Hz doubles to 442 Hz.
    scale.setReference(221.0f);
    EXPECT_NEAR(scale.frequencyOf(69), 442.0f, 0.01f);
    EXPECT_FLOAT_EQ(scale.referenceA, 221.0f);

    PitchScale uninitialised;
    EXPECT_EQ(uninitialised.noteOf(440.0f, nullptr), -1);
}

} // namespace
