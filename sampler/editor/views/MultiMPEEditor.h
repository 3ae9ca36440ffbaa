#pragma once

#include "sampler/editor/views/MPEEditor.h"

// The envelope editor holding up to two envelopes on one time axis: the active one in front with
// handles, the other behind it in muted colours; a right click switches them.
class MultiMPEEditor : public MPEEditor {
    CM_DECLARE_CLASS(MultiMPEEditor, MPEEditor)
public:
    static constexpr int32 kMaxEnvelopes = 2;

    MultiMPEEditor(const CRect& size, CControlListener* listener, int32 tag, int32 count, CBitmap* background,
                   uint32 style);

    void focusLost() override { setDirty(true); }
    using MPEEditor::draw;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, UPoint& where) override;
    // The largest count among the slots in use.
    int32 getPointCount() override;
    // The front colours for the active envelope, else the back colours.
    EnvelopeColors* getColors() override;

    // Makes that slot the active one and tells the parent "Select Envelope".
    void selectEnvelope(int32 index);

    // The page's drawing settings: the background in the tools' background colour, rulers and
    // grid in the tools colour, each envelope's selected point framed in its highlight.
    void setToolColors(const CColor& tools, const CColor& toolsBack, const CColor& hilite, const CColor& backHilite);

    MultiPointEnvelope* envelopes[kMaxEnvelopes] = {nullptr, nullptr};
    bool showTools = false;
    CColor toolsBackground{0, 0, 0, 255};
    EnvelopeColors backColors;
    int32 envelopeCount;
    int32 activeEnvelope = 1;

protected:
    using MPEEditor::drawBackground;
    virtual void drawBackground(CDrawContext* context);
    // What a subclass shows behind the curves.
    virtual void drawExtra(CDrawContext* context) {}
    MultiPointEnvelope* activeSlot() const;
    bool isFocused();
};
