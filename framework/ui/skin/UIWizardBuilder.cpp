// The tree builder of UIWizard: templates into view trees, structural nodes, dialogs and windows.
#include "framework/ui/skin/UIWizard.h"

#include "framework/object/CmArray.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/controls/UImage.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/URadioGroup.h"
#include "framework/ui/menus/UTextButton.h"
#include "framework/ui/skin/FResourceNodes.h"
#include "framework/ui/skin/FViewNodes.h"
#include "framework/ui/views/IWindowShape.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/URowColumn.h"
#include "framework/ui/views/USeparatorView.h"

#include <cstdlib>
#include <vector>

namespace {

// A loop longer than this is no layout anybody draws; the rest of its range is not built.
constexpr int64 kMaxLoopIterations = 10000;
// kLayoutWhileBuilding is set in a URowColumn only until the end of buildFrame, which sets the
// mode again without it: a kRow node of layout style 0 is built with 0x9 and ends with 0x1.
constexpr int32 kRowLayout = 0x1, kColumnLayout = 0x2, kLayoutWhileBuilding = 0x8;

// Sizes the view to its children with its own layout held back.
void sizeToChildren(UView* view, int32 marginX = 0, int32 marginY = 0) {
    // The earlier state of the flag is put back rather than cleared, so a view whose layout a
    // caller had already suspended stays suspended.
    const bool suspended = (view->getFlags() & UView::kChildLayoutSuspended) != 0;
    view->setChildLayoutSuspended(true);
    view->sizeToFit(marginX, marginY);
    view->setChildLayoutSuspended(suspended);
}

// A view of the window and its children, first match in tree order.
UTextButton* findDefaultButton(UView* root) {
    CmArray buttons;
    root->collectViews("UTextButton", &buttons, true);
    // If several buttons are marked as default, the first one collected wins.
    for (int32 i = 0; i < buttons.getCount(); ++i)
        if (auto* button = dynamic_cast<UTextButton*>(buttons.at(i)); button && button->isDefault()) return button;
    return nullptr;
}

// What a for loop does when its condition fails. With values 1 to 3, an offset of 20 and a
// condition failing for 2, kFailSkip puts 3 at 20, kFailSpace leaves a gap and puts it at 40, and
// neither bit ends the loop after 1. kFailSkip wins if both are set.
constexpr int32 kFailSkip = 0x1, kFailSpace = 0x2;

} // namespace

// Null means that there is no description, no name or no template of that name. Passing a view
// fills it with the template instead of making a new one.
UView* UIWizard::createView(const char* templateName, IController* controller, UView* view) {
    if (!description || !templateName) return nullptr;
    FTemplateNode* node = description->findTemplate(templateName);
    if (!node) return nullptr;
    return instantiateTemplate(node, controller, view);
}

