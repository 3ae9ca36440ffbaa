/*
 * Pins down the binary chunk of a sample zone by writing zones, reading the bytes into other zones
 * and comparing fields or whole chunks. chunkOf turns a zone into bytes and readInto turns bytes
 * into a new zone of the fixture's program; tests that must prepare the target first call
 * readFromStream themselves. Older layouts are cut from a current chunk by asVersion or built
 * field by field by LegacyChunk. Damaged chunks are judged mostly by the stream position, which
 * must stay inside the data and, where the header's size is usable, land at the chunk's end.
 */
#include "sampler/model/VstSample.h"

#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/tests/ModelTestSupport.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

Bytes bytesOf(VstMemoryStream& stream) {
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// The swap setting must be in place before the first write, since it affects the tag and size as
// well. A failed write is reported but the bytes still come back, as a function with a return
// value cannot use the ASSERT macros.
Bytes chunkOf(VstSample* zone, bool swap = false) {
    VstMemoryStream stream;
    stream.setByteSwap(swap);
    EXPECT_TRUE(zone->writeToStream(&stream));
    return bytesOf(stream);
}

// The offset of the first differing byte, -1 when equal.
long firstDifference(const Bytes& a, const Bytes& b) {
    // The mismatch search stops at the end of the shorter input. Only when both ends are reached
    // are the chunks equal; if one is merely the start of the other, the result is the shorter
    // length.
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return x == a.end() && y == b.end() ? -1 : long(x - a.begin());
}

// The top byte is made unsigned before the shift, because a byte of 0x80 or more moved up by 24
// would not fit a signed int.
int32 le32(const Bytes& b, size_t at) {
    return int32(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32(b[at + 3]) << 24);
}

// Writes the low byte first, the counterpart of le32: 4120 is 0x1018 and becomes 18 10 00 00.
void put32(Bytes& b, size_t at, int32 v) {
    for (int i = 0; i < 4; i++)
        b[at + size_t(i)] = uint8(uint32(v) >> (8 * i));
}

// A chunk of another version made from a 4120 chunk: the fields that version lacks are cut from
// the end (4112 and older end with two dropped int32 values instead).
Bytes asVersion(const Bytes& chunk, int32 version) {
    // Counting from the end makes the cuts independent of the lengths of path and name. Version
    // 4116 loses the 4 bytes of the trigger logic and 4113 one byte more; for 4112, 43 bytes go
    // and 8 zeros come, so the chunk shrinks by 35.
    const long cut = version <= 4112 ? 43 : version <= 4113 ? 5 : version <= 4116 ? 4 : 0;
    Bytes out(chunk.begin(), chunk.end() - cut);
    const Bytes tail(version <= 4112 ? 8 : 0, 0);
    out.insert(out.end(), tail.begin(), tail.end());
    // The size must follow the cut, since the reader uses it to find the chunk's end. It leaves
    // out the tag and the size word, hence 8.
    put32(out, 4, int32(out.size() - 8));
    put32(out, 8, version);
    return out;
}

class VstSampleChunkTest : public ModelTest {
protected:
    // A zone with every stored field away from its default.
    VstSample* fullZone() {
        VstSample* zone = addZone(program, "Full Zone");
        // The path is a local that ends with this function; the zone later answers with an entry
        // shared by all zones of the same file.
        VstPath path("/samples/full.wav");
        zone->setSamplePath(&path);
        zone->state = VstSample::kStateMute;
        zone->volumeGain = 0.7;
        zone->pan = 0.2;
        zone->spread = 0.3f;
        zone->channelCount = 2;
        zone->boost = 0.1f;
        zone->rootKey = 48;
        zone->octave = 7;
        zone->tuneCoarse = -3;
        zone->tuneFine = 0.45f;
        zone->flags |= VstSample::kFlagNoTranspose | VstSample::kFlagEnv1Bypass | VstSample::kFlagDcaBypass;
        zone->getEnvelope(VstSample::kEnvelopeDcf)->setCurve(0, 0.5);
        zone->getEnvelope(VstSample::kEnvelopeDca)->setCurve(1, -0.25);
        zone->dcfAmount = 0.61f;
        zone->dcfVelocity = 0.2f;
        zone->dcaAmount = 0.8f;
        zone->velocityAmount = 0.4f;
        // Rows 0 and 11 are the first and last of twelve and the only ones put to use, which gives
        // an activeRowCount of 2 after reading. BadSizesAndCountsStayInsideTheStream searches the
        // chunk for row 0 by its numbers 1, 22 and 5, so a change here must be made there too.
        zone->setRow(0, 1, 0.0f, 22, 0.3f, 5);
        zone->setRow(11, 34, 0.0f, 33, 0.9f, 21);
        zone->modLows[3] = 0.25f;
        zone->modHighs[3] = 0.75f;
        zone->controllers[2] = 74;
        zone->controllerShaperOffsets[2] = 0.3f;
        zone->controllerShaperRanges[2] = 0.6f;
        zone->controllerShaperFunctions[2] = 4;
        zone->shaperOffsets[VstSample::kShaperPitch2] = 0.1f;
        zone->shaperFunctions[VstSample::kShaperMod] = 7;
        zone->cutoff = 0.33f;
        zone->resonance = 0.44f;
        zone->filterSlope = 0.6f;
        zone->filterType = 2;
        zone->filterVendor = 1;
        zone->setFatness(0.2f);
        // Both loops end below the sample end of 1000. Reading pulls loops into the play range, so
        // a larger end would come back changed and spoil the byte comparison.
        zone->loops[0] = loop(100, 900, 1);
        zone->loops[3] = loop(200, 700, 2);
        // A start of 0 keeps the unused loops where they are (reading raises loops to the start).
        zone->sampleEnd = 1000;
        zone->startRange = 300;
        zone->voiceGroup = 3;
        zone->glide = 0.01f;
        zone->voicePriority = 0.6f;
        zone->output = 5;
        zone->keyLow = 40;
        zone->keyHigh = 70;
        zone->velocityLow = 5;
        zone->velocityHigh = 100;
        zone->lfo1Frequency = 0.3f;
        zone->lfo1Waveform = 4;
        zone->lfo2Delay = 0.5f;
        zone->lfo2Sync = 1.0f;
        zone->setKeyCrossfade(45, 60);
        zone->setVelocityCrossfade(10, 90);
        zone->triggerLows[1] = 0.2f;
        zone->triggerControllers[2] = 122;
        zone->triggerConditions[3] = 6;
        zone->triggerBooleans[2] = 2;
        zone->releaseMode = 3;
        zone->releaseAmount = 0.7f;
        zone->keyOffDecay = 0.2f;
        // Slot 0 has an edited envelope with its switch left off, slot 12 one that is switched on.
        // The reader has to restore the envelope and the switch separately.
        zone->getCrossfadeEnvelope(0, true)->setPoint(1, 50, 30000, false);
        zone->getCrossfadeEnvelope(12, true)->setCurveIn(0.4f);
        zone->enableCrossfadeTable(12, true);
        zone->flags |= VstSample::kFlagSelected;
        zone->setLfoBypass(true);
        zone->legatoMode = 2;
        zone->overlapCounter = 4;
        zone->shaperOffsets[VstSample::kShaperVelocityOff] = 0.2f;
        zone->setAuxSend(1, 0.5f);
        zone->setStatusBit(VstSample::kStatusPurged, true);
        zone->triggerLogic = 3;
        return zone;
    }
    static VstSampleLoop loop(double start, double end, int32 mode) {
        VstSampleLoop l;
        l.start = start;
        l.end = end;
        l.mode = mode;
        l.crossfade = 16;
        return l;
    }
    // The zone is returned even when the read fails, so a caller can look at what a refused chunk
    // left behind. Nothing is asserted here: success and the final position go out through the
    // optional pointers.
    VstSample* readInto(const Bytes& chunk, bool parametersOnly = false, bool swap = false, bool* result = nullptr,
                        int64* end = nullptr) {
        VstSample* zone = addZone(program, "reader");
        VstMemoryStream stream(chunk.data(), int64(chunk.size()));
        stream.setByteSwap(swap);
        const bool ok = zone->readFromStream(&stream, parametersOnly);
        if (result) *result = ok;
        if (end) *end = stream.tell();
        return zone;
    }
};

TEST_F(VstSampleChunkTest, WrittenAndReadBackEqualInEveryStoredField) {
    for (const bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        VstSample* source = fullZone();
        const Bytes chunk = chunkOf(source, swap);
        bool ok = false;
        int64 end = 0;
        VstSample* copy = readInto(chunk, false, swap, &ok, &end);
        EXPECT_TRUE(ok);
        EXPECT_EQ(end, int64(chunk.size()));
        // Writing the copy again compares all stored fields at once, including those without a
        // check of their own. The named checks below catch what this cannot: a field that both the
        // writer and the reader leave out.
        EXPECT_EQ(firstDifference(chunkOf(copy, swap), chunk), -1) << chunk.size();
        EXPECT_STREQ(copy->name, "Full Zone");
        EXPECT_STREQ(copy->getSamplePath()->getPath(), "/samples/full.wav");
        // Compares the pointers, not the texts.
        EXPECT_EQ(copy->getSamplePath(), source->getSamplePath()) << "one shared entry per file";
        EXPECT_EQ(copy->keyLow, 40);
        EXPECT_FLOAT_EQ(copy->modValues[11], 0.9f);
        EXPECT_EQ(copy->loops[3], source->loops[3]);
        EXPECT_TRUE(copy->hasCrossfadeTable(12));
        EXPECT_FALSE(copy->hasCrossfadeTable(0));
        ASSERT_NE(copy->getCrossfadeEnvelope(0, false), nullptr);
        EXPECT_EQ(*copy->getCrossfadeEnvelope(0, false), *source->getCrossfadeEnvelope(0, false));
        EXPECT_TRUE(copy->isMuted());
        EXPECT_TRUE(copy->isLfoBypass());
        EXPECT_TRUE(copy->isPurged());
        EXPECT_EQ(copy->triggerLogic, 3);
        EXPECT_NE(copy->getShaperTable(), nullptr);
        EXPECT_EQ(copy->activeRowCount, 2);
    }
}

TEST_F(VstSampleChunkTest, HeaderIsTagSizeAndVersion) {
    const Bytes chunk = chunkOf(addZone(program));
    EXPECT_EQ(le32(chunk, 0), 0x4B6F536D);
    // The size counts what follows it, so tag and size word are left out while the version is
    // included.
    EXPECT_EQ(le32(chunk, 4), int32(chunk.size() - 8));
    EXPECT_EQ(le32(chunk, 8), 4120);
    // An empty zone writes the path made from "C:/".
    VstMemoryStream none;
    VstPath("C:/").writeToStream(none);
    // The path record starts at 16: twelve bytes of header and one more four-byte field come
    // before it.
    EXPECT_EQ(std::memcmp(&chunk[16], none.getData(), size_t(none.getSize())), 0);
}

TEST_F(VstSampleChunkTest, OlderVersionsLackTheirLaterFields) {
    VstSample* source = fullZone();
    const Bytes chunk = chunkOf(source);
    VstSample* zone = addZone(program);
    // Differs from the 3 in the source chunk, so a 2 after reading shows that the field was
    // neither read nor reset.
    zone->triggerLogic = 2;
    VstMemoryStream s4116(asVersion(chunk, 4116).data(), int64(asVersion(chunk, 4116).size()));
    EXPECT_TRUE(zone->readFromStream(&s4116, false));
    EXPECT_EQ(zone->triggerLogic, 2) << "4116 has no trigger logic";
    EXPECT_TRUE(zone->isPurged());
    EXPECT_EQ(s4116.tell(), s4116.getSize());

    VstSample* older = addZone(program);
    older->triggerLogic = 1;
    const Bytes v4113 = asVersion(chunk, 4113);
    VstMemoryStream s4113(v4113.data(), int64(v4113.size()));
    EXPECT_TRUE(older->readFromStream(&s4113, false));
    EXPECT_EQ(older->triggerLogic, 1);
    EXPECT_FALSE(older->isPurged()) << "4113 has no purged bit";
    // The fields in front of the cut must still arrive, so an older chunk is not just refused or
    // skipped.
    EXPECT_EQ(older->legatoMode, 2);
}

TEST_F(VstSampleChunkTest, Version4112ConvertsItsStartRange) {
    VstSample* source = addZone(program);
    source->startRange = -300;
    source->state = VstSample::kStateMute;
    // Empties rows 1 and up, so that with row 0 occupied the converted routing has a known place:
    // row 1, the first free one.
    for (int32 row = 1; row < VstSample::kRowCount; row++)
        source->setRow(row, 0, 0.0f, 0, 0.0f, 0);
    source->setRow(0, 1, 0.0f, 2, 0.0f, 3); // row 0 is in use
    bool ok = false;
    VstSample* zone = readInto(asVersion(chunkOf(source), 4112), false, false, &ok);
    EXPECT_TRUE(ok);
    // The old start range becomes a modulation row with source, amount and destination. The names
    // are checked beside the number, so a shift in the name tables is noticed too. startRange
    // itself comes back without its sign, 300 for -300.
    EXPECT_EQ(zone->rowSources[1], 3);
    EXPECT_STREQ(VstSampleParameters::getModSourceName(zone->rowSources[1]), "NoteOn Velocity");
    EXPECT_STREQ(VstSampleParameters::getModSourceName(zone->rowAmounts[1]), "Amount 11");
    EXPECT_STREQ(VstSampleParameters::getModDestinationName(zone->rowDestinations[1]), "Sample Start");
    EXPECT_FLOAT_EQ(zone->modValues[1], 0.0f);
    EXPECT_EQ(zone->startRange, 300);
    EXPECT_FALSE(zone->isMuted()) << "the state word of 4112 is dropped";
}

TEST_F(VstSampleChunkTest, SampleEndZeroTakesTheLargestLoopEnd) {
    VstSample* source = addZone(program);
    // The larger end is put in the first loop, so taking the end of the last loop would give 3000
    // and fail.
    source->loops[0] = loop(100, 5000, 1);
    source->loops[1] = loop(0, 3000, 1);
    VstSample* zone = readInto(chunkOf(source));
    EXPECT_EQ(zone->sampleEnd, 5000.0);
    EXPECT_EQ(zone->loops[0].end, 5000.0);
    // Loops are pulled inside the play range.
    source->sampleStart = 50;
    // Loop 1 ran from 0 to 3000 and now overlaps both borders, so it has to come back as 50 to
    // 2000.
    source->sampleEnd = 2000;
    zone = readInto(chunkOf(source));
    EXPECT_EQ(zone->loops[1].start, 50.0);
    EXPECT_EQ(zone->loops[1].end, 2000.0);
}

TEST_F(VstSampleChunkTest, ParametersOnlyKeepsTheZonesOwnSampleData) {
    const Bytes chunk = chunkOf(fullZone());
    VstSample* zone = addZone(program, "Mine");
    VstPath path("/samples/mine.wav");
    // The zone gets its own value for each field that describes the sample or its place on the
    // keyboard, all different from those of fullZone, so a field that is wrongly taken over shows
    // up.
    zone->setSamplePath(&path);
    zone->loops[0] = loop(1, 2, 2);
    zone->keyLow = 10;
    zone->keyHigh = 20;
    zone->velocityLow = 30;
    zone->velocityHigh = 40;
    zone->rootKey = 15;
    zone->sampleEnd = 77;
    VstMemoryStream stream(chunk.data(), int64(chunk.size()));
    zone->readFromStream(&stream, true);
    EXPECT_STREQ(zone->getSamplePath()->getPath(), "/samples/mine.wav");
    EXPECT_STREQ(zone->name, "Mine");
    EXPECT_EQ(zone->loops[0], loop(1, 2, 2));
    EXPECT_EQ(zone->keyLow, 10);
    EXPECT_EQ(zone->velocityHigh, 40);
    EXPECT_EQ(zone->rootKey, 15);
    EXPECT_EQ(zone->sampleEnd, 77.0);
    // Sound settings and the output do come from the chunk.
    EXPECT_FLOAT_EQ(zone->cutoff, 0.33f);
    EXPECT_EQ(zone->output, 5);
    // The fields the zone does not take are still consumed, which keeps the ones behind them
    // aligned.
    EXPECT_EQ(stream.tell(), stream.getSize());
}

TEST_F(VstSampleChunkTest, AHugeVoiceGroupEndsTheFieldsButNotTheChunk) {
    VstSample* source = fullZone();
    source->voiceGroup = 2000000;
    Bytes chunk = chunkOf(source);
    chunk.push_back(0xAB); // whatever follows the chunk
    VstSample* zone = addZone(program);
    // These three are stored behind the voice group. They are set to values other than the
    // source's, so it shows whether the reader really stopped there; the cutoff lies in front of
    // it and is taken.
    zone->glide = 0.3f;
    zone->output = 3;
    zone->keyLow = 9;
    VstMemoryStream stream(chunk.data(), int64(chunk.size()));
    EXPECT_TRUE(zone->readFromStream(&stream, false));
    EXPECT_FLOAT_EQ(zone->glide, 0.3f);
    EXPECT_EQ(zone->output, 3);
    EXPECT_EQ(zone->keyLow, 9);
    EXPECT_FLOAT_EQ(zone->cutoff, 0.33f);
    // After giving up on the fields the reader uses the chunk size to go to the end, and leaves
    // the one foreign byte for whoever reads next.
    EXPECT_EQ(stream.tell(), int64(chunk.size() - 1));
}

TEST_F(VstSampleChunkTest, OutputsAreReducedByThePluginsChannels) {
    VstSample* source = addZone(program);
    source->output = 25;
    const Bytes chunk = chunkOf(source);
    EXPECT_EQ(readInto(chunk)->output, 25 % sampler.getOutputCount(0));
    // A count of zero cannot serve as divisor, so the fixed 18 takes its place: 25 becomes 7.
    sampler.setOutputCounts(0, 0, 0);
    EXPECT_EQ(readInto(chunk)->output, 25 % 18) << "no outputs: the 18 channels hold";
}

TEST_F(VstSampleChunkTest, WrongTagAndOldVersionsAreRefused) {
    Bytes chunk = chunkOf(addZone(program));
    Bytes wrongTag = chunk;
    wrongTag[0] ^= 1;
    int64 end = 0;
    bool ok = true;
    readInto(wrongTag, false, false, &ok, &end);
    EXPECT_FALSE(ok);
    // Only the tag has been consumed, so a caller can tell at once that this is another kind of
    // data.
    EXPECT_EQ(end, 4);
    Bytes old = chunk;
    // One below 4105, the oldest version that the legacy test reads.
    put32(old, 8, 4104);
    readInto(old, false, false, &ok, &end);
    EXPECT_FALSE(ok);
    // The position tells this case from a legacy chunk, which also answers false but is read to
    // its end. Here the reader stops behind the 12 header bytes.
    EXPECT_EQ(end, 12);
    // A stream read swapped sees another tag.
    readInto(chunk, false, true, &ok, &end);
    EXPECT_FALSE(ok);
}

TEST_F(VstSampleChunkTest, TruncatedChunksKeepWhatWasReadAndNeverPassTheEnd) {
    const Bytes chunk = chunkOf(fullZone());
    // Cuts the chunk at every byte, so each field is at some point the one that is split.
    for (size_t n = 0; n < chunk.size(); n++) {
        const Bytes cut(chunk.begin(), chunk.begin() + long(n));
        VstSample* zone = addZone(program);
        VstMemoryStream stream(cut.data(), int64(cut.size()));
        zone->readFromStream(&stream, false);
        ASSERT_LE(stream.tell(), int64(n));
        // Once the header is complete, a wrong seek must not take the stream back into it.
        if (n >= 12) {
            ASSERT_GE(stream.tell(), 12);
        }
        // A cut below 60 falls before the key range, so keyLow must still have the 0 of a new
        // zone.
        if (n < 60) {
            ASSERT_EQ(zone->keyLow, 0) << "fields behind the cut keep their values";
        }
        // Takes the zone out again in each round; otherwise the program would gain one zone per
        // byte of the chunk.
        program->removeZone(zone, true);
    }
}

TEST_F(VstSampleChunkTest, BadSizesAndCountsStayInsideTheStream) {
    const Bytes chunk = chunkOf(fullZone());
    struct Case {
        const char* what;
        int32 size;
    } cases[] = {{"negative", -5}, {"past the end", 0x7FFFFFF0}, {"too small", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = chunk;
        put32(bad, 4, c.size);
        int64 end = 0;
        VstSample* zone = readInto(bad, false, false, nullptr, &end);
        EXPECT_GE(end, 12);
        EXPECT_LE(end, int64(bad.size()));
        // True only for the size that points past the end. That chunk still holds all its fields,
        // so they are expected to arrive; for the negative and the too small size only the
        // position is checked.
        if (c.size > 0x1000) {
            EXPECT_EQ(zone->keyLow, 40) << "the fields are read up to the stream's end";
        }
    }
    // The row count sits behind the step envelope: find it by its value 12 followed by row 0.
    const Bytes rows = {12, 0, 1, 0, 0, 0, 22, 0, 0, 0, 5, 0, 0, 0};
    const auto at = std::search(chunk.begin(), chunk.end(), rows.begin(), rows.end());
    ASSERT_NE(at, chunk.end());
    // A wrong count shifts everything behind the rows, so no field values are checked. The intact
    // size in the header must still bring the stream to the end of the chunk.
    for (const int16 count : {int16(0x7FFF), int16(-1), int16(0)}) {
        Bytes bad = chunk;
        bad[size_t(at - chunk.begin())] = uint8(count);
        bad[size_t(at - chunk.begin()) + 1] = uint8(uint16(count) >> 8);
        int64 end = 0;
        readInto(bad, false, false, nullptr, &end);
        EXPECT_EQ(end, int64(bad.size()));
    }
}

TEST_F(VstSampleChunkTest, LoopsThatNoRecordReplacesStay) {
    VstSample* source = addZone(program);
    source->sampleEnd = 10000;
    // Loop 0 runs from 100 to 500, loop 3 from 3100 to 3500. No two are alike, and all lie below
    // the sample end of 10000, so reading does not move them.
    for (int32 l = 0; l < VstSample::kLoopCount; l++)
        source->loops[l] = loop(100 + 1000 * l, 500 + 1000 * l, 1);
    const Bytes chunk = chunkOf(source);
    // The list: its int16 count 4, then the four 48-byte records.
    VstMemoryStream first;
    source->loops[0].write(first);
    Bytes list = {4, 0};
    list.insert(list.end(), first.getData(), first.getData() + first.getSize());
    const auto at = std::search(chunk.begin(), chunk.end(), list.begin(), list.end());
    ASSERT_NE(at, chunk.end());
    // The records start behind the two count bytes and take 192 bytes together; behind is the
    // first byte after the list.
    const size_t start = size_t(at - chunk.begin()), records = start + 2, behind = records + 4 * 48;
    for (const int16 count : {int16(-1), int16(0), int16(2), int16(4), int16(6)}) {
        SCOPED_TRACE(count);
        // A chunk whose list holds count records: the first ones of the source, then copies.
        Bytes bad(chunk.begin(), chunk.begin() + long(start));
        bad.push_back(uint8(count));
        bad.push_back(uint8(uint16(count) >> 8));
        // With a count of 6, records 4 and 5 repeat record 3. For -1 and 0 the loop does not run,
        // so the list is nothing but its count.
        for (int32 r = 0; r < count; r++) {
            const size_t from = records + 48 * size_t(std::min(r, 3));
            bad.insert(bad.end(), chunk.begin() + long(from), chunk.begin() + long(from + 48));
        }
        bad.insert(bad.end(), chunk.begin() + long(behind), chunk.end());
        // Each record more or less changes the length by 48, so a count of 2 makes the chunk 96
        // bytes shorter, and the header has to say so.
        put32(bad, 4, int32(bad.size() - 8));
        VstSample* zone = addZone(program);
        for (int32 l = 0; l < VstSample::kLoopCount; l++)
            zone->loops[l] = loop(200 + 1000 * l, 700 + 1000 * l, 2);
        // Taken before the read, as the loops that no record replaces are compared with these
        // values.
        VstSampleLoop own[VstSample::kLoopCount];
        std::copy(std::begin(zone->loops), std::end(zone->loops), std::begin(own));
        VstMemoryStream stream(bad.data(), int64(bad.size()));
        EXPECT_TRUE(zone->readFromStream(&stream, false));
        // With a count of 2, loops 0 and 1 come from the chunk while 2 and 3 stay the zone's own.
        // With 6 all four are replaced and the two surplus records are passed over.
        for (int32 l = 0; l < VstSample::kLoopCount; l++)
            EXPECT_EQ(zone->loops[l], l < count ? source->loops[l] : own[l]) << l;
        EXPECT_EQ(zone->sampleEnd, 10000.0) << "the fields behind the list stay aligned";
    }
}

TEST_F(VstSampleChunkTest, TheCrossfadeBitFollowsTheChunksOwnFirstTriggerCondition) {
    // Condition 3 in trigger condition 1 switches the key crossfade off.
    const struct {
        uint8 stored, before;
        bool active;
    } cases[] = {{3, 0, false}, {0, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.stored));
        VstSample* source = addZone(program);
        source->setKeyCrossfade(40, 60);
        source->triggerConditions[0] = c.stored;
        VstSample* zone = addZone(program);
        zone->triggerConditions[0] = c.before;
        const Bytes chunk = chunkOf(source);
        VstMemoryStream stream(chunk.data(), int64(chunk.size()));
        EXPECT_TRUE(zone->readFromStream(&stream, false));
        EXPECT_EQ(zone->triggerConditions[0], c.stored);
        EXPECT_EQ((zone->getStatus() & VstSample::kStatusCrossfadeActive) != 0, c.active);
    }
}

TEST_F(VstSampleChunkTest, CrossfadeSlotsPastTwelveAreDropped) {
    VstSample* source = addZone(program);
    source->getCrossfadeEnvelope(5, true);
    // This flag is stored behind the crossfade entries, so it serves as the sign that the reader
    // is still aligned after the dropped one.
    source->flags |= VstSample::kFlagSelected;
    Bytes chunk = chunkOf(source);
    // The one entry: int16 count 1, then slot 5 and its switch.
    const Bytes entry = {1, 0, 5, 0, 0, 0};
    const auto at = std::search(chunk.begin(), chunk.end(), entry.begin(), entry.end());
    ASSERT_NE(at, chunk.end());
    // Changes only the slot number, from 5 to 20. The envelope belonging to the entry is still in
    // the chunk and must be read past.
    chunk[size_t(at - chunk.begin()) + 2] = 20;
    VstSample* zone = readInto(chunk);
    EXPECT_EQ(zone->getCrossfadeEnvelope(5, false), nullptr);
    EXPECT_TRUE(zone->isSelected()) << "the fields behind the entry stay aligned";
}

TEST_F(VstSampleChunkTest, CopyFromAndClone) {
    VstSample* source = fullZone();
    VstSample* copy = source->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPatch(), nullptr);
    EXPECT_EQ(firstDifference(chunkOf(copy), chunkOf(source)), -1);
    // The clone belongs to no patch, so no program will give it back; the test has to return it to
    // the pool itself.
    pool->releaseSample(copy);
    VstSample* target = addZone(program, "Target");
    // With true as second argument the target keeps its name while the sound settings are copied.
    target->copyFrom(source, true);
    EXPECT_STREQ(target->name, "Target");
    EXPECT_FLOAT_EQ(target->resonance, 0.44f);
    // A null source must leave the target as it is.
    target->copyFrom(nullptr, false);
    EXPECT_STREQ(target->name, "Target");
}

