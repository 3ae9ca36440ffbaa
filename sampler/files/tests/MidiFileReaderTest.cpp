/*
 * Builds MIDI files byte by byte with the miditest writer, hands them to a MidiFileReader and
 * compares events, times, tempo map and error texts with values worked out by hand. The valid
 * files cover formats 0, 1 and 2, a very long tempo map and the largest deltas; a table of broken
 * ones pins the wording and byte position of the errors. Expected events go through placed(),
 * which leaves out sysex and meta data, so those bytes are fetched with dataOf(). The last test
 * reads real paths, because a folder or a FIFO can't be shown as a byte buffer.
 */
#include "sampler/files/MidiFileReader.h"

#include "framework/files/tests/TempFolder.h"
#include "sampler/files/tests/MidiFileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace miditest;

namespace {

bool readBytes(MidiFileReader& reader, const Bytes& bytes) {
    return reader.read(bytes.data(), bytes.size());
}

// An event as the tables below write it: tick, track, its three bytes and its time.
using Placed = std::tuple<uint64, int32, int32, int32, int32, double>;

// Keeps the reader's order, so one comparison covers the merge as well as the values. The tuples
// compare with ==, hence the seconds must match to the last bit, with no tolerance.
std::vector<Placed> placed(const MidiFileReader& reader) {
    std::vector<Placed> out;
    for (const MidiFileEvent& e : reader.getEvents())
        out.emplace_back(e.tick, e.track, e.bytes[0], e.bytes[1], e.bytes[2], e.seconds);
    return out;
}

std::string dataOf(const MidiFileReader& reader, const MidiFileEvent& event) {
    const uint8* data = reader.getData(event);
    return std::string(data, data + event.dataLength);
}

// A tempo track that halves the quarter note at tick 480 and ends with a two-byte delta; a track
// whose note falls on the next one's note-offs; notes with running status, a sysex message and an
// escape, a program change, and a last event (no end of track) in the track's last 4 bytes.
Bytes threeTrackFile() {
    Track tempo;
    tempo.tempo(0, 500000).meta(0, 0x03, {'T', 'e', 'm', 'p', 'o'}).tempo(480, 250000).end(1920);
    Track notes;
    notes.event(0, {0x90, 60, 40}).event(0, {64, 80}).event(0, {67, 127});
    notes.sysex(240, 0xF0, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
    notes.event(240, {0x80, 60, 0}).event(0, {64, 0}).event(0, {67, 0});
    notes.sysex(240, 0xF7, {0xF3, 0x01});
    // A program change has one data byte, so a reader that took two would swallow the next delta.
    // The closing {72, 0} runs on the 0x90 before it.
    notes.event(0, {0xC0, 0x40}).event(240, {0x90, 72, 32}).event(480, {72, 0});
    Track other;
    other.event(480, {0x91, 50, 90}).end();
    return file(1, 480, {tempo, other, notes});
}

TEST(MidiFileReader, MergesTheTracksOfAFormat1FileOnItsTempoMap) {
    const Bytes bytes = threeTrackFile();
    // The last track's last event fills its last 4 bytes.
    ASSERT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0x83, 0x60, 72, 0}));
    MidiFileReader reader;
    ASSERT_TRUE(readBytes(reader, bytes)) << reader.getError();
    EXPECT_EQ(reader.getError(), "");
    EXPECT_EQ(reader.getFormat(), 1);
    EXPECT_EQ(reader.getTrackCount(), 3);
    EXPECT_EQ(reader.getTicksPerQuarter(), 480);
    EXPECT_EQ(reader.getEndTick(), 2400u);
    // Events sort by tick, then by track, then by their order within the track. A quarter lasts
    // 0.5 s up to tick 480 and 0.25 s after it: tick 720 is at 0.5 + 240 / 480 * 0.25 = 0.625 s
    // and tick 2400 at 0.5 + 4 * 0.25 = 1.5 s. A meta event shows its type as the second byte, and
    // a note-on of velocity 0 stays a note-on.
    const std::vector<Placed> expected = {
        {0, 0, 0xFF, 0x51, 0, 0.0},   {0, 0, 0xFF, 0x03, 0, 0.0},     {0, 2, 0x90, 60, 40, 0.0},
        {0, 2, 0x90, 64, 80, 0.0},    {0, 2, 0x90, 67, 127, 0.0},     {240, 2, 0xF0, 0, 0, 0.25},
        {480, 0, 0xFF, 0x51, 0, 0.5}, {480, 1, 0x91, 50, 90, 0.5},    {480, 1, 0xFF, 0x2F, 0, 0.5},
        {480, 2, 0x80, 60, 0, 0.5},   {480, 2, 0x80, 64, 0, 0.5},     {480, 2, 0x80, 67, 0, 0.5},
        {720, 2, 0xF7, 0, 0, 0.625},  {720, 2, 0xC0, 0x40, 0, 0.625}, {960, 2, 0x90, 72, 32, 0.75},
        {1440, 2, 0x90, 72, 0, 1.0},  {2400, 0, 0xFF, 0x2F, 0, 1.5},
    };
    EXPECT_EQ(placed(reader), expected);
    const std::vector<MidiFileEvent>& events = reader.getEvents();
    ASSERT_EQ(events.size(), expected.size());
    EXPECT_EQ(dataOf(reader, events[0]), std::string("\x07\xA1\x20"));
    EXPECT_EQ(dataOf(reader, events[1]), "Tempo");
    EXPECT_EQ(dataOf(reader, events[5]), std::string("\x7E\x7F\x09\x01\xF7"));
    EXPECT_EQ(dataOf(reader, events[12]), std::string("\xF3\x01"));
    EXPECT_EQ(dataOf(reader, events[16]), "");
    EXPECT_TRUE(events[2].isChannelMessage() && events[5].isSysex() && events[12].isSysex() && events[1].isMeta());
    EXPECT_FALSE(events[1].isChannelMessage() || events[5].isChannelMessage() || events[2].isMeta());

    const std::vector<MidiTempoPoint>& map = reader.getTempoMap();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(std::make_tuple(map[0].tick, map[0].seconds, map[0].microsecondsPerQuarter),
              std::make_tuple(uint64(0), 0.0, uint32(500000)));
    EXPECT_EQ(std::make_tuple(map[1].tick, map[1].seconds, map[1].microsecondsPerQuarter),
              std::make_tuple(uint64(480), 0.5, uint32(250000)));
    for (const MidiFileEvent& event : events)
        EXPECT_EQ(reader.secondsAt(event.tick), event.seconds) << event.tick;
    // Past the last event the last tempo goes on: (3360 - 480) / 480 = 6 quarters of 0.25 s after
    // the first 0.5 s give 2.0 s.
    EXPECT_EQ(reader.secondsAt(3360), 2.0);
}

