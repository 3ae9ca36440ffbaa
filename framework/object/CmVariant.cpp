#include "framework/object/CmVariant.h"

#include "framework/attributes/FAttributeValue.h"
#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FTaggedValue.h"
#include "framework/object/CmDate.h"
#include "framework/object/CmDelegatingUnknown.h"
#include "framework/object/CmString.h"
#include "framework/object/CmTime.h"
#include "framework/ui/values/UValue.h"

#include <charconv>
#include <cstring>

CM_IMPLEMENT_CLASS(CmVariant, CmObject, 0)

namespace {

char* duplicate(const char* text) {
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

double parseDouble(const char* text) {
    double out = 0;
    FAttributeValue::parseFloat(text, out);
    return out;
}

bool isStoredWord(uint16 word) {
    const uint16 kind = word & CmVariant::kKindMask;
    const bool knownKind = kind == CmVariant::kEmpty || kind == CmVariant::kInteger || kind == CmVariant::kObject ||
                           kind == CmVariant::kFloat || kind == CmVariant::kString;
    return knownKind && (word & ~uint16(CmVariant::kKindMask | CmVariant::kOwned)) == 0;
}

} // namespace

CmVariant& CmVariant::operator=(const CmVariant& other) {
    if (this == &other) return *this;
    clear();
    type = other.getKind();
    if (other.isString() && other.value.text) {
        value.text = duplicate(other.value.text);
        type |= kOwned;
    } else if (other.isObject() && other.value.object) {
        value.object = other.value.object->clone();
        if (value.object) type |= kOwned;
    } else {
        value = other.value;
    }
    return *this;
}

void CmVariant::clear() {
    if (type & kOwned) {
        if (isString() && value.text) {
            delete[] value.text;
            value.text = nullptr;
        } else if (isObject() && value.object) {
            value.object->decRef();
            value.object = nullptr;
        }
    }
    type = kEmpty;
}

void CmVariant::setInt(int64 v) {
    clear();
    type = kInteger;
    value.integer = v;
}

void CmVariant::setDouble(double v) {
    clear();
    type = kFloat;
    value.real = v;
}

void CmVariant::setString(const char* text, bool copy) {
    clear();
    if (copy && text) {
        value.text = duplicate(text);
        type = kString | kOwned;
    } else {
        value.text = const_cast<char*>(text);
        type = kString;
    }
}

void CmVariant::ownString() {
    if (type == kString && value.text) setString(value.text, true);
}

void CmVariant::setOwned(bool state) {
    if (state)
        type |= kOwned;
    else
        type &= uint16(~kOwned);
}

void CmVariant::setObject(FUnknown* object) {
    clear();
    type = kObject;
    value.object = nullptr;
    if (!object) return;
    if (CmObject* behind = CmObject::fromUnknown(object)) {
        value.object = behind;
        return;
    }
    object->addRef();
    value.object = new CmDelegatingUnknown(object);
    type |= kOwned;
}

int64 CmVariant::getInt64() const {
    switch (getKind()) {
    case kInteger:
        return value.integer;
    case kFloat:
        return value.real >= 9.2e18 ? INT64_MAX : value.real <= -9.2e18 ? INT64_MIN : int64(value.real);
    case kString:
        return value.text ? FAttributeValue::parseInt(value.text) : 0;
    default:
        return 0;
    }
}

double CmVariant::getDouble() const {
    switch (getKind()) {
    case kFloat:
        return value.real;
    case kInteger:
        return double(value.integer);
    case kString:
        return value.text ? parseDouble(value.text) : 0;
    default:
        return 0;
    }
}

CmObject* CmVariant::getObject(const char* className) const {
    if (!isObject() || !value.object) return nullptr;
    return !className || value.object->isKindOf(className) ? value.object : nullptr;
}

bool CmVariant::toString(FTypes::String& out) const {
    switch (getKind()) {
    case kString:
        out.assign(value.text ? value.text : "");
        return true;
    case kInteger:
        out.format("%lld", (long long)value.integer);
        return true;
    case kFloat: {
        char text[400];
        const auto result = std::to_chars(text, text + sizeof text - 1, value.real, std::chars_format::fixed, 2);
        if (result.ec != std::errc()) return false;
        *result.ptr = 0;
        out.assign(text);
        return true;
    }
    case kObject:
        if (CmObject* string = getObject("CmString")) {
            out.assign(static_cast<CmString*>(string)->str());
            return true;
        }
        if (CmObject* time = getObject("CmTime")) {
            const auto* moment = static_cast<CmTime*>(time);
            FTypes::String date, clock;
            moment->date().formatDate(date, CmDate::kShortStyle);
            moment->formatTime(clock, false);
            out.assign(date);
            out.append(" ");
            out.append(clock);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool CmVariant::isEqualValue(const CmVariant& other) const {
    if (other.isEmpty()) return isEmpty();
    if (isEmpty()) return false;
    if (getKind() != other.getKind()) return getDouble() == other.getDouble();
    switch (getKind()) {
    case kFloat:
        return value.real == other.value.real;
    case kString: {
        const char* a = value.text ? value.text : "";
        const char* b = other.value.text ? other.value.text : "";
        return std::strcmp(a, b) == 0;
    }
    case kInteger:
        return value.integer == other.value.integer;
    default:
        return value.object && other.value.object && value.object->isEqual(other.value.object);
    }
}

int32 CmVariant::compareValue(const CmVariant& other) const {
    if (getKind() == other.getKind()) {
        if (isString() && value.text && other.value.text) {
            const int result = std::strcmp(value.text, other.value.text);
            return result > 0 ? 1 : result < 0 ? -1 : 0;
        }
        if (isObject() && value.object && other.value.object) return value.object->compare(other.value.object);
    }
    const double a = getDouble();
    const double b = other.getDouble();
    if (a == b) return 0;
    return a > b ? 1 : -1;
}

bool CmVariant::isEqual(const CmObject* other) const {
    if (other && other->isKindOf("CmVariant")) return isEqualValue(*static_cast<const CmVariant*>(other));
    return other == this;
}

int32 CmVariant::compare(const CmObject* other) const {
    if (other && other->isKindOf("CmVariant")) return compareValue(*static_cast<const CmVariant*>(other));
    return CmObject::compare(other);
}

bool CmVariant::storeAttributes(FAttributes& attributes) {
    attributes.setInt("type", type);
    switch (getKind()) {
    case kFloat:
        attributes.setFloat("fValue", value.real);
        break;
    case kString:
        // A copy: the attributes may outlive this variant's text.
        if (value.text) attributes.setString("str", value.text, true);
        break;
    case kObject:
        if (value.object) attributes.setObject("obj", value.object, 2);
        break;
    default:
        attributes.setInt("lValue", value.integer);
        break;
    }
    return true;
}

bool CmVariant::loadAttributes(FAttributes& attributes) {
    clear();
    int64 word = 0;
    if (!attributes.getInt("type", word) || word < 0 || word > 0xFFFF || !isStoredWord(uint16(word))) return false;
    const uint16 kind = uint16(word) & kKindMask;
    value.integer = 0;
    switch (kind) {
    case kFloat:
        type = kFloat;
        attributes.getFloat("fValue", value.real);
        break;
    case kString:
        setString(attributes.getString("str"), true);
        break;
    case kObject:
        type = kObject;
        value.object = attributes.getObject("obj");
        if (value.object) type |= kOwned;
        break;
    default:
        type = kind;
        attributes.getInt("lValue", value.integer);
        break;
    }
    return true;
}

FTaggedValue CmVariant::toTaggedValue() const {
    switch (getKind()) {
    case kInteger:
        return FTaggedValue(value.integer);
    case kFloat:
        return FTaggedValue(value.real);
    case kString:
        return FTaggedValue(value.text, false);
    case kObject:
        if (value.object) return FTaggedValue(static_cast<FUnknown*>(value.object), false);
        return FTaggedValue();
    default:
        return FTaggedValue();
    }
}

void CmVariant::assignToTaggedValue(FTaggedValue& target) const {
    target.clear();
    target = toTaggedValue();
}

void CmVariant::assignFromTaggedValue(const FTaggedValue& source) {
    clear();
    const uint16 kind = source.getType() & 0xF;
    if (kind == FTaggedValue::kInteger)
        setInt(source.getInt());
    else if (kind == FTaggedValue::kFloat)
        setDouble(source.getFloat());
    else if (kind == FTaggedValue::kString)
        setString(source.getString(), true);
    else if (kind == FTaggedValue::kObject)
        setObject(source.getObject());
}

void CmVariant::assignToValue(UValue* target) const {
    if (!target) return;
    switch (getKind()) {
    case kFloat:
        if (target->isKindOf("UFloatValue"))
            target->setFloatValue(float(value.real), true);
        else
            target->setValue(int32(value.real >= 2147483647.0    ? 2147483647
                                   : value.real <= -2147483648.0 ? -2147483647 - 1
                                                                 : int32(value.real)));
        break;
    case kString:
        target->fromString(value.text ? value.text : "");
        break;
    case kInteger:
        target->setValue(int32(uint32(uint64(value.integer))));
        break;
    default: {
        FTypes::String text;
        if (!toString(text)) text.assign("");
        target->fromString(text.str());
        break;
    }
    }
}
