#include "framework/edit/GPreferenceValue.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UCheckBox.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UValueBox.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringValue.h"

CM_IMPLEMENT_CLASS(GPreferenceValue, GPreference, 0)
CM_IMPLEMENT_CLASS(GPrefBoolValue, GPreferenceValue, 0)

int32 titleWidthUnit = 80;

namespace {

bool setTitleWidthUnit() {
    updateTitleWidthUnit();
    return true;
}

FInitializer titleWidthInitializer(setTitleWidthUnit, "GPreferenceValue", nullptr);

} // namespace

void updateTitleWidthUnit() {
    titleWidthUnit = ULanguage::isDoubleByte(ULanguage::get().getLanguage()) ? 120 : 80;
}

namespace {

UValue* makeValueOfKind(int32 kind, const char* name) {
    switch (kind) {
    case GPreferenceValue::kPrefSwitch:
    case GPreferenceValue::kPrefButton:
        return new UValue;
    case GPreferenceValue::kPrefText:
    case GPreferenceValue::kPrefPassword:
        return new UStringValue(name);
    default:
        return new UIntValue(0, 1000);
    }
}

UScheme* dialogScheme() {
    if (UScheme* scheme = UScheme::getDialogScheme()) return scheme;
    if (UScheme* scheme = UScheme::getCurrentScheme()) return scheme;
    return UScheme::getSystemScheme();
}

void retain(UValue* value) {
    if (value) value->addRef();
}

} // namespace

GPreferenceValue::GPreferenceValue(int32 kind, const char* name, UValue* given)
    : GPreference(name), value(given ? given : makeValueOfKind(kind, name)), kind(kind) {
    takeSnapshot();
}

GPreferenceValue::GPreferenceValue(int32 kind, const char* name, PreferenceCallback callback, int32 tag, UValue* given)
    : GPreference(name), value(given ? given : makeValueOfKind(kind, name)), kind(kind), callback(callback) {
    if (callback) {
        value->setController(this, tag, false);
        callback(value, false);
    }
    takeSnapshot();
}

GPreferenceValue::GPreferenceValue(const GPreferenceValue& other)
    : GPreference(other), defaultValue(other.defaultValue), value(other.value), editValue(other.editValue),
      kind(other.kind), callback(other.callback), unit(other.unit), commandName(other.commandName) {
    retain(defaultValue);
    retain(value);
    retain(editValue);
}

GPreferenceValue::~GPreferenceValue() {
    releaseObject(editValue);
    releaseObject(defaultValue);
    releaseObject(value);
}

void GPreferenceValue::takeSnapshot() {
    defaultValue = static_cast<UValue*>(value->clone());
    if (defaultValue) defaultValue->setController(this, kDefaultTag, false);
}

void GPreferenceValue::loadFromProgram() {
    if (callback && value) callback(value, false);
}

void GPreferenceValue::setCallback(PreferenceCallback newCallback, int32 tag) {
    callback = newCallback;
    if (callback && value) {
        value->setController(this, tag, false);
        callback(value, false);
    }
}

void GPreferenceValue::resetToDefault() {
    if (editValue && defaultValue && kind != kPrefButton) editValue->copyFrom(defaultValue);
}

void GPreferenceValue::applyEdit() {
    if (editValue && value && kind != kPrefButton) value->copyFrom(editValue);
}

void GPreferenceValue::viewClosed() {
    releaseObject(editValue);
    editValue = nullptr;
}

GPreferenceValue::Stored GPreferenceValue::storedKind() const {
    if (value->isTypeOf("UStringValue")) return Stored::Text;
    if (value->isKindOf("UFloatValue")) return Stored::Float;
    return Stored::Int;
}

void GPreferenceValue::setDefaultsKey(const char* group, const char* key) {
    GPreference::setDefaultsKey(group, key);
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults || !value) return;
    loadFromProgram();
    storeValue(*defaults, true);
}

void GPreferenceValue::writeDefaults() {
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults || !value) return;
    loadFromProgram();
    storeValue(*defaults, false);
}

