#pragma once

#include "framework/object/CmObject.h"
#include "sampler/editor/support/KeyPitch.h"
#include "sampler/editor/vstgui/CColor.h"
#include "sampler/editor/views/CEditor.h"

#include <string>
#include <vector>

class CBitmap;
class VstSample;
class VstSamplerPatch;
struct VstZoneRanges;

// One rectangle drawn in the present pass, so that zones of the same range are drawn once.
class OverlapSampleFacet : public CmObject {
    CM_DECLARE_CLASS(OverlapSampleFacet, CmObject)
    CM_DECLARE_CLONE(OverlapSampleFacet)
public:
    OverlapSampleFacet() = default;
    OverlapSampleFacet(int32 lowKey, int32 highKey, int32 lowVelocity, int32 highVelocity, int32 flag)
        : lowKey(lowKey), highKey(highKey), lowVelocity(lowVelocity), highVelocity(highVelocity), flag(flag) {}
    OverlapSampleFacet(const OverlapSampleFacet& other)
        : CmObject(), lowKey(other.lowKey), highKey(other.highKey), lowVelocity(other.lowVelocity),
          highVelocity(other.highVelocity), flag(other.flag) {}

    bool isEqual(const CmObject* other) const override;

    // Appends a facet unless an equal one is listed: false when it was.
    static bool addOnce(int32 lowKey, int32 highKey, int32 lowVelocity, int32 highVelocity, int32 flag);
    static void clearAll();
    static int32 countAll();

    int32 lowKey = 0, highKey = 0, lowVelocity = 0, highVelocity = 0, flag = 0;
};

// The editor's commands a press on the key-zone view runs: the renames, the two context menus and
// the splits of the current program (mode 0 at the key, 2 at the velocity).
class IKeyZonesCommands {
public:
    virtual ~IKeyZonesCommands() = default;
    // On the current zone.
    virtual void performCommand(const char* category, const char* name) = 0;
    virtual void performProgramCommand(VstSamplerPatch* patch, const char* category, const char* name) = 0;
    virtual void showZoneMenu(VstSample* zone) = 0;
    virtual void showProgramMenu(VstSamplerPatch* patch) = 0;
    virtual void splitZones(int32 key, int32 velocity, int32 mode) = 0;
};

// The zones of the current program as rectangles over keys (x) and velocities (y, 0 at the
// bottom). Bit 0 of the macro mode makes the non-interactive overview: continuous zoom, black
// background, no labels and no selection marks.
class KeyZonesView : public CEditor, public KeyPitch {
public:
    enum DragState : int32 { kDragNone = 0, kDragMove = 1, kDragResize = 2, kDragRubberBand = 3 };
    // The toolkit rubber band of a selection drag: edges that swap, growing right and down.
    static constexpr int32 kRubberBandStyle = 32808;

    KeyZonesView(const CRect& size, int32 unused, CControlListener* listener, VstSampler* sampler, int32 macroMode);
    ~KeyZonesView() override;

    // --- toolkit operations
    bool mouseEntered(const UPoint& where) override { return true; }
    bool mouseExited(const UPoint& where) override;
    // The cursor of the gesture a press at the point would start.
    bool mouseMoved(const UPoint& where) override;
    void getToolTip(FString& out, const UPoint& where) override;
    bool hasToolTip() const override { return true; }
    // Importable items dragged over the view get the key-zone drag feedback; a package without
    // any is refused.
    bool dragEnter(const UPoint& where, UDragPack* pack) override;
    bool dragLeave(const UPoint& where, UDragPack* pack) override;
    // Posts the import with the feedback's options, asking nothing: 2 when posted, else 0.
    int32 receiveDrop(const UPoint& where, UDragPack* pack) override;

    // --- VST-style operations
    void draw(CDrawContext* context) override;
    void setViewSize(CRect& rect) override;
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    using CEditor::valueChanged;
    using CView::attached;
    using CView::draw;
    using CView::removed;
    void valueChanged(CDrawContext* context, CControl* control) override {}
    virtual void drawInto(CDrawContext* context) { draw(context); }

    void mouse(CDrawContext* context, UPoint& where) override;
    int32 onKeyDown(VstKeyCode& key) override;
    bool onWheel(CDrawContext* context, UPoint& where, float distance) override;

    void setZoom(const KeyZoneZoom& zoom);
    KeyZoneZoom getZoom() const { return {requestedX(), yPosition, requestedZ(), yZoom}; }
    // Every selected zone of the folder and its sub-folders, by deltas limited to keep each one
    // inside 0..127.
    void moveSelectedZones(VstSamplerPatch* folder, int32 keyDelta, int32 velocityDelta, bool moveRootKey);
    void resizeSelectedZones(VstSamplerPatch* folder, int32 lowKeyDelta, int32 highKeyDelta, int32 lowVelocityDelta,
                             int32 highVelocityDelta);
    // Scrolls the zone (or without one the folder's zones) to the middle of the view.
    bool centerZone(VstSamplerPatch* folder, VstSample* zone);
    // Scrolls by the point's distance past an edge (client coordinates); true when it scrolled.
    bool autoScroll(UPoint& where);
    // While the button is held with the pointer within 10 pixels of the left or right edge (the
    // point in the parent's coordinates), scrolls that way a step at a time; the callback runs
    // with the context whenever the pointer moved, and once at the end. False away from the edges.
    bool trackEdgeScroll(void (*callback)(void*), CDrawContext* context, UPoint& where) override;
    void resetEdgeTrack() { edgeTrack = CRect(-1, -1, getWidth() + 1, getHeight() + 1); }
    void setPatternFill(bool on);
    // Not owned; null leaves presses that need the editor without effect.
    void setCommands(IKeyZonesCommands* commands) { editorCommands = commands; }
    IKeyZonesCommands* getCommands() const { return editorCommands; }
    // The zone drawn on top at the key and velocity: in the folder's zones first, then in its
    // shown sub-folders depth first. The folder is left at the one searched last.
    VstSample* findZone(VstSamplerPatch*& folder, int32 key, int32 velocity);
    void getZoneRect(CRect& out, VstSample* zone);
    void getRangeRect(CRect& out, const VstZoneRanges& range);

