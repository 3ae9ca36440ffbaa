/*
 * Carries objects through a native drag, outgoing or incoming. An outgoing pack makes the native
 * drag, offers flavors for its objects and delivers promised data in sendData; an incoming one
 * reads the native items into objects at once. receive ties a pack to a root view, trackTo then
 * finds a target and keeps asking it, dropOnTarget delivers, and leave unties the pack and gives
 * up the reference receive obtained. The static current pointer lets these steps find the pack,
 * and the flags hold what is accepted, shown and constrained between calls.
 */
#include "framework/ui/application/UDragPack.h"

#include "framework/files/FFileType.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/IDragFeedback.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UConverter.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatDrag.h"
#include "platform/PlatFolders.h"
#include "platform/PlatGraphics.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

CM_IMPLEMENT_CLASS(UDragPack, UDataPackage, 0)

UDragPack* UDragPack::current = nullptr;

namespace {

constexpr uint32 kFlavorFileURL = plat::fourCC("furl");
constexpr uint32 kFlavorData = plat::fourCC("DATA");
constexpr uint32 kFlavorHFS = plat::fourCC("hfs ");
constexpr uint32 kTypeFolder = plat::fourCC("fold");
constexpr uint32 kTypeDisk = plat::fourCC("disk");

// Shared by all packs and read while a received pack is constructed, so a change does not touch
// packs already made.
bool convertReceivedPaths = false;

CmObject* importThrough(FStream* stream, const char* className) {
    return UConverter::instance ? UConverter::instance->importObject(stream, className) : nullptr;
}
bool exportThrough(CmObject* object, FStream* stream) {
    return UConverter::instance && UConverter::instance->exportObject(object, stream);
}
CmLinkedList* exportTypesOf(CmObject* object) {
    return UConverter::instance ? UConverter::instance->getExportFileTypes(object) : nullptr;
}

uint32 readBigEndian32(const uint8* bytes) {
    // The first byte is the highest: 12 34 56 78 gives 0x12345678 on any host. Each byte is
    // widened before the shift so that a high bit cannot run into a sign.
    return uint32(bytes[0]) << 24 | uint32(bytes[1]) << 16 | uint32(bytes[2]) << 8 | uint32(bytes[3]);
}

// The path of an 'hfs ' record: the Finder's type and the file spec behind it; null when the
// record yields nothing.
CmObject* readHFSFlavor(const std::vector<uint8>& data) {
    // A short record would be read past its end.
    if (data.size() < size_t(UDragPack::kHFSFlavorSize)) return nullptr;
    const uint32 fileType = readBigEndian32(data.data());
    // The type takes the first four bytes; the file spec starts at byte 10.
    const uint8* spec = data.data() + 10;
    FNPath probe(FPath::kFile);
    if (!probe.setFSSpec(spec)) return nullptr;
    FString extension;
    // A record without a type is identified by its file extension instead; with neither, it yields
    // no path.
    if (fileType == 0) {
        probe.determineFileType(false);
        extension = probe.getFileType().getExtension();
        if (extension.isEmpty()) return nullptr;
    }
    const bool folder = fileType == kTypeFolder || fileType == kTypeDisk;
    auto* path = new FNPath(folder ? FPath::kFolder : FPath::kFile);
    path->setFSSpec(spec);
    FFileType type{int32(fileType)};
    if (!extension.isEmpty()) type.setDosType(extension.str());
    path->setFileType(type);
    return path;
}

// Well-formed UTF-8: no stray continuation, overlong form, surrogate or value past U+10FFFF.
bool isValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const uint8 lead = uint8(text[i]);
        int extra = -1;
        // Leads 0x80 to 0xC1 are continuations or could only start overlong forms, and those from
        // 0xF5 up would pass U+10FFFF; they leave extra at -1.
        if (lead < 0x80)
            extra = 0;
        else if (lead >= 0xC2 && lead < 0xE0)
            extra = 1;
        else if (lead >= 0xE0 && lead < 0xF0)
            extra = 2;
        else if (lead >= 0xF0 && lead < 0xF5)
            extra = 3;
        // The last byte of the sequence must lie inside the text. A lead with extra = 2 at i = 0
        // needs size 3: 2 >= 2 rejects a text of two bytes, 2 >= 3 lets three pass.
        if (extra < 0 || i + size_t(extra) >= text.size() + (extra == 0 ? 1 : 0)) return false;
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
        // further bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
        uint32 value = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const uint8 next = uint8(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) return false;
            value = value << 6 | (next & 0x3F);
        }
        // Two-byte forms need no range check, since the smallest lead, 0xC2, already gives 0x80.
        if ((extra == 2 && (value < 0x800 || (value >= 0xD800 && value < 0xE000))) ||
            (extra == 3 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
        i += size_t(extra) + 1;
    }
    return true;
}