void GPreferenceValue::storeValue(FDefaults& defaults, bool initOnly) {
    const char* k = defaultsKey.str();
    switch (storedKind()) {
    case Stored::Text: {
        FTypes::String text;
        value->toString(text);
        initOnly ? defaults.initString(k, text.str()) : defaults.setString(k, text.str());
        break;
    }
    case Stored::Float:
        initOnly ? defaults.initFloat(k, double(value->getFloatValue()))
                 : defaults.setFloat(k, double(value->getFloatValue()));
        break;
    case Stored::Int:
        initOnly ? defaults.initInt(k, value->getValue()) : defaults.setInt(k, value->getValue());
        break;
    }
}

void GPreferenceValue::readDefaults() {
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults || !value) return;
    const char* k = defaultsKey.str();
    const Stored stored = storedKind();
    if (!callback) {
        switch (stored) {
        case Stored::Text:
            static_cast<UStringValue*>(value)->setText(defaults->getString(k));
            break;
        case Stored::Float:
            value->setFloatValue(float(defaults->getFloat(k)), false);
            break;
        case Stored::Int:
            value->setValue(defaults->getInt(k));
            break;
        }
        return;
    }
    UValue* temporary = nullptr;
    if (stored == Stored::Text) {
        temporary = new UStringValue(defaults->getString(k));
    } else {
        temporary = static_cast<UValue*>(value->clone());
        if (!temporary) return;
        temporary->setController(nullptr, 0, false);
        if (stored == Stored::Float)
            temporary->setFloatValue(float(defaults->getFloat(k)), false);
        else
            temporary->setValue(defaults->getInt(k));
    }
    temporary->setTag(value->getTag());
    callback(temporary, true);
    temporary->release();
    callback(value, false);
}

void GPreferenceValue::update(CmObject* sender, int32 message) {
    if (message != 1 || !sender) return;
    if (sender == defaultValue && value) {
        // The live value takes the default without telling the program.
        const int32 tag = value->getTag();
        value->setController(nullptr, 0, false);
        value->copyFrom(defaultValue);
        value->setController(this, tag, false);
    } else if (sender == value) {
        if (callback) callback(value, true);
    } else if (sender == editValue && kind == kPrefButton && value) {
        value->copyFrom(editValue);
    }
}

UView* GPreferenceValue::createView(const URect& area) {
    if (!value) return nullptr;
    if (!editValue) {
        editValue = static_cast<UValue*>(value->clone());
        if (!editValue) return nullptr;
        editValue->setController(this, kEditTag, false);
    }
    loadFromProgram();
    if (kind == kPrefButton) {
        editValue->setController(nullptr, 0, false);
        editValue->copyFrom(value);
        editValue->setController(this, kEditTag, false);
    } else {
        editValue->copyFrom(value);
    }

    UScheme* scheme = dialogScheme();
    auto m = [scheme](int32 index) { return scheme->getMetric(index); };
    const int32 u = titleWidthUnit;
    const char* title = getName().str();
    URect r(area);
    UTextDisplay* withUnit = nullptr;
    UView* made = nullptr;
    switch (kind) {
    case kPrefSwitch:
        r.bottom = r.top + m(9);
        made = new UCheckBox(r, editValue, title);
        break;
    case kPrefText:
        made = withUnit = new UTextEdit(r, 1, editValue, title, 2 * u);
        break;
    case kPrefList:
        made = new UOptionMenu(r, 0x10001, editValue, title, 2 * u);
        break;
    case kPrefNumber:
        made = withUnit = new UValueBox(r, 1, editValue, title, u);
        break;
    case kPrefPassword:
        made = withUnit = new UPasswordDisplay(r, 1, editValue, title, 2 * u);
        break;
    case kPrefSlider: {
        auto* row = new UView(r);
        const int32 h = r.getHeight();
        UFont font(scheme->getFont(3));
        font.setColor(scheme->getColor(20));
        auto* minLabel = new ULabel(URect(0, 0, 20, h), UTranslator::translate("min"), 2, 1);
        minLabel->setFont(font);
        row->addView(minLabel);
        const URect sliderRect(20, 0, 20 + 2 * u - 46, h);
        if (UView* slider = scheme->createControl(5, sliderRect, 0x408, editValue, nullptr)) row->addView(slider);
        auto* maxLabel =
            new ULabel(URect(sliderRect.right + 3, 0, sliderRect.right + 23, h), UTranslator::translate("max"), 1, 1);
        maxLabel->setFont(font);
        row->addView(maxLabel);
        const int32 nameLeft = maxLabel->getFrame().right + 10;
        if (r.getWidth() > nameLeft) row->addView(new ULabel(URect(nameLeft, 0, r.getWidth(), h), title, 1, 1));
        row->sizeToFit(0, 0);
        made = row;
        break;
    }
    case kPrefFramedSlider: {
        auto* holder = new UView(r);
        const int32 h = r.getHeight();
        auto* frame = new UFrame(URect(0, 0, r.getWidth(), h), 3, title);
        const URect sliderRect(m(0), m(0), m(0) + 2 * u, m(0) + h);
        if (UView* slider = scheme->createControl(5, sliderRect, 0x408, editValue, nullptr)) frame->addView(slider);
        frame->addView(
            new UTextDisplay(URect(sliderRect.left, sliderRect.bottom, sliderRect.right, sliderRect.bottom + h), 0x202,
                             editValue, nullptr, -1));
        frame->sizeToFit(m(0), 0);
        holder->addView(frame);
        holder->sizeToFit(0, 0);
        made = holder;
        break;
    }
    case kPrefButton:
        r.bottom = r.top + m(1);
        r.right = r.left + m(2);
        made = scheme->createControl(0, r, 0, editValue, title);
        if (made) {
            made->setAttachment(UView::kAttachLeft);
            made->sizeToFit(0, 0);
        }
        break;
    default:
        break;
    }
    if (withUnit && !unit.isEmpty()) withUnit->setUnits(unit.str());
    return made;
}

