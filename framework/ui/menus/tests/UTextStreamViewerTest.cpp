/*
 * Tests the viewer that shows a text stream line by line. indexOf checks the line index alone,
 * with no window; the fixture puts a viewer over in-memory bytes into a shown window and judges it
 * by its snapshot's pixels or its size. Streams and keyword lists are handed over and then
 * released by the test, so the viewer has to keep its own hold on them.
 */
#include "framework/ui/menus/UTextStreamViewer.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/files/FMemoryStream.h"
#include "framework/ui/drawing/UDrawPort.h"

#include <string>
#include <vector>

namespace {

// A stream over a copy of the bytes.
FMemoryStream* streamOf(const std::string& bytes) {
    auto* stream = new FMemoryStream;
    if (!bytes.empty()) stream->write(bytes.data(), int64(bytes.size()));
    // Writing leaves the position at the end, so it goes back to 0 for the reader. The caller
    // releases the stream.
    stream->seek(0, 0);
    return stream;
}

std::vector<int64> indexOf(const std::string& bytes) {
    FMemoryStream* stream = streamOf(bytes);
    std::vector<int64> starts = UTextStreamViewer::indexLines(*stream);
    stream->release();
    return starts;
}

TEST(UTextStreamViewerIndex, LineBreaksOfEveryConventionEndOneLine) {
    struct Row {
        std::string bytes;
        std::vector<int64> starts;
    };
    // Two different break characters in a row count as one break, two equal ones as two. In
    // "a\rb\n\rc\r\nd" the breaks sit at 1, 3-4 and 6-7, so lines start at 0, 2, 5 and 8. A break
    // that ends the data starts no further line, which is why "a\n\r" has one.
    const Row rows[] = {
        {"a\r\nb\n\nc", {0, 3, 5, 6}},    {"a\n\r", {0}},      {"", {0}}, {"\r\r\r", {0, 1, 2}}, {"\n\n\n", {0, 1, 2}},
        {"a\rb\n\rc\r\nd", {0, 2, 5, 8}}, {"x\n\r\n", {0, 3}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(indexOf(row.bytes), row.starts) << row.bytes.size() << " bytes";
}

TEST(UTextStreamViewerIndex, LargeStreamsOfBreaksOnlyAndLongLinesIndex) {
    std::string breaks(1 << 20, '\r');
    // Equal neighbours never pair, and the last break starts no line, so n breaks give n starts.
    EXPECT_EQ(indexOf(breaks).size(), breaks.size());
    std::string line(10 * 1024 * 1024, 'w');
    line += "\nend";
    const std::vector<int64> starts = indexOf(line);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], int64(10 * 1024 * 1024 + 1));
}

TEST(UKeywordListTest, ContainsExactTextsOnly) {
    const char* words[] = {"bar", "Baz", nullptr};
    auto* list = new UKeywordList(words);
    EXPECT_TRUE(list->contains("bar"));
    EXPECT_FALSE(list->contains("Bar"));
    EXPECT_FALSE(list->contains("ba"));
    EXPECT_FALSE(list->contains(nullptr));
    // The mask drops the top byte; what remains is blue, the colour the drawing test below looks
    // for.
    EXPECT_EQ(list->getColor().getRGB() & 0xFFFFFFu, 0x0000FFu);
    auto* copy = static_cast<UKeywordList*>(list->clone());
    list->release();
    EXPECT_TRUE(copy->contains("Baz"));
    copy->release();
}

class UTextStreamViewerTest : public ControlFixture {
protected:
    // A viewer of the bytes in a shown window.
    UTextStreamViewer* showViewer(const std::string& bytes, UWindow** shownIn = nullptr) {
        FMemoryStream* stream = streamOf(bytes);
        auto* viewer = new UTextStreamViewer(URect(0, 0, 300, 60), stream);
        stream->release();
        UWindow* window = showInWindow(viewer, URect(100, 100, 400, 160));
        if (shownIn) *shownIn = window;
        return viewer;
    }
    // The columns where a pixel of the colour shows.
    std::vector<int32> columnsOf(const Pixels& p, uint32 rgb) {
        std::vector<int32> out;
        for (int32 x = 0; x < p.width; ++x)
            for (int32 y = 0; y < p.height; ++y)
                if (p.at(x, y) == rgb) {
                    out.push_back(x);
                    break;
                }
        return out;
    }
};

TEST_F(UTextStreamViewerTest, OnlyTheKeywordIsDrawnInTheKeywordColour) {
    UWindow* window = nullptr;
    UTextStreamViewer* viewer = showViewer("foo(bar) barbar", &window);
    const char* words[] = {"bar", nullptr};
    auto* list = new UKeywordList(words);
    viewer->setKeywords(list);
    list->release();
    const std::vector<int32> blue = columnsOf(snapshot(window), 0x0000FFu);
    ASSERT_FALSE(blue.empty());
    UDrawPort port(viewer);
    port.setFont(viewer->getFont());
    // The text is drawn one space in from the left, and "foo" and "(" are measured as separate
    // pieces. Blue may reach one pixel beyond "bar" on either side; colour on "barbar" would lie
    // further right and fail.
    const int32 start = port.getStringWidth(" ") + port.getStringWidth("foo") + port.getStringWidth("(");
    EXPECT_GE(blue.front(), start - 1);
    EXPECT_LE(blue.back(), start + port.getStringWidth("bar") + 1);
}

TEST_F(UTextStreamViewerTest, TabsAreFourSpacesAndHighBytesAreSkipped) {
    UWindow* first = nullptr;
    UWindow* second = nullptr;
    showViewer("\tx y", &first);
    const Pixels tabbed = snapshot(first);
    showViewer("    x\x80\xFF y", &second);
    const Pixels spaced = snapshot(second);
    EXPECT_EQ(tabbed.bytes, spaced.bytes);
}

TEST_F(UTextStreamViewerTest, TheViewerIsAtLeast2500WideAndGrowsWithALongLine) {
    UWindow* window = nullptr;
    UTextStreamViewer* viewer = showViewer("short\nline", &window);
    EXPECT_EQ(viewer->getWidth(), UTextStreamViewer::kMinimumWidth);
    // As high as its lines, and at least as its parent.
    EXPECT_EQ(viewer->getHeight(), std::max(3 * viewer->getFont().getSize(), window->getHeight()));
    FMemoryStream* many = streamOf(std::string(20, '\n'));
    viewer->setStream(many);
    many->release();
    // The height is one line more than the index holds: 20 breaks give 20 lines, and 21 times the
    // font size.
    EXPECT_EQ(viewer->getHeight(), 21 * viewer->getFont().getSize());
    FMemoryStream* wide = streamOf(std::string(600, 'm') + " end");
    viewer->setStream(wide);
    wide->release();
    // The width is checked only after a snapshot, since drawing is what measures a line and widens
    // the view.
    snapshot(window);
    EXPECT_GT(viewer->getWidth(), UTextStreamViewer::kMinimumWidth);
    // A single line of 10 MB draws without reading the whole line.
    FMemoryStream* huge = streamOf(std::string(10 * 1024 * 1024, 'q'));
    viewer->setStream(huge);
    huge->release();
    snapshot(window);
    EXPECT_EQ(viewer->getLineCount(), 1);
    // Millions of lines in a large font stop at the highest view, not at an overflowed height.
    UFont large(viewer->getFont());
    large.setSize(1000);
    viewer->setFont(large);
    // Three million lines at size 1000 come to 3000000000, above the 32-bit limit of 2147483647.
    FMemoryStream* breaks = streamOf(std::string(3 * 1000 * 1000, '\n'));
    viewer->setStream(breaks);
    breaks->release();
    EXPECT_EQ(viewer->getHeight(), UTextStreamViewer::kMaxHeight);
    snapshot(window);
}

TEST_F(UTextStreamViewerTest, FindTextLooksFromTheLineOn) {
    UTextStreamViewer* viewer = showViewer("alpha\nbeta\ngamma beta\n");
    EXPECT_TRUE(viewer->findText("beta", 0));
    EXPECT_TRUE(viewer->findText("beta", 2));
    EXPECT_FALSE(viewer->findText("beta", 3));
    EXPECT_FALSE(viewer->findText("Beta", 0));
    EXPECT_FALSE(viewer->findText("", 0));
}

} // namespace
