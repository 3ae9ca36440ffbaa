#pragma once

#include "platform/PlatEvents.h"
#include "platform/PlatWindows.h"

#include <cstdint>
#include <functional>

typedef struct _cairo_surface cairo_surface_t;
#include <vector>

namespace plat {

class Image;

// The drag layer: a drag is a list of items, each with a reference number and typed flavours.
// A flavour carries its bytes, or is promised (the sender's send-data procedure fills it when a
// receiver asks), or is sender-only (seen only inside the program that made the drag).
// trackDrag runs a nested loop until the button is released, sending drag enter, within, leave
// and receive (class cntl) to the root view under the pointer, the drag in kParamDragRef.
enum : std::uint32_t {
    kControlDragEnter = 18,
    kControlDragWithin = 19,
    kControlDragLeave = 20,
    kControlDragReceive = 21
};
// The drag (a DragRef as int64) and the answer of a drag enter (bool as int64).
constexpr std::uint32_t kParamDragRef = fourCC("drag");
constexpr std::uint32_t kParamControlWouldAcceptDrop = fourCC("cldg");

enum : std::uint32_t { kFlavorSenderOnly = 0x1, kFlavorNotSaved = 0x4 };
enum : std::int32_t {
    kUserCanceledErr = -128,
    kBadDragRefErr = -1850,
    kBadDragItemErr = -1851,
    kBadDragFlavorErr = -1852,
    kDuplicateFlavorErr = -1853,
    kCantGetFlavorErr = -1854
};
// Messages of the drawing procedure.
enum : std::int16_t {
    kDragRegionBegin = 1,
    kDragRegionDraw = 2,
    kDragRegionHide = 3,
    kDragRegionIdle = 4,
    kDragRegionEnd = 5
};

struct Drag;
using DragRef = Drag*;
using DragItemRef = std::uint32_t;
using FlavorType = std::uint32_t;
// Asked for a promised flavour's data; fills it with setDragItemFlavorData.
using DragSendDataProc = std::function<std::int32_t(FlavorType type, DragItemRef item, DragRef drag)>;
// The outline's messages with the new (show) and old (hide) origin in global coordinates.
using DragDrawingProc = std::function<std::int32_t(std::int16_t message, PointI show, PointI hide, DragRef drag)>;

struct DragFlavor {
    FlavorType type = 0;
    std::uint32_t flags = 0;
    bool promised = false;
    std::vector<std::uint8_t> data;
};
struct DragItem {
    DragItemRef reference = 0;
    std::vector<DragFlavor> flavors;
};
struct Drag {
    std::vector<DragItem> items;
    DragSendDataProc sendProc;
    DragDrawingProc drawProc;
    PointI mouse;
    PointI origin;
    std::uint32_t modifiers = 0;
    // Made by another program: its sender-only flavours are not seen here.
    bool foreign = false;
    // The drag image (a reference held) and its top-left's offset from the mouse.
    Image* image = nullptr;
    PointF imageOffset;
};

// How opaque the drag image is drawn: the standard translucency.
constexpr double kDragImageOpacity = 0.65;

DragRef newDrag();
void disposeDrag(DragRef drag);
// Adds a flavour to the item (made on first use); null data with size 0 and without
// kFlavorSenderOnly makes it promised. kDuplicateFlavorErr for a type the item has.
std::int32_t addDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, std::size_t size,
                               std::uint32_t flags);
std::int32_t setDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data, std::size_t size);
std::int32_t setDragSendProc(DragRef drag, DragSendDataProc proc);
std::int32_t setDragDrawingProc(DragRef drag, DragDrawingProc proc);
// Takes a reference to the image (null: none); while the drag is tracked the image follows the
// mouse at the offset.
std::int32_t setDragImage(DragRef drag, Image* image, PointF offset);
std::int32_t countDragItems(DragRef drag, std::uint16_t& count);
// index from 1.
std::int32_t getDragItemReferenceNumber(DragRef drag, std::uint16_t index, DragItemRef& out);
// The flavours a receiver here sees (a foreign drag's sender-only ones are hidden).
std::int32_t countDragItemFlavors(DragRef drag, DragItemRef item, std::uint16_t& count);
std::int32_t getFlavorType(DragRef drag, DragItemRef item, std::uint16_t index, FlavorType& out);
std::int32_t getFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, std::uint32_t& out);
// A promised flavour is asked of the send-data procedure first; kCantGetFlavorErr when it
// gives nothing.
std::int32_t getFlavorData(DragRef drag, DragItemRef item, FlavorType type, std::vector<std::uint8_t>& out);
std::int32_t getDragMouse(DragRef drag, PointI& mouse, PointI& pinned);
std::int32_t getDragModifiers(DragRef drag, std::uint32_t& modifiers);

// Tracks the drag from the pointer until the button is released: mouse moves and drags of the
// main queue move it; the drag's modifiers follow the events'. kNoErr when a root view took the
// drop; kUserCanceledErr when nothing did (released outside, refused, or Escape). Without a
// window system, the loop ends (no drop) when the queue holds no mouse event and the pass hook
// does not ask for another pass.
std::int32_t trackDrag(DragRef drag);
// Called at each pass of trackDrag before the queue is read; answers whether to go on waiting
// when the queue is empty (tests advance a fake clock or post events here).
void setDragPassHook(std::function<bool(DragRef)> hook);
// The drag trackDrag runs, or null.
DragRef trackedDrag();

// A drag from another program (the window system's), entering at a point of a window: the
// same events a local track sends. The window system backend calls these.
class DragDelivery {
public:
    explicit DragDelivery(DragRef drag) : drag(drag) {}
    // Sends enter/within/leave as the pointer moves to the global point; whether the view under
    // it answered the enter with a drop it would accept.
    bool moveTo(std::int32_t x, std::int32_t y, std::uint32_t modifiers);
    // Sends receive at the last point; a receive nobody took is followed by a leave. Whether
    // the drop was taken.
    bool drop();
    // The pointer left every window of the program.
    void leave();
    NativeView* currentView() const { return view; }

private:
    std::int32_t send(std::uint32_t kind, NativeView* to);
    DragRef drag;
    NativeView* view = nullptr;
    WindowRef window = nullptr;
    bool accepted = false;
};
// The root view that takes drag events at a global point, or null.
NativeView* dragViewAt(std::int32_t x, std::int32_t y, WindowRef* windowOut);

// The window system's part in drags leaving the program's windows: asked at each move outside
// them; answers whether another program's window is under the point. Drop there: true when
// that program took it.
class DragExport {
public:
    virtual ~DragExport() = default;
    virtual bool moveTo(DragRef drag, std::int32_t x, std::int32_t y) = 0;
    virtual bool drop(DragRef drag) = 0;
    virtual void leave(DragRef drag) = 0;
};
void setDragExport(DragExport* exporter);

// The drag image while a drag is tracked: its pixels at the standard translucency (premultiplied
// A,R,G,B words) and where its top-left stands on the screen; no surface when none is shown.
struct DragImageLayer {
    cairo_surface_t* surface = nullptr;
    PointI at;
};
const DragImageLayer& dragImageLayer();
// The window system's part in showing the drag image over every window.
class DragImageDisplay {
public:
    virtual ~DragImageDisplay() = default;
    // The layer appeared, moved, or (newPixels) its pixels changed.
    virtual void show(const DragImageLayer& layer, bool newPixels) = 0;
    virtual void hide() = 0;
};
void setDragImageDisplay(DragImageDisplay* display);

} // namespace plat
