#include "framework/ui/skin/USBitmap.h"

#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/skin/UScriptArguments.h"
#include "framework/ui/skin/USRect.h"

#include <algorithm>

namespace {

enum { kWidth = 0, kHeight = 1 };
enum { kGetSection = 0 };

constexpr FScriptProperty kProperties[] = {{kWidth, "width", 0}, {kHeight, "height", 0}};
constexpr FScriptMethod kMethods[] = {{kGetSection, "getSection", 1, 0}};

const FScriptClass kClass{"Bitmap", USBitmap::create, 2, kProperties, 1, kMethods};

int32 side(const FTaggedValue* value) {
    return std::clamp(value ? scriptInt32(value) : 1, 1, USBitmap::kMaxScriptSide);
}

} // namespace

USBitmap::USBitmap(UBitmap* bitmap) : bitmap(bitmap) {
    if (bitmap) bitmap->addRef();
}

USBitmap::~USBitmap() {
    releaseObject(bitmap);
}

IScriptObject* USBitmap::create(const FScriptArgs& args) {
    const int32 depth = args.at(2) ? scriptInt32(args.at(2)) : 0;
    auto* made = new UDIBitmap(UPoint(side(args.at(0)), side(args.at(1))), depth);
    auto* object = new USBitmap(made);
    made->release();
    return object;
}

const FScriptClass* USBitmap::getClassRecord() {
    return &kClass;
}

const FScriptClass* USBitmap::getScriptClass() {
    return &kClass;
}

int32 USBitmap::setProperty(int8, const FTaggedValue&) {
    return 0;
}

int32 USBitmap::getProperty(int8 id, FTaggedValue& out) {
    if (id != kWidth && id != kHeight) return 0;
    const int64 number = bitmap ? (id == kWidth ? bitmap->getWidth() : bitmap->getHeight()) : 0;
    out.adopt(FTaggedValue(number));
    return 0;
}

int32 USBitmap::invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) {
    if (id != kGetSection) return 1;
    auto* rect = scriptObjectOf<USRect>(args.at(0), "Rect");
    if (!rect || rect->rect.isEmpty() || !bitmap) return 1;
    UBitmap* section = bitmap->getSection(rect->rect);
    if (!section) return 1;
    auto* object = new USBitmap(section);
    section->release();
    result.adopt(FTaggedValue(static_cast<FUnknown*>(static_cast<CmObject*>(object)), true));
    return 0;
}
