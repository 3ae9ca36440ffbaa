/*
 * Wraps a toolkit bitmap for the VST-style views: the factories find it in the current skin or in
 * the resources, and drawing copies an unscaled part of it through the context's port.
 */
#include "sampler/editor/vstgui/CBitmap.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapResource.h"
#include "framework/ui/drawing/UDrawDevice.h"
#include "framework/ui/skin/UIWizard.h"
#include "sampler/editor/vstgui/CDrawContext.h"

#include <string>

CBitmap::CBitmap(UBitmap* wrapped) : bitmap(wrapped) {
    if (bitmap) bitmap->addRef();
}

CBitmap::~CBitmap() {
    if (bitmap) bitmap->release();
}

CBitmap* CBitmap::fromName(const char* name) {
    UIWizard* wizard = UIWizard::getCurrent();
    UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    UBitmap* found = description && name ? description->getBitmap(name, true) : nullptr;
    return found ? new CBitmap(found) : nullptr;
}

CBitmap* CBitmap::fromId(int32 id) {
    // The skin is asked first, so it can replace a resource by naming a bitmap "128", say, for id
    // 128.
    if (CBitmap* skinned = fromName(std::to_string(id).c_str())) return skinned;
    auto* resource = new UBitmapResource(id);
    auto* wrapper = new CBitmap(resource);
    // The wrapper has taken its own reference. Keeping this one too would leak the resource.
    resource->release();
    return wrapper;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const UPoint& offset) {
    if (!bitmap || !context || !context->getPort()) return;
    // For a rectangle of 20 x 10 and an offset of (0, 30), the source is (0, 30) to (20, 40).
    FTypes::Rect source(0, 0, rect.getWidth(), rect.getHeight());
    source.offsetBy(offset.x, offset.y);
    context->getPort()->drawBitmapRect(bitmap, source, rect, 4);
}

int32 CBitmap::getWidth() const {
    return bitmap ? bitmap->getWidth() : 0;
}

int32 CBitmap::getHeight() const {
    return bitmap ? bitmap->getHeight() : 0;
}