TEST_F(VstSampleChunkTest, ModValuesThatAreNotFiniteAreLimitedOrLeftAndTheirRangesReset) {
    // Infinite values go to the nearer limit, 1 or 0, but NaN has no nearer limit and leaves the
    // zone's value alone. One bad bound is enough to reset both: in slot 7 the low of 0.2 is fine,
    // yet the range becomes 0 to 1.
    struct Case {
        int32 slot;
        float value, low, high;
        float wantValue, wantLow, wantHigh;
    } cases[] = {
        {3, NAN, 0.2f, 0.7f, 0.25f, 0.2f, 0.7f}, // the zone keeps its own value
        {4, INFINITY, 0.2f, 0.7f, 1.0f, 0.2f, 0.7f},
        {5, -INFINITY, 0.2f, 0.7f, 0.0f, 0.2f, 0.7f},
        {6, 0.5f, NAN, 0.5f, 0.5f, 0.0f, 1.0f},
        {7, 0.5f, 0.2f, INFINITY, 0.5f, 0.0f, 1.0f},
        {8, 0.5f, -INFINITY, -INFINITY, 0.5f, 0.0f, 1.0f},
    };
    VstSample* source = addZone(program);
    for (const Case& c : cases) {
        source->modValues[c.slot] = c.value;
        source->modLows[c.slot] = c.low;
        source->modHighs[c.slot] = c.high;
    }
    const Bytes chunk = chunkOf(source);
    VstSample* zone = addZone(program);
    // 0.25 is neither a limit nor a value in the chunk, so finding it in slot 3 proves that the
    // slot was left untouched.
    std::fill(std::begin(zone->modValues), std::end(zone->modValues), 0.25f);
    VstMemoryStream stream(chunk.data(), int64(chunk.size()));
    EXPECT_TRUE(zone->readFromStream(&stream, false));
    for (const Case& c : cases) {
        EXPECT_EQ(zone->modValues[c.slot], c.wantValue) << c.slot;
        EXPECT_EQ(zone->modLows[c.slot], c.wantLow) << c.slot;
        EXPECT_EQ(zone->modHighs[c.slot], c.wantHigh) << c.slot;
    }
}

