/*
 * Finds the picture file for a numeric id and copies it into this bitmap's own pixels. getImage is
 * the lazy entry: it runs loadFromBundle at most once and then answers with whatever pixels there
 * are, and draw goes through it first. fileBaseName supplies the name that is looked for in two
 * folders.
 */
#include "framework/ui/drawing/UBitmapResource.h"

#include "framework/files/FNPath.h"
#include "framework/ui/drawing/UColorSpace.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "platform/PlatFolders.h"
#include "platform/PlatResources.h"

#include <cstdio>
#include <filesystem>

UBitmapResource::UBitmapResource(int32 resourceId, int32 resourceFile)
    : UResource(kPicture, resourceId, resourceFile) {}

UBitmapResource::UBitmapResource(const UBitmapResource& other)
    : UBitmap(other), UResource(other), loadTried(other.loadTried) {}

UBitmapResource::~UBitmapResource() {
    UColorSpace* space = UColorSpace::getGlobal();
    if (pixels && space && space->getColorCount() <= 256) space->releaseColors(pixels);
}

std::string UBitmapResource::fileBaseName(int32 resourceId) {
    // The limits keep the number at five digits: 7 gives "bmp00007".
    if (resourceId < 0 || resourceId > 99999) return {};
    char text[16];
    std::snprintf(text, sizeof(text), "bmp%05d", int(resourceId));
    return text;
}

void* UBitmapResource::getImage() {
    if (pixels || loadTried) return pixels;
    // Set before the load, so that a failure is not repeated and a getImage call made during the
    // load returns at once instead of starting another.
    loadTried = true;
    // The platform draws no picture resources: the bundle files are the only source.
    loadFromBundle();
    return pixels;
}

bool UBitmapResource::loadFromBundle() {
    const std::string base = fileBaseName(getId());
    if (base.empty()) return false;
    // The program's resources folder, then the Resources folder of the bundle this code lies in.
    const std::string folders[] = {plat::resourcesFolder(), plat::getBaseFolder(plat::kContentsFolder) + "/Resources"};
    for (const std::string& folder : folders) {
        // An empty base folder leaves just "/Resources", which would point to the root of the file
        // system.
        if (folder.empty() || folder == "/Resources") continue;
        for (const char* extension : {"bmp", "png", "jpg", "pict"}) {
            const std::string path = folder + "/" + base + "." + extension;
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error)) continue;
            FNPath file(path.c_str(), FPath::kFile);
            auto* read = new UDIBitmap(file, 0);
            const bool loaded = read->getBuffer() != nullptr;
            if (loaded) {
                size = UPoint(read->getWidth(), read->getHeight());
                if (UBitmap::loadImage()) {
                    UOffscreen offscreen(this);
                    offscreen.drawBitmapRect(read, URect(0, 0, size.x, size.y), URect(0, 0, size.x, size.y), kModeCopy);
                } else {
                    // Takes back the size set above, so a bitmap without pixels does not claim the
                    // file's measures.
                    size = UPoint();
                }
            }
            read->release();
            // The first file found decides: if it cannot be read, the other extensions and the
            // second folder are not tried.
            return pixels != nullptr;
        }
    }
    return false;
}

bool UBitmapResource::draw(UPhysicalDrawDevice* device, const URect& sourceRect, const URect& destRect, int16 mode) {
    getImage();
    UBitmap::draw(device, sourceRect, destRect, mode);
    return true;
}