TEST(MidiFileReader, PlaysTheTracksOfAFormat2FileOneAfterAnother) {
    // A quarter of a second, then the next track at the default tempo again.
    Track first;
    first.tempo(0, 1000000).event(0, {0x90, 60, 100}).event(96, {0x80, 60, 0}).end(96);
    Track second;
    // Ticks of the second track start where the first one ended, at 96 + 96 = 192, not at its last
    // note. Its quarter is the default 0.5 s, so the note-off lands at tick 288 and 2.0 + 0.5 =
    // 2.5 s.
    second.event(0, {0x90, 62, 100}).event(96, {0x80, 62, 0}).end();
    MidiFileReader reader;
    ASSERT_TRUE(readBytes(reader, file(2, 96, {first, second}))) << reader.getError();
    const std::vector<Placed> expected = {
        {0, 0, 0xFF, 0x51, 0, 0.0},   {0, 0, 0x90, 60, 100, 0.0},   {96, 0, 0x80, 60, 0, 1.0},
        {192, 0, 0xFF, 0x2F, 0, 2.0}, {192, 1, 0x90, 62, 100, 2.0}, {288, 1, 0x80, 62, 0, 2.5},
        {288, 1, 0xFF, 0x2F, 0, 2.5},
    };
    EXPECT_EQ(placed(reader), expected);
    EXPECT_EQ(reader.getEndTick(), 288u);
}

