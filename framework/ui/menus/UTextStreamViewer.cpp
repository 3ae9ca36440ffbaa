/*
 * Shows a text stream by keeping only the offsets of its line starts in memory. setStream() scans
 * the stream once through indexLines(), and draw() and findText() then seek to an indexed offset
 * and read from there. Line height is the font size throughout, so drawing, scrolling and the
 * view's height all convert between lines and pixels the same way. Changes made while the view is
 * not shown in a window skip sizing and redrawing, and attached() computes the size later. The
 * keyword list only decides which font colour a run of letters gets.
 */
#include "framework/ui/menus/UTextStreamViewer.h"

#include "framework/files/FStream.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UScrollView.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr int32 kKeywordColor = 18;
constexpr int32 kKeywordBuckets = 20;
constexpr int32 kViewerThemeFont = 3;
constexpr int32 kViewerFontSize = 14;
constexpr int32 kBackgroundBrush = 22;
constexpr int64 kIndexBlock = 10240;
// A line's bytes drawn at most; the rest of a longer line stays undrawn.
constexpr int64 kLineDrawLimit = 65536;

// Null when the view is in no scroll view of this type, so callers test the result before
// scrolling.
UScrollView* enclosingScrollView(const UView* view) {
    return dynamic_cast<UScrollView*>(view->findScrollView());
}

} // namespace

// --- keyword list ---

UKeywordList::UKeywordList() : color(kKeywordColor), keywords(kKeywordBuckets) {
    // addKeyword() allocates a string for each word and keeps no pointer to it, so the table has
    // to own them.
    keywords.setOwnership(CmContainer::kOwning);
}

// Delegating first sets the colour and the ownership before any word is added.
UKeywordList::UKeywordList(const char* const* words) : UKeywordList() {
    addKeywords(words);
}

UKeywordList::UKeywordList(const UKeywordList& other) : CmObject(other), color(other.color), keywords(other.keywords) {}

void UKeywordList::addKeyword(const char* word) {
    if (word) keywords.add(new CmString(word));
}

void UKeywordList::addKeywords(const char* const* words) {
    for (; words && *words; ++words)
        addKeyword(*words);
}

bool UKeywordList::contains(const char* word) const {
    if (!word) return false;
    // The table is searched by content, so a temporary string with the same text serves as the
    // key.
    CmString probe(word);
    return keywords.contains(&probe);
}

// --- viewer ---

UTextStreamViewer::UTextStreamViewer(const URect& frame, FStream* given)
    : UView(frame), font(kViewerThemeFont, kViewerFontSize, 0, 0, 1.f) {
    setWantsFocus(true);
    setStream(given);
}

UTextStreamViewer::UTextStreamViewer(const UTextStreamViewer& other)
    : UView(other), keywords(other.keywords), stream(other.stream), font(other.font), indent(other.indent),
      lineIndex(other.lineIndex) {
    // The destructor releases both objects, so a copy needs its own references. The copies also
    // share the stream's read position, which is why the readers here seek before they read.
    if (keywords) keywords->addRef();
    if (stream) stream->addRef();
}

UTextStreamViewer::~UTextStreamViewer() {
    releaseObject(keywords);
    releaseObject(stream);
}

// A line start is recorded when the byte after a line end arrives, not at the line end itself. For
// "a", CR, LF, "b" the CR at 1 and the LF at 2 lead to state 3, and "b" records offset 3, giving
// {0, 3}. A line end that closes the stream therefore adds no empty last line, and an empty stream
// still has one line at 0.
std::vector<int64> UTextStreamViewer::indexLines(FStream& source) {
    std::vector<int64> starts{0};
    source.seek(0, 0);
    std::vector<uint8> block(static_cast<size_t>(kIndexBlock));
    // Kept across blocks, so a CR LF pair split between two reads still counts as one line end.
    int32 state = 0;
    int64 offset = 0;
    for (;;) {
        const int64 got = source.read(block.data(), kIndexBlock);
        if (got <= 0) break;
        for (int64 i = 0; i < got; ++i, ++offset) {
            const uint8 byte = block[size_t(i)];
            const int32 kind = byte == '\r' ? 1 : byte == '\n' ? 2 : 0;
            // The states: 0 in a line, 1 after CR, 2 after LF, 3 after CR LF, 4 after LF CR.
            switch (state) {
            case 0:
                state = kind == 1 ? 1 : kind == 2 ? 2 : 0;
                break;
            case 1:
                if (kind == 2) {
                    state = 3;
                } else {
                    // The byte after a lone CR starts a new line. If it is a CR itself, that line
                    // is empty and the state stays 1.
                    starts.push_back(offset);
                    state = kind == 1 ? 1 : 0;
                }
                break;
            case 2:
                if (kind == 1) {
                    state = 4;
                } else {
                    starts.push_back(offset);
                    state = kind == 2 ? 2 : 0;
                }
                break;
            default:
                // A two-byte line end is complete, so even another CR or LF begins a new line
                // here.
                starts.push_back(offset);
                state = kind == 1 ? 1 : kind == 2 ? 2 : 0;
                break;
            }
        }
        // A short block is taken as the end of the stream, which saves a further read.
        if (got < kIndexBlock) break;
    }
    return starts;
}

