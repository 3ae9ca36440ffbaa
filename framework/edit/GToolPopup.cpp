/*
 * Lays out one button per tool the controller collects in a small window at the mouse and passes
 * on what the user does there. The constructor builds the grid, sizes the window to it and only
 * then places and shows it; without the skin bitmap or a controller it stays hidden. A press on a
 * button comes back through update, which posts the tool's index or forwards an option change.
 */
#include "framework/edit/GToolPopup.h"

#include "framework/edit/GEditController.h"
#include "framework/edit/GTool.h"
#include "framework/edit/GToolButton.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/values/UValue.h"

GToolPopup::GToolPopup(GEditController* owner, bool rightClick)
    : UPopupWindow(URect(0, 0, 1, 1), 0x10000200, nullptr), controller(owner), openedByRightClick(rightClick) {
    setCloseOnDeactivate(true);
    UBitmap* bitmap = GTool::getSkinBitmap("bmOnOffButtonToolBox");
    if (!bitmap || !controller) {
        hide();
        return;
    }
    CmArray tools(0, 10);
    controller->collectTools(tools, false);
    URect cell(0, 0, bitmap->getWidth() - 1, (bitmap->getHeight() - 1) / 4);
    // At least four columns, otherwise two rows: 7 tools give 4 columns, 11 tools give 6.
    columns = std::max(4, (tools.getCount() + 1) / 2);
    int32 column = 0;
    for (int32 index = 0; index < tools.getCount(); ++index) {
        auto* tool = static_cast<GTool*>(tools.at(index));
        tool->addRef();
        auto* button = new GToolButton(cell, bitmap, tool, 0, nullptr);
        button->setFrame(cell, false);
        button->setController(this, index);
        addView(button);
        if (++column >= columns) {
            // Back to the left edge and one cell down.
            cell.offsetBy(-cell.left, cell.bottom - cell.top);
            column = 0;
        } else {
            cell.offsetBy(cell.getWidth(), 0);
        }
    }
    sizeToFit(0, 0);
    UPoint mouse;
    if (UController* app = UController::getController()) app->getMousePosition(mouse);
    const int32 shift = cell.getWidth() / 2;
    UPoint size;
    getSize(size);
    // Half a cell up and left of the mouse, so that it rests on the first button unless the
    // desktop edge moves the window.
    URect placed(mouse.x - shift, mouse.y - shift, mouse.x - shift + size.x, mouse.y - shift + size.y);
    placed.moveInside(UDesktop::getBounds());
    setPosition(UPoint(placed.left, placed.top));
    if (UController* app = UController::getController()) app->resetCursor();
    show();
}

void GToolPopup::update(CmObject* sender, int32 message) {
    if (!controller || message != 1) return;
    if (auto* value = dynamic_cast<UValue*>(sender)) {
        // Posted instead of called, so the controller acts after this click has been dealt with.
        auto* select = new FMessage("Select Tool");
        select->setInt("Index", value->getTag());
        FMessenger::instance->post(static_cast<CmObject*>(controller), select);
        return;
    }
    if (sender && sender->isKindOf("GTool")) controller->update(sender, 1);
}

bool GToolPopup::mouseUp(const UPoint& where) {
    if (openedByRightClick) {
        // The press can close the window. The extra reference keeps it alive until release, and a
        // count of 0 means it is gone and close must not run.
        addRef();
        UView::mouseDown(where);
        if (release() == 0) return true;
    }
    close();
    return true;
}

void GToolPopup::highlightAt(const UPoint* where) {
    for (UView* child = getFirstChild(); child; child = getNextChild(child))
        child->setHighlighted(where && child->getFrame().pointInside(*where));
}

bool GToolPopup::mouseMoved(const UPoint& where) {
    highlightAt(&where);
    return true;
}

bool GToolPopup::mouseEntered(const UPoint& where) {
    highlightAt(&where);
    return true;
}

bool GToolPopup::mouseExited(const UPoint& where) {
    highlightAt(nullptr);
    return true;
}