// Only the outermost template starts a build. Templates nested through the view factory arrive
// with templateNesting above 0 and go on spending what is left of the same buildBudget and
// loopBudget.
UView* UIWizard::instantiateTemplate(FTemplateNode* node, IController* controller, UView* view) {
    if (!node) return nullptr;
    if (templateNesting == 0) startBuild();
    URect frame = node->getRect();
    // A view to fill is meant to be a base view; others are filled all the same, without the
    // base view's settings.
    UView* root = view;
    UBaseView* base = view ? dynamic_cast<UBaseView*>(view) : nullptr;
    if (view) {
        view->removeAllViews();
        view->setName(node->getTitle());
        view->setFrame(frame, false);
    } else {
        base = new UBaseView(frame, 0, node->getTitle());
        base->setStateGroup(node->getName().str());
        root = base;
    }
    // A sub-controller named by the template takes over for the whole tree below it; if the
    // controller knows none of that name, the given controller stays in charge.
    if (!node->getData().isEmpty() && controller)
        if (IController* sub = controller->getController(node->getData().str())) controller = sub;
    if (base) {
        base->setWindowStyle(node->getWindowStyle());
        if (node->getSizeLimit() != URect()) base->setSizeLimits(node->getSizeLimit());
    }
    if (!node->getShape().isEmpty() && description)
        node->setWindowShape(description->getWindowShape(node->getShape().str()));

    // The view that receives the template's children: the background image if one is made,
    // otherwise the root itself.
    UView* content = root;
    if (!node->getBackground().isEmpty() && description)
        if (FTagNode* bitmapNode = description->findBitmapNode(node->getBackground().str()))
            if (UBitmap* bitmap = description->getNodeBitmap(bitmapNode, false)) {
                const int32 width = bitmap->getWidth(), height = bitmap->getHeight();
                UImage* image = UImage::create(URect(0, 0, width, height), bitmap, node->getBackgroundStyle());
                if (image) {
                    if (node->getBackgroundStyle() != 0) image->setAttachment(int16(UView::kAttachMask));
                    root->addView(image);
                    content = image;
                }
                // The root takes the bitmap's size at its old position. The image inside already
                // has that size, so the layout of the children is held back while the root
                // changes.
                const bool suspended = (root->getFlags() & UView::kChildLayoutSuspended) != 0;
                root->setChildLayoutSuspended(true);
                const URect at = root->getFrame();
                root->setFrame(URect(at.left, at.top, at.left + width, at.top + height), false);
                root->setChildLayoutSuspended(suspended);
                // Read again because the bitmap has set the size: a template without a size of its
                // own must not be sized to its children further down.
                frame = root->getFrame();
                auto* plain = dynamic_cast<FBitmapNode*>(bitmapNode);
                // A bitmap's mask shapes the window only if the node has no shape yet, so a shape
                // named by the template wins. The shape is kept on the node, not on the view.
                if (plain && plain->getMask() && !node->getWindowShape()) {
                    auto* shape = new UWindowShape(bitmap, *plain->getMask());
                    node->setWindowShape(shape);
                    shape->release();
                }
            }

    // The count is raised only around the children. The factory reads it to stop templates that
    // contain themselves, and createViewFromNode reads it to tell a nested call from a new build.
    ++templateNesting;
    createChildren(content, node, controller);
    --templateNesting;

    // This has to follow createChildren, as the size comes from the children. The template's
    // position is applied afterwards, and only if both coordinates are above 0: (10, 20) moves the
    // root, (10, 0) does not.
    if (frame.isEmpty()) {
        sizeToChildren(root);
        const URect& rect = node->getRect();
        if (rect.left > 0 && rect.top > 0) {
            URect moved = root->getFrame();
            moved.offsetBy(rect.left, rect.top);
            root->setFrame(moved, true);
        }
    }
    if (node->getAttachment() != 0) root->setAttachment(int16(node->getAttachment()));
    // Only a base view made here gets the controller; a view passed in by the caller keeps the one
    // it has.
    if (base && base != view) base->setController(controller);
    if (controller) controller->templateCreated(root, node);
    return root;
}

// Walks the children of a node and picks the builder by type. Structural nodes make no view for
// themselves, so their children land directly in the view passed in; view nodes recurse with the
// new view as parent.
void UIWizard::createChildren(UView* view, FTagNode* node, IController* controller) {
    if (!view || !node) return;
    for (int32 i = 0; i < node->countChildren(); ++i) {
        FTagNode* child = node->getChild(i);
        const int32 type = child->getType();
        if (type == FTagNode::kFrame || type == FTagNode::kRow || type == FTagNode::kCol) {
            buildFrame(view, child, controller);
        } else if (type == FTagNode::kVariant && !child->getName().isEmpty()) {
            // The name of a variant is its condition. If it fails, nothing below the node is
            // built.
            if (evaluateCondition(child->getName(), controller)) createChildren(view, child, controller);
        } else if (type >= FTagNode::kView) {
            // Column nodes sit among the view types but are read by their matrix.
            auto* viewNode = dynamic_cast<FViewNode*>(child);
            if (!viewNode) continue;
            UView* made = createViewFromNode(view, viewNode, controller);
            if (!made) continue;
            // The factory has already built the buttons of a radio group along with the group, so
            // going into its children here would build them twice.
            if (!dynamic_cast<URadioGroup*>(made)) createChildren(made, child, controller);
            // createViewFromNode could only fit the view while it had no children, so a view
            // without a size in its node is fitted again now that they exist.
            if (viewNode->getRect().isEmpty() && child->countChildren() > 0) sizeToChildren(made);
        } else if (type == FTagNode::kController) {
            const FString name = substituteVariables(child->getName());
            // Without a sub-controller of this name the whole subtree is left out; it does not
            // fall back to the current controller.
            if (IController* sub = controller ? controller->getController(name.str()) : nullptr)
                createChildren(view, child, sub);
        } else if (type == FTagNode::kSeparated) {
            buildSeparated(view, child, controller);
        } else if (type == FTagNode::kFor) {
            buildForLoop(view, static_cast<FForLoopNode*>(child), controller);
        } else if (type == FTagNode::kSet) {
            const char* word = child->getName().str();
            // A word defined before the node stays defined after it.
            const bool added = !child->getName().isEmpty() && !isDefined(word);
            if (added) addSkinDefine(word);
            createChildren(view, child, controller);
            if (added) removeSkinDefine(word);
        } else {
            createChildren(view, child, controller);
        }
    }
}