// --- legacy layouts

class LegacyChunk {
public:
    // Writes the header with a size of 0, because the length is not yet known. The order of use is
    // fixed: change modValue or modLow if needed, call writeBody once, then finish, which puts in
    // the real size.
    explicit LegacyChunk(int32 version) : version(version) {
        out.writeInt32(VstSample::kTag);
        out.writeInt32(0);
        out.writeInt32(version);
    }
    VstMemoryStream out;
    int32 version;
    // Both defaults are meant to be corrected by the reader. A value of 2 is limited to 1, and a
    // low of 0.5 equals the high of 0.5 that writeBody stores, an empty range that is replaced by
    // 0 to 1.
    float modValue = 2.0f;
    float modLow = 0.5f;

    Bytes finish() {
        Bytes b(out.getData(), out.getData() + out.getSize());
        // Version 4105 is padded with zeros up to 4096 bytes before the size is worked out, so its
        // size word covers the padding too.
        if (version == 4105 && b.size() < 4096) b.resize(4096, 0);
        put32(b, 4, int32(b.size() - 8));
        return b;
    }
    // The fields L1..L34 with recognisable values.
    void writeBody() {
        out.writeInt32(1);
        const VstPath path("/legacy/old.aif");
        // Version 4105 keeps path and name in fixed blocks of 1024 and 64 bytes, whose unused rest
        // is zero by array initialization. Later versions use records that are as long as their
        // text.
        if (version == 4105) {
            char block[1024] = "/legacy/old.aif";
            out.write(block, 1024);
            char name[64] = "Old Zone";
            out.write(name, 64);
        } else {
            path.writeToStream(out);
            out.writeString("Old Zone", true);
        }
        // Loops 2 and 3 start behind the sample end of 180 that is written further down, yet loop
        // 2 is expected back with its start at 200.
        for (int l = 0; l < 4; l++) {
            VstSampleLoop loop;
            loop.start = 100 * l;
            loop.end = 100 * l + 50;
            loop.mode = l == 0 ? 1 : 0;
            loop.write(out);
        }
        MultiPointEnvelope envelope;
        envelope.writeBinary(out);
        envelope.writeBinary(out);
        for (int r = 0; r < 6; r++) {
            out.writeInt32(r == 0 ? 1 : 0);
            out.writeInt32(r == 0 ? 22 : 0);
            out.writeInt32(r == 0 ? 1 : 0);
        }
        out.writeDouble(0.9);
        out.writeDouble(0.4);
        out.writeFloat(0);
        out.writeInt32(0);
        out.writeDouble(0);
        const float l10[] = {0.51f, 0.2f, 0.3f, 0.4f, 0.9f, 0.6f, 0.7f, 0.0f};
        for (float f : l10)
            out.writeFloat(f);
        out.writeDouble(0);
        out.writeDouble(180);
        out.writeInt32(2);
        out.writeFloat(0.05f);
        out.writeInt32(2);
        out.writeInt32(3);
        out.writeInt32(8000); // format mark
        for (int32 v : {36, 72, 1, 126})
            out.writeInt32(v);
        for (int32 v : {6, 1, 1, 60})
            out.writeInt32(v);
        out.writeFloat(0.1f);
        out.writeFloat(0.1f);
        for (int32 v : {2, 3})
            out.writeInt32(v);
        for (int i = 0; i < 4; i++)
            out.writeFloat(modValue); // mod values 1..4, limited to 1
        for (int i = 0; i < 4; i++)
            out.writeFloat(0.25f);
        out.writeInt32(1);
        out.writeFloat(0.8f);
        out.writeInt32(-2);
        for (int32 v : {1, 2, 3, 4})
            out.writeInt32(v);
        for (int i = 0; i < 5; i++)
            out.writeInt32(0);
        // Negative on purpose: the reader is expected to give back 40.
        out.writeInt32(-40); // start range
        for (int32 v : {40, 50, 0, 0})
            out.writeInt32(v);
        for (int i = 0; i < 12; i++) {
            out.writeFloat(modLow);
            out.writeFloat(0.5f);
        }
        for (int i = 0; i < 8; i++)
            out.writeFloat(0.5f);
        for (int r = 0; r < 6; r++)
            for (int k = 0; k < 3; k++)
                out.writeInt32(0);
        out.writeFloat(0.33f);
        // Each of the eight pairs is zero. Together with the format mark written above, a range of
        // 0 has to be read as 1.
        for (int i = 0; i < 8; i++) {
            out.writeFloat(0.0f);
            out.writeFloat(0.0f);
        }
        // The numbers 0 to 7 tell the slots apart: a shaper with a wrong function shows which slot
        // it was read from. The last one, 7, belongs to kShaperMod2.
        for (int i = 0; i < 8; i++)
            out.writeInt32(i);
        // The first value lies outside the allowed bend and must be limited to 1, which is checked
        // on point 0 of the DCF envelope.
        for (int i = 0; i < 16; i++)
            out.writeDouble(i == 0 ? 5.0 : 0.25);
        // The layouts grow at the end: the trigger fields come with 4107, three more floats with
        // 4109, and 4110 adds one crossfade entry for slot 3. Version 4106 ends before all of
        // them.
        if (version >= 4107) {
            for (int w = 0; w < 3; w++) {
                out.writeFloat(0.1f);
                out.writeFloat(0.9f);
                out.writeInt32(121);
            }
            for (int32 v : {5, 0, 0, 1, 1})
                out.writeInt32(v);
        }
        if (version >= 4109) {
            out.writeFloat(0.02f);
            out.writeFloat(0.3f);
            out.writeFloat(0.4f);
        }
        if (version == 4110) {
            out.writeInt16(1);
            out.writeInt16(3);
            out.writeInt16(1);
            XFadeEnvelope(4).write(out);
        }
    }
};

