#pragma once

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UResource.h"

// A bitmap numbered as a picture resource: loaded on first use from the resource file, else from
// the bundle file "bmp%05d" with the first extension of "bmp", "png", "jpg", "pict" found.
// Loading is tried once; a bitmap that found nothing draws as a missing image.
class UBitmapResource : public UBitmap, public UResource {
    CM_DECLARE_CLASS(UBitmapResource, UBitmap)
    CM_DECLARE_CLONE(UBitmapResource)
public:
    // resourceFile 0: the application's.
    explicit UBitmapResource(int32 resourceId, int32 resourceFile = 0);
    // The pixels, the resource description and whether loading was tried.
    UBitmapResource(const UBitmapResource& other);
    UBitmapResource& operator=(const UBitmapResource&) = delete;
    ~UBitmapResource() override;

    // The object's count; the resource part's own release is UResource::release.
    using UBitmap::release;

    void* getImage() override;
    // Loads first; always true.
    bool draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) override;

    bool wasLoadTried() const { return loadTried; }
    // The bundle file's name for an id ("bmp00123"); empty for ids outside 0..99999.
    static std::string fileBaseName(int32 resourceId);

private:
    bool loadFromBundle();

    bool loadTried = false;
};
