/*
 * Shows the picture selected in a file dialog in a scaled image view set inside this one. Each new
 * selection is read into a fresh bitmap, which replaces the shown one only if it has pixels.
 */
#include "framework/ui/drawing/UImagePreview.h"

#include "framework/files/FPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/ui/controls/UImage.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UScheme.h"

UImagePreview::UImagePreview(const URect& frame) : UView(frame) {
    UScheme* scheme = getScheme();
    // With a metric of 10, a 200 x 150 frame has an inset of 20 and leaves 160 x 110 for the
    // image.
    const int32 inset = 2 * (scheme ? scheme->getMetric(0) : 0);
    URect area(inset, inset, frame.getWidth() - inset, frame.getHeight() - inset);
    image = new UScaledImage(area, nullptr, UScaledImage::kFit);
    image->setAttachment(int16(kAttachMask));
    addView(image);
    setAttachment(int16(kAttachMask));
}

int32 UImagePreview::notify(FMessage* message) {
    if (!message || !message->hasName("FileSelector")) return 0;
    CmObject* type = message->getObject("Type");
    if (!type || !type->isKindOf("CmString")) return -1;
    if (static_cast<CmString*>(type)->compare("NewSelectedPath", 0) != 0) return 1;
    CmObject* path = message->getObject("SelectedPath");
    if (!path || !path->isKindOf("FPath")) return 1;
    auto* picture = new UDIBitmap(*static_cast<FPath*>(path), 24);
    if (picture->getBuffer()) {
        picture->setConstantAlpha(255);
        image->setBitmap(picture);
    }
    // Drops the creating reference whether or not the picture was shown.
    picture->release();
    return 1;
}
