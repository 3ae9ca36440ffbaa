/*
 * Builds a dialog around a single child, either a picture or a label with the application's name,
 * takes its size from that child and centres it on a screen. Both public constructors delegate to
 * the private one, which does this work. Afterwards showDialog either returns with the splash
 * still open or blocks in the modal loop and gives up the dialog's reference. Two free functions
 * at the end create labels fitted to their text.
 */
#include "framework/ui/windows/UAboutDialog.h"

#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UImage.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapResource.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/views/UWindowMover.h"

namespace {

constexpr int32 kNoPictureWidth = 300, kNoPictureHeight = 200;

} // namespace

int32 UAboutDialog::styleFor(bool splash, bool framed, bool hasPicture) {
    // Unframed wins over splash. kSplashStyle is -2, every bit but the lowest, so clearing two
    // flags would leave nearly all others set; without a picture 0x40040 replaces it first.
    const int32 style = !framed ? kUnframedStyle : splash ? kSplashStyle : kAboutStyle;
    if (hasPicture) return style;
    // The name alone is drawn on a framed, erased window.
    const int32 bare = style == kSplashStyle ? 0x40040 : style;
    return (bare & ~(int32(kFrameless) | int32(kTransparentBackground))) | 0xF0;
}

// The caller owns the returned reference. A failed load gives null, which leads the constructor to
// the name label and the framed style.
UBitmap* UAboutDialog::loadPicture(int32 resourceId) {
    auto* bitmap = new UBitmapResource(resourceId);
    if (bitmap->getImage()) return bitmap;
    bitmap->release();
    return nullptr;
}

UAboutDialog::UAboutDialog(bool splash, const char* title, UBitmap* picture, bool framed)
    : UAboutDialog(splash, title, picture, framed, false) {}

UAboutDialog::UAboutDialog(bool splash, const char* title, int32 resourceId, bool framed)
    : UAboutDialog(splash, title, loadPicture(resourceId), framed, true) {}

UAboutDialog::UAboutDialog(bool splash, const char* title, UBitmap* picture, bool framed, bool dropPicture)
    : UModalDialog(URect(), styleFor(splash, framed, picture != nullptr), title), splash(splash) {
    UPoint size(kNoPictureWidth, kNoPictureHeight);
    if (picture) {
        URect bounds;
        picture->getBounds(bounds);
        auto* image = new UImage(bounds, picture);
        size = UPoint(image->getWidth(), image->getHeight());
        addView(image);
    } else {
        UApplication* application = UApplication::getApplication();
        addView(new ULabel(URect(0, 0, kNoPictureWidth, kNoPictureHeight), application ? application->getName() : "", 0,
                           ULabel::kAutoWidth));
    }
    // Only the reference made by loadPicture is dropped, and only after the image view was built
    // from the picture; a caller's own picture keeps its reference.
    if (dropPicture && picture) picture->release();
    setSize(size);

    URect screen;
    UDesktop* desktop = UDesktop::getDesktop();
    const bool oneScreen = desktop && desktop->getScreenCount() == 1;
    if (oneScreen)
        screen = UDesktop::getBounds();
    else if (!UDesktop::getScreenRect(0, screen, false))
        screen = URect();
    if (screen.isEmpty()) {
        center();
        return;
    }
    // On a screen of (0, 0, 1920, 1080) a 300 x 200 dialog lands at (810, 440).
    setPosition(UPoint(screen.left + (screen.getWidth() - size.x) / 2, screen.top + (screen.getHeight() - size.y) / 2));
}

void UAboutDialog::showDialog() {
    if (splash) {
        createNativeWindow();
        UWindow::show();
        update(false);
        return;
    }
    // A click closes the box inside the loop: the reference goes here, after the loop, not
    // with the close.
    setReleasedOnClose(false);
    runModal();
    if (!isClosed()) close();
    // This may destroy the dialog, so no member can be used afterwards.
    release();
}

void UAboutDialog::setStatusText(const char* text) {
    if (!statusLabel) return;
    statusLabel->setName(text);
    statusLabel->invalidateAll();
    update(true);
}

std::string UAboutDialog::getStatusText() const {
    return statusLabel ? statusLabel->getName().str() : "";
}

bool UAboutDialog::mouseDown(const UPoint& where) {
    if (UView::mouseDown(where)) return true;
    UController* controller = UController::getController();
    // A button still held means a drag. Without a mover or controller, even a held press closes
    // the dialog.
    if (UWindow::windowMover && controller && controller->isMouseHeld()) {
        UWindow::windowMover->mouseDown(this, where);
        return true;
    }
    close();
    return true;
}

ULabel* addLabel(UView* parent, const URect& rect, const char* text, UFont* font, int32 style) {
    auto* label = new ULabel(rect, text, style, ULabel::kAutoWidth);
    if (font) label->setFont(*font);
    // The font has to be set before this, since the fit depends on it.
    label->sizeToFit();
    if (parent) parent->addView(label);
    return label;
}

ULabel* addInsetLabel(UView* parent, const char* text, UFont* font, int32 style, int32 marginX, int32 marginY) {
    // Only the parent's size counts, not its position: 300 x 200 with kLeft and kBottom and
    // margins 10 and 5 gives (10, 0, 300, 195).
    URect rect(0, 0, parent ? parent->getFrame().getWidth() : 0, parent ? parent->getFrame().getHeight() : 0);
    if (style & ULabel::kLeft) rect.left += marginX;
    if (style & ULabel::kRight) rect.right -= marginX;
    if (style & ULabel::kTop) rect.top += marginY;
    if (style & ULabel::kBottom) rect.bottom -= marginY;
    return addLabel(parent, rect, text, font, style);
}
