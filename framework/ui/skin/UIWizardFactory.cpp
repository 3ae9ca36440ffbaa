// The view factory of UIWizard: one view node into one view or control, and the registries of
// the view and control classes skins can name.
#include "framework/ui/skin/UIWizard.h"

#include "framework/edit/ULinkView.h"
#include "framework/object/CmILinkedList.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UCursorView.h"
#include "framework/ui/application/UHelpButton.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UBitmapCheckBox.h"
#include "framework/ui/controls/UBitmapScrollBar.h"
#include "framework/ui/controls/UCheckBox.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/controls/UCustomView.h"
#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/controls/UImage.h"
#include "framework/ui/controls/UListBox.h"
#include "framework/ui/controls/UTextView.h"
#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UBitmapSlider.h"
#include "framework/ui/menus/UKnob.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "framework/ui/menus/UOptionToggle.h"
#include "framework/ui/menus/UPathSelectorView.h"
#include "framework/ui/menus/URadioGroup.h"
#include "framework/ui/menus/URationalValueBox.h"
#include "framework/ui/menus/UScrollDisplay.h"
#include "framework/ui/menus/USwitch.h"
#include "framework/ui/menus/USwitchBase.h"
#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UTextEditorView.h"
#include "framework/ui/menus/UTextSwitch.h"
#include "framework/ui/menus/UTransparentButton.h"
#include "framework/ui/menus/UUpDownBox.h"
#include "framework/ui/menus/UValueBox.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/FViewNodes.h"
#include "framework/ui/skin/UAnimationExecutor.h"
#include "framework/ui/skin/UIEventCollection.h"
#include "framework/ui/skin/UGraphicsView.h"
#include "framework/ui/skin/UIScript.h"
#include "framework/ui/skin/UIScriptContext.h"
#include "framework/ui/skin/UIScriptExecutor.h"
#include "framework/ui/skin/UProgressBar.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UMatrixValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/URackView.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UMultiPane.h"
#include "framework/ui/views/URowColumn.h"
#include "framework/ui/views/UWindowMover.h"
#include "framework/ui/windows/UAlignView.h"
#include "framework/ui/windows/UAlternateView.h"
#include "framework/ui/windows/UAnimation.h"
#include "framework/ui/windows/UBitmapFont.h"
#include "framework/ui/windows/UBitmapTextDisplay.h"
#include "framework/ui/windows/UExpandView.h"
#include "framework/ui/windows/UBitmapDisplay.h"
#include "framework/ui/windows/UBitmapScale.h"
#include "framework/ui/windows/UExtensibleView.h"
#include "framework/ui/windows/UFilmStrip.h"
#include "framework/ui/windows/UGuiValues.h"
#include "framework/ui/windows/UHoverPad.h"
#include "framework/ui/windows/UTabView.h"
#include "platform/PlatModuleEnd.h"

#include <cstring>
#include <string>