// Builds a row or column completely before adding it to the parent. The node's width and height
// are minimum sizes, and 0 means no minimum.
URowColumn* UIWizard::buildFrame(UView* view, FTagNode* node, IController* controller) {
    auto* frameNode = dynamic_cast<FFrameNode*>(node);
    if (!view || !frameNode) return nullptr;
    const int32 mode = frameNode->layoutStyle | (node->getType() == FTagNode::kRow ? kRowLayout : kColumnLayout);
    auto* row = new URowColumn(URect(0, 0, frameNode->width, frameNode->height), mode | kLayoutWhileBuilding);
    row->setName(frameNode->title.str());
    row->setMargins(frameNode->margin, frameNode->margin, frameNode->spacing, frameNode->spacing);
    createChildren(row, node, controller);
    // The layout is held back while the row is fitted and widened, so that setting its frame does
    // not move the children that have just been measured.
    row->setChildLayoutSuspended(true);
    row->sizeToFit(0, 0);
    URect fitted = row->getFrame();
    // With a width of 100 in the node, children that need 60 give a row of 100, while children
    // that need 140 keep 140.
    if (frameNode->width != 0 && fitted.getWidth() < frameNode->width) fitted.right = fitted.left + frameNode->width;
    if (frameNode->height != 0 && fitted.getHeight() < frameNode->height)
        fitted.bottom = fitted.top + frameNode->height;
    row->setFrame(fitted, false);
    row->setChildLayoutSuspended(false);
    if (frameNode->attachment != 0) row->setAttachment(int16(frameNode->attachment));
    view->addView(row);
    row->setMode(mode);
    return row;
}

// Builds the children of the node once per value, in the same parent view, and moves each round's
// views by the offset gathered so far.
void UIWizard::buildForLoop(UView* view, FForLoopNode* node, IController* controller) {
    if (!view || !node) return;
    // The wizard is handed a pointer to this local, so the push must be matched by popVariable
    // before the function returns. The loop is left by break, never by return.
    UIWizardVariable variable(&node->getName());
    pushVariable(&variable);
    const int64 from = node->range.x, to = node->range.y;
    // A step below 1 counts as 1, and the range is counted in 64 bits.
    const int64 step = node->step < 1 ? 1 : node->step;
    // Both ends belong to the range: 1 to 4 with step 1 gives 4 rounds, and 0 to 9 with step 2
    // gives 10 / 2 = 5 rounds, for 0, 2, 4, 6 and 8.
    int64 count = ((to > from ? to - from : from - to) + 1) / step;
    if (count > kMaxLoopIterations) count = kMaxLoopIterations;
    const int64 move = to > from ? step : to < from ? -step : 0;
    int64 loopValue = from;
    UPoint offset(0, 0);
    // The limit above holds for one loop only. The budgets are shared by the whole build and so
    // also bound nested loops, whose rounds multiply; a round counts even if its condition fails.
    for (int64 i = 0; i < count && buildBudget > 0 && loopBudget > 0; ++i) {
        --loopBudget;
        variable.value = CmVariant(int32(loopValue));
        // Advanced before the condition is tested, so a skipped round still moves on to the next
        // value.
        loopValue += move;
        if (node->condition.isEmpty() || evaluateCondition(node->condition, controller)) {
            // Remembers where this round's views begin, as only those may be moved and not the
            // ones that were in the parent before.
            const int32 before = view->countChildren();
            createChildren(view, node, controller);
            if (offset.x != 0 || offset.y != 0)
                for (int32 k = before; k < view->countChildren(); ++k) {
                    UView* child = view->getChild(k);
                    URect moved = child->getFrame();
                    moved.offsetBy(offset.x, offset.y);
                    child->setFrame(moved, true);
                }
            offset.x += node->offset.x;
            offset.y += node->offset.y;
        } else if (node->style & kFailSkip) {
            continue;
        } else if (node->style & kFailSpace) {
            offset.x += node->offset.x;
            offset.y += node->offset.y;
        } else {
            break;
        }
    }
    popVariable();
}