CmObject* readFileURLFlavor(const std::vector<uint8>& data) {
    if (data.empty()) return nullptr;
    const std::string url(data.begin(), data.end());
    // An embedded zero byte would cut the URL short at c_str, so the path would differ from the
    // data received.
    if (url.find('\0') != std::string::npos || !isValidUtf8(url)) return nullptr;
    std::string decoded;
    // The escapes, too, must spell UTF-8.
    if (!plat::fileUrlToPath(url.c_str(), decoded) || decoded.empty() || !isValidUtf8(decoded)) return nullptr;
    auto* path = new FNPath(FPath::kFile);
    if (path->setCFURL(url.c_str())) return path;
    path->release();
    return nullptr;
}

CmObject* readOtherFlavor(uint32 type, std::vector<uint8>& data) {
    // The stream takes an int32 size, so larger data is refused before the cast.
    if (data.empty() || data.size() > 0x7FFFFFFF) return nullptr;
    auto* stream = new FMemoryStream(data.data(), int32(data.size()));
    stream->setFileType(FFileType(int32(type)));
    CmObject* object = importThrough(stream, "CmString");
    stream->release();
    return object;
}

} // namespace

UDragPack::UDragPack() {
    // This pack has no native drag made for it and does not become the current one.
    startGeometry();
}

UDragPack::UDragPack(CmObject* object, UView* sourceView, int32 constructorFlags) : source(sourceView) {
    if (constructorFlags & kAllowConstraint) flags |= kConstrainOverSource;
    if (constructorFlags & kAllowConstraint2) flags |= kConstrainAllowed;
    if (constructorFlags & kAlwaysConstrain) flags |= kConstrainAlways;
    if (constructorFlags & kCopyByModifiers) flags |= kCopyFollowsModifiers;
    current = this;
    startGeometry();
    drag = plat::newDrag();
    // The drag and its procedures come before add, which puts the flavors of the object on the
    // native drag.
    installProcedures();
    if (object) add(object);
}

// The kReceived flag marks the native drag as belonging to someone else: the destructor does not
// dispose of it and add puts no flavors on it.
UDragPack::UDragPack(plat::Drag* received) : flags(kReceived), drag(received) {
    current = this;
    startGeometry();
    const int32 count = countDragItems();
    for (int32 i = 0; i < count; ++i)
        if (CmObject* object = readItem(i)) {
            // The package's own add is enough, as the item already has its flavors. The reference
            // handed over by readItem is dropped afterwards.
            UDataPackage::add(object);
            object->release();
        }
    if (convertReceivedPaths) convertPaths();
}

// The native drag, the feedback and the modifier callback stay with the other pack; its destructor
// deletes the last two, so sharing them would delete them twice. No feedback comes along, hence
// kFeedbackShown is cleared, and the copy gets a scroller of its own.
UDragPack::UDragPack(const UDragPack& other)
    : UDataPackage(other), reference(other.reference), modifiers(other.modifiers),
      sourceStartPoint(other.sourceStartPoint), flags(other.flags & ~kFeedbackShown), dragRect(other.dragRect),
      lastPoint(other.lastPoint), startPoint(other.startPoint), grabOffset(other.grabOffset), target(other.target),
      source(other.source), root(other.root), dropResult(other.dropResult) {
    scroller = new UScroller(20);
}