TEST_F(VstSampleChunkTest, LegacyLayoutsReadIntoTheirFields) {
    for (const int32 version : {4105, 4106, 4107, 4109, 4110}) {
        SCOPED_TRACE(version);
        LegacyChunk legacy(version);
        legacy.writeBody();
        Bytes chunk = legacy.finish();
        // One foreign byte behind the chunk; the reader must stop in front of it, and for 4105
        // that means passing the padding as well.
        chunk.push_back(0xEE);
        VstSample* zone = addZone(program);
        // Boost and aux send are set beforehand because a legacy read puts fields its layout lacks
        // to 0, unlike the 4113 and 4116 chunks above, which leave such fields as they were.
        zone->boost = 0.5f;
        zone->setAuxSend(0, 0.4f);
        VstMemoryStream stream(chunk.data(), int64(chunk.size()));
        // The answer is false although all fields arrive, so false must not be taken as a sign
        // that the zone is unchanged.
        EXPECT_FALSE(zone->readFromStream(&stream, false)) << "legacy chunks answer false";
        EXPECT_EQ(stream.tell(), int64(chunk.size() - 1));
        EXPECT_STREQ(zone->name, "Old Zone");
        EXPECT_STREQ(zone->getSamplePath()->getPath(), "/legacy/old.aif");
        EXPECT_EQ(zone->loops[2].start, 200.0);
        EXPECT_DOUBLE_EQ(zone->volumeGain, 0.9);
        // The distance from the middle is halved: 0.9 is 0.4 above 0.5, so the result is 0.7.
        EXPECT_FLOAT_EQ(zone->dcfAmount, (0.9f - 0.5f) * 0.5f + 0.5f);
        EXPECT_EQ(zone->sampleEnd, 180.0);
        EXPECT_EQ(zone->voiceGroup, 2);
        EXPECT_EQ(zone->output, 3);
        EXPECT_EQ(zone->keyHigh, 72);
        EXPECT_EQ(zone->velocityHigh, 126);
        EXPECT_TRUE(zone->isSelected());
        EXPECT_EQ(zone->rootKey, 60);
        EXPECT_FLOAT_EQ(zone->modValues[0], 1.0f);
        EXPECT_FLOAT_EQ(zone->modLows[0], 0.0f);
        EXPECT_FLOAT_EQ(zone->modHighs[0], 1.0f);
        EXPECT_EQ(zone->tuneCoarse, -2);
        EXPECT_EQ(zone->controllers[3], 4);
        EXPECT_EQ(zone->keyCrossfadeHigh, 50);
        EXPECT_EQ(zone->startRange, 40);
        EXPECT_FLOAT_EQ(zone->dcfVelocity, 0.33f);
        EXPECT_FLOAT_EQ(zone->shaperRanges[VstSample::kShaperNote], 1.0f) << "format mark 8000: ranges of 0 become 1";
        EXPECT_FLOAT_EQ(zone->shaperOffsets[VstSample::kShaperMod2], 0.5f);
        EXPECT_EQ(zone->shaperFunctions[VstSample::kShaperMod2], 7);
        EXPECT_DOUBLE_EQ(zone->getEnvelope(VstSample::kEnvelopeDcf)->getPoint(0).bend, 1.0);
        EXPECT_FLOAT_EQ(zone->getAuxSend(0), 0.0f);
        EXPECT_EQ(zone->triggerLogic, 0);
        EXPECT_TRUE(zone->flags & VstSample::kFlagCtrlInRelease);
        if (version >= 4107) {
            EXPECT_EQ(zone->triggerControllers[1], 121);
            EXPECT_EQ(zone->triggerConditions[0], 5);
            EXPECT_EQ(zone->triggerBooleans[1], 1);
        } else {
            // Versions before 4107 store no trigger controllers, so the value must equal that of
            // freshly built parameters.
            const VstSampleParameters defaults;
            EXPECT_EQ(zone->triggerControllers[1], defaults.triggerControllers[1]);
        }
        EXPECT_FLOAT_EQ(zone->boost, version >= 4109 ? 0.02f : 0.0f);
        EXPECT_EQ(zone->getCrossfadeEnvelope(3, false) != nullptr, version == 4110);
    }
}