TEST(MidiFileReader, ReadsFormat0WithRunningStatusPastMetaEventsAndSkipsOtherChunks) {
    Track track;
    // The status 0x92 outlives both the meta event and the sysex message, so {62, 101} and later
    // {64, 102} are still note-ons. With 10 ticks a quarter and no tempo event, a tick is 0.05 s.
    track.event(0, {0x92, 60, 100}).meta(0, 0x01, {'x'}).event(10, {62, 101}).sysex(0, 0xF0, {0x01, 0xF7});
    track.event(5, {64, 102}).end(7);
    Bytes bytes = header(0, 1, 10);
    // A chunk of an unknown tag doesn't count towards the header's one track. Its odd length of 3
    // is followed directly by the next tag, with no padding byte as RIFF would have.
    append(bytes, chunk("XFIH", {1, 2, 3}));
    append(bytes, chunk("MTrk", track.bytes));
    // Bytes after the last track are no chunk of the file's.
    append(bytes, {0, 0, 0});
    MidiFileReader reader;
    ASSERT_TRUE(readBytes(reader, bytes)) << reader.getError();
    const std::vector<Placed> expected = {
        {0, 0, 0x92, 60, 100, 0.0}, {0, 0, 0xFF, 0x01, 0, 0.0},   {10, 0, 0x92, 62, 101, 0.5},
        {10, 0, 0xF0, 0, 0, 0.5},   {15, 0, 0x92, 64, 102, 0.75}, {22, 0, 0xFF, 0x2F, 0, 1.1},
    };
    EXPECT_EQ(placed(reader), expected);
}

TEST(MidiFileReader, PlacesEveryEventOfManyTempoChangesByTheMap) {
    // 150,000 tempo changes, one a tick, 0.375 and 0.625 s a quarter in turn, then a note in the
    // middle of the changes and one at their end.
    constexpr uint32 kChanges = 150000;
    // With 1 tick per quarter each tick lasts 0.375 or 0.625 s, so two neighbouring ticks make
    // exactly 1 s. Both values are multiples of 1/8 and add up in a double without rounding, which
    // lets the test compare with EXPECT_EQ.
    Track tempo;
    for (uint32 i = 0; i < kChanges; i++)
        tempo.tempo(i == 0 ? 0 : 1, i % 2 ? 625000 : 375000);
    tempo.end(1);
    Track notes;
    notes.event(kChanges / 2, {0x90, 60, 100}).event(kChanges / 2, {0x80, 60, 0}).end();
    MidiFileReader reader;
    ASSERT_TRUE(readBytes(reader, file(1, 1, {tempo, notes}))) << reader.getError();
    EXPECT_EQ(reader.getTempoMap().size(), size_t(kChanges));
    std::vector<double> noteTimes;
    // The loop asks for the time of 150,004 events (the changes, two notes, two track ends). A
    // lookup that walked the map from its start would take some eleven billion steps here.
    for (const MidiFileEvent& event : reader.getEvents()) {
        if (event.isChannelMessage()) noteTimes.push_back(event.seconds);
        EXPECT_EQ(reader.secondsAt(event.tick), event.seconds);
    }
    ASSERT_EQ(noteTimes.size(), 2u);
    EXPECT_EQ(noteTimes[0], kChanges / 4 * 1.0);
    EXPECT_EQ(noteTimes[1], kChanges / 2 * 1.0);
}

