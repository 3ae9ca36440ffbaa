/*
 * Combines an edit field and two arrow boxes over one fraction. The edit field shares the box's
 * value, while the arrow boxes hold plain integers of their own, which showParts() fills from the
 * fraction and update() writes back to it. build() makes the three children, with the edit field
 * last, so a non-null edit field means that the arrow boxes exist too.
 */
#include "framework/ui/menus/URationalValueBox.h"

#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UUpDownBox.h"
#include "framework/ui/values/URationalValue.h"
#include "framework/ui/values/UValueProxy.h"

namespace {

// Makes the fraction before the base class is constructed, as the base needs a value to hold. The
// constructor then releases the creating reference, and only in that case, since a passed value
// belongs to the caller.
UValue* ownFraction(UValue* value) {
    return value ? value : new URationalValue;
}

} // namespace

URationalValueBox::URationalValueBox(const URect& frame, int32 styleBits, const char* text, UValue* v)
    : UTextDisplay(frame, styleBits, ownFraction(v), text, -1) {
    if (!v) value->release();
    build();
}

// The copy builds children of its own.
URationalValueBox::URationalValueBox(const URationalValueBox& other) : UTextDisplay(other) {
    build();
}

// Looks through one proxy, so a box on a proxy can still step the parts of the fraction behind it.
URationalValue* URationalValueBox::getRationalValue() const {
    if (auto* fraction = dynamic_cast<URationalValue*>(value)) return fraction;
    if (auto* proxy = dynamic_cast<UValueProxy*>(value)) return dynamic_cast<URationalValue*>(proxy->getTarget());
    return nullptr;
}

void URationalValueBox::build() {
    const bool led = (style & kLed) != 0;
    const int32 upDownStyle = UUpDownBox::kUpDown | (led ? UUpDownBox::kLed : 0);
    denominatorBox = new UUpDownBox(URect(), upDownStyle, nullptr);
    numeratorBox = new UUpDownBox(URect(), upDownStyle, nullptr);
    // The denominator starts at 1 to keep the fraction from dividing by zero; the numerator may be
    // 0.
    const struct {
        UUpDownBox* box;
        int32 tag;
        int32 minimum;
    } parts[] = {{denominatorBox, kDenominatorTag, 1}, {numeratorBox, kNumeratorTag, 0}};
    for (const auto& part : parts) {
        part.box->setBrush(getBackground());
        part.box->setController(this, part.tag);
        part.box->setMax(kMaximum);
        part.box->setMin(part.minimum);
        part.box->getValue()->setUnitSteps(true);
    }
    denominatorBox->setAttachment(int16(kAttachLeft | kAttachTop | kAttachBottom));
    numeratorBox->setAttachment(int16(kAttachTop | kAttachRight | kAttachBottom));
    edit = new UTextEdit(URect(), style & ~kBorder, value, name.str(), 0);
    edit->setAttachment(int16(kAttachMask));
    edit->setJustification(0);
    addView(denominatorBox);
    addView(numeratorBox);
    addView(edit);
    layout();
    showParts();
    setWantsFocus(true);
}

void URationalValueBox::updateClientRect() {
    UTextDisplay::updateClientRect();
    layout();
}

void URationalValueBox::layout() {
    // The client rectangle can change before build() has made the children, and there is nothing
    // to place then.
    if (!edit) return;
    const int32 w = clientRect.getWidth(), h = clientRect.getHeight();
    if (style & kLed) {
        edit->setFrame(URect(7, 0, w - 7, h), false);
        denominatorBox->setFrame(URect(w - 7, 0, w, h), false);
        numeratorBox->setFrame(URect(0, 0, 7, h), false);
    } else {
        // The arrow boxes reach one pixel over their strips here. At a width of 60 the edit field
        // covers 9 to 51, the numerator box 0 to 10 and the denominator box 51 to 61.
        edit->setFrame(URect(9, 0, w - 9, h), false);
        denominatorBox->setFrame(URect(w - 9, 0, w + 1, h + 1), false);
        numeratorBox->setFrame(URect(0, 0, 10, h + 1), false);
    }
}

void URationalValueBox::showParts() {
    URationalValue* fraction = getRationalValue();
    if (!fraction || !numeratorBox) return;
    setEnabled(fraction->isEnabled());
    // For a disabled fraction just the enabled state is passed on, and the boxes keep their last
    // numbers.
    if (!fraction->isEnabled()) return;
    numeratorBox->setIntValue(fraction->getNumerator());
    denominatorBox->setIntValue(fraction->getDenominator());
}

void URationalValueBox::update(CmObject* sender, int32 message) {
    URationalValue* fraction = getRationalValue();
    auto* part = dynamic_cast<UValue*>(sender);
    if (fraction && part && numeratorBox && part == numeratorBox->getValue()) {
        // Setting the boxes from the fraction can call back here, and the comparison stops that
        // echo. A real step changes one part and keeps the other: on 3/8, numerator 4 sets 4 and
        // 8.
        if (part->getValue() != fraction->getNumerator())
            fraction->setAndNotify(part->getValue(), fraction->getDenominator());
        return;
    }
    if (fraction && part && denominatorBox && part == denominatorBox->getValue()) {
        if (part->getValue() != fraction->getDenominator())
            fraction->setAndNotify(fraction->getNumerator(), std::max(1, part->getValue()));
        return;
    }
    // With a proxy, the change may be reported by the fraction or by the proxy itself, so both are
    // accepted.
    if (sender && (sender == fraction || sender == value) && message == kChanged) {
        showParts();
        return;
    }
    UTextDisplay::update(sender, message);
}

bool URationalValueBox::draw(const URect& updateRect) {
    // Goes past the drawing of UTextDisplay, because the child edit field already shows the text.
    return UView::draw(updateRect);
}

void URationalValueBox::setFont(const UFont& font) {
    if (edit) edit->setFont(font);
}

void URationalValueBox::setJustification(uint8 bits) {
    if (edit) edit->setJustification(bits);
}

void URationalValueBox::setBrush(const UBrush& brush) {
    // This one test covers the arrow boxes as well, since they are made before the edit field.
    if (!edit) return;
    edit->setBrush(brush);
    numeratorBox->setBrush(brush);
    denominatorBox->setBrush(brush);
}

void URationalValueBox::setStyle(int32 bits) {
    style = bits;
    if (edit) edit->setStyle(bits & ~kBorder);
}