// Puts a separator between neighbouring views built from this node: children A, B and C give the
// pairs A-B and B-C, and a single child gives none. Views already in the parent are left out.
void UIWizard::buildSeparated(UView* view, FTagNode* node, IController* controller) {
    auto* group = dynamic_cast<FSeparatorViewNode*>(node);
    if (!view || !group) return;
    const int32 before = view->countChildren();
    createChildren(view, node, controller);
    UBitmap* handle = description ? description->getBitmap(group->handleBitmap.str(), true) : nullptr;
    // The separators are collected first and added later, because adding one at once would
    // lengthen the child list that the loop is pairing up.
    std::vector<USeparatorView*> separators;
    for (int32 k = before; k + 1 < view->countChildren(); ++k) {
        auto* separator = new USeparatorView(view->getChild(k), view->getChild(k + 1), group->style, handle);
        separator->setMinBottomRightSize(group->minTopLeftSize);
        separator->setMinTopLeftSize(group->minBottomRightSize);
        separators.push_back(separator);
    }
    for (USeparatorView* separator : separators) {
        // The controller may return another view or none; the separator is then not used and is
        // released here.
        UView* used = controller ? controller->viewCreated(separator, group) : separator;
        if (used) view->addView(used);
        if (used != separator) separator->release();
    }
}

// Returns true once the dialog has run, whatever the user chose in it; false means that the
// template could not be built.
bool UIWizard::runTemplateDialog(const char* templateName, IController* controller, int32 windowStyle,
                                 const char* title, int32 margin) {
    // Set before the view is built, since the factory takes default sizes and standard controls
    // from the current scheme.
    UCurrentSchemeScope scheme(UScheme::getDialogScheme());
    UView* view = createView(templateName, controller);
    if (!view) return false;
    const FString name(view->getName());
    UModalDialog dialog(URect(0, 0, 100, 100), windowStyle, title && *title ? title : name.str());
    // The dialog lives on the stack, so closing it must not release it.
    dialog.setReleasedOnClose(false);
    fitWindowToView(view, &dialog, margin);
    // The search needs the template's views inside the dialog and therefore follows
    // fitWindowToView.
    if (UTextButton* button = findDefaultButton(&dialog)) dialog.setDefaultButton(button);
    dialog.setController(controller);
    dialog.setStorageName(templateName);
    dialog.center();
    dialog.runModal();
    if (!dialog.isClosed()) dialog.close();
    return true;
}

// Shows the window and returns at once. The application scheme stays current afterwards, unlike
// the dialog's scheme, which is bound to a scope.
bool UIWizard::openTemplateWindow(const char* templateName, IController* controller, int32 windowStyle,
                                  const char* title, int32 margin) {
    UScheme::setCurrentScheme(UScheme::getApplicationScheme());
    UView* view = createView(templateName, controller);
    if (!view) return false;
    auto* window = new UDocWindow(URect(0, 0, 100, 100), windowStyle, title);
    fitWindowToView(view, window, margin);
    window->setController(controller);
    window->setStorageName(templateName);
    window->center();
    window->show();
    return true;
}

// A negative margin asks for the scheme's metric 0, while 0 really means no margin.
void UIWizard::fitWindowToView(UView* view, UWindow* window, int32 margin) {
    if (!view || !window) return;
    if (margin < 0) {
        UScheme* scheme = window->getScheme();
        margin = scheme ? scheme->getMetric(0) : 0;
    }
    window->addView(view);
    sizeToChildren(window, margin, margin);
    const URect& client = window->getClientRect();
    // The fitted client size becomes the minimum: the rectangle holds the least width and height
    // in left and top and the greatest in right and bottom, here the largest int32.
    window->setSizeLimits(URect(client.getWidth(), client.getHeight(), 2147483647, 2147483647));
}