TEST(MidiFileReader, CountsTheLargestDeltasWithoutStumbling) {
    Track track;
    // 0x0FFFFFFF is the largest value that four bytes of 7 bits hold. Three in a row reach tick
    // 805,306,365, and ticks times 500,000 microseconds goes far past 32 bits, so such a product
    // needs a wider type.
    track.event(0x0FFFFFFF, {0x90, 60, 100}).event(0x0FFFFFFF, {0x80, 60, 0}).end(0x0FFFFFFF);
    ASSERT_EQ(quantity(0x0FFFFFFF), (Bytes{0xFF, 0xFF, 0xFF, 0x7F}));
    MidiFileReader reader;
    ASSERT_TRUE(readBytes(reader, file(1, 1, {track}))) << reader.getError();
    ASSERT_EQ(reader.getEvents().size(), 3u);
    EXPECT_EQ(reader.getEvents()[1].tick, 2 * uint64(0x0FFFFFFF));
    EXPECT_EQ(reader.getEvents()[1].seconds, 2 * 0x0FFFFFFF * 0.5);
    EXPECT_EQ(reader.getEndTick(), 3 * uint64(0x0FFFFFFF));
}

// A file of one track of the bytes given.
Bytes oneTrack(std::initializer_list<uint8> track) {
    // The header chunk takes 14 bytes and the tag and length of MTrk another 8, so the given bytes
    // start at offset 22 of the file. Hence the positions in the errors: 22 is the first delta, 23
    // the first event.
    return file(1, 480, {Track().raw(track)});
}

Bytes concat(Bytes a, const Bytes& b) {
    append(a, b);
    return a;
}

