#pragma once

#include "framework/object/CmBuffer.h"

class FAttributes;
class UTextEditorView;

// The text of a text editor: the UTF-8 bytes with one terminating zero (no bytes at all for an
// empty text taken from a view), and the caret position in UTF-16 units. While an editor view
// shows the buffer the view's text is the master copy; the buffer takes it at the sync points
// (archiving, and whatever the view's style asks for).
class UTextEditorBuffer : public CmBuffer {
    CM_DECLARE_CLASS(UTextEditorBuffer, CmBuffer)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kDataAttribute = "Data";
    static constexpr const char* kCursorAttribute = "Cursor";

    UTextEditorBuffer() = default;
    // The bytes and the cursor; the copy is shown in no view.
    UTextEditorBuffer(const UTextEditorBuffer& other) : CmBuffer(other), cursor(other.cursor) {}
    UTextEditorBuffer& operator=(const UTextEditorBuffer&) = delete;
    ~UTextEditorBuffer() override = default;
    CmObject* clone() const override { return new UTextEditorBuffer(*this); }

    int32 getCursor() const { return cursor; }
    void setCursor(int32 position) { cursor = position; }

    // The view link is kept by the editor view alone; it holds no reference.
    void setView(UTextEditorView* shownIn) { view = shownIn; }
    void clearView() { view = nullptr; }
    UTextEditorView* getView() const { return view; }

    // The view's whole text becomes the buffer's text (the cursor is not applied).
    void updateView();
    // The buffer takes the view's whole text and its selection start as the cursor.
    void syncFromView();

    // The text up to the first zero byte, or up to the fill size when the bytes hold none.
    void getText(FTypes::String& out) const;
    // The UTF-8 text with its terminator.
    void setText(const char* text);

    // The byte buffer's form, then int32 cursor and two reserved zero words. A view shown in
    // gives its text first. Reading refuses a truncated archive and leaves the buffer as it was.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // "Data" (the filled bytes, copied) and "Cursor". A missing or empty "Data" keeps the text.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    void takeViewText();

    UTextEditorView* view = nullptr;
    int32 cursor = 0;
};
