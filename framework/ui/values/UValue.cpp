/*
 * Keeps a boolean in the flag word and carries the two notification paths that subclasses share.
 * setValue stores the state and calls changed(), which reaches the dependents; setAndNotify adds
 * notifyController, which calls the single controller directly. The text, normalized, default and
 * step operations are built on the virtual getValue, setValue, getMin and getMax, so they follow a
 * subclass that overrides these. For a component, setPlugController installs a UPlugTarget as the
 * controller, which turns updates and edit messages into calls on the component's interfaces.
 */
#include "framework/ui/values/UValue.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/values/IPlugController.h"
#include "framework/ui/values/IPlugEditListener.h"

#include <algorithm>
#include <cstring>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

CM_IMPLEMENT_CLASS(UValue, CmObject, 0)

namespace {

// Made on first use and then kept. It is zero when newlocale fails, and readNumber then falls back
// to strtof in the process locale.
locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace

UValue::UValue(const UValue& other)
    : CmObject(other), flags(other.flags), tag(other.tag), controller(other.controller) {
    // The copied flags already mark the controller as owned, so this reference balances the
    // release in the copy's destructor.
    if (controller && (flags & kOwnsController)) controller->addRef();
}

UValue::~UValue() {
    if (controller && (flags & kOwnsController)) controller->release();
    controller = nullptr;
    if (FDependencies* manager = FDependencies::instance) {
        // Goes straight to the manager, past the flag checks in changed(), so that even a value
        // with notifications off reports its end. Changes still queued would otherwise be
        // delivered for a destroyed object.
        manager->changed(this, kDestroyed);
        manager->removeDeferredChanges(this);
    }
}

void UValue::addDependent(CmObject* dependent) {
    flags &= ~uint32(kQuietUntilWatched);
    CmObject::addDependent(dependent);
}

void UValue::changed(int32 message) {
    if (flags & (kNotificationsOff | kQuietUntilWatched)) return;
    if (flags & kImmediate)
        CmObject::changed(message);
    else
        CmObject::deferChanged(message);
}

void UValue::setController(CmObject* newController, int32 newTag, bool owned) {
    if (controller && controller != newController && (flags & kOwnsController)) controller->release();
    // No reference is added: with owned set, the caller hands over the one it holds.
    controller = newController;
    tag = newTag;
    setFlag(kOwnsController, owned && newController);
}

void UValue::setValue(int32 value) {
    // Comparing the flag words finds real changes only: going from 3 to 5 is on to on and stays
    // silent.
    const uint32 before = flags;
    setFlag(kState, value != 0);
    if (flags != before) changed(kChanged);
}

int32 UValue::bound(int32 value) const {
    const int32 minimum = getMin();
    if (value < minimum) value = minimum;
    const int32 maximum = getMax();
    if (value > maximum) value = maximum;
    return value;
}

float UValue::getNormalized() const {
    const int64 minimum = getMin();
    // Computed in 64 bits because max - min may not fit an int32. With -100..100 and value 50 the
    // result is 150 / 200 = 0.75.
    const int64 range = int64(getMax()) - minimum;
    if (range == 0) return 0.f;
    return float(int64(getValue()) - minimum) / float(range);
}

void UValue::setNormalized(float x) {
    const int64 minimum = getMin();
    const float range = float(int64(getMax()) - minimum);
    // The offset is truncated before the minimum is added: with -10..0 and x = 0.25 the offset 2.5
    // becomes 2 and the value -8, not -7.
    setValue(toInt32(double(minimum) + std::trunc(double(range * x))));
}

void UValue::setEnabled(bool state) {
    const uint32 before = flags;
    setFlag(kEnabled, state);
    if (flags != before) changed(kChanged);
}

void UValue::decrement() {
    const int32 value = getValue();
    // At the minimum nothing happens, not even a call to the controller.
    if (value != getMin()) setAndNotify(toInt32(double(value) - 1));
}

void UValue::increment() {
    const int32 value = getValue();
    if (value != getMax()) setAndNotify(toInt32(double(value) + 1));
}

void UValue::copyFrom(UValue* other) {
    if (other) setAndNotify(other->getValue());
}

bool UValue::resetToDefault() {
    int32 value = 0;
    if (!getDefault(value)) return false;
    if (getValue() == value) return true;
    // With bracketing the controller gets the current value first, then the default, and the
    // default once more after the edit has closed.
    const bool bracket = isEditBracketing();
    if (bracket) {
        beginEdit();
        setAndNotify(getValue());
    }
    setAndNotify(value);
    if (bracket) {
        endEdit();
        setAndNotify(value);
    }
    return true;
}

void UValue::setAndNotify(int32 value) {
    setValue(value);
    notifyController();
}

void UValue::notifyController() {
    if (controller) controller->update(this, kChanged);
}

void UValue::sendEditMessage(const char* name) {
    if (!controller || !(flags & kEditMessages)) return;
    auto* message = new FMessage(name);
    message->setObject(kValueArgument, this, 0);
    controller->notify(message);
    message->release();
}

void UValue::beginEdit() {
    // The flag changes before the message goes out, so isEditing() is already true during
    // "BeginEdit" and, in endEdit, already false during "EndEdit".
    flags |= kEditing;
    sendEditMessage(kBeginEdit);
}

void UValue::endEdit() {
    flags &= ~uint32(kEditing);
    sendEditMessage(kEndEdit);
}

void UValue::toString(FTypes::String& out) const {
    out.assign((flags & kState) ? getOnText() : getOffText());
}

void UValue::formatValue(int32 value, FTypes::String& out) {
    // toString reads the current state, so the value is really set and then put back.
    // Notifications return only if they were on before, which keeps a caller's own switch-off
    // intact; using setValue leaves the controller out.
    const bool wasOn = !(flags & kNotificationsOff);
    if (wasOn) enableNotifications(false);
    const int32 remembered = getValue();
    setValue(value);
    toString(out);
    setValue(remembered);
    if (wasOn) enableNotifications(true);
}

void UValue::formatNormalized(float x, FTypes::String& out) {
    const bool wasOn = !(flags & kNotificationsOff);
    if (wasOn) enableNotifications(false);
    // Restored as an integer: a normalized float cannot hold every value of a wide range.
    const int32 remembered = getValue();
    setNormalized(x);
    toString(out);
    setValue(remembered);
    if (wasOn) enableNotifications(true);
}

void UValue::fromString(const char* text) {
    FTypes::String on(getOnText());
    setAndNotify(text && on.compare(text, 1) == 0 ? 1 : 0);
}

void UValue::setValueNotify(int32 value, bool notify) {
    setValue(value);
    if (notify) notifyController();
}

bool UValue::getDefaultAsFloat(float* out) const {
    int32 value = 0;
    if (!getDefault(value)) return false;
    if (out) *out = float(value);
    return true;
}

// The limits are tested before the cast because converting NaN or an out-of-range double to int32
// is undefined. 3.9 gives 3, -3.9 gives -3 and 1e10 gives 2147483647.
int32 UValue::toInt32(double x) {
    if (std::isnan(x)) return 0;
    if (x <= double(std::numeric_limits<int32>::min())) return std::numeric_limits<int32>::min();
    if (x >= double(std::numeric_limits<int32>::max())) return std::numeric_limits<int32>::max();
    return int32(x);
}

bool UValue::readNumber(const char* text, float& out) {
    out = 0.f;
    if (!text || !*text) return false;
    std::string copy(text);
    // Parsing stops at the first character that does not fit, so "3,5 dB" reads as 3.5 and
    // "1,234,5" as 1.234.
    if (const auto comma = copy.find(','); comma != std::string::npos) copy[comma] = '.';
    char* end = nullptr;
    locale_t locale = cLocale();
    const float value = locale ? strtof_l(copy.c_str(), &end, locale) : std::strtof(copy.c_str(), &end);
    if (end == copy.c_str()) return false;
    out = value;
    return true;
}

int32 UValue::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IParameter::iid == iid || IValue::iid == iid || IValue2::iid == iid) {
        // This reference belongs to the caller. The cast below is needed because, with several
        // base classes, the interface part may lie at another address than the object.
        addRef();
        *obj = static_cast<IValue2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

bool UValue::read(FArchive& archive) {
    int32 value = 0;
    if (FStream* stream = archive.getStream()) stream->readInt32(&value);
    setValue(value);
    return true;
}

bool UValue::write(FArchive& archive) {
    if (FStream* stream = archive.getStream()) stream->writeInt32(getValue());
    return archive.getStatus() == FArchive::kStatusOk;
}

bool UValue::storeAttributes(FAttributes& attributes) {
    attributes.setInt(kValueAttribute, getValue());
    attributes.setInt(kMinAttribute, getMin());
    attributes.setInt(kMaxAttribute, getMax());
    return true;
}

bool UValue::loadAttributes(FAttributes& attributes) {
    int32 number = 0;
    // The range comes before the value so that a setValue override that clips does so against the
    // loaded limits.
    if (attributes.getInt(kMinAttribute, number)) setMin(number);
    if (attributes.getInt(kMaxAttribute, number)) setMax(number);
    if (attributes.getInt(kValueAttribute, number)) setValue(number);
    return true;
}

void UValue::getDisplayText(char text[128]) {
    if (!text) return;
    FTypes::String shown;
    toString(shown);
    const char* source = shown.str() ? shown.str() : "";
    // Leaves the last of the 128 bytes for the terminating null.
    const size_t length = std::min<size_t>(std::strlen(source), 127);
    std::memcpy(text, source, length);
    text[length] = 0;
}

void UValue::setPlugController(IPlugController* plug, int32 newTag) {
    if (!plug) {
        setController(nullptr, newTag, true);
        return;
    }
    auto* target = new UPlugTarget(plug);
    void* listener = nullptr;
    // The listener is fetched only to learn whether there is one; UPlugTarget::notify asks for it
    // again with each edit message.
    if (plug->queryInterface(IPlugEditListener::iid.getData(), &listener) == kResultOk && listener) {
        flags |= kEditMessages;
        static_cast<IPlugEditListener*>(listener)->release();
    }
    setController(target, newTag, true);
}

void UValue::edit(bool begin) {
    if (begin)
        beginEdit();
    else
        endEdit();
}

// Without a buffer, size receives the bytes needed with the null, 3 for "On". Without a size the
// whole text is copied, so the buffer must be large enough. With both the text is cut to fit: size
// 2 leaves "O".
void UValue::copyText(char* buffer, int32* size) {
    if (!buffer && !size) return;
    FTypes::String shown;
    toString(shown);
    const char* source = shown.str() ? shown.str() : "";
    const size_t length = std::strlen(source);
    if (!buffer) {
        *size = int32(std::min<size_t>(length, 0x7FFFFFFE)) + 1;
        return;
    }
    if (!size) {
        std::memcpy(buffer, source, length + 1);
        return;
    }
    if (*size < 1) return;
    const size_t kept = std::min<size_t>(length, size_t(*size) - 1);
    std::memcpy(buffer, source, kept);
    buffer[kept] = 0;
}

void UValue::setTextNotify(const char* text, bool notify) {
    if (!text) return;
    if (notify) {
        fromString(text);
        return;
    }
    // Detached for the call only, so that the controller keeps its place and its ownership.
    CmObject* kept = controller;
    // notifyController finds no controller and does nothing, while the dependents still hear of
    // the change.
    controller = nullptr;
    fromString(text);
    controller = kept;
}

void UValue::setNormalizedNotify(float x, bool notify) {
    setNormalized(x);
    if (notify) notifyController();
}

// Option 1 is edit bracketing and option 2 a plain flag; other numbers read as false and are
// ignored by setOption.
bool UValue::getOption(int32 which) {
    if (which == 1) return isEditBracketing();
    if (which == 2) return getFlag(kOption2);
    return false;
}

void UValue::setOption(int32 which, bool state) {
    if (which == 1)
        setEditBracketing(state);
    else if (which == 2)
        setFlag(kOption2, state);
}

IValue2* UValue::getValueInterface(CmObject* object) {
    if (!object) return nullptr;
    if (FUnknown* wrapper = FHostClasses::createWrapper(object)) {
        void* answer = nullptr;
        if (wrapper->queryInterface(IValue::iid.getData(), &answer) != kResultOk || !answer) {
            wrapper->release();
            return nullptr;
        }
        // The caller keeps the wrapper's own reference.
        static_cast<IValue2*>(answer)->release();
        return static_cast<IValue2*>(answer);
    }
    // Without a wrapper the object has to be a UValue, as the cast relies on it; the added
    // reference is the caller's to release.
    object->incRef();
    return static_cast<IValue2*>(static_cast<UValue*>(object));
}

void UPlugTarget::update(CmObject* sender, int32 message) {
    if (!plug || !sender || !sender->isKindOf(UValue::kClassName)) return;
    auto* value = static_cast<UValue*>(sender);
    // The tag goes along so that a component bound to several values can tell them apart.
    plug->valueChanged(value, value->getTag());
}

int32 UPlugTarget::notify(FMessage* message) {
    if (!message) return 0;
    const bool begin = message->getName().compare(UValue::kBeginEdit, 1) == 0;
    if (!begin && message->getName().compare(UValue::kEndEdit, 1) != 0) return 0;
    CmObject* argument = message->getObject(UValue::kValueArgument);
    if (!plug || !argument || !argument->isKindOf(UValue::kClassName)) return 1;
    void* answer = nullptr;
    // Queried per message and released after the call, so no listener is held between edits.
    if (plug->queryInterface(IPlugEditListener::iid.getData(), &answer) != kResultOk || !answer) return 1;
    auto* listener = static_cast<IPlugEditListener*>(answer);
    auto* value = static_cast<UValue*>(argument);
    if (begin)
        listener->beginEdit(value);
    else
        listener->endEdit(value);
    listener->release();
    return 1;
}
