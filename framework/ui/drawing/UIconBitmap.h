#pragma once

#include "framework/ui/drawing/UBitmap.h"

namespace plat {
class Icon;
}
class FPath;

// A platform icon drawn as a bitmap: plotted at a size chosen from the destination rather than
// stretched into it. Without an icon it is a plain bitmap of its size.
class UIconBitmap : public UBitmap {
    CM_DECLARE_CLASS(UIconBitmap, UBitmap)
    CM_DECLARE_CLONE(UIconBitmap)
public:
    static constexpr int32 kDefaultSize = 128;

    // Takes a reference of its own.
    explicit UIconBitmap(plat::Icon* icon);
    // The icon of the file; size 0 x 0 when there is none.
    explicit UIconBitmap(const FPath& path);
    UIconBitmap(const UPoint& size, const FPath& path);
    // The system icon of a four-character type.
    explicit UIconBitmap(uint32 iconType);
    UIconBitmap(const UPoint& size, uint32 iconType);
    // The bitmap part and its own reference to the icon.
    UIconBitmap(const UIconBitmap& other);
    UIconBitmap& operator=(const UIconBitmap&) = delete;
    ~UIconBitmap() override;

    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) override;

    plat::Icon* getIcon() const { return icon; }
    // Where the icon is plotted for a source and destination rect.
    static URect plotRect(const URect& sourceRect, const URect& destRect);

private:
    void takeIcon(plat::Icon* made, const UPoint& iconSize, bool sized);

    plat::Icon* icon = nullptr;
};
