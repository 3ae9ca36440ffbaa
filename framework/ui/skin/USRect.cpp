/*
 * Holds a rectangle for scripts as four sides, and offers width and height as views computed from
 * them. Reading a size subtracts two sides; writing one moves the right or bottom side and leaves
 * the left or top where it is. Arguments and assigned values go through scriptInt32, so text or a
 * missing number becomes 0 rather than an error.
 */
#include "framework/ui/skin/USRect.h"

#include "framework/ui/skin/UScriptArguments.h"

#include <algorithm>

namespace {

enum { kLeft = 0, kTop, kRight, kBottom, kWidth, kHeight };
enum { kSet = 0 };

constexpr FScriptProperty kProperties[] = {{kLeft, "left", 0},     {kTop, "top", 0},     {kRight, "right", 0},
                                           {kBottom, "bottom", 0}, {kWidth, "width", 0}, {kHeight, "height", 0}};
constexpr FScriptMethod kMethods[] = {{kSet, "set", 4, 0}};

const FScriptClass kClass{"Rect", USRect::create, 6, kProperties, 1, kMethods};

// A far side that does not fit in 32 bits stops at the end of the coordinates.
int32 sideFrom(int32 near, int32 extent) {
    // The sum is made in 64 bits because a signed 32-bit overflow is undefined. A near side of
    // 2147483000 with an extent of 1000 gives 2147484000, which stops at 2147483647.
    return int32(std::clamp<int64>(int64(near) + extent, INT32_MIN, INT32_MAX));
}

} // namespace

IScriptObject* USRect::create(const FScriptArgs& args) {
    auto* object = new USRect;
    if (args.count == 2)
        object->rect = URect(0, 0, scriptInt32(args.at(0)), scriptInt32(args.at(1)));
    else if (args.count == 4)
        object->rect =
            URect(scriptInt32(args.at(0)), scriptInt32(args.at(1)), scriptInt32(args.at(2)), scriptInt32(args.at(3)));
    return object;
}

const FScriptClass* USRect::getClassRecord() {
    return &kClass;
}

const FScriptClass* USRect::getScriptClass() {
    return &kClass;
}

int32 USRect::setProperty(int8 id, const FTaggedValue& value) {
    const int32 number = scriptInt32(&value);
    switch (id) {
    case kLeft:
        rect.left = number;
        break;
    case kTop:
        rect.top = number;
        break;
    case kRight:
        rect.right = number;
        break;
    case kBottom:
        rect.bottom = number;
        break;
    case kWidth:
        // With left 10, a width of 30 puts right at 40. Setting left to 20 afterwards keeps right
        // at 40, so the width then reads 20; the order of assignments matters.
        rect.right = sideFrom(rect.left, number);
        break;
    case kHeight:
        rect.bottom = sideFrom(rect.top, number);
        break;
    default:
        break;
    }
    return 0;
}

int32 USRect::getProperty(int8 id, FTaggedValue& out) {
    int64 number = 0;
    switch (id) {
    case kLeft:
        number = rect.left;
        break;
    case kTop:
        number = rect.top;
        break;
    case kRight:
        number = rect.right;
        break;
    case kBottom:
        number = rect.bottom;
        break;
    case kWidth:
        // The widest span needs more than 32 bits: from -2147483648 to 2147483647 it is
        // 4294967295. A right side before the left one gives a negative width.
        number = int64(rect.right) - rect.left;
        break;
    case kHeight:
        number = int64(rect.bottom) - rect.top;
        break;
    default:
        // An unknown id succeeds without touching the output.
        return 0;
    }
    out.adopt(FTaggedValue(number));
    return 0;
}

int32 USRect::invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue&) {
    if (id != kSet) return 1;
    // Fewer than four arguments leave the rectangle as it was, and the call still succeeds.
    if (args.count >= 4)
        rect =
            URect(scriptInt32(args.at(0)), scriptInt32(args.at(1)), scriptInt32(args.at(2)), scriptInt32(args.at(3)));
    return 0;
}