UDragPack::~UDragPack() {
    if (drag && !(flags & kReceived)) plat::disposeDrag(drag);
    delete feedback;
    delete modifierCallback;
    if (scroller) scroller->release();
    // A newer pack may have taken over as current, and its pointer must survive the end of this
    // one.
    if (current == this) current = nullptr;
}

void UDragPack::startGeometry() {
    // The mouse position is global; sourceStartPoint becomes local to the source view if there is
    // one, and stays global otherwise. The grab offset is derived from it, so the conversion has
    // to come first.
    scroller = new UScroller(20);
    if (UController* controller = UController::getController()) startPoint = controller->getLastMousePosition();
    lastPoint = startPoint;
    sourceStartPoint = startPoint;
    if (source) source->globalToLocal(sourceStartPoint);
    grabOffset = UPoint(sourceStartPoint.x - dragRect.left, sourceStartPoint.y - dragRect.top);
}

void UDragPack::installProcedures() {
    // Both procedures capture this pack, so it has to live as long as the native drag can call
    // them.
    plat::setDragSendProc(drag, [this](uint32 type, uint32 item, plat::Drag*) { return sendData(type, item); });
    plat::setDragDrawingProc(drag, [this](int16 message, plat::PointI, plat::PointI hide, plat::Drag*) {
        return drawOutline(message, UPoint(hide.x, hide.y));
    });
}

// --- making a drag ---

bool UDragPack::add(CmObject* object) {
    // False means that the package did not take the object. True says nothing about flavors: a
    // path without a URL still counts as added.
    if (!object || !UDataPackage::add(object)) return false;
    if (!drag || (flags & kReceived)) return true;
    // The item reference is the object's index.
    const uint32 item = uint32(getCount() - 1);
    // A path gets its file URL at once, data included, and no other flavor; other objects are
    // promised and written on request.
    if (std::strcmp(object->getClassName(), "FNPath") == 0) {
        FTypes::String url;
        if (static_cast<FNPath*>(object)->createCFURL(url))
            plat::addDragItemFlavor(drag, item, kFlavorFileURL, url.str(), std::strlen(url.str()), 0);
        return true;
    }
    // Null data is a promise that sendData fulfils. This flavor gives the item an entry even when
    // the converter names no file types.
    plat::addDragItemFlavor(drag, item, kFlavorData, nullptr, 0, plat::kFlavorSenderOnly);
    // Every file type the object can be written as is promised on the object's own item.
    if (CmLinkedList* types = exportTypesOf(object)) {
        for (CmLinkedListNode* node = types->getHead(); node; node = node->next)
            if (auto* type = static_cast<FFileType*>(node->element))
                plat::addDragItemFlavor(drag, item, uint32(type->getMacType()), nullptr, 0, 0);
        delete types;
    }
    return true;
}

void UDragPack::setDragImage(UBitmap* image, const UPoint* offset) {
    if (!drag) return;
    plat::PointF at;
    if (offset) at = {float(offset->x), float(offset->y)};
    plat::Image* picture = image ? image->getCGImage() : nullptr;
    plat::setDragImage(drag, picture, at);
    if (picture) picture->release();
}

bool UDragPack::setDragRect(const URect& rect) {
    dragRect = rect;
    // The rectangle is in the coordinates of sourceStartPoint. A start at (30, 40) and a rectangle
    // with left 10 and top 15 give the offset (20, 25).
    grabOffset = UPoint(sourceStartPoint.x - rect.left, sourceStartPoint.y - rect.top);
    return true;
}

void UDragPack::setModifierCallback(IModifierCallback* callback) {
    // The pack owns the callback, so setting the same one again must not delete it.
    if (callback == modifierCallback) return;
    delete modifierCallback;
    modifierCallback = callback;
}