namespace {

// Metrics of the current scheme.
enum : int32 {
    // These values are passed to UScheme::getMetric as indices, so they are fixed by the scheme
    // and must not be renumbered to close the gaps.
    kMarginMetric = 0,
    kButtonHeight = 1,
    kButtonWidth = 2,
    kDataFieldHeight = 3,
    kDataFieldWidth = 4,
    kScrollBarWidth = 6,
    kRadioButtonHeight = 8,
    kCheckBoxHeight = 9
};
// Kinds of the scheme's standard controls.
enum : int32 { kTextButton = 0, kCheckBoxControl = 2, kRadioButtonControl = 3, kScrollBarControl = 4, kSlider = 5 };
// These kinds share the numbering of the ones above, as both go to UScheme::createControl as its
// first argument.
enum : int32 { kSwitchControl = 7, kKnobControl = 6 };
constexpr int32 kSwitchSchemeBit = USwitchBase::kScheme, kSwitchActionBit = USwitchBase::kAction;
// Check-box style bits.
constexpr uint32 kCheckCross = 0x1, kCheckRadio = 0x2, kCheckUseFont = 0x4, kCheckPush = 0x8;
// A bitmap slider without a background.
constexpr int32 kSliderNoBackground = 0x4000;
// Alignment of radio groups.
constexpr int32 kVertical = 1, kHorizontal = 2;
// The multi-pane style bit of tabs.
constexpr int32 kMultiPaneTabs = 0x8;

// The registered classes own their records; they live as long as the module (a plug-in a host
// unloads frees them at its end), never destroyed by static destruction.
struct ClassList : CmILinkedList {
    ClassList() { setOwnership(CmContainer::kOwning); }
};

// The list is reached through a function and its slot starts as a constant null, so classes can be
// registered from static initialisers in whatever order those run.
CmILinkedList& viewClasses() {
    static std::atomic<ClassList*> slot{nullptr};
    return plat::moduleSingleton(slot);
}

CmILinkedList& controlClasses() {
    static std::atomic<ClassList*> slot{nullptr};
    return plat::moduleSingleton(slot);
}

// The system scheme stands in while no scheme is current.
UScheme* currentScheme() {
    UScheme* scheme = UScheme::getCurrentScheme();
    return scheme ? scheme : UScheme::getSystemScheme();
}

// Gives 0 when there is no scheme at all. A default size then stays empty, and createViewFromNode
// fits the view to its content instead.
int32 metric(int32 index) {
    UScheme* scheme = currentScheme();
    return scheme ? scheme->getMetric(index) : 0;
}

// Null without a scheme or when the scheme does not make the control. Most callers pass that on,
// and the node then yields no view.
UView* standardControl(int32 kind, const URect& frame, int32 style, UValue* value, const char* title) {
    UScheme* scheme = currentScheme();
    return scheme ? scheme->createControl(kind, frame, style, value, title) : nullptr;
}

// A width of 0 becomes the first metric, a height of 0 the second.
// The far edge of a size from an edge: a frame at the far end of the coordinates stops there.
int32 edgeAfter(int32 from, int32 size) {
    // Added in 64 bits and then clamped: from 2147483600 a size of 100 ends at 2147483647 instead
    // of wrapping to a negative edge.
    return int32(std::clamp<int64>(int64(from) + size, INT32_MIN, INT32_MAX));
}

// A skin may place a view anywhere in 32 bits; views add their bitmaps' and metrics' sizes to their
// edges, so the edges a skin gives are held to half the range and those sums cannot overflow.
constexpr int32 kFrameLimit = 1 << 30;

// A left edge of 2000000000 becomes 1073741824. If both edges of a side lie beyond the limit they
// meet there, and that side then counts as having no size.
URect boundedFrame(const URect& frame) {
    auto bound = [](int32 v) { return std::clamp(v, -kFrameLimit, kFrameLimit); };
    return URect(bound(frame.left), bound(frame.top), bound(frame.right), bound(frame.bottom));
}

// Width and height are filled separately, and only if the two edges are equal: a frame of 0 by 30
// gets the default width and keeps its height of 30. A negative size is left alone.
void applyDefaultSize(URect& frame, int32 widthMetric, int32 heightMetric) {
    if (frame.right == frame.left) frame.right = edgeAfter(frame.left, metric(widthMetric));
    if (frame.bottom == frame.top) frame.bottom = edgeAfter(frame.top, metric(heightMetric));
}

// The default metrics of the types that have them (-1: none).
struct DefaultSize {
    int32 type, width, height;
};
// createViewFromNode looks the node type up here before it calls the factory. A type without a row
// keeps its empty frame, which the factory or the final sizeToFit may still fill. Titled switches
// apply the button size themselves in makeSwitch.
constexpr DefaultSize kDefaultSizes[] = {
    {FTagNode::kButton, kButtonWidth, kButtonHeight},
    {FTagNode::kHelpButton, kButtonWidth, kButtonHeight},
    {FTagNode::kCheckBox, kCheckBoxHeight, kCheckBoxHeight},
    {FTagNode::kRadioButton, kRadioButtonHeight, kRadioButtonHeight},
    {FTagNode::kBitmapRadioButton, kRadioButtonHeight, kRadioButtonHeight},
    {FTagNode::kScrollBar, kScrollBarWidth, kScrollBarWidth},
    {FTagNode::kText, kDataFieldWidth, kDataFieldHeight},
    {FTagNode::kEdit, kDataFieldWidth, kDataFieldHeight},
    {FTagNode::kValueBox, kDataFieldWidth, kDataFieldHeight},
    {FTagNode::kRationalBox, kButtonWidth, kButtonHeight},
    {FTagNode::kUpDownBox, kButtonHeight, kButtonHeight},
    {FTagNode::kOptionMenu, kDataFieldWidth, kDataFieldHeight},
    {FTagNode::kOptionToggle, kDataFieldWidth, kDataFieldHeight},
    {FTagNode::kBitmapText, kDataFieldWidth, kDataFieldHeight},
    {FTagNode::kLabel, kDataFieldWidth, kDataFieldHeight},
};

// Puts the node's name back when the factory is done with its substituted form.
class NameSubstitution {
public:
    // The substituted name is written into the node itself because controllers and registered
    // create functions are handed the node and read the name from it. The original must be copied
    // first, since the next loop round substitutes it again with other values.
    NameSubstitution(FViewNode* node, const UIWizard& wizard) : node(node), saved(node->getName()) {
        node->setName(wizard.substituteVariables(saved).str());
    }
    // A copy would write the saved name back a second time, possibly over a later substitution.
    NameSubstitution(const NameSubstitution&) = delete;
    NameSubstitution& operator=(const NameSubstitution&) = delete;
    // Runs on every way out of the factory method. Pointers taken from the node's name in between
    // are not to be used after this.
    ~NameSubstitution() { node->setName(saved.str()); }

private:
    FViewNode* node;
    FString saved;
};

// One frame of the strip at the frame's place.
URect stripFrame(const URect& frame, UFilmStrip* strip) {
    // Only the position of the given frame counts; its right and bottom edges are replaced by the
    // size of a single strip frame.
    return URect(frame.left, frame.top, frame.left + strip->getFrameWidth(), frame.top + strip->getFrameHeight());
}

const char* textOrNull(const FString& text) {
    return text.isEmpty() ? nullptr : text.str();
}

} // namespace

// The record is handed to the list, which owns it. A class registered here is found through the
// name of a kView node.
bool UIWizard::registerViewClass(const char* className, UViewClass::CreateFunction create) {
    return viewClasses().add(new UViewClass(className, create));
}

// Control classes have a registry of their own and are found through the class name of a kControl
// node, so the same name may stand in both registries for different things.
bool UIWizard::registerControlClass(const char* className, UViewClass::CreateFunction create) {
    return controlClasses().add(new UControlClass(className, create));
}

bool UIWizard::isViewClassRegistered(const char* className) {
    return UViewClass::find(viewClasses(), className) != nullptr;
}

bool UIWizard::isControlClassRegistered(const char* className) {
    return UViewClass::find(controlClasses(), className) != nullptr;
}

namespace {

// The parts of the factory that need the wizard's description and variables.
class ViewFactory {
public:
    // The nesting depth is copied when the factory is made, one factory per node. It is the depth
    // at which the node itself stands, and both makeView and makeExtensible compare it with
    // kMaxTemplateNesting.
    ViewFactory(UIWizard& wizard, FViewNode* node, IController* controller, int32 nesting)
        : wizard(wizard), description(wizard.peekDescription()), node(node), controller(controller), nesting(nesting) {}

    UView* make(URect& frame);

private:
    // An empty name, a missing description and an unknown bitmap look alike to the callers: they
    // get null and choose another kind of view.
    UBitmap* bitmap(const FString& name) const {
        return description && !name.isEmpty() ? description->getBitmap(name.str(), true) : nullptr;
    }
    // Null also for a bitmap that exists but is no film strip. The sliders, knobs and check boxes
    // use this to decide between their strip form and the others.
    UFilmStrip* filmStrip(const FString& name) const { return dynamic_cast<UFilmStrip*>(bitmap(name)); }
    // Variables are substituted in the name, so a view inside a for loop can refer to a different
    // value in each round. The controller is not tested here because createViewFromNode refuses to
    // work without one.
    UValue* controllerValue(const char* name) const {
        if (!name || !*name) return nullptr;
        return dynamic_cast<UValue*>(controller->getValue(wizard.substituteVariables(FString(name)).str()));
    }
    bool font(UFont& out) const { return node->getFont(out); }