TEST_F(VstSampleChunkTest, LegacyModValuesThatAreNoNumberLeaveTheZonesAndResetTheirRanges) {
    LegacyChunk legacy(4110);
    // NaN compares false with either limit, so limiting alone would let it through; the reader
    // needs a separate test for it.
    legacy.modValue = NAN;
    legacy.modLow = NAN;
    legacy.writeBody();
    const Bytes chunk = legacy.finish();
    VstSample* zone = addZone(program);
    zone->modValues[2] = 0.3f;
    VstMemoryStream stream(chunk.data(), int64(chunk.size()));
    zone->readFromStream(&stream, false);
    EXPECT_EQ(zone->modValues[2], 0.3f);
    EXPECT_EQ(zone->modLows[2], 0.0f);
    EXPECT_EQ(zone->modHighs[2], 1.0f);
}

TEST_F(VstSampleChunkTest, TruncatedLegacyChunksStayInside) {
    for (const int32 version : {4105, 4110}) {
        LegacyChunk legacy(version);
        legacy.writeBody();
        const Bytes chunk = legacy.finish();
        // The padded 4105 chunk is cut at each seventh byte to keep the number of rounds down, the
        // 4110 chunk at every byte.
        for (size_t n = 0; n < chunk.size(); n += (version == 4105 ? 7 : 1)) {
            const Bytes cut(chunk.begin(), chunk.begin() + long(n));
            VstSample* zone = addZone(program);
            VstMemoryStream stream(cut.data(), int64(cut.size()));
            // The parity of the length chooses between a parameters-only and a full read. Both
            // steps, 7 and 1, are odd, so the two kinds alternate for either version.
            zone->readFromStream(&stream, n % 2 == 0);
            ASSERT_LE(stream.tell(), int64(n)) << version << " " << n;
            program->removeZone(zone, true);
        }
    }
}

} // namespace