int32 UDragPack::doDrag() {
    if (!drag) return dropResult;
    UCarbonEventHandler::startIdleTimer();
    plat::trackDrag(drag);
    // Messages are dispatched before the result is read, so a "Drop" handled here by notify can
    // still set it.
    if (FMessenger::instance) FMessenger::instance->dispatch();
    UCarbonEventHandler::stopIdleTimer();
    return dropResult;
}

int32 UDragPack::sendData(uint32 flavorType, uint32 itemReference) {
    // The item the receiver asked for.
    CmObject* item = getItem(int32(itemReference), nullptr);
    if (!item || !drag) return plat::kBadDragFlavorErr;
    auto* stream = new FMemoryStream;
    // The requested flavor becomes the file type of the stream and so tells the converter which
    // format to write.
    stream->setFileType(FFileType(int32(flavorType)));
    int32 result = plat::kBadDragFlavorErr;
    // If the export fails, nothing is set on the drag and the receiver gets the bad flavor error.
    if (exportThrough(item, stream))
        result =
            plat::setDragItemFlavorData(drag, itemReference, flavorType, stream->getData(), size_t(stream->getSize()));
    stream->release();
    return result;
}

int32 UDragPack::drawOutline(int16 message, const UPoint& origin) {
    switch (message) {
    case plat::kDragRegionHide:
        // The same call draws the outline and takes it away, so it may run here just when the
        // outline is up; kOutlineDrawn has to follow each change.
        if (flags & kOutlineDrawn) {
            drawDragFrame(origin);
            flags &= ~kOutlineDrawn;
        }
        break;
    case plat::kDragRegionDraw:
        // Without feedback the outline is the drag's picture, and a pair of calls leaves its state
        // as it was. Once there is feedback, the outline is taken down and not put up again.
        if (!feedback) {
            if (flags & kOutlineDrawn) {
                drawDragFrame(origin);
                drawDragFrame(origin);
            } else {
                flags |= kOutlineDrawn;
                drawDragFrame(origin);
            }
        } else if (flags & kOutlineDrawn) {
            drawDragFrame(origin);
            flags &= ~kOutlineDrawn;
        }
        break;
    case plat::kDragRegionIdle:
        if (feedback && (flags & kFeedbackShown)) {
            const int32 bits = UController::getCurrentModifiers();
            const bool copy = isCopyDrag(bits);
            // Pressing or releasing a modifier changes the feedback even while the mouse rests, so
            // it is told at the old point.
            if (copy != ((flags & kCopy) != 0) || bits != modifiers) {
                flags = copy ? (flags | kCopy) : (flags & ~kCopy);
                modifiers = bits;
                feedback->dragMove(this, target, lastPoint);
            }
        }
        break;
    default:
        break;
    }
    return plat::kNoErr;
}

void UDragPack::drawDragFrame(const UPoint& point) {
    UDesktop* desktop = UDesktop::getDesktop();
    if (!desktop) return;
    UDrawPort port(desktop);
    UPen pen;
    pen.mode = UPen::kNoStroke;
    pen.pattern = 2;
    pen.width = 2;
    port.setPen(pen);
    // The outline keeps its place under the mouse: a point of (100, 80) with a grab offset of (20,
    // 25) puts the corner at (80, 55).
    const UPoint topLeft(point.x - grabOffset.x, point.y - grabOffset.y);
    port.frameRect(URect(topLeft, dragRect.getWidth(), dragRect.getHeight()));
}

// --- receiving ---

void UDragPack::receive(plat::Drag* received, UView* rootView) {
    // A drag that started here comes back as the same native drag, so its pack is used again with
    // its original objects. The added reference is the one leave releases.
    if (current && current->drag == received) {
        current->addRef();
        current->root = rootView;
        return;
    }
    // The constructor makes the new pack current, which is how it is found later; its first
    // reference is given up in leave.
    auto* made = new UDragPack(received);
    made->root = rootView;
}

