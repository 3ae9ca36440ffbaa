#pragma once

#include "framework/object/FString.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/skin/ISkinDependent.h"

// The current skin's bitmap of a name, resolved again on every skin change so that views
// holding it show the new skin's image. Unresolved it has no size and draws nothing.
class USkinBitmap : public UBitmap, public ISkinDependent {
    CM_DECLARE_CLASS(USkinBitmap, UBitmap)
    CM_DECLARE_CLONE(USkinBitmap)
public:
    explicit USkinBitmap(const char* name);
    // The bitmap part as a pixel copy, its own reference to the resolved bitmap and a copy of
    // the name; a copy does not follow skin changes.
    USkinBitmap(const USkinBitmap& other);
    USkinBitmap& operator=(const USkinBitmap&) = delete;
    ~USkinBitmap() override;

    bool isValid() override { return resolved != nullptr; }
    void* getImage() override;
    URect& getBounds(URect& out) override;
    int32 getWidth() override;
    int32 getHeight() override;
    int32 getBitDepth() override;
    void setTransparentColor(const UColor& color) override;
    void clearTransparentColor() override;
    bool hasTransparentColor() override;
    UColor* getTransparentColor() override;
    bool loadImage() override;
    bool blitFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) override;
    bool transferFrom(UBitmap* source, const URect& sourceRect, const URect& destRect, int16 mode) override;
    UBitmap* getSection(const URect& rect) override;
    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) override;
    bool markModifiedAt(const UPoint& point) override;

    // Drops the bitmap resolved before and asks the current skin description for the name.
    virtual void resolve();
    void skinChanged() override { resolve(); }

    UBitmap* getResolved() const { return resolved; }
    const char* getName() const { return name.str(); }

private:
    UBitmap* resolved = nullptr;
    FString name;
};
