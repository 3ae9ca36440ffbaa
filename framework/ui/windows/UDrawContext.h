#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/windows/IHostView.h"

class UBitmap;
class UDrawPort;

// The drawing context a component draws through while a host view draws: every operation goes to
// the port it was made on, which it does not own. It lives for one drawing call; pens, brushes
// and fonts set through it stay on the port for the rest of that pass. Font, bitmap and polygon
// arguments count only when they are the system's own objects; anything else draws nothing.
class UDrawContext : public CmObject, public IDrawContext {
public:
    CM_DELEGATE_REFCOUNT(CmObject)
    explicit UDrawContext(UDrawPort* port) : port(port) {}
    UDrawContext(const UDrawContext&) = delete;
    UDrawContext& operator=(const UDrawContext&) = delete;

    int32 queryInterface(const TUID iid, void** obj) override;

    void setPen(int32 color, int32 width, float alpha) override;
    void setBrush(int32 color, float alpha) override;
    void setFont(const char* name, int32 size, int32 style, float scale) override;
    void setFontObject(FUnknown* font) override;
    void setTextColor(int32 color) override;
    void drawLine(const FTypes::Point* from, const FTypes::Point* to) override;
    void drawRect(const FTypes::Rect* rect, int32 mode) override;
    void drawEllipse(const FTypes::Rect* rect, int32 mode) override;
    void drawPolygon(IPolygon* polygon, int32 mode) override;
    void drawPolyline(IPolygon* polygon) override;
    void drawString(const char* text, const FTypes::Rect* rect, int32 alignment, int32 margin) override;
    void getStringWidth(const char* text, int32* width) override;
    void drawBitmapAt(FUnknown* bitmap, const FTypes::Point* where) override;
    void setClipRect(const FTypes::Rect* rect) override;
    void getClipRect(FTypes::Rect* rect) override;
    void drawBitmapRect(FUnknown* bitmap, const FTypes::Rect* source, const FTypes::Rect* destination) override;
    void scrollRect(const FTypes::Rect* rect, const FTypes::Point* delta) override;
    void drawBitmap(FUnknown* bitmap, const FTypes::Rect* source, const FTypes::Rect* destination,
                    int32 alpha) override;

    UDrawPort* getPort() const { return port; }

private:
    static UBitmap* bitmapOf(FUnknown* unknown);

    UDrawPort* port;
};