CmObject* UDragPack::readItem(int32 index) {
    // Native item numbers start at 1 and have 16 bits. Index 0xFFFE becomes 0xFFFF, while 0xFFFF
    // would wrap to 0.
    if (!drag || index < 0 || index >= 0xFFFF) return nullptr;
    uint32 item = 0;
    if (plat::getDragItemReferenceNumber(drag, uint16(index + 1), item) != plat::kNoErr) return nullptr;
    uint16 count = 0;
    if (plat::countDragItemFlavors(drag, item, count) != plat::kNoErr || count == 0) return nullptr;
    // Flavors are tried in the order of the drag, and the first that yields an object wins. One
    // that cannot be read is passed over. The caller owns the object returned.
    for (uint16 i = 1; i <= count; ++i) {
        uint32 type = 0;
        if (plat::getFlavorType(drag, item, i, type) != plat::kNoErr || type == 0) continue;
        std::vector<uint8> data;
        if (plat::getFlavorData(drag, item, type, data) != plat::kNoErr) continue;
        CmObject* object = nullptr;
        if (type == kFlavorHFS)
            object = readHFSFlavor(data);
        else if (type == kFlavorFileURL)
            object = readFileURLFlavor(data);
        else
            object = readOtherFlavor(type, data);
        if (object) return object;
    }
    return nullptr;
}

int32 UDragPack::countDragItems() const {
    uint16 count = 0;
    if (drag) plat::countDragItems(drag, count);
    return count;
}

void UDragPack::setConvertReceivedPaths(bool state) {
    convertReceivedPaths = state;
}

void UDragPack::refreshLastPoint() {
    // Inside a root view the controller knows the mouse; otherwise the native drag is asked. If
    // neither answers, the last point stays.
    if (root) {
        if (UController* controller = UController::getController()) controller->getMousePosition(lastPoint);
        return;
    }
    plat::PointI mouse, pinned;
    if (drag && plat::getDragMouse(drag, mouse, pinned) == plat::kNoErr) lastPoint = UPoint(mouse.x, mouse.y);
}

// --- targets ---

void UDragPack::findTarget(UView* view, const UPoint& point) {
    // The point is in the view's own coordinates. A disabled view hides its whole subtree from the
    // search.
    if (!view || view->isDisabled()) return;
    URect visible;
    if (view->getVisibleRect(visible) && visible.pointInside(point)) {
        // The target is set before dragEnter, because a view that sets feedback in there has it
        // shown with this target. If the view declines, the target is cleared and its children are
        // asked.
        target = view;
        if (view->dragEnter(point, this)) {
            const bool accepted = view->dragOver(point, this);
            flags = accepted ? (flags | kAccepted) : (flags & ~kAccepted);
            if (UController* controller = UController::getController()) controller->getMousePosition(lastPoint);
            // Feedback waits while the outline is still up; a later trackTo shows it once the
            // target accepts.
            if ((flags & kOutlineDrawn) || !accepted) return;
            if (feedback && !(flags & kFeedbackShown)) {
                feedback->dragEnter(this, view);
                flags |= kFeedbackShown;
            }
            return;
        }
        target = nullptr;
    }
    // The search runs from the last child backwards, so of overlapping siblings the later one is
    // asked first.
    for (UView* child = view->getLastChild(); child; child = view->getPreviousChild(child)) {
        if (!child->isShown()) continue;
        UPoint inChild = point;
        child->parentToLocal(inChild);
        findTarget(child, inChild);
        if (target) return;
    }
}