bool UTextStreamViewer::isShownInWindow() {
    return getWindow() && isVisible();
}

void UTextStreamViewer::setStream(FStream* newStream) {
    // Setting the same stream again does nothing, so content changed behind the same pointer is
    // not indexed anew.
    if (newStream == stream) return;
    releaseObject(stream);
    stream = newStream;
    if (stream) {
        stream->addRef();
        lineIndex = indexLines(*stream);
    }
    if (isShownInWindow()) {
        updateSize();
        if (UScrollView* scroll = enclosingScrollView(this)) {
            scroll->setHorizontalPosition(0);
            scroll->setVerticalPosition(0);
        }
        redrawVisible();
    }
}

void UTextStreamViewer::setKeywords(UKeywordList* list) {
    if (list == keywords) return;
    if (list) list->addRef();
    releaseObject(keywords);
    keywords = list;
    if (isShownInWindow()) redrawVisible();
}

void UTextStreamViewer::setFont(const UFont& newFont) {
    font = newFont;
    if (isShownInWindow()) {
        updateSize();
        redrawVisible();
    }
}

void UTextStreamViewer::setIndent(int32 spaces) {
    indent = spaces;
    // The indent moves only where the lines start; the height does not depend on it, so no new
    // size is needed.
    if (isShownInWindow()) redrawVisible();
}

void UTextStreamViewer::setFrameThroughParent(const URect& newFrame, bool redraw) {
    if (UView* up = getParent())
        up->setChildFrame(this, newFrame, redraw);
    else
        setFrame(newFrame, redraw);
}

// The product is formed in 64 bits and capped before narrowing. At font size 14, 100 lines give
// 1400.
int32 UTextStreamViewer::clampedOffset(int32 lines) const {
    // Millions of empty lines in a large font reach past what a view coordinate holds.
    return int32(std::min<int64>(int64(lines) * font.getSize(), kMaxHeight));
}

void UTextStreamViewer::updateSize() {
    int32 width = kMinimumWidth;
    // Line n is drawn at y = (n + 1) * size, so one extra line leaves room below the last one: 100
    // lines at size 14 give 1414.
    int32 height = clampedOffset(getLineCount() + 1);
    if (UView* up = getParent()) {
        width = std::max(width, up->getWidth());
        height = std::max(height, up->getHeight());
    }
    URect next(frame);
    next.bottom = next.top + height;
    // The width only grows here, which keeps a width that draw() has already enlarged for a long
    // line.
    if (frame.getWidth() < width) next.right = next.left + width;
    setFrameThroughParent(next, false);
}

void UTextStreamViewer::scrollToLine(int32 line) {
    UScrollView* scroll = enclosingScrollView(this);
    if (!scroll) return;
    scroll->setHorizontalPosition(0);
    scroll->setVerticalPosition(clampedOffset(std::max(line, 0)));
}

// Compares bytes case-sensitively, one line at a time, so a text that spans a line end is not
// found. Only what a single readLine() puts into the 4096-byte buffer is searched.
bool UTextStreamViewer::findText(const char* text, int32 firstLine) {
    if (!stream || !text || !*text) return false;
    std::vector<char> line(4096);
    for (int32 n = std::max(firstLine, 0); n < getLineCount(); ++n) {
        stream->seek(lineIndex[size_t(n)], 0);
        const int64 length = stream->readLine(line.data(), int64(line.size()));
        if (length <= 0) continue;
        if (std::strstr(line.data(), text)) {
            scrollToLine(n);
            return true;
        }
    }
    return false;
}