bool GPreferenceValue::storeAttributes(FAttributes& attributes) {
    if (editValue) {
        editValue->storeAttributes(attributes);
    } else if (value) {
        loadFromProgram();
        value->storeAttributes(attributes);
    }
    return true;
}

bool GPreferenceValue::loadAttributes(FAttributes& attributes) {
    if (editValue) {
        editValue->loadAttributes(attributes);
        return true;
    }
    if (!value) return true;
    value->loadAttributes(attributes);
    if (callback) callback(value, true);
    return true;
}

int32 GPreferenceValue::stepValue() {
    if (editValue || !value || (kind != kPrefSwitch && kind != kPrefList)) return -1;
    if (value->getValue() == value->getMax())
        value->setAndNotify(value->getMin());
    else
        value->increment();
    return value->getValue();
}

GPrefBoolValue::GPrefBoolValue(const char* name, bool* variable)
    : GPreferenceValue(kPrefSwitch, name, nullptr), flag(variable) {
    const int32 state = flag && *flag ? 1 : 0;
    defaultValue->setValue(state);
    value->setValue(state);
    value->setController(this, 0, false);
}

UView* GPrefBoolValue::createView(const URect& area) {
    if (flag && value) value->setValue(*flag ? 1 : 0);
    return GPreferenceValue::createView(area);
}

void GPrefBoolValue::setDefaultsKey(const char* group, const char* key) {
    GPreference::setDefaultsKey(group, key);
    if (FDefaults* defaults = defaultsGroupObject(); defaults && flag)
        defaults->initInt(defaultsKey.str(), *flag ? 1 : 0);
}

void GPrefBoolValue::writeDefaults() {
    if (FDefaults* defaults = defaultsGroupObject(); defaults && flag)
        defaults->setInt(defaultsKey.str(), *flag ? 1 : 0);
}

void GPrefBoolValue::readDefaults() {
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults || !flag) return;
    *flag = defaults->getInt(defaultsKey.str()) != 0;
    if (value) value->setValue(*flag ? 1 : 0);
}

void GPrefBoolValue::update(CmObject* sender, int32 message) {
    if (message != 1 || !sender || sender != value) return;
    if (callback)
        callback(value, true);
    else if (flag)
        *flag = value->getValue() != 0;
}

bool GPrefBoolValue::storeAttributes(FAttributes& attributes) {
    const bool state = editValue ? editValue->getValue() != 0 : (flag && *flag);
    attributes.setInt("State", state ? 1 : 0);
    return true;
}

bool GPrefBoolValue::loadAttributes(FAttributes& attributes) {
    bool state = false;
    if (!attributes.getBool("State", state)) return true;
    if (editValue) {
        editValue->setValue(state ? 1 : 0);
    } else if (value) {
        if (flag) *flag = state;
        value->setValue(state ? 1 : 0);
    }
    return true;
}