void UDragPack::trackTo(const UPoint& globalPoint) {
    if (!root) return;
    UController* controller = UController::getController();
    const int32 keys = controller ? controller->updateModifiers() : modifiers;
    if (target) {
        UPoint local = globalPoint;
        target->globalToLocal(local);
        URect visible;
        // A target keeps the drag while the point is in its visible part and it still belongs to
        // the root window; its children are not searched again meanwhile.
        if (target->getVisibleRect(visible) && visible.pointInside(local) && target->getWindow() == root) {
            if ((flags & (kConstrainOverSource | kConstrainAllowed)) && target == source) {
                bool choose = true;
                // With kConstrainAlways the axis is chosen anew on each move. Otherwise it is
                // chosen when the constraint begins and holds until the modifier is let go.
                if (!(flags & kConstrainAlways)) {
                    if (!isConstrainDrag(keys)) {
                        flags &= ~(kVerticalOnly | kHorizontalOnly);
                        choose = false;
                    }
                } else {
                    flags &= ~(kVerticalOnly | kHorizontalOnly);
                }
                if (choose && !(flags & (kVerticalOnly | kHorizontalOnly))) {
                    UPoint mouse;
                    source->getMousePosition(mouse);
                    const int32 dx = std::abs(mouse.x - sourceStartPoint.x);
                    const int32 dy = std::abs(mouse.y - sourceStartPoint.y);
                    // The longer way wins and a tie goes to vertical. From (100, 100) to (130,
                    // 110), dx = 30 and dy = 10 make it horizontal, so y stays at the start.
                    flags |= dy < dx ? kHorizontalOnly : kVerticalOnly;
                }
            }
            UPoint p = globalPoint;
            if (flags & (kVerticalOnly | kHorizontalOnly)) {
                UPoint start = sourceStartPoint;
                // The start is local to the source while p is global, so it is converted before
                // its coordinates are mixed in.
                if (source) source->localToGlobal(start);
                if (flags & kVerticalOnly) p.x = start.x;
                if (flags & kHorizontalOnly) p.y = start.y;
            }
            UPoint inTarget = p;
            target->globalToLocal(inTarget);
            const bool accepted = target->dragOver(inTarget, this);
            flags = accepted ? (flags | kAccepted) : (flags & ~kAccepted);
            if (accepted && feedback) {
                if (!(flags & kFeedbackShown)) {
                    // dragEnter gets no point, so lastPoint must be current before it. For
                    // dragMove the new point is passed and lastPoint still holds the old one,
                    // until it is updated below.
                    lastPoint = p;
                    feedback->dragEnter(this, target);
                    flags |= kFeedbackShown;
                } else if (p != lastPoint) {
                    feedback->dragMove(this, target, p);
                }
            } else if (!accepted) {
                hideFeedback();
            }
            lastPoint = p;
            autoScroll(p);
            return;
        }
        // The old target is told first, and the feedback goes while target still names the view it
        // was shown on. The search below then looks for a new target in the same call.
        target->dragLeave(local, this);
        hideFeedback();
        clearFeedback();
        flags &= ~(kAccepted | kVerticalOnly | kHorizontalOnly);
        target = nullptr;
    }
    UPoint inRoot = globalPoint;
    root->globalToLocal(inRoot);
    findTarget(root, inRoot);
}

void UDragPack::askAgain(const UPoint& globalPoint) {
    if (!target) return;
    UPoint local = globalPoint;
    target->globalToLocal(local);
    const bool accepted = target->dragOver(local, this);
    // Feedback changes just when the answer does, so a repeated yes does not show it a second
    // time.
    if (accepted == isAccepted()) return;
    flags = accepted ? (flags | kAccepted) : (flags & ~kAccepted);
    if (accepted)
        showFeedback();
    else
        hideFeedback();
}

void UDragPack::autoScroll(const UPoint& globalPoint) {
    UScroller* scrolling = scroller;
    if (!target || !scrolling || (target->getFlags() & 0x2000) || UController::getButtonState() == 0) return;
    if (!scrolling->computeScroll(target)) return;
    const bool shown = isAccepted() && (flags & kFeedbackShown);
    // The feedback is down while the content moves and comes back afterwards. The target is then
    // asked again, because the same mouse position may now lie over something else.
    if (shown) hideFeedback();
    scrolling->scroll();
    if (isAccepted() && shown) showFeedback();
    askAgain(globalPoint);
}