int32 UTextStreamViewer::notify(FMessage* message) {
    if (message && message->getName() == "UpdateSize") {
        // The message counts as handled even while the view is hidden; attached() or a later
        // setter then brings the size up to date.
        if (isShownInWindow()) updateSize();
        return 1;
    }
    return CmObject::notify(message);
}

bool UTextStreamViewer::attached(UView* parentView) {
    updateSize();
    return UView::attached(parentView);
}

bool UTextStreamViewer::draw(const URect& updateRect) {
    UDrawPort port(this);
    UScheme* system = UScheme::getSystemScheme();
    port.setBrush(system ? system->getBrush(kBackgroundBrush) : UBrush(UColor(0xFFFFFFu)));
    port.fillRect(updateRect);
    // The index outlives a stream set to null, so without this return the loop would seek on a
    // null stream.
    if (!stream) return true;
    // At least 1, because the height divides the update rectangle's top below.
    const int32 h = std::max<int32>(1, font.getSize());
    UFont keywordFont(font);
    if (keywords) keywordFont.setColor(keywords->getColor());
    port.setFont(font);
    const int32 space = port.getStringWidth(" ");
    const int32 lineStart = space * indent;
    int32 widest = getWidth();
    std::string word;
    bool wordIsLetters = false;
    int32 x = lineStart, y = 0;
    // Draws the collected run at the current position and advances x by its width in the font just
    // used, so the next run follows directly.
    auto flush = [&]() {
        if (word.empty()) return;
        const bool keyword = keywords && keywords->contains(word.c_str());
        port.setFont(keyword ? keywordFont : font);
        port.drawString(word.c_str(), UPoint(x, y));
        x += port.getStringWidth(word.c_str());
        word.clear();
    };
    std::vector<uint8> bytes(4096);
    // Starts one line early and stops two lines late, so text reaching across the edges is drawn.
    // With height 14 and an update from 140 to 280, the lines drawn are 9 (y 140) to 21 (y 308).
    for (int32 n = std::max(updateRect.top / h - 1, 0); n < getLineCount(); ++n) {
        y = (n + 1) * h;
        if (y - 2 * h > updateRect.bottom) break;
        stream->seek(lineIndex[size_t(n)], 0);
        x = lineStart;
        bool ended = false, streamEnded = false;
        int64 taken = 0;
        // The limit is tested between blocks, so a block already read is finished first.
        while (!ended && taken < kLineDrawLimit) {
            const int64 got = stream->read(bytes.data(), int64(bytes.size()));
            if (got <= 0) {
                streamEnded = true;
                break;
            }
            for (int64 i = 0; i < got && !ended; ++i, ++taken) {
                // Bytes as unsigned: 128-255 are no letters and not printable.
                const auto c = static_cast<unsigned char>(bytes[size_t(i)]);
                const bool high = c >= 128;
                if (c == '\r' || c == '\n') {
                    ended = true;
                } else if (c == ' ') {
                    flush();
                    x += space;
                } else if (c == '\t') {
                    flush();
                    x += kTabSpaces * space;
                } else if (high || !std::isprint(c)) {
                    flush();
                } else {
                    const bool letter = std::isalpha(c) != 0;
                    // A run holds either letters only or no letters, so "x=10;" is drawn as "x"
                    // and "=10;". Keywords can match only as a whole run: "int32" arrives as "int"
                    // and "32".
                    if (!word.empty() && letter != wordIsLetters) flush();
                    wordIsLetters = letter;
                    word.push_back(char(c));
                }
            }
        }
        // A line's last run has no following byte to trigger its drawing.
        flush();
        widest = std::max(widest, x);
        if (streamEnded && n + 1 >= getLineCount()) break;
    }
    // Line widths become known only while drawing, so the view widens afterwards and redraws. The
    // widest value starts at the current width, so this happens only when a line really reaches
    // past it.
    if (widest > getWidth()) {
        URect wider(frame);
        wider.right = wider.left + widest;
        setFrameThroughParent(wider, true);
    }
    return true;
}
