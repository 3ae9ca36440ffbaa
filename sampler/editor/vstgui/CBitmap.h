#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/drawing/UPoint.h"
#include "sampler/editor/vstgui/CRect.h"

class CDrawContext;
class UBitmap;

// A toolkit bitmap (a skin bitmap or a bitmap resource) the VST-style views draw through a
// context; the wrapper holds one reference on it.
class CBitmap : public CmObject {
    CM_DECLARE_CLASS(CBitmap, CmObject)
public:
    explicit CBitmap(UBitmap* bitmap);
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    ~CBitmap() override;

    // The current skin's bitmap of that name in a new wrapper; null when the skin has none.
    static CBitmap* fromName(const char* name);
    // The skin bitmap named by the decimal id, else the bitmap resource of that id (loaded when
    // first drawn): always a new wrapper.
    static CBitmap* fromId(int32 id);

    // The part from the offset on, as large as the rectangle, drawn into it.
    void draw(CDrawContext* context, const CRect& rect, const UPoint& offset = UPoint(0, 0));
    UBitmap* getBitmap() const { return bitmap; }
    int32 getWidth() const;
    int32 getHeight() const;

private:
    UBitmap* bitmap;
};