void UDragPack::leave(const UPoint& globalPoint) {
    if (target) {
        UPoint local = globalPoint;
        target->globalToLocal(local);
        target->dragLeave(local, this);
        hideFeedback();
        clearFeedback();
        target = nullptr;
    }
    root = nullptr;
    if (scroller) scroller->reset();
    flags &= ~kAccepted;
    // This gives up the reference from receive and may delete the pack, so it has to be the last
    // step.
    release();
}

int32 UDragPack::dropOnTarget(const UPoint& globalPoint) {
    if (!target) return dropResult;
    UView* view = target;
    // The target may take itself out of its tree in the drop.
    view->addRef();
    UPoint local = globalPoint;
    view->globalToLocal(local);
    // The feedback is gone before the view changes its content in the drop.
    hideFeedback();
    setDropResult(view->receiveDrop(local, this));
    // A view that has left the root window is no longer a target; forgetting it keeps later calls
    // from using it. Otherwise the target stays set until leave or the next move off it.
    if (view->getWindow() != root) {
        clearFeedback();
        flags &= ~kFeedbackShown;
        target = nullptr;
    }
    view->release();
    return dropResult;
}

// --- feedback ---

void UDragPack::setFeedback(IDragFeedback* replacement) {
    const bool wasShown = (flags & kFeedbackShown) != 0;
    // The old feedback leaves before it is deleted. If one was showing, the replacement enters at
    // once; the same object set again leaves and enters but is not deleted.
    if (feedback && wasShown) feedback->dragLeave(this, target);
    flags &= ~kFeedbackShown;
    if (feedback != replacement) delete feedback;
    feedback = replacement;
    if (wasShown) {
        flags |= kFeedbackShown;
        if (feedback) feedback->dragEnter(this, target);
    }
}

void UDragPack::clearFeedback() {
    const bool wasShown = (flags & kFeedbackShown) != 0;
    if (feedback && wasShown) feedback->dragLeave(this, target);
    delete feedback;
    feedback = nullptr;
    // A feedback set next is shown at once.
    flags = wasShown ? (flags | kFeedbackShown) : (flags & ~kFeedbackShown);
}

void UDragPack::showFeedback() {
    // The flag is set even without feedback, so that setFeedback shows one supplied later.
    if (!(flags & kFeedbackShown) && feedback) feedback->dragEnter(this, target);
    flags |= kFeedbackShown;
}

void UDragPack::hideFeedback() {
    if ((flags & kFeedbackShown) && feedback) feedback->dragLeave(this, target);
    flags &= ~kFeedbackShown;
}

bool UDragPack::isCopyDrag(int32 bits) const {
    if (!(flags & kCopyFollowsModifiers)) return false;
    // Without a callback, bit 2 means copy and bit 4 means constrain; bits = 6 gives both, the
    // copy just when kCopyFollowsModifiers is set.
    return modifierCallback ? modifierCallback->isCopy(bits) : (bits & 2) != 0;
}

bool UDragPack::isConstrainDrag(int32 bits) const {
    return modifierCallback ? modifierCallback->isConstrained(bits) : (bits & 4) != 0;
}

int32 UDragPack::notify(FMessage* message) {
    if (!message) return 0;
    const FString& name = message->getName();
    if (name.compare("Idle") == 0) return 1;
    if (name.compare("Drop") != 0) return 0;
    CmObject* object = message->getObject("View");
    UView* view = object && object->isKindOf("UView") ? static_cast<UView*>(object) : nullptr;
    if (view && current) {
        UPoint at;
        // The point and the result belong to the current pack, while the view receives the objects
        // of this one; the two can differ.
        current->getLastPoint(at);
        view->globalToLocal(at);
        current->setDropResult(view->receiveDrop(at, this));
        UWindow* window = view->getWindow();
        if (window && current->getDropResult() != 0) window->bringToFront();
    }
    // Each "Drop" message uses up one reference, even when no view took the drop, so the pack may
    // be gone after this.
    release();
    return 0;
}
