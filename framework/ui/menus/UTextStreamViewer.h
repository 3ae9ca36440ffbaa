#pragma once

#include "framework/object/CmHashTable.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/views/UView.h"

#include <vector>

class FStream;

// Words a text stream viewer draws in a colour of their own.
class UKeywordList : public CmObject {
    CM_DECLARE_CLASS(UKeywordList, CmObject)
public:
    UKeywordList();
    // Each text of the null-terminated array; null adds none.
    explicit UKeywordList(const char* const* words);
    UKeywordList(const UKeywordList& other);
    UKeywordList& operator=(const UKeywordList&) = delete;
    CmObject* clone() const override { return new UKeywordList(*this); }

    void addKeyword(const char* word);
    void addKeywords(const char* const* words);
    // Exactly that text, case-sensitive.
    bool contains(const char* word) const;
    const UColor& getColor() const { return color; }
    void setColor(const UColor& value) { color = value; }

private:
    UColor color;
    CmHashTable keywords;
};

// A read-only view of plain text of any length: the line starts of the stream are indexed once,
// and drawing reads only the visible lines from the stream.
class UTextStreamViewer : public UView {
    CM_DECLARE_CLASS(UTextStreamViewer, UView)
public:
    // The viewer is never narrower than this.
    static constexpr int32 kMinimumWidth = 2500;
    static constexpr int32 kTabSpaces = 4;
    // The viewer is never higher than this; lines below it are not shown.
    static constexpr int32 kMaxHeight = 1 << 30;

    explicit UTextStreamViewer(const URect& frame, FStream* stream = nullptr);
    // Font, indent and index copied; stream and keywords shared.
    UTextStreamViewer(const UTextStreamViewer& other);
    UTextStreamViewer& operator=(const UTextStreamViewer&) = delete;
    ~UTextStreamViewer() override;
    CmObject* clone() const override { return new UTextStreamViewer(*this); }

    // A new stream is indexed; null keeps the old index and draws only the background.
    void setStream(FStream* newStream);
    FStream* getStream() const { return stream; }
    void setKeywords(UKeywordList* list);
    UKeywordList* getKeywords() const { return keywords; }
    void setFont(const UFont& newFont);
    const UFont& getFont() const { return font; }
    void setIndent(int32 spaces);
    int32 getIndent() const { return indent; }

    // The stream offsets of the line starts.
    const std::vector<int64>& getLineIndex() const { return lineIndex; }
    int32 getLineCount() const { return int32(lineIndex.size()); }
    // The first line from that one on that holds the bytes; the viewer scrolls to it.
    bool findText(const char* text, int32 firstLine);
    void scrollToLine(int32 line);
    // Height for every line, width at least kMinimumWidth and the parent's client.
    void updateSize();

    // The line starts of a whole stream: CR, LF, CR LF and LF CR each end one line.
    static std::vector<int64> indexLines(FStream& stream);

    int32 notify(FMessage* message) override;
    bool draw(const URect& updateRect) override;
    bool mouseDown(const UPoint& where) override { return true; }
    bool attached(UView* parent) override;

private:
    bool isShownInWindow();
    int32 clampedOffset(int32 lines) const;
    void setFrameThroughParent(const URect& newFrame, bool redraw);

    UKeywordList* keywords = nullptr;
    FStream* stream = nullptr;
    UFont font;
    int32 indent = 1;
    std::vector<int64> lineIndex{0};
};
