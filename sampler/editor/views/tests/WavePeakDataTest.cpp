/*
 * Checks the peak data behind a waveform picture: reading it from a file, averaging points into a
 * pixel and drawing the strip. Loading is tested on a real file in a folder of the fixture's own,
 * while averaging and drawing use peaks filled in by hand, so that expected pixels follow from the
 * point numbers. A small view draws the data in black on white, which makes an untouched white
 * pixel mean that nothing was drawn there.
 */
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "sampler/editor/views/WavePeakData.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/editor/vstgui/CFrame.h"
#include "sampler/files/VstPath.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

// A view that draws the picture over its whole size, the strip cut by offset columns.
class StripView : public CView {
public:
    // The data is held by reference, so a change such as clear() shows in the next snapshot
    // without the view being told.
    StripView(const URect& size, const WavePeakData& data) : CView(size), data(data) {}
    using CView::draw;
    void draw(CDrawContext* context) override {
        context->setFillColor(CColor{255, 255, 255, 255});
        context->fillRect(size);
        context->setFrameColor(CColor{0, 0, 0, 255});
        data.draw(context, size, offset, framesPerPixel);
        setDirty(false);
    }
    const WavePeakData& data;
    int32 offset = 0;
    // Equal to the 16 frames a point that the drawing test sets, which makes one point one pixel.
    double framesPerPixel = 16.0;
};

class WavePeakDataTest : public VstGuiFixture {
protected:
    // In a folder of its own: the peak cache goes into "Images" beside the sample.
    std::string wav(int32 frames) {
        std::filesystem::create_directories(folder);
        const std::string file = (folder / ("peaks-" + std::to_string(frames) + ".wav")).string();
        writeWav(file, frames, 44100.0, 441.0);
        return file;
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        VstGuiFixture::TearDown();
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("peak-data-" + std::to_string(::getpid()));
};

} // namespace

TEST_F(WavePeakDataTest, LongFilesGetCoarserPointsAndUnreadableOnesChangeNothing) {
    WavePeakData data;
    VstPath longFile(wav(1000000).c_str());
    ASSERT_TRUE(data.loadFile(&longFile, 0, 16));
    // The points stop at 16383, and 1000000 / 16383 = 61.04 gives 61 whole frames for each.
    EXPECT_EQ(data.pointCount, 16383);
    EXPECT_EQ(data.framesPerPoint, 61);
    EXPECT_EQ(data.upperPeaks.size(), 16383u);
    EXPECT_TRUE(data.valid);
    // A sine at half scale reaches about 127 both ways.
    EXPECT_NEAR(*std::max_element(data.upperPeaks.begin(), data.upperPeaks.end()), 127, 2);
    // Lower peaks are distances below the centre line, not negative numbers, so their maximum is
    // about 127 too.
    EXPECT_NEAR(*std::max_element(data.lowerPeaks.begin(), data.lowerPeaks.end()), 127, 2);
    VstPath missing("/nonexistent/none.wav");
    EXPECT_FALSE(data.loadFile(&missing, 0, 16));
    // A failed load keeps the points of the previous file and leaves them valid.
    EXPECT_EQ(data.pointCount, 16383);
    EXPECT_TRUE(data.valid);
    data.clear();
    EXPECT_FALSE(data.valid);
    EXPECT_TRUE(data.upperPeaks.empty());
}

TEST_F(WavePeakDataTest, APixelShowsOnePointOrTheMeanOfThePointsItCovers) {
    const std::vector<uint8> peaks = {255, 0, 255, 0, 51, 51};
    // Peaks run from 0 to 255 for 0 to 1. Four points from 0 give (255 + 0 + 255 + 0) / 4 = 127.5,
    // which is 0.5. Points past the end count as silence: from 4 on it is (51 + 51) / 4 = 25.5, or
    // 0.1. At 1.4 points a pixel only one point is read, and a start past the end gives 0.
    struct Row {
        int32 point;
        double pointsPerPixel, value;
    } rows[] = {{0, 0.0625, 1.0}, {1, 0.0625, 0.0}, {0, 4.0, 0.5}, {4, 4.0, 0.1},
                {0, 1.4, 1.0},    {5, 2.0, 0.1},    {6, 1.0, 0.0}};
    for (const Row& row : rows)
        EXPECT_NEAR(WavePeakData::average(peaks, row.point, row.pointsPerPixel), row.value, 1e-9)
            << row.point << " " << row.pointsPerPixel;
}

TEST_F(WavePeakDataTest, DrawsTheStripFromTheOffsetAndNothingOnceCleared) {
    WavePeakData data;
    data.framesPerPoint = 16;
    data.pointCount = 40;
    data.upperPeaks.assign(40, 0);
    data.lowerPeaks.assign(40, 0);
    for (int32 i = 20; i < 40; i++)
        data.upperPeaks[size_t(i)] = data.lowerPeaks[size_t(i)] = 255;
    data.valid = true;
    CFrame* frame = showFrame(100, 60);
    auto* view = new StripView(URect(0, 0, 100, 60), data);
    frame->addView(view);
    // One point a pixel: full-height lines from column 20 to 39, nothing past the last point.
    Pixels pixels = snapshot(windows.back());
    EXPECT_EQ(pixels.at(25, 5), 0x000000u);
    EXPECT_EQ(pixels.at(25, 55), 0x000000u);
    EXPECT_EQ(pixels.at(15, 5), 0xFFFFFFu);
    EXPECT_EQ(pixels.at(45, 5), 0xFFFFFFu);
    // Ten columns cut off on the left: the loud part starts at column 10.
    view->offset = 10;
    pixels = snapshot(windows.back());
    EXPECT_EQ(pixels.at(12, 5), 0x000000u);
    EXPECT_EQ(pixels.at(32, 5), 0xFFFFFFu);
    // Cleared: not even the centre line.
    data.clear();
    pixels = snapshot(windows.back());
    for (int32 x = 0; x < 100; x += 7)
        EXPECT_EQ(pixels.at(x, 30), 0xFFFFFFu) << x;
}