TEST(MidiFileReader, RefusesMalformedFilesWithAClearError) {
    const Bytes track = chunk("MTrk", Track().event(0, {0x90, 60, 100}).end().bytes);
    // A fault in an event is reported at the event's first byte, a bad delta at the delta's first
    // byte and a stray status at its own position. In the last case 14 + 16 bytes of header and
    // first track, 8 of chunk header and 5 of track body lead to byte 43.
    const struct {
        const char* name;
        Bytes bytes;
        std::string error;
    } cases[] = {
        {"nothing", {}, "not a standard MIDI file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'M', 'I', 'D', 'I'}, "not a standard MIDI file"},
        {"a header cut short",
         {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1},
         "the MIDI file header runs past the end of the file"},
        {"a short header", chunk("MThd", {0, 1, 0, 1}), "a MIDI file header of 4 bytes, not 6"},
        {"format 3", concat(header(3, 1, 480), track), "MIDI file format 3 is unknown"},
        {"SMPTE division", concat(header(1, 1, 0xE728), track),
         "SMPTE time division is not supported, only ticks per quarter note"},
        {"no ticks", concat(header(1, 1, 0), track), "a time division of 0 ticks per quarter note"},
        {"a missing track", concat(header(1, 2, 480), track), "the file ends after 1 of 2 tracks"},
        {"a chunk header cut short", concat(header(1, 1, 480), {'M', 'T', 'r'}), "the file ends after 0 of 1 tracks"},
        {"a track past the end", concat(header(1, 1, 480), chunk("MTrk", {0, 0xFF, 0x2F, 0}, 100)),
         "track 1 runs past the end of the file: 100 bytes long, 4 left"},
        {"a chunk past the end", concat(header(1, 1, 480), chunk("XFIH", {0}, 9)),
         "a chunk after 0 of 1 tracks runs past the end of the file: 9 bytes long, 1 left"},
        {"a delta of 5 bytes", oneTrack({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100}),
         "track 1: a delta time longer than 4 bytes at byte 22"},
        {"a delta cut short", oneTrack({0x00, 0x90, 60, 100, 0x81}),
         "track 1: a delta time that runs past the track's end at byte 26"},
        {"a data byte first", oneTrack({0x00, 60, 100}), "track 1: a data byte without a status at byte 23"},
        {"a status among data", oneTrack({0x00, 0x90, 60, 0x80, 0x00}),
         "track 1: the status byte 0x80 where a data byte belongs at byte 25"},
        {"a message cut short", oneTrack({0x00, 0x90, 60}),
         "track 1: an event that runs past the track's end at byte 23"},
        {"a meta event past the end", oneTrack({0x00, 0xFF, 0x01, 0x10, 'a'}),
         "track 1: an event that runs past the track's end at byte 23"},
        {"a meta event without its type", oneTrack({0x00, 0xFF}),
         "track 1: a meta event that runs past the track's end at byte 23"},
        {"a sysex length of 5 bytes", oneTrack({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}),
         "track 1: an event length longer than 4 bytes at byte 23"},
        {"a sysex past the end", oneTrack({0x00, 0xF7, 0x8F, 0xFF, 0xFF, 0x7F, 0x01}),
         "track 1: an event that runs past the track's end at byte 23"},
        {"a system message", oneTrack({0x00, 0xF2, 0x00, 0x00}),
         "track 1: the system message 0xF2, which no file holds at byte 23"},
        {"an error in the second track",
         concat(concat(header(1, 2, 480), track), chunk("MTrk", {0x00, 0x90, 60, 100, 0x00, 0xF8})),
         "track 2: the system message 0xF8, which no file holds at byte 43"},
    };
    for (const auto& c : cases) {
        MidiFileReader reader;
        EXPECT_FALSE(readBytes(reader, c.bytes)) << c.name;
        EXPECT_EQ(reader.getError(), c.error) << c.name;
        // A failed read leaves nothing half done: in the last case the first track is valid, yet
        // its events are gone too.
        EXPECT_TRUE(reader.getEvents().empty()) << c.name;
        EXPECT_TRUE(reader.getTempoMap().empty()) << c.name;
        EXPECT_EQ(reader.getFormat(), 0) << c.name;
    }
    // A read that succeeds after one that failed says nothing of the failure.
    MidiFileReader reader;
    EXPECT_FALSE(readBytes(reader, {}));
    EXPECT_TRUE(readBytes(reader, threeTrackFile()));
    EXPECT_EQ(reader.getError(), "");
}

class MidiFileReaderFiles : public TempFolder {};

TEST_F(MidiFileReaderFiles, ReadsARegularFileAndRefusesWhatIsNone) {
    miditest::write(at("song.mid"), threeTrackFile());
    MidiFileReader reader;
    ASSERT_TRUE(reader.readFile(at("song.mid").c_str())) << reader.getError();
    EXPECT_EQ(reader.getEvents().size(), 17u);

    folder("folder.mid");
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here, so a reader that opened it the plain way would hang the test instead of failing
    // it.
    ASSERT_EQ(mkfifo(at("fifo.mid").c_str(), 0600), 0);
    // Far larger than any MIDI file, and sparse.
    miditest::write(at("huge.mid"), threeTrackFile());
    // One byte over the limit is the smallest size to be refused. The file still begins with valid
    // MIDI data, so the start of its content gives no other ground for the error.
    ASSERT_EQ(truncate(at("huge.mid").c_str(), off_t(MidiFileReader::kMaxFileBytes) + 1), 0);
    const struct {
        const char* name;
        std::string error;
    } cases[] = {
        {"missing.mid", "cannot be opened: No such file or directory"},
        {"folder.mid", "not a file"},
        {"fifo.mid", "not a file"},
        {"huge.mid", "larger than 16 MiB, more than a MIDI file is read"},
    };
    // The same reader goes through the cases, so the first one also shows that the 17 events of
    // song.mid are dropped when a later read fails.
    for (const auto& c : cases) {
        EXPECT_FALSE(reader.readFile(at(c.name).c_str())) << c.name;
        EXPECT_EQ(reader.getError(), c.error) << c.name;
        EXPECT_TRUE(reader.getEvents().empty()) << c.name;
    }
}

} // namespace