    UView* makeView(URect& frame);
    UView* makeControl(const URect& frame);
    UView* makeSwitch(URect& frame);
    UView* makeCheckBox(const URect& frame);
    UView* makeRadioGroup(const URect& frame);
    UView* makeSlider(URect& frame);
    UView* makeKnob(URect& frame);
    UView* makeTextDisplay(const URect& frame);
    UView* makeLink(const URect& frame);
    UView* makeScrollDisplay(const URect& frame);
    UView* makeMatrix(const URect& frame);
    UView* makeExtensible(const URect& frame);
    void bindEvents(UView* view, UAnimatedBitmap* animated, const FString* texts);

    UIWizard& wizard;
    UIDescription* description;
    FViewNode* node;
    IController* controller;
    int32 nesting;

public:
    // Set by createViewFromNode before make is called. It stays null for the types whose name does
    // not stand for a value, for unnamed nodes and for names that nobody knows.
    UValue* value = nullptr;
};

// Tries the controller first, then a template of this name, then a registered class, and ends with
// a plain view. A template hides a class of the same name. At the nesting limit the template is
// not looked up, which ends a template that contains itself.
UView* ViewFactory::makeView(URect& frame) {
    NameSubstitution substituted(node, wizard);
    if (UView* view = controller->createView(node, description)) return view;
    const char* name = node->getName().str();
    if (FTemplateNode* found = description && nesting < UIWizard::kMaxTemplateNesting && !node->getName().isEmpty()
                                   ? description->findTemplate(name)
                                   : nullptr) {
        // The inner template may name a different sub-controller than this node. The one chosen
        // here is only the starting point, as instantiateTemplate looks at the template's own data
        // afterwards.
        IController* sub = controller;
        if (!node->getData().isEmpty())
            if (IController* named = controller->getController(node->getData().str())) sub = named;
        if (UView* view = wizard.instantiateTemplate(found, sub, nullptr)) {
            const URect& made = view->getFrame();
            // The node's size wins over the template's, side by side: a node of 0 by 50 for a
            // template of 200 by 100 gives 200 by 50. The result goes back through the frame
            // reference, so the caller does not fit the view again.
            if (frame.getWidth() < 1) frame.right = edgeAfter(frame.left, made.getWidth());
            if (frame.getHeight() < 1) frame.bottom = edgeAfter(frame.top, made.getHeight());
            if (made != frame) view->setFrame(frame, true);
            return view;
        }
    } else if (UViewClass* entry = UViewClass::find(viewClasses(), name)) {
        // A record without a create function, or a function that returns null, leads on to the
        // plain view below.
        if (UView* view = entry->getCreateFunction() ? entry->getCreateFunction()(node, controller) : nullptr) {
            if (node->getAttachment() != 0) view->setAttachment(int16(node->getAttachment()));
            return view;
        }
    }
    // The plain view also serves as a container: createChildren puts the node's children into it.
    return new UView(frame, node->getTitle().str());
}

// The frame is not used, since the controller or the create function gets the node and reads the
// geometry there. Unlike makeView, this has no plain view to fall back on: an unknown class gives
// null and the node is left out.
UView* ViewFactory::makeControl(const URect&) {
    NameSubstitution substituted(node, wizard);
    if (UView* view = controller->createView(node, description)) return view;
    FTypes::String className;
    if (static_cast<FControlNode*>(node)->getClassName(className))
        if (UViewClass* entry = UViewClass::find(controlClasses(), className.str()))
            return entry->getCreateFunction() ? entry->getCreateFunction()(node, controller) : nullptr;
    return nullptr;
}

// The form is chosen in a fixed order: a film strip first, then the cross box, then the scheme's
// standard control. The cross style therefore has no effect on a box that has a strip.
UView* ViewFactory::makeCheckBox(const URect& frame) {
    auto* box = static_cast<FCheckBoxNode*>(node);
    const char* title = node->getTitle().str();
    UView* view = nullptr;
    if (UFilmStrip* strip = filmStrip(box->bitmap))
        view = new UBitmapCheckBox(frame, value, title, strip);
    else if (box->style & kCheckCross)
        view = new UCrossBox(frame, value, title);
    else
        view = standardControl(kCheckBoxControl, frame, 0, value, title);
    // The scheme may return a control that is no UCheckBoxBase, or none at all; the style bits are
    // then not applied.
    if (auto* base = dynamic_cast<UCheckBoxBase*>(view)) {
        if (box->style & kCheckRadio) base->setCheckFlag(0x1, true);
        UFont applied;
        if ((box->style & kCheckUseFont) && font(applied)) base->setFont(applied);
        if (box->style & kCheckPush) base->setCheckFlag(0x4, true);
    }
    return view;
}

// With a string list as its value, the group is a single control fed by the list, and the node's
// children are not read here. Otherwise the buttons come from the child nodes, which is why
// createChildren does not go into a URadioGroup again.
UView* ViewFactory::makeRadioGroup(const URect& frame) {
    auto* radio = static_cast<FRadioGroupNode*>(node);
    if (auto* list = dynamic_cast<UStringListValue*>(value)) {
        UBitmapCollection* bitmaps =
            description && !radio->bitmaps.isEmpty() ? description->getBitmapCollection(radio->bitmaps.str()) : nullptr;
        return new URadioGroupControl(frame, int16(radio->alignment == kHorizontal ? 512 : 256), list, bitmaps);
    }
    auto* group = new URadioGroup(frame, nullptr, value, radio->style);
    // The running distance to the next button. For a vertical group with spacing 4 and buttons 20
    // high that are all placed at top 0, the tops become 0, 24 and 48. It is added to a button's
    // own position, not put in its place.
    int32 offset = 0;
    for (int32 i = 0; i < node->countChildren(); ++i) {
        auto* child = dynamic_cast<FViewNode*>(node->getChild(i));
        // Only view nodes become buttons; structural nodes directly below a radio group are passed
        // over.
        if (!child || child->getType() < FTagNode::kView) continue;
        UView* made = wizard.createViewFromNode(group, child, controller);
        // With any other alignment value the buttons stay where their nodes place them.
        if (!made || (radio->alignment != kVertical && radio->alignment != kHorizontal)) continue;
        URect moved = made->getFrame();
        if (radio->alignment == kVertical) {
            moved.offsetBy(0, offset);
            offset += made->getFrame().getHeight() + radio->spacing;
        } else {
            moved.offsetBy(offset, 0);
            offset += made->getFrame().getWidth() + radio->spacing;
        }
        made->setFrame(moved, false);
    }
    return group;
}

UView* ViewFactory::makeSlider(URect& frame) {
    auto* slider = static_cast<FSliderNode*>(node);
    // One slider per node: a ribbon when the node names a film strip, else one of bitmaps.
    if (UFilmStrip* strip = filmStrip(slider->bitmap)) {
        // A frame without a size takes that of one strip frame. The change reaches
        // createViewFromNode through the reference and keeps it from fitting the slider again.
        if (frame.isEmpty()) frame = stripFrame(frame, strip);
        return new URibbonSlider(frame, slider->style, value, strip, 16, bitmap(slider->handle));
    }
    // One of the two names is enough for a bitmap slider. A missing background is reported to the
    // slider by a style bit, so the slider does not depend on the null pointer alone.
    if (!slider->handle.isEmpty() || !slider->background.isEmpty()) {
        UBitmap* background = bitmap(slider->background);
        auto* view = new UBitmapSlider(frame, slider->style | (background ? 0 : kSliderNoBackground), value,
                                       bitmap(slider->handle), background, slider->offset);
        view->setStripColor(slider->stripColor);
        return view;
    }
    // A node without any bitmap gets the scheme's slider, and none if there is no scheme.
    return standardControl(kSlider, frame, slider->style, value, nullptr);
}

// Goes from the most specific form to the plainest: film strip, background bitmap, scheme control,
// and at last a UKnob, so this method always returns a view.
UView* ViewFactory::makeKnob(URect& frame) {
    auto* knob = static_cast<FKnobNode*>(node);
    if (UFilmStrip* strip = filmStrip(knob->bitmap)) {
        if (frame.isEmpty()) frame = stripFrame(frame, strip);
        return new UAnimatedKnob(frame, int16(knob->style), value, strip);
    }
    // The background decides here. A handle without a background does not make a bitmap knob and
    // leads on to the scheme's control.
    if (UBitmap* background = bitmap(knob->background))
        return new UBitmapKnob(frame, int16(knob->style), value, bitmap(knob->handle), background, knob->offset);
    if (UView* view = standardControl(kKnobControl, frame, knob->style, value, nullptr)) return view;
    return new UKnob(frame, int16(knob->style), value);
}

// A switch takes one of three ways: the scheme's own control if the style asks for it, a text
// switch or button if the node has a title, and a switch drawn from bitmaps otherwise.
UView* ViewFactory::makeSwitch(URect& frame) {
    // Hides the member of the same name, so that the switch fields can be reached without a cast
    // at each use.
    auto* node = static_cast<FSwitchNode*>(this->node);
    const int32 style = node->style;
    // If the scheme makes no such control, the node is built as if the bit were not set.
    if (style & kSwitchSchemeBit) {
        UScheme* scheme = currentScheme();
        if (UView* view =
                scheme ? scheme->createControl(kSwitchControl, frame, style, value, node->getTitle().str()) : nullptr)
            return view;
    }
    const FString& title = node->getTitle();
    UView* view = nullptr;
    if (!title.isEmpty()) {
        // Only titled switches get the button's default size. One without a title and without a
        // size keeps its empty frame here and is fitted to its content by createViewFromNode.
        applyDefaultSize(frame, kButtonWidth, kButtonHeight);
        UBitmap* image = bitmap(node->bitmap);
        // With an icon the title is not drawn as text by this branch; it only becomes the name of
        // the view.
        if (UBitmap* icon = bitmap(node->icon)) {
            view = new UTransparentButton(frame, value, icon, style, nullptr);
            view->setName(title.str());
        } else {
            UTextSwitch* text = nullptr;
            // The title may also be the name of a value of the controller. If that is a string
            // value, the switch is bound to the value instead of getting a fixed text.
            auto* named = dynamic_cast<UValue*>(controller->getValue(title.str()));
            if (named && named->isTypeOf("UStringValue"))
                text = new UTextSwitch(frame, image, style, value, static_cast<UStringValue*>(named));
            else if (named || frame.getHeight() != metric(kButtonHeight) ||
                     ((style & USwitchBase::kModeMask) != USwitchBase::kPush &&
                      (style & USwitchBase::kModeMask) != USwitchBase::kButton))
                text = new UTextSwitch(frame, image, title.str(), style, value);
            else
                view = standardControl(kTextButton, frame, 0, value, title.str());
            // The scheme's button does not take part in this: text offset, justification and font
            // from the node go to a UTextSwitch only.
            if (text) {
                text->setTextOffset(node->textOffset);
                text->setJustification(node->justification);
                UFont applied;
                if (font(applied)) text->setFont(applied);
                view = text;
            }
        }
    } else {
        // Events are bound only in this branch, so a switch with a title ignores the event texts
        // of its node.
        bool hasEvents = false;
        for (const FString& text : node->events)
            hasEvents = hasEvents || !text.isEmpty();
        UBitmap* image = bitmap(wizard.substituteVariables(node->bitmap));
        UBitmap* icon = bitmap(wizard.substituteVariables(node->icon));
        UAnimatedBitmap* animated = nullptr;
        // Animations need a bitmap that can change while it is shown. The icon is wrapped if there
        // is one, otherwise the image, and the wrapper takes its place in the view built below, so
        // that the view draws what the animation changes.
        if (hasEvents && (icon || image)) {
            animated = new UAnimatedBitmap(icon ? icon : image);
            (icon ? icon : image) = animated;
        }
        UValue* blink = node->blink.isEmpty() ? nullptr : controllerValue(node->blink.str());
        // The blink form needs the image. With a blink value but only an icon, the result is the
        // same transparent button as without blinking.
        if (blink)
            view = image ? static_cast<UView*>(new UBlinkSwitch(frame, image, value, blink))
                         : new UTransparentButton(frame, value, icon, style, nullptr);
        else if (!image)
            view = new UTransparentButton(frame, value, icon, style, nullptr);
        else if (icon)
            view = new UIconSwitch(frame, image, icon, style, value);
        else
            view = new USwitch(frame, value, image, style);
        // The handlers keep hold of the finished view, so they can be made only after it exists.
        if (hasEvents) bindEvents(view, animated, node->events);
        // Drops the reference from creation, which this method needed until the view and the
        // animations had been given the bitmap.
        releaseObject(animated);
    }
    // The action has the form of two parts joined by a bar: open|file calls setAction with open
    // and file. Text without a bar, or with nothing before it, sets no action. Later bars stay in
    // the second part.
    if ((style & kSwitchActionBit) && dynamic_cast<USwitchBase*>(view))
        if (const char* action = node->getProperty("action")) {
            const char* bar = std::strchr(action, '|');
            if (bar && bar != action)
                static_cast<USwitchBase*>(view)->setAction(std::string(action, size_t(bar - action)).c_str(), bar + 1);
        }
    return view;
}

// The position of a text in the array is the event slot it belongs to, so the array must have
// UIEventEntry::kSlotCount entries. The start of the text decides what handles the event: a named
// script, inline script source, or otherwise an animation.
void ViewFactory::bindEvents(UView* view, UAnimatedBitmap* animated, const FString* texts) {
    if (!texts) return;
    UIEventCollection& events = UIEventCollection::getInstance();
    for (int32 index = 0; index < UIEventEntry::kSlotCount; ++index) {
        const FString& text = texts[index];
        if (text.isEmpty()) continue;
        const char* body = text.str();
        UIEventHandler* handler = nullptr;
        // Both prefixes are seven characters long, hence the body + 7 below. A named script is
        // looked up in the description, and one that is not found leaves the slot without a
        // handler.
        if (std::strncmp(body, "script:", 7) == 0) {
            UIScript* script = description ? description->getScript(body + 7) : nullptr;
            if (script) handler = new UIScriptExecutor(script, view);
        } else if (std::strncmp(body, "inline:", 7) == 0) {
            // Without a script context nothing compiles.
            UIScriptContext* context = UIScriptContext::getGlobal();
            // A handle of 0 means that the source did not compile, and the event is then left
            // unbound.
            if (const int32 handle = context ? context->compile(body + 7, -1, nullptr) : 0) {
                auto* script = new UIScript(handle);
                handler = new UIScriptExecutor(script, view);
                // The executor has been given the script by now, so the reference from creation is
                // dropped.
                script->release();
            }
        } else if (animated && description) {
            if (UAnimation* animation = description->createAnimation(body, view, animated))
                handler = new UAnimationExecutor(animation, animated);
        }
        if (handler) events.add(view, index, handler);
    }
}

// One method for all the value displays: the node type picks the class, and justification and
// units are then set in the same way. Font and brush follow in createViewFromNode.
UView* ViewFactory::makeTextDisplay(const URect& frame) {
    auto* text = static_cast<FTextDisplayNode*>(node);
    const int32 type = node->getType();
    const char* title = node->getTitle().str();
    const int32 style = int32(text->style);
    // A display width of -1 means that the node gives none. A kText node passes the -1 on, while
    // the other types turn it into 0.
    const int32 width = type != FTagNode::kText && text->displayWidth == -1 ? 0 : text->displayWidth;
    UTextDisplay* view = nullptr;
    switch (type) {
    case FTagNode::kEdit:
        view = new UTextEdit(frame, style, value, title, width);
        break;
    case FTagNode::kValueBox:
        view = new UValueBox(frame, style, value, title, width);
        break;
    case FTagNode::kOptionMenu: {
        auto* menu = new UOptionMenu(frame, style, value, title, width);
        menu->setPopupRect(static_cast<FOptionMenuNode*>(node)->popupRect);
        view = menu;
        break;
    }
    case FTagNode::kOptionToggle:
        view = new UOptionToggle(frame, style, value, title, width);
        break;
    // A name that leads to no bitmap font falls through to an ordinary text display, so the value
    // is still shown.
    case FTagNode::kBitmapText:
        if (UBitmapFont* font = description ? description->getBitmapFont(
                                                  static_cast<FBitmapTextDisplayNode*>(node)->bitmapFontName.str())
                                            : nullptr) {
            view = new UBitmapTextDisplay(frame, style, value, font, title, width);
            break;
        }
        [[fallthrough]];
    default:
        view = new UTextDisplay(frame, style, value, title, width);
        break;
    }
    // A negative justification means that the node sets none, and the display keeps its own.
    if (text->justification >= 0) view->setJustification(uint8(text->justification));
    view->setUnits(text->units.str() ? text->units.str() : "");
    return view;
}

// The address comes from the node, but a value bound to the link replaces it with its text at the
// time of building.
UView* ViewFactory::makeLink(const URect& frame) {
    auto* link = static_cast<FLinkViewNode*>(node);
    FTypes::String target(link->href.str());
    if (value) value->toString(target);
    const FString& title = node->getTitle();
    // Without a title the link is a bare view. The title %url stands for the target itself, so the
    // shown text follows the address.
    if (title.isEmpty()) return new ULinkView(frame, target.str());
    return ULinkView::createTextLink(frame, title.compare("%url") == 0 ? target.str() : title.str(), target.str());
}

// Has two forms: with a bitmap font the glyphs come from a definition object, without one the
// node's ordinary font is used. Speed and distances are set afterwards for both.
UView* ViewFactory::makeScrollDisplay(const URect& frame) {
    auto* display = static_cast<FScrollDisplayNode*>(node);
    auto* mode =
        display->modeValue.isEmpty() ? nullptr : dynamic_cast<UIntValue*>(controllerValue(display->modeValue.str()));
    UBitmapFont* bitmapFont =
        description && !display->bitmapFont.isEmpty() ? description->getBitmapFont(display->bitmapFont.str()) : nullptr;
    UScrollDisplay* view = nullptr;
    if (bitmapFont) {
        UBitmap* glyphs = bitmapFont->getBitmap();
        const bool transparent = glyphs && glyphs->hasTransparentColor();
        auto* definition = new UBitmapScrollDisplayDef(bitmapFont);
        view = new UScrollDisplay(frame, value, transparent ? 0x480 : 0, definition, mode, node->getTitle().str());
        // The view has been given the definition, so the reference from creation is no longer
        // needed here.
        definition->release();
        // Glyphs with a transparent colour let the background show through; only opaque ones get a
        // brush from the scheme behind them.
        if (!transparent)
            if (UScheme* scheme = currentScheme()) view->setBackground(scheme->getBrush(28));
    } else {
        view = new UScrollDisplay(frame, value, 0, nullptr, mode, node->getTitle().str());
        UFont applied;
        if (font(applied)) view->setFont(applied);
    }
    view->setStep(display->step);
    view->setGap(display->distance);
    // A rate below 1 would make a timer that never waits.
    view->setInterval(display->rate > 0 ? display->rate : 1);
    // The display may already be running since its construction. Stopping and starting it makes it
    // take up the interval set just above.
    if (view->isRunning()) {
        view->setRunning(false);
        view->setRunning(true);
    }
    return view;
}

// Builds nothing unless the value is a matrix value, as the cells come from that value's table.
// The columns come from the node.
UView* ViewFactory::makeMatrix(const URect& frame) {
    auto* matrix = dynamic_cast<UMatrixValue*>(value);
    if (!matrix) return nullptr;
    UPlugMatrixDef* table = matrix->getTableDefinition();
    // The value keeps its cell definitions: a page built again must not add its columns twice.
    const bool addCells = table->countColumns() == 0;
    UColumnList* columns = nullptr;
    // Only the first column list below the node is read, because the loop ends as soon as it has
    // made one. Without a list the view gets a null column pointer.
    for (int32 i = 0; i < node->countChildren() && !columns; ++i) {
        auto* list = dynamic_cast<FColumnListNode*>(node->getChild(i));
        if (!list) continue;
        columns = new UColumnList(int32(list->style));
        for (int32 k = 0; k < list->countChildren(); ++k) {
            auto* column = dynamic_cast<FColumnNode*>(list->getChild(k));
            if (!column) continue;
            // The visible columns belong to this view and are added on every build, unlike the
            // cell definitions below, which stay with the value.
            columns->addColumn(column->width, column->title.str(), column->minWidth, 0);
            if (!addCells) continue;
            // The column's data is read as a bitmap name only for columns of the bitmap type.
            UBitmap* shown = (column->style & FColumnNode::kTypeMask) == FColumnNode::kBitmapType
                                 ? bitmap(column->getData())
                                 : nullptr;
            table->addColumn(column->getName().str(), int32(column->style), column->justification, shown);
        }
    }
    // The table belongs to the value, so the view is given a reference of its own.
    table->addRef();
    return new UMatrixView(frame, static_cast<FMatrixViewNode*>(node)->style, table, columns, 16, 0);
}

// Builds the base template at once and hands it to the view along with the name of the extension.
// The sub-controller found through the node's data serves both, so that base and extension work
// with the same values.
UView* ViewFactory::makeExtensible(const URect& frame) {
    auto* extensible = static_cast<FExtensibleViewNode*>(node);
    // A template extending itself, or templates extending each other, end at the nesting limit.
    if (!value || !description || nesting >= UIWizard::kMaxTemplateNesting) return nullptr;
    FTemplateNode* found = description->findTemplate(extensible->base.str());
    if (!found) return nullptr;
    IController* sub = controller;
    if (!node->getData().isEmpty())
        if (IController* named = controller->getController(node->getData().str())) sub = named;
    UView* baseView = wizard.instantiateTemplate(found, sub, nullptr);
    if (!baseView) return nullptr;
    return new UExtensibleView(frame, value, extensible->style, baseView, sub, extensible->extension.str());
}

// Picks the builder by node type. Null means that the node yields no view, and createViewFromNode
// then stops. The frame is passed by reference because some builders fill in a missing size, which
// the caller must know about.
UView* ViewFactory::make(URect& frame) {
    const char* title = node->getTitle().str();
    switch (node->getType()) {
    case FTagNode::kView:
        return makeView(frame);
    case FTagNode::kControl:
        return makeControl(frame);
    case FTagNode::kButton:
        return standardControl(kTextButton, frame, 0, value, title);
    case FTagNode::kHelpButton:
        return new UHelpButton(frame, 0, textOrNull(node->getTitle()),
                               static_cast<FHelpButtonNode*>(node)->locator.str());
    case FTagNode::kSwitch:
        return makeSwitch(frame);
    case FTagNode::kCheckBox:
        return makeCheckBox(frame);
    case FTagNode::kRadioButton:
    case FTagNode::kBitmapRadioButton:
        return standardControl(kRadioButtonControl, frame, 0, value, title);
    case FTagNode::kRadioGroup:
        return makeRadioGroup(frame);
    case FTagNode::kScrollBar: {
        auto* bar = static_cast<FScrollBarNode*>(node);
        UBitmapCollection* bitmaps =
            description && !bar->bitmaps.isEmpty() ? description->getBitmapCollection(bar->bitmaps.str()) : nullptr;
        // Bitmaps that are not found lead to the scheme's scroll bar, the same as a node that
        // names none.
        UView* view = bitmaps ? new UBitmapScrollBar(frame, bitmaps, uint32(bar->style), value, true, 2, 4)
                              : standardControl(kScrollBarControl, frame, bar->style, value, nullptr);
        if (view) view->setName(title);
        return view;
    }
    case FTagNode::kSlider:
    case FTagNode::kKnob: {
        UView* view = node->getType() == FTagNode::kSlider ? makeSlider(frame) : makeKnob(frame);
        if (view) view->setName(title);
        return view;
    }
    case FTagNode::kText:
    case FTagNode::kEdit:
    case FTagNode::kValueBox:
    case FTagNode::kOptionMenu:
    case FTagNode::kOptionToggle:
    case FTagNode::kBitmapText:
        return makeTextDisplay(frame);
    case FTagNode::kRationalBox: {
        auto* box = static_cast<FRationalBoxNode*>(node);
        auto* view = new URationalValueBox(frame, int32(box->style), title, value);
        if (box->justification >= 0) view->setJustification(uint8(box->justification));
        return view;
    }
    case FTagNode::kUpDownBox:
        return new UUpDownBox(frame, static_cast<FUpDownBoxNode*>(node)->style, value, title);
    case FTagNode::kImage: {
        auto* image = static_cast<FImageNode*>(node);
        // Substituting variables in the bitmap name lets a for loop show a different picture in
        // each round.
        const FString name = wizard.substituteVariables(image->bitmap);
        UView* view = UImage::create(frame, bitmap(name), image->style);
        if (view) view->setName(title);
        return view;
    }
    case FTagNode::kLabel: {
        FTypes::String text(title);
        // A bound value replaces the title as the label's text, read once while building.
        if (value) value->toString(text);
        auto* label = static_cast<FLabelNode*>(node);
        return new ULabel(frame, text.str(), label->justification, int32(label->style));
    }
    case FTagNode::kTextView: {
        auto* view = new UTextView(frame, title, static_cast<FTextViewNode*>(node)->justification, value);
        // The font is set here because createViewFromNode sets one only on text displays, labels
        // and check boxes.
        UFont applied;
        if (font(applied)) view->setFont(applied);
        return view;
    }
    case FTagNode::kRowCol: {
        auto* layout = static_cast<FRowColumnNode*>(node);
        auto* view = new URowColumn(frame, layout->layoutStyle);
        view->setName(title);
        view->setMargins(layout->margin.x, layout->margin.y, layout->spacing.x, layout->spacing.y);
        // The children do not exist yet; createChildren adds them after this view is finished, so
        // margins and cell size are in place when the first one arrives.
        view->cellSize = layout->cellSize;
        return view;
    }
    case FTagNode::kRack: {
        auto* layout = static_cast<FRackViewNode*>(node);
        auto* view = new URackView(frame);
        view->setMargins(layout->margin.x, layout->margin.y, layout->spacing.x, layout->spacing.y);
        return view;
    }
    case FTagNode::kDecor: {
        auto* decor = static_cast<FFrameDecorNode*>(node);
        auto* view = new UFrame(frame, decor->kind, nullptr);
        if (decor->backgroundBrush) view->setBrush(*decor->backgroundBrush);
        if (!node->getTitle().isEmpty()) view->setName(title);
        if (node->getAttachment() != 0) view->setAttachment(int16(node->getAttachment()));
        return view;
    }
    case FTagNode::kMultiPane: {
        auto* pane = static_cast<FMultiPaneNode*>(node);
        // Tabs and plain panes are different classes chosen by one style bit, but they take value,
        // name and tab width in the same way. A tab width of 0 or less leaves the view's own.
        if (pane->style & kMultiPaneTabs) {
            auto* view = new UTabView(frame, pane->style);
            if (!node->getTitle().isEmpty()) view->setName(title);
            view->setValue(value);
            if (pane->tabWidth > 0) view->setTabWidth(pane->tabWidth);
            return view;
        }
        auto* view = new UMultiPane(frame, pane->style);
        if (!node->getTitle().isEmpty()) view->setName(title);
        view->setValue(value);
        if (pane->tabWidth > 0) view->setTabWidth(pane->tabWidth);
        return view;
    }
    case FTagNode::kListBox:
        // The controller is asked first and can supply its own list; the standard list box is used
        // only if it returns none.
        if (UView* view = controller->createView(node, description)) return view;
        return new UListBox(frame, int32(static_cast<FListBoxNode*>(node)->style), title, value);
    case FTagNode::kTextEditor: {
        auto* editor = static_cast<FTextEditorNode*>(node);
        auto* view = new UTextEditorView(frame, value, int32(editor->style));
        if (editor->backgroundColor) view->setBackgroundColor(*editor->backgroundColor);
        UFont applied;
        if (font(applied)) view->setFont(applied);
        return view;
    }
    case FTagNode::kCustomView: {
        // Settings of a controller named like the node come before those registered with the
        // wizard. Without either there is no view.
        UCustomViewSettings* settings = nullptr;
        if (IController* sub = controller->getController(node->getName().str()))
            if (auto* own = dynamic_cast<UCustomViewSettings*>(sub->getObject())) {
                settings = own;
                // These settings still belong to the controller's object, so a reference is added
                // for the view to take over.
                settings->addRef();
            }
        if (!settings) settings = wizard.getCustomSettings(node->getName().str());
        if (!settings) return nullptr;
        // The view takes over the reference held here.
        auto* view = new UCustomView(settings, controller, frame);
        auto* custom = static_cast<FCustomViewNode*>(node);
        view->setMargins(custom->margins.x, custom->margins.y, custom->spacing.x, custom->spacing.y);
        return view;
    }
    case FTagNode::kSizeHandle:
        return new USizeHandle(frame, 1, 1);
    case FTagNode::kExpandable: {
        auto* expand = static_cast<FExpandViewNode*>(node);
        // The section's content is the expand template, built by the current builder when it opens.
        auto* view = new UExpandView(frame, int32(expand->style), title);
        view->setContentTemplate(expand->expandTemplate.str(), controller);
        view->setStateName(expand->id.str());
        view->setName(title);
        return view;
    }
    case FTagNode::kPathSelector: {
        auto* selector = static_cast<FPathSelectorNode*>(node);
        // A value that is no string value arrives here as null, so the selector is then built
        // without one.
        return new UPathSelectorView(frame, int32(selector->style), nullptr, title, UTranslator::translate("Browse..."),
                                     dynamic_cast<UStringValue*>(value));
    }
    case FTagNode::kScrollDisplay:
        return makeScrollDisplay(frame);
    case FTagNode::kMatrix:
        return makeMatrix(frame);
    case FTagNode::kAlign:
        return new UAlignView(frame, static_cast<FAlignViewNode*>(node)->alignment);
    case FTagNode::kAlternative:
        return new UAlternateView(frame, value, static_cast<FAlternateViewNode*>(node)->style);
    case FTagNode::kHoverPad:
        return new UHoverPad(frame, value, static_cast<FHoverPadNode*>(node)->style);
    case FTagNode::kProgressBar: {
        auto* bar = new UProgressBar(frame, static_cast<FProgressBarNode*>(node)->style);
        if (value) bar->setValue(value);
        if (!node->getTitle().isEmpty()) bar->setText(title);
        return bar;
    }
    case FTagNode::kLink:
        return makeLink(frame);
    case FTagNode::kBitmapScale: {
        auto* scale = static_cast<FBitmapScaleNode*>(node);
        UFilmStrip* strip = filmStrip(scale->bitmap);
        UFilmStrip* background = filmStrip(scale->background);
        // The scale is drawn from two strips, and with only one of them there is no view.
        if (!strip || !background) return nullptr;
        UValue* maximum = scale->maximum.isEmpty() ? nullptr : controllerValue(scale->maximum.str());
        auto* view = new UBitmapScale(frame, value, maximum, scale->style, strip, background, scale->offset);
        view->setSegmentSize(scale->segmentSize);
        view->setName(title);
        return view;
    }
    case FTagNode::kBitmapDisplay: {
        UBitmap* shown = bitmap(static_cast<FBitmapDisplayNode*>(node)->bitmap);
        if (!shown) return nullptr;
        auto* view = new UBitmapDisplay(frame, value, shown);
        view->setName(title);
        return view;
    }
    case FTagNode::kExtensible:
        return makeExtensible(frame);
    case FTagNode::kGraphics: {
        // No view without its script (and so none while scripting is off).
        UIScript* script =
            description ? description->getScript(static_cast<FGraphicsViewNode*>(node)->script.str()) : nullptr;
        return script ? new UGraphicsView(frame, title, script) : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

// Builds one node without its children: it finds the value, fills in default sizes, calls the
// factory, applies the settings common to all views, and lets the controller have the last word.
// With a parent the view is added to it; without one the caller gets it unattached.
UView* UIWizard::createViewFromNode(UView* parent, FViewNode* node, IController* controller) {
    if (!node || !controller) return nullptr;
    const int32 type = node->getType();
    // A call outside a template's build is a build of its own.
    if (templateNesting == 0) startBuild();
    if (type < FTagNode::kView || buildBudget <= 0) return nullptr;
    // Charged before the view is made, so nodes that yield nothing also use up the budget.
    --buildBudget;
    URect frame = boundedFrame(node->getRect());

    ViewFactory factory(*this, node, controller, templateNesting);
    // A value of the registry is let go once the view has taken its own: for a "glob|" value the
    // lookup's reference, for a "ctrl|" one its first, which its views then own. A view that
    // took none leaves the value as it is.
    struct RegistryValue {
        UValue* value = nullptr;
        // Runs when createViewFromNode returns, after the view has been built and offered to the
        // controller. With a count of 1 no one else has taken the value, and it is not touched.
        ~RegistryValue() {
            if (value && value->getRefCount() > 1) value->release();
        }
    } fromRegistry;
    // For the four types left out here the name does not stand for a value; for a view it is a
    // template or class, for a custom view the settings. For the others the value registry comes
    // first, and the controller is asked if it has none.
    if (type != FTagNode::kView && type != FTagNode::kControl && type != FTagNode::kAlign &&
        type != FTagNode::kCustomView && !node->getName().isEmpty()) {
        const FString name = substituteVariables(node->getName());
        factory.value = fromRegistry.value = UGuiValues::lookup(name.str(), controller);
        if (!factory.value) factory.value = dynamic_cast<UValue*>(controller->getValue(name.str()));
    }
    for (const DefaultSize& row : kDefaultSizes)
        if (row.type == type) applyDefaultSize(frame, row.width, row.height);

    UView* view = factory.make(frame);
    if (!view) return nullptr;

    UFont font;
    const bool hasFont = node->getFont(font);
    if (auto* display = dynamic_cast<UTextDisplay*>(view)) {
        if (hasFont) display->setFont(font);
        auto* text = dynamic_cast<FTextDisplayNode*>(node);
        // The comparison relies on the order of the node types, with the text displays that carry
        // a brush lying between kText and kOptionToggle.
        if (text && type >= FTagNode::kText && type <= FTagNode::kOptionToggle && text->backgroundBrush)
            display->setBrush(*text->backgroundBrush);
        UColor color;
        // A registered control that turns out to be a text display can still have its background
        // set, from the bgcolor attribute kept in its node.
        const CmArray* kept = type == FTagNode::kControl ? static_cast<FControlNode*>(node)->getAttributes() : nullptr;
        if (kept && FTagNode::getColorAttribute(*kept, "bgcolor", color)) display->setBrush(UBrush(color));
    }
    if (auto* label = dynamic_cast<ULabel*>(view)) {
        if (hasFont) label->setFont(font);
    } else if (auto* box = dynamic_cast<UCheckBoxBase*>(view)) {
        if (hasFont) box->setFont(font);
    }
    if (!node->getTip().isEmpty()) view->setToolTip(substituteVariables(node->getTip()).str());
    if (node->getAttachment() != 0) view->setAttachment(int16(node->getAttachment()));
    // A frame the node left empty and no default size or template filled.
    if (frame.getWidth() <= 0 || frame.getHeight() <= 0) {
        const bool suspended = (view->getFlags() & UView::kChildLayoutSuspended) != 0;
        view->setChildLayoutSuspended(true);
        view->sizeToFit(0, 0);
        view->setChildLayoutSuspended(suspended);
    }
    if (node->hasNoFocus()) view->setWantsFocus(false);
    // The controller sees the finished view and may return it, another one or null. From here on
    // only the returned view counts, and the one built here is released if it was not kept.
    UView* kept = controller->viewCreated(view, node);
    if (kept != view) view->release();
    if (!kept) return nullptr;
    if (parent) {
        // The cursor view covers the same area as the kept view and is added just before it, so it
        // comes directly ahead of it in the parent's child list. It is made only when there is a
        // parent.
        if (!node->getCursor().isEmpty() && description)
            if (UCursor* cursor = description->getCursor(node->getCursor().str()))
                parent->addView(new UCursorView(kept->getFrame(), cursor, nullptr));
        parent->addView(kept);
    }
    return kept;
}