    // The characters of a name drawn one under the other, at most that many: whole UTF-8
    // sequences (a cut or stray byte alone), with "(", ")", "-" and "_" as blanks.
    static void verticalName(const char* name, int32 most, std::vector<std::string>& out);
    // The velocity row at a client y (not clamped) and the key at a client x (0..127).
    int32 velocityAt(int32 y) const;
    int32 keyAt(int32 x) const;

    double getPixelsPerVelocity() const { return pixelsPerVelocity; }
    int32 getFirstVelocity() const { return firstVelocity; }
    int32 getLastKey() const { return lastKey; }
    int32 getDragState() const { return dragState; }
    void setDragState(int32 state) { dragState = state; }
    void setDragInfo(const CRect& info) { dragInfo = info; }
    void setLocked(bool on) { locked = on; }
    bool isLocked() const { return locked; }
    bool getPatternFill() const { return patternFill; }
    CBitmap* getStripBitmap() const { return stripBitmap; }

    // Colours of the zones, as the drawing uses them.
    static constexpr CColor kSelectionColor{255, 156, 19, 255};
    static constexpr CColor kCurrentZoneColor{9, 255, 187, 255};
    static constexpr CColor kMutedColor{127, 127, 127, 255};
    static constexpr CColor kZoneColor{28, 83, 156, 230};
    static constexpr CColor kOverlapColor{8, 63, 86, 230};

protected:
    struct Box {
        int32 lowKey, highKey, lowVelocity, highVelocity;
    };
    // The zone's ranges as drawn: each bound 0..127, low not above high.
    static Box boxOf(const VstSample* zone);

    int32 clientWidth() const { return getWidth(); }
    int32 clientHeight() const { return getHeight(); }
    int32 handleWidth() const;
    int32 cornerSide() const;
    // A client rectangle in the context's (parent) coordinates.
    CRect toContext(const CRect& r) const;
    CRect toContext(int32 l, int32 t, int32 r, int32 b) const { return toContext(CRect(l, t, r, b)); }
    void line(CDrawContext* context, int32 x0, int32 y0, int32 x1, int32 y1);

    void drawStrips(CDrawContext* context);
    void drawGrid(CDrawContext* context);
    void drawLabels(CDrawContext* context);
    void drawZones(CDrawContext* context, VstSamplerPatch* program);
    void collectZoneRects(VstSamplerPatch* folder, std::vector<CRect>& normal, std::vector<CRect>& muted,
                          std::vector<CRect>& checked);
    static void insertRect(std::vector<CRect>& list, const CRect& rect);
    static void mergeRects(std::vector<CRect>& list);
    void fillZoneRects(CDrawContext* context, std::vector<CRect>& list, bool banded);
    void drawOverlaps(CDrawContext* context, VstSamplerPatch* folder);
    void drawOverlap(CDrawContext* context, VstSample* a, VstSample* b);
    void drawZoneFrames(CDrawContext* context, VstSamplerPatch* folder);
    void drawZoneFrame(CDrawContext* context, VstSample* zone, bool many);
    void drawName(CDrawContext* context, VstSample* zone, const CRect& r);
    // The third fill class; none here.
    virtual bool isInCheckGroup(const VstSample* zone) const { return false; }

    double requestedX() const { return zoomPosition; }
    double requestedZ() const { return zoomAmount; }
    // Hands the record to the editor; applies it here when the editor does not send it back.
    void requestZoom(const KeyZoneZoom& zoom);
    void zoneMoved(VstSample* zone);
    // The gestures of a press on a zone, in the zone's folder; the point is local.
    // A press on a zone (the point local): its selection, the editor's commands or a gesture.
    void pressZone(CDrawContext* context, VstSamplerPatch* folder, VstSample* zone, const UPoint& local, int32 key,
                   int32 velocity);
    void moveDrag(CDrawContext* context, VstSamplerPatch* folder, VstSample* zone, const UPoint& press);
    void resizeDrag(CDrawContext* context, VstSamplerPatch* folder, VstSample* zone, int32 edges, bool all);
    void rubberBand(CDrawContext* context, VstSamplerPatch* folder, int32 key, int32 velocity, bool add, bool select);
    UPoint pointerNow(CDrawContext* context);
    void takeUndo(VstSamplerPatch* folder);
    static bool buttonHeld();
    void trackStep();
    void idleStep();

    int32 macroMode;
    IKeyZonesCommands* editorCommands = nullptr;
    double zoomPosition = 0.25;
    double zoomAmount = 0.5;
    double pixelsPerVelocity = 25.0;
    double velocitiesPerPixel = 1.0 / 25.0;
    double yPosition = 0.5;
    double yZoom = 0.5;
    double initialWidth;
    CRect edgeTrack;
    CRect dragInfo{0, 0, 0, 0};
    CBitmap* stripBitmap = nullptr;
    CBitmap* stripBitmaps[3] = {};
    int32 firstVelocity = 0;
    int32 folderDepth = 0;
    int32 lastKey = 127;
    int32 dragState = kDragNone;
    bool undoTaken = false;
    bool scrolling = false;
    bool locked = false;
    bool patternFill = true;
};
