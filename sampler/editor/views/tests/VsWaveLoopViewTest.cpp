/*
 * Drives a VsWaveLoopView with generated audio files, scripted mouse gestures and the shared
 * values of a Page. A test writes a page value and delivers the deferred changes so that the view
 * takes it over; a drag goes the other way, from the view into the page values and, where a zone
 * is set, on into its loop. Most expected positions come from the scale: with 4000 samples visible
 * in 400 columns, one column is 10 samples, so column 150 is sample 1500. Streams and readers are
 * detached from the view before they are released.
 */
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/ui/application/UCursor.h"
#include "framework/ui/values/UValueContainer.h"
#include "sampler/editor/views/VsWaveLoopView.h"
#include "sampler/editor/vstgui/CFrame.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSampleLoop.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// A 16-bit PCM WAV of interleaved samples.
void writePcmWav(const std::string& path, int32 channels, int32 rate, const std::vector<int16>& samples) {
    // The bytes are gathered in memory because the header sizes follow from the sample count,
    // which is known up front.
    std::vector<uint8> b;
    // WAV numbers are little-endian, so the lowest byte goes first whatever the host's byte order.
    auto u32 = [&b](uint32 v) {
        for (int i = 0; i < 4; i++)
            b.push_back(uint8(v >> (8 * i)));
    };
    auto u16 = [&b](uint32 v) {
        b.push_back(uint8(v));
        b.push_back(uint8(v >> 8));
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    const uint32 bytes = uint32(samples.size()) * 2;
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 8 + 16 for the format chunk and 8
    // for the data chunk's header make 36.
    u32(36 + bytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(uint32(channels));
    u32(uint32(rate));
    // Bytes per second, then bytes per frame; both count all channels at 2 bytes a sample.
    u32(uint32(rate) * uint32(channels) * 2);
    u16(uint32(channels) * 2);
    u16(16);
    tag("data");
    u32(bytes);
    for (int16 s : samples)
        u16(uint16(s));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A 16-bit AIFF at 44100 Hz of interleaved samples (AIFF takes more channels than WAV).
void writePcmAiff(const std::string& path, int32 channels, const std::vector<int16>& samples) {
    std::vector<uint8> b;
    // AIFF is big-endian, so both helpers write the highest byte first, the reverse of the WAV
    // writer.
    auto u32 = [&b](uint32 v) {
        for (int i = 3; i >= 0; i--)
            b.push_back(uint8(v >> (8 * i)));
    };
    auto u16 = [&b](uint32 v) {
        b.push_back(uint8(v >> 8));
        b.push_back(uint8(v));
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    const uint32 bytes = uint32(samples.size()) * 2;
    tag("FORM");
    // "AIFF" takes 4 bytes, the COMM chunk 8 + 18, and the SSND chunk 16 before its samples: an
    // 8-byte header and two 4-byte fields.
    u32(4 + 26 + 16 + bytes);
    tag("AIFF");
    tag("COMM");
    u32(18);
    u16(uint32(channels));
    // COMM wants frames, not samples: 16000 interleaved samples in 8 channels are 2000 frames.
    u32(uint32(samples.size() / size_t(channels)));
    u16(16);
    const uint8 rate[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    b.insert(b.end(), rate, rate + 10);
    tag("SSND");
    // The chunk size includes the two zero fields that follow, the offset and the block size.
    u32(8 + bytes);
    u32(0);
    u32(0);
    for (int16 s : samples)
        u16(uint16(s));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Sines of a 100-frame period, each channel a quarter period later than the one before.
std::vector<int16> sines(int32 frames, int32 channels) {
    // Frame by frame, with the channels side by side. At frame 0 channel 0 is 0 and channel 1 is
    // already at its peak of 16000, so mixed-up channels show at once.
    std::vector<int16> out;
    for (int32 i = 0; i < frames; i++)
        for (int32 c = 0; c < channels; c++)
            out.push_back(int16(std::lround(16000.0 * std::sin(2.0 * M_PI * (i + 25 * c) / 100.0))));
    return out;
}

// The wave page's values as the view finds them; it applies the first loop to the zone it is
// given, as the page controller does.
struct Page : CmObject, UValueContainer {
    Page() {
        // The names come from the view's own table, so values[i] is the value the view means by
        // index i. This page is their controller and hears their changes in update.
        for (int32 i = 0; i < VsWaveLoopView::kValueCount; i++)
            values[i] = addIntValue(-1, INT_MAX, this, i + 1, VsWaveLoopView::kValueNames[i]);
        menu = addBoolValue(this, 100, "openContextMenu");
    }
    void update(CmObject* sender, int32 message) override {
        auto* value = dynamic_cast<UValue*>(sender);
        // Tests without a zone leave the pointer null, and value changes then stop here.
        if (!value || !zone) return;
        if (value == values[VsWaveLoopView::kStartLoop1]) zone->setLoopStart(0, value->getValue());
        if (value == values[VsWaveLoopView::kEndLoop1]) zone->setLoopEnd(0, value->getValue());
    }
    UValue* values[VsWaveLoopView::kValueCount] = {};
    UValue* menu = nullptr;
    // Borrowed: the test that sets it clears it again before it ends.
    VstSample* zone = nullptr;
};

// A reader of the file that counts the frames each read asks for.
class CountingReader : public AudioFile {
public:
    explicit CountingReader(const VstPath* path) : AudioFile(path) { open(VstFileStream::kModeRead); }
    int64 readChannelFloat(int64 frames, float* out, int32 channel) override {
        // Counts what was asked for, not what was returned, and once per channel: a stereo read of
        // 1000 frames adds 2000.
        read += frames;
        return AudioFile::readChannelFloat(frames, out, channel);
    }
    int64 read = 0;
};

// A stream that states what a damaged or odd file states.
class OddStream : public AFileStream {
public:
    // The path leads to a real file, but frame count, channels and rate are answered from the
    // fields below.
    OddStream(const VstPath* path, int64 frames, int16 channels, float rate)
        : AFileStream(nullptr, path), frames(frames), channels(channels), rate(rate) {}
    int64 getFrameCount() override { return frames; }
    int16 getChannels() override { return channels; }
    float getSampleRate() override { return rate; }
    int64 frames;
    int16 channels;
    float rate;
};

class VsWaveLoopViewTest : public ViewFixture {
protected:
    // The view lets go of the stream before the stream is released, and the folder is removed
    // last, when the fixture's stream no longer needs its file.
    void TearDown() override {
        if (view) {
            view->setSampleStream(nullptr, nullptr);
            view->release();
        }
        if (stream) stream->release();
        ViewFixture::TearDown();
        std::filesystem::remove_all(folder);
    }
    std::string file(const char* name) {
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }
    // A 400 x 120 view at (10, 10) over a stream of the file.
    VsWaveLoopView* show(const std::string& path, AudioFile* reader = nullptr) {
        VstPath vst(path.c_str());
        // Kept in the member so that TearDown releases it. A test that calls showStream directly
        // leaves the member alone and stays responsible for its own stream.
        stream = new AFileStream(nullptr, &vst);
        return showStream(stream, reader);
    }
    VsWaveLoopView* showStream(AFileStream* shown, AudioFile* reader = nullptr) {
        CFrame* frame = showFrame(420, 140);
        view = new VsWaveLoopView(CRect(10, 10, 410, 130), &page, nullptr);
        // This is the fixture's own reference, given back in TearDown, so the pointer stays valid
        // whatever the frame does with the view.
        view->addRef();
        frame->addView(view);
        view->setSampleStream(shown, reader);
        return view;
    }
    VsWaveLoopView* showSine(int32 frames, int32 channels = 1) {
        const std::string path = file("sine.wav");
        writePcmWav(path, channels, 44100, sines(frames, channels));
        return show(path);
    }
    void set(int32 index, int32 v) {
        page.values[index]->setValue(v);
        // The view and the page learn of the change through deferred messages; without this a
        // following check would see the old state.
        FDependencies::instance->deliverDeferredChanges(nullptr);
    }
    int32 get(int32 index) { return page.values[index]->getValue(); }
    void setVisible(int32 left, int32 right) {
        set(VsWaveLoopView::kVisibleLeft, left);
        set(VsWaveLoopView::kVisibleRight, right);
        // The two values change one after the other, so going from 700..4700 to 20000..24000
        // passes through left 20000 with right 4700. The samples are loaded after both are set,
        // for the range the view has settled on.
        view->loadVisibleRange(view->visibleStart, view->visibleEnd);
    }
    void setLoop(int32 start, int32 end, int32 fade = 0) {
        set(VsWaveLoopView::kStartLoop1, start);
        set(VsWaveLoopView::kEndLoop1, end);
        set(VsWaveLoopView::kFadeLoop1, fade);
    }
    // A press at the first point (view coordinates), the moves, then the release.
    void drag(const UPoint& at, std::initializer_list<UPoint> moves, int32 modifiers = 0,
              int32 buttons = UController::kLeftButton) {
        // The moves are queued first; click then presses, plays them and releases.
        MouseScript script(view, clock);
        for (const UPoint& p : moves)
            script.moveTo(p.x, p.y);
        script.click(at, modifiers, buttons);
        FDependencies::instance->deliverDeferredChanges(nullptr);
    }
    // Reads the view's own fields; get() shows what reached the page values.
    std::pair<int32, int32> loop() const { return {view->loop1Start, view->loop1End}; }

    // The process id keeps test processes that run side by side from deleting one another's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("wave-loop-view-" + std::to_string(::getpid()));
    Page page;
    AFileStream* stream = nullptr;
    VsWaveLoopView* view = nullptr;
};

} // namespace

// The range start counts from the start offset, so its marker is at 500 + 300 = 800. At 8000
// samples in 400 columns, one column covers 20.
TEST_F(VsWaveLoopViewTest, AStereoSineWithTwoLoopsAndAFadeMatchesItsGolden) {
    showSine(8000, 2);
    set(VsWaveLoopView::kStartOffset, 500);
    set(VsWaveLoopView::kEndOffset, 7500);
    set(VsWaveLoopView::kRangeStart, 300);
    set(VsWaveLoopView::kStartLoop2, 5000);
    set(VsWaveLoopView::kEndLoop2, 6000);
    setLoop(2000, 4000, 400);
    setVisible(0, 8000);
    EXPECT_EQ(view->laneCount(), 2);
    EXPECT_TRUE(matchesGolden("wave-loop-view", windows.back()));
}

TEST_F(VsWaveLoopViewTest, FewSamplesAColumnDrawStemsAndJoinTheColumnPoints) {
    showSine(40000);
    std::vector<int32> segments;
    view->segmentLog = &segments;
    // The view begins at y 10 and is 120 high, so its middle line is at 70 in the frame.
    const int32 centre = 10 + 60;
    // 300 samples are 0.75 a column and get stems and joins, 1600 are 4 a column and get joins
    // alone, 4000 are 10 a column and get neither.
    struct Case {
        int32 visible;
        bool stems, joins;
    } cases[] = {{300, true, true}, {1600, false, true}, {4000, false, false}};
    for (const Case& c : cases) {
        segments.clear();
        setVisible(0, c.visible);
        snapshot(windows.back());
        // Each column: its segment, then the line from the previous column's point to its own.
        const size_t stride = c.joins ? 2 : 1;
        // A line is logged as four numbers, x and y of both ends: 3200 for 400 columns with joins,
        // 1600 without. The asserted size also keeps the pointer arithmetic below inside the
        // vector.
        ASSERT_EQ(segments.size(), 4 * 400 * stride) << c.visible;
        int32 stems = 0;
        for (int32 column = 0; column < 400; column++) {
            const int32* s = &segments[4 * stride * size_t(column)];
            EXPECT_EQ(s[0], 10 + column);
            EXPECT_EQ(s[2], 10 + column);
            if (s[1] == centre) stems++;
            if (!c.joins) continue;
            const int32* join = s + 4;
            EXPECT_EQ(join[2], s[2]);
            EXPECT_EQ(join[3], s[3]);
            // The first column has no predecessor, so where its join starts is left open.
            if (column > 0) {
                EXPECT_EQ(join[0], 10 + column - 1);
            }
        }
        // A sine column may start on the middle line by chance, so stems are recognised by all 400
        // columns starting there.
        EXPECT_EQ(stems == 400, c.stems) << c.visible;
    }
    // The view outlives the local vector and must not keep its address.
    view->segmentLog = nullptr;
}

TEST_F(VsWaveLoopViewTest, AShortScrollReadsOnlyTheExposedPart) {
    const std::string path = file("sine.wav");
    writePcmWav(path, 2, 44100, sines(40000, 2));
    VstPath vst(path.c_str());
    auto* reader = new CountingReader(&vst);
    show(path, reader);
    setVisible(0, 4000);
    EXPECT_EQ(reader->read, 2 * 4000);
    // 1000 frames to the right, then 300 back to the left: only those are read.
    for (auto [left, read] : {std::pair{1000, 1000}, std::pair{700, 300}, std::pair{20000, 4000}}) {
        // From 0..4000 to 1000..5000, frames 4000 to 4999 are new; back to 700..4700 it is 700 to
        // 999. The jump to 20000 overlaps nothing and reads the full 4000.
        reader->read = 0;
        setVisible(left, left + 4000);
        EXPECT_EQ(reader->read, 2 * read) << left;
        for (int32 channel = 0; channel < 2; channel++)
            for (int32 i : {0, 1234, 3999}) {
                // The position is absolute, so a buffer shifted by the wrong amount fails. At left
                // 1000, indexes 0 and 1234 were moved within the buffer and 3999 was freshly read;
                // at left 700, index 0 is the fresh one.
                const double expected = 16000.0 * std::sin(2.0 * M_PI * (left + i + 25 * channel) / 100.0) / 32768.0;
                // Rounding to 16 bits costs at most half a step, about 0.000015, well inside this
                // tolerance.
                EXPECT_NEAR(view->getChannelBuffer(channel)[i], expected, 1e-4) << left << " " << i;
            }
    }
    // The view holds the reader until it is detached, so this comes before the release.
    view->setSampleStream(nullptr, nullptr);
    reader->release();
}

TEST_F(VsWaveLoopViewTest, SnapFindsTheSampleAfterTheNearestSignChangeAndOffReturnsItsInput) {
    const int16 h = 16384;
    // The sign changes between samples 2 and 3 and between 6 and 7. Sample 10 is exactly zero but
    // has positive neighbours.
    std::vector<int16> data = {h, h, h, -h, -h, -h, -h, h, h, h, 0};
    data.resize(20, h);
    const std::string path = file("steps.wav");
    writePcmWav(path, 1, 44100, data);
    show(path);
    setVisible(0, 20);
    // A change found to the right gives the sample after it: 1 goes to 3, 5 to 7. For one found to
    // the left the flag decides: from 4 the change between 2 and 3 gives 2, or 3 with after set.
    // Position 10 stays because its sample is zero, yet from 12 the search passes it and reaches 6
    // or 7. Positions 0, 20 and -5 come back unchanged.
    struct Case {
        int32 p;
        bool after;
        int32 snapped;
    } cases[] = {{1, false, 3}, {5, false, 7},  {4, false, 2}, {4, true, 3},    {10, false, 10},
                 {0, false, 0}, {12, false, 6}, {12, true, 7}, {20, false, 20}, {-5, false, -5}};
    for (const Case& c : cases)
        EXPECT_EQ(view->snapToZeroCrossing(c.p, c.after), c.snapped) << c.p << " " << c.after;
    // A range that moved before the buffers followed: the buffers' samples still decide.
    set(VsWaveLoopView::kVisibleLeft, 2);
    // The left value is now 2 while the buffers still start at 0. Indexing them from the new left
    // would look two samples off and miss these results.
    EXPECT_EQ(view->snapToZeroCrossing(12, false), 6);
    EXPECT_EQ(view->snapToZeroCrossing(4, true), 3);
    view->snapToZero = false;
    for (const Case& c : cases)
        EXPECT_EQ(view->snapToZeroCrossing(c.p, c.after), c.p) << c.p;
}

TEST_F(VsWaveLoopViewTest, TheUpperHalfMovesTheLoopAndTheLowerQuartersMoveItsEdges) {
    showSine(40000);
    // Snapping would shift the edges to sign changes of the sine; without it the results are exact
    // multiples of a column.
    view->snapToZero = false;
    setVisible(0, 4000); // 10 samples a column
    setLoop(1000, 2000);
    // Column 150 is sample 1500, inside the loop. Moving 20 columns adds 200 to both edges, so the
    // length is kept.
    drag(UPoint(150, 20), {UPoint(170, 20)});
    EXPECT_EQ(loop(), std::make_pair(1200, 2200));
    setLoop(1000, 2000);
    // Sample 1050 is in the loop's first quarter. The start goes to the pointer itself, column 120
    // or 1200, not by the distance moved, which would give 1150.
    drag(UPoint(105, 100), {UPoint(120, 100)});
    EXPECT_EQ(loop(), std::make_pair(1200, 2000));
    drag(UPoint(195, 100), {UPoint(190, 100)});
    EXPECT_EQ(loop(), std::make_pair(1200, 1900));
    EXPECT_EQ(get(VsWaveLoopView::kStartLoop1), 1200);
    EXPECT_EQ(get(VsWaveLoopView::kEndLoop1), 1900);
    // The end dragged past the start drags the start from there; the end stays.
    setLoop(1000, 2000);
    // The press puts the end at 1950. Column 80 is 800, before the start at 1000, so from then on
    // the start follows the pointer and finishes at 900.
    drag(UPoint(195, 100), {UPoint(80, 100), UPoint(90, 100)});
    EXPECT_EQ(loop(), std::make_pair(900, 1950));
    // A plain click beside the loop changes nothing; the middle button starts a new loop there.
    setLoop(1000, 2000);
    drag(UPoint(300, 20), {UPoint(320, 20)});
    EXPECT_EQ(loop(), std::make_pair(1000, 2000));
    drag(UPoint(300, 100), {UPoint(320, 100)}, 0, UController::kMiddleButton);
    EXPECT_EQ(loop(), std::make_pair(3200, 3200));
    // Command right of the loop's middle drags its end.
    setLoop(1000, 2000);
    // Sample 3000 lies right of the loop's middle at 1500, so the end is taken and follows to
    // 3200, although the press is outside the loop.
    drag(UPoint(300, 20), {UPoint(320, 20)}, UKeyCode::kCommand);
    EXPECT_EQ(loop(), std::make_pair(1000, 3200));
    // The right button asks for the context menu and edits nothing.
    setLoop(1000, 2000);
    drag(UPoint(150, 100), {UPoint(170, 100)}, 0, UController::kRightButton);
    EXPECT_EQ(page.menu->getValue(), 1);
    EXPECT_EQ(loop(), std::make_pair(1000, 2000));
}

TEST_F(VsWaveLoopViewTest, TheFadeStaysBelowTheLoopLengthAnd32767AndShortLoopsKeepNone) {
    showSine(100000);
    view->snapToZero = false;
    setVisible(0, 4000);
    setLoop(1000, 2000);
    // The fade is the pointer's distance outside the loop: 2200 is 200 past the end, 800 is 200
    // before the start, and 1400 is inside and gives 0. Column 300 would give 1000, the loop's
    // full length, and is refused, so the earlier 200 stays; column 299 gives 990.
    struct Step {
        int32 x, fade;
    } steps[] = {{220, 200}, {80, 200}, {300, 200}, {299, 990}, {140, 0}};
    for (const Step& s : steps) {
        drag(UPoint(150, 100), {UPoint(s.x, 100)}, UKeyCode::kOption);
        EXPECT_EQ(view->loop1Fade, s.fade) << s.x;
        EXPECT_EQ(loop(), std::make_pair(1000, 2000)) << s.x;
    }
    set(VsWaveLoopView::kFadeLoop1, 0);
    // The pointer ends at sample 1400, 396 past a loop of four samples.
    setLoop(1000, 1004);
    drag(UPoint(100, 100), {UPoint(140, 100)}, UKeyCode::kOption);
    EXPECT_EQ(view->loop1Fade, 0);
    // A long loop far from the pointer: never past 32767.
    setVisible(0, 100000); // 250 a column
    setLoop(34000, 70000);
    // Column 0 is 34000 samples before the start. That is below the loop's length of 36000, so it
    // is the limit of 32767 that refuses it. Column 8 is sample 2000 and gives 32000, which fits.
    drag(UPoint(200, 100), {UPoint(0, 100)}, UKeyCode::kOption);
    EXPECT_EQ(view->loop1Fade, 0);
    drag(UPoint(200, 100), {UPoint(8, 100)}, UKeyCode::kOption);
    EXPECT_EQ(view->loop1Fade, 32000);
}

TEST_F(VsWaveLoopViewTest, MarkersStayWithinTheSampleAndEachOther) {
    showSine(40000);
    view->snapToZero = false;
    setVisible(0, 4000);
    set(VsWaveLoopView::kStartOffset, 500);
    set(VsWaveLoopView::kEndOffset, 3500);
    set(VsWaveLoopView::kRangeStart, 100);
    // The "Start" label sits right of its marker at column 50, "End" left of column 350.
    drag(UPoint(55, 5), {UPoint(380, 5)});
    // The pointer asks for 3800, but the start stops one sample before the end at 3500.
    EXPECT_EQ(get(VsWaveLoopView::kStartOffset), 3499);
    // The start is now at 3499, so a pull back to sample 600 leaves the end at 3500, the nearest
    // place after it.
    drag(UPoint(345, 5), {UPoint(360, 5), UPoint(60, 5)});
    EXPECT_EQ(get(VsWaveLoopView::kEndOffset), 3500);
    set(VsWaveLoopView::kStartOffset, 500);
    drag(UPoint(55, 5), {UPoint(-50, 5)});
    EXPECT_EQ(get(VsWaveLoopView::kStartOffset), 0);
    set(VsWaveLoopView::kStartOffset, 500);
    drag(UPoint(345, 5), {UPoint(10, 5)});
    EXPECT_EQ(get(VsWaveLoopView::kEndOffset), 501);
    // "Range" lies between start and end.
    set(VsWaveLoopView::kEndOffset, 3500);
    set(VsWaveLoopView::kRangeStart, 100);
    // The page value counts from the start offset: 500 + 100 = 600, so the marker is at column 60.
    EXPECT_EQ(view->rangePosition, 600);
    // The pointer asks for 3950; the marker stops at the end, 3500, and the page value becomes
    // 3500 - 500 = 3000.
    drag(UPoint(62, 115), {UPoint(395, 115)});
    EXPECT_EQ(view->rangePosition, 3500);
    EXPECT_EQ(get(VsWaveLoopView::kRangeStart), 3000);
}

TEST_F(VsWaveLoopViewTest, TheWheelScrollsAndZoomsWithoutLeavingTheSample) {
    showSine(40000);
    setVisible(0, 4000);
    UPoint where(100, 50);
    // The range already touches the left side: its start stays at 0 and its end comes in to 2000.
    // The next notch moves this narrower range on by its full width.
    EXPECT_TRUE(view->onWheel(nullptr, where, -1.f));
    EXPECT_EQ(view->visibleStart, 0);
    EXPECT_EQ(view->visibleEnd, 2000);
    view->onWheel(nullptr, where, 1.f);
    EXPECT_EQ(view->visibleStart, 2000);
    EXPECT_EQ(view->visibleEnd, 4000);
    EXPECT_EQ(get(VsWaveLoopView::kVisibleLeft), 2000);
    EXPECT_EQ(get(VsWaveLoopView::kVisibleRight), 4000);
    CDrawContext context(nullptr);
    for (float distance : {1.f, 50.f, 1e9f, -1e9f}) {
        // onWheel takes no modifiers, so they are set on the controller, and cleared again so that
        // the plain wheel below is not affected.
        controller.setModifiers(UKeyCode::kCommand);
        view->onWheel(&context, where, distance);
        controller.setModifiers(0);
        EXPECT_LT(view->visibleStart, view->visibleEnd) << distance;
        EXPECT_GE(view->visibleStart, 0) << distance;
        EXPECT_LE(view->visibleEnd, 40000) << distance;
    }
    // A scroll far beyond the sample must still leave a range that is not empty.
    view->onWheel(nullptr, where, 1000.f);
    EXPECT_LT(view->visibleStart, view->visibleEnd);
    EXPECT_LE(view->visibleEnd, 40000);
}

TEST_F(VsWaveLoopViewTest, ADragHeldPastTheRightSideScrolls) {
    showSine(40000);
    view->snapToZero = false;
    setVisible(0, 4000);
    setLoop(1000, 2000);
    {
        MouseScript script(view, clock);
        // Column 430 is 30 columns past the view's right side, and the holds keep the pointer
        // there without moving it.
        script.moveTo(430, 100).hold().hold().hold();
        script.click(UPoint(195, 100));
    }
    FDependencies::instance->deliverDeferredChanges(nullptr);
    // How far it scrolls is left open; what counts is that the width stays at 4000 and the loop's
    // end moves along.
    EXPECT_GT(get(VsWaveLoopView::kVisibleLeft), 0);
    EXPECT_EQ(get(VsWaveLoopView::kVisibleRight) - get(VsWaveLoopView::kVisibleLeft), 4000);
    EXPECT_GT(view->loop1End, 2000);
}

TEST_F(VsWaveLoopViewTest, TheTooltipNamesTheChannelsAndWithoutASampleTheViewSaysSo) {
    // 4410 frames at 44100 Hz last 0.10 s. In mono they take 8820 bytes, 8.6 KB, shown rounded as
    // 9; three channels take 25.8, shown as 26.
    struct Case {
        int32 channels;
        const char* text;
    } cases[] = {{1, "0.10s - 9 KB\nMono - 44100 Hz - 16 bits"},
                 {2, "0.10s - 17 KB\nStereo - 44100 Hz - 16 bits"},
                 {3, "0.10s - 26 KB\n3 Cha - 44100 Hz - 16 bits"}};
    CFrame* frame = showFrame(420, 140);
    for (const Case& c : cases) {
        const std::string path = file(("c" + std::to_string(c.channels) + ".wav").c_str());
        writePcmWav(path, c.channels, 44100, sines(4410, c.channels));
        VstPath vst(path.c_str());
        auto* shown = new AFileStream(nullptr, &vst);
        auto* each = new VsWaveLoopView(CRect(10, 10, 410, 130), &page, nullptr);
        each->setSampleStream(shown, nullptr);
        FString text;
        each->getToolTip(text, UPoint(5, 5));
        EXPECT_STREQ(text.str(), c.text);
        // The same view is asked again without its stream, so the text must not be left over from
        // the sample.
        each->setSampleStream(nullptr, nullptr);
        each->getToolTip(text, UPoint(5, 5));
        EXPECT_STREQ(text.str(), "No Sample");
        each->release();
        shown->release();
    }
    // No sample: the grey notice in the middle, and no edits.
    view = new VsWaveLoopView(CRect(10, 10, 410, 130), &page, nullptr);
    view->addRef();
    frame->addView(view);
    Pixels pixels = snapshot(windows.back());
    // The scan covers 120 by 20 pixels around the view's middle at (210, 70). One bright pixel is
    // enough, so the check does not depend on the exact letter shapes.
    bool grey = false;
    for (int32 x = 150; x < 270; x++)
        for (int32 y = 60; y < 80; y++)
            grey = grey || (pixels.at(x, y) & 0xFF) > 60;
    EXPECT_TRUE(grey);
    UPoint where(100, 50);
    EXPECT_FALSE(view->onWheel(nullptr, where, 1.f));
    const int32 before = get(VsWaveLoopView::kStartLoop1);
    drag(UPoint(100, 100), {UPoint(120, 100)});
    EXPECT_EQ(get(VsWaveLoopView::kStartLoop1), before);
}

TEST_F(VsWaveLoopViewTest, OddStreamsAndRangesDrawAndEditWithoutHarm) {
    const std::string path = file("eight.aif");
    writePcmAiff(path, 8, sines(2000, 8));
    show(path);
    setVisible(0, 2000);
    EXPECT_EQ(view->laneCount(), VsWaveLoopView::kMaxLanes);
    snapshot(windows.back());
    // Channels count from 0, so 7 is the last of eight and may be chosen even where it has no lane
    // of its own. 9 is no channel and falls back to -1.
    view->setShownChannel(7);
    EXPECT_EQ(view->shownChannel, 7);
    view->setShownChannel(9);
    EXPECT_EQ(view->shownChannel, -1);
    FString text;
    view->getToolTip(text, UPoint(5, 5));
    EXPECT_NE(std::string(text.str()).find("8 Cha"), std::string::npos);
    // Empty, reversed, far-off and oversized ranges; loops and fades beyond the sample.
    for (auto [left, right] : {std::pair{0, 0}, std::pair{500, 100}, std::pair{1990, 900000}, std::pair{-10, 5}}) {
        set(VsWaveLoopView::kVisibleLeft, left);
        set(VsWaveLoopView::kVisibleRight, right);
        // The end and the fade lie far beyond the 2000 frames. The range values were set without
        // setVisible, so the test itself asks for no load before drawing.
        setLoop(100, 5000000, 900000);
        snapshot(windows.back());
        drag(UPoint(100, 100), {UPoint(120, 100)});
        EXPECT_LE(view->visibleEnd - view->visibleStart, VsWaveLoopView::kBufferFrames);
    }
    // No frames, rate 0, and a view of width 0.
    VstPath vst(path.c_str());
    // No frames leaves nothing to draw, and a rate of 0 would be a zero divisor for the duration
    // in the tooltip.
    for (auto [frames, rate] : {std::pair{int64(0), 44100.f}, std::pair{int64(2000), 0.f}}) {
        auto* odd = new OddStream(&vst, frames, 2, rate);
        view->setSampleStream(odd, nullptr);
        setVisible(0, 2000);
        snapshot(windows.back());
        view->getToolTip(text, UPoint(5, 5));
        UPoint where(100, 50);
        view->onWheel(nullptr, where, 1.f);
        view->setSampleStream(nullptr, nullptr);
        odd->release();
    }
    // Left and right are both 10, so 2000 samples fall on no columns; a plain division would make
    // the scale infinite.
    auto* thin = new VsWaveLoopView(CRect(10, 10, 10, 130), &page, nullptr);
    thin->setSampleStream(stream, nullptr);
    thin->loadVisibleRange(0, 2000);
    EXPECT_TRUE(std::isfinite(thin->samplesPerPixel));
    thin->setSampleStream(nullptr, nullptr);
    thin->release();
}

// Follows one edit all the way: the drag changes the page values, the deferred delivery calls
// Page::update, that sets the zone's loop, and the zone's stream must report the same edges.
TEST_F(VsWaveLoopViewTest, ALoopDraggedInTheViewIsTheLoopTheZonePlays) {
    const std::string path = file("zone.wav");
    writePcmWav(path, 1, 44100, sines(40000, 1));
    VstSample* zone = addZone(program, 0, 127, 0, 127, "zone");
    VstPath vst(path.c_str());
    zone->setSampleFile(&vst, VstZoneRanges{}, true, false);
    zone->loadSample(false);
    ASSERT_NE(zone->getStream(), nullptr);
    zone->setLoopMode(0, VstSampleLoop::kModeLoopUntilRelease);
    page.zone = zone;
    // The stream belongs to the zone, so it is shown without entering the fixture's member and
    // TearDown does not release it.
    showStream(zone->getStream());
    view->snapToZero = false;
    setVisible(0, 4000);
    setLoop(1000, 2000);
    drag(UPoint(150, 20), {UPoint(170, 20)});
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_EQ(loop(), std::make_pair(1200, 2200));
    ASSERT_NE(zone->getActiveLoop(0), nullptr);
    EXPECT_EQ(zone->getActiveLoop(0)->start, 1200);
    EXPECT_EQ(zone->getActiveLoop(0)->end, 2200);
    const AFsLoop* played = zone->getStream()->getLoop(0);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(int32(played->start), 1200);
    EXPECT_EQ(int32(played->end), 2200);
    // From here on value changes no longer reach the zone, and the view drops the stream while the
    // zone still has it.
    page.zone = nullptr;
    view->setSampleStream(nullptr, nullptr);
}

TEST_F(VsWaveLoopViewTest, HoverShowsTheCursorOfTheEditAPressWouldStart) {
    showSine(40000);
    view->snapToZero = false;
    setVisible(0, 4000);
    set(VsWaveLoopView::kStartOffset, 500);
    set(VsWaveLoopView::kEndOffset, 3500);
    setLoop(1000, 2000);
    // Cursors are compared by the id a freshly made one reports, so the table can use plain theme
    // indexes.
    auto theme = [](int32 index) {
        UCursor* cursor = UCursor::createThemeCursor(index);
        const int32 id = cursor->getTheme();
        cursor->release();
        return id;
    };
    // The same columns as in the drag tests: 105 and 195 are samples 1050 and 1950 in the outer
    // quarters of the loop 1000..2000, 150 is its middle and 300 lies outside.
    struct Row {
        const char* name;
        UPoint at;
        int32 modifiers;
        int32 cursor;
    } rows[] = {
        {"start label", UPoint(55, 5), 0, 5},
        {"inside, upper half", UPoint(150, 20), 0, 9},
        {"first quarter, lower half", UPoint(105, 100), 0, 5},
        {"last quarter, lower half", UPoint(195, 100), 0, 5},
        {"outside", UPoint(300, 100), 0, 0},
        {"Option beside the middle", UPoint(120, 20), UKeyCode::kOption, 5},
        {"Command on the middle", UPoint(150, 20), UKeyCode::kCommand, 9},
        {"Shift", UPoint(300, 100), UKeyCode::kShift, 9},
    };
    for (const Row& row : rows) {
        controller.setModifiers(row.modifiers);
        EXPECT_TRUE(view->mouseMoved(row.at)) << row.name;
        ASSERT_NE(controller.getCursor(), nullptr) << row.name;
        EXPECT_EQ(controller.getCursor()->getTheme(), theme(row.cursor)) << row.name;
    }
    controller.setModifiers(0);
    // An empty loop has no inside or quarters to grab, so even on its position the cursor is the
    // one for outside.
    setLoop(1000, 1000);
    view->mouseMoved(UPoint(100, 100));
    EXPECT_EQ(controller.getCursor()->getTheme(), theme(0));
}
