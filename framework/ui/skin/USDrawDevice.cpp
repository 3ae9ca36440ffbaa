/*
 * Turns script calls into drawing on a bound port. The port has to be set before a script draws,
 * and it stays owned here until setPort replaces it, detachPort hands it back or the destructor
 * releases it. Script values are converted on the way: numbers to 32-bit coordinates, an integer
 * to a colour, an object to the bitmap it wraps.
 */
#include "framework/ui/skin/USDrawDevice.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/skin/UScriptArguments.h"
#include "framework/ui/skin/USBitmap.h"

namespace {

enum { kLineTo = 0, kMoveTo, kSetPen, kDrawString, kDrawBitmap };

constexpr FScriptProperty kProperties[] = {{FScriptClass::kPlaceholderId, "", 0}};
constexpr FScriptMethod kMethods[] = {{kLineTo, "lineTo", 2, 0},
                                      {kMoveTo, "moveTo", 2, 0},
                                      {kSetPen, "setPen", 1, 0},
                                      {kDrawString, "drawString", 3, 0},
                                      {kDrawBitmap, "drawBitmap", 3, 0}};

IScriptObject* create(const FScriptArgs&) {
    return new USDrawDevice;
}

// The 1 and the 5 are the lengths of the two tables above, so an added method needs its count
// raised too.
const FScriptClass kClass{"Port", create, 1, kProperties, 5, kMethods};

UPoint pointOf(const FScriptArgs& args, int32 first) {
    return UPoint(scriptInt32(args.at(first)), scriptInt32(args.at(first + 1)));
}

} // namespace

USDrawDevice::~USDrawDevice() {
    setPort(nullptr);
}

void USDrawDevice::setPort(UDrawPort* value) {
    UDrawPort* old = port;
    port = value;
    // The member already holds the new port when the old one is released. Setting the same port
    // again must not release it, or the member would point at a port given away.
    if (old && old != value) old->release();
}

UDrawPort* USDrawDevice::detachPort() {
    UDrawPort* out = port;
    port = nullptr;
    return out;
}

const FScriptClass* USDrawDevice::getScriptClass() {
    return &kClass;
}

int32 USDrawDevice::invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) {
    if (id < kLineTo || id > kDrawBitmap) return FScriptObject::invokeMethod(id, args, result);
    // A known method without a port fails, whereas one with too few arguments draws nothing and
    // still succeeds.
    if (!port) return 1;
    switch (id) {
    case kLineTo:
        if (args.count >= 2) port->lineTo(pointOf(args, 0));
        break;
    case kMoveTo:
        if (args.count >= 2) port->moveTo(pointOf(args, 0));
        break;
    case kSetPen:
        if (args.count >= 1) {
            const FTaggedValue* colour = args.at(0);
            // A colour in any other type, even a float, draws in black. The integer 255 is
            // 0x0000FF, so it gives red 0xFF00 with green and blue 0.
            const bool given = (colour->getType() & 0xF) == FTaggedValue::kInteger;
            UPen pen(given ? colorFromScript(colour->getInt()) : UColor(uint16(0), uint16(0), uint16(0)));
            pen.width = 1;
            port->setPen(pen);
        }
        break;
    case kDrawString:
        if (args.count >= 3) {
            const char* text = scriptText(args.at(0));
            port->drawString(text ? text : "", pointOf(args, 1));
        }
        break;
    case kDrawBitmap:
        if (args.count >= 3)
            if (auto* bitmap = scriptObjectOf<USBitmap>(args.at(0), "Bitmap"); bitmap && bitmap->getBitmap())
                port->drawBitmap(bitmap->getBitmap(), pointOf(args, 1), 3);
        break;
    default:
        break;
    }
    return 0;
}
