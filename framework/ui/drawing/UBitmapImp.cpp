/*
 * Loads a picture file into a held UDIBitmap and gives out its measures, its row addresses and the
 * bitmap itself. A static object hooks the class registration in, so that the host-class factory
 * can make instances through createInstance. load fills the one field the other methods share;
 * until it has succeeded, they answer with empty info, null rows and no bitmap.
 */
#include "framework/ui/drawing/UBitmapImp.h"

#include "framework/files/FNPath.h"
#include "framework/files/IPath2.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/drawing/UDIBitmap.h"

namespace {
// Runs when the application object is made.
struct Registration {
    Registration() { FHostClasses::addRegistrationHook(UBitmapImp::registerClasses); }
} registration;
} // namespace

UBitmapImp::~UBitmapImp() {
    releaseObject(bitmap);
}

FUnknown* UBitmapImp::createInstance() {
    return static_cast<IBitmap2*>(new UBitmapImp);
}

void UBitmapImp::registerClasses() {
    FHostClasses::registerClass(IBitmap2::iid.getData(), createInstance);
    FHostClasses::registerClass(kSecondClassId.getData(), createInstance);
}

int32 UBitmapImp::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IBitmap2)
    return CmObject::queryInterface(iid, obj);
}

int32 UBitmapImp::load(IPath2* path, int16 option) {
    if (!path) return 2;
    char native[IPath2::kMaxPathText] = {};
    if (path->getFullPath(native) != kResultOk || !native[0]) return 1;
    FNPath file(native, FPath::kFile);
    auto* read = new UDIBitmap(file, option);
    if (!read->getBuffer()) {
        read->release();
        return 1;
    }
    // The old bitmap goes only once the new one has proved to have pixels, so a failed load leaves
    // the previous picture in place.
    releaseObject(bitmap);
    bitmap = read;
    return 0;
}

int32 UBitmapImp::getInfo(Info* out) {
    if (!out) return 2;
    *out = Info();
    if (bitmap) {
        out->width = bitmap->getWidth();
        out->height = bitmap->getHeight();
        out->depth = bitmap->getBitDepth();
        out->image = bitmap->getImage();
        out->pixels = bitmap->getBuffer();
        out->rowBytes = bitmap->getRowBytes();
    }
    return 0;
}

void* UBitmapImp::getRow(int32 y) {
    if (!bitmap || !bitmap->getBuffer() || y < 0 || y >= bitmap->getHeight()) return nullptr;
    return bitmap->getBuffer() + size_t(y) * size_t(bitmap->getRowBytes());
}

int32 UBitmapImp::getBitmap(UBitmap** out) {
    if (!out) return 2;
    *out = bitmap;
    if (!bitmap) return 1;
    // The caller gets a reference of its own, which must be released.
    bitmap->addRef();
    return 0;
}
