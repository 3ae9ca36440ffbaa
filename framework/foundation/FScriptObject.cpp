#include "framework/foundation/FScriptObject.h"

#include "framework/object/CmDelegatingUnknown.h"

#include <cstring>

FScriptObject::FScriptObject(const FScriptObject& other) : CmObject(other), IScriptObject() {
    if (other.properties) properties = new FIDValueList(*other.properties);
}

FScriptObject::~FScriptObject() {
    delete properties;
}

int32 FScriptObject::queryInterface(const TUID iid, void** obj) {
    CM_QUERY_INTERFACE(iid, obj, IScriptObject)
    return CmObject::queryInterface(iid, obj);
}

FIDValueList& FScriptObject::makeProperties() {
    if (!properties) properties = new FIDValueList;
    return *properties;
}

FIntIDAttribute* FScriptObject::findProperty(const FIDValueList* table, int8 id) {
    return table ? table->find(int32(id)) : nullptr;
}

int32 FScriptObject::setProperty(int8 id, const FTaggedValue& value) {
    if (!properties) return 1;
    switch (value.getType() & 0xF) {
    case FTaggedValue::kInteger:
        properties->setInt(id, value.getInt());
        break;
    case FTaggedValue::kFloat:
        properties->setFloat(id, value.getFloat());
        break;
    case FTaggedValue::kString:
        properties->setString(id, value.getString() ? value.getString() : "");
        break;
    case FTaggedValue::kObject:
        if (FUnknown* object = value.getObject()) {
            object->addRef();
            properties->setObject(id, new CmDelegatingUnknown(object), 1);
        }
        break;
    default:
        break;
    }
    return 0;
}

int32 FScriptObject::getProperty(int8 id, FTaggedValue& out) {
    FIntIDAttribute* entry = findProperty(properties, id);
    if (!entry) return 1;
    switch (entry->getKind()) {
    case FAttributeValue::kInteger:
        out = FTaggedValue(entry->getInt());
        break;
    case FAttributeValue::kFloat:
        out = FTaggedValue(entry->getFloat());
        break;
    case FAttributeValue::kString:
        out = FTaggedValue(entry->getString(), false);
        break;
    case FAttributeValue::kObject:
        out = FTaggedValue(static_cast<FUnknown*>(entry->getObject()), false);
        break;
    case FAttributeValue::kInterface:
        if (CmObject* object = CmObject::fromUnknown(entry->getInterface()))
            out = FTaggedValue(static_cast<FUnknown*>(object), false);
        break;
    default:
        break;
    }
    return 0;
}
