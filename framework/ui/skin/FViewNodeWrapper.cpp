/*
 * Answers a component's questions about one view's skin description through IViewNode. Name,
 * title, tooltip and properties are read straight from the node, while attributes come from a list
 * that the node writes on the first attribute request and later requests share. A null node is
 * allowed and gives empty texts and no properties or attributes.
 */
#include "framework/ui/skin/FViewNodeWrapper.h"

#include "framework/ui/skin/FViewNode.h"

FViewNodeWrapper::FViewNodeWrapper(FViewNode* described) : node(described) {
    written.setOwnership(CmContainer::kOwning);
}

int32 FViewNodeWrapper::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid == iid || IViewNode::iid == iid) {
        addRef();
        *obj = static_cast<IViewNode*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 FViewNodeWrapper::addRef() {
    return ++count;
}

uint32 FViewNodeWrapper::release() {
    // The new count is kept in a local, because the members are gone after the delete.
    const uint32 left = --count;
    if (left == 0) delete this;
    return left;
}

const char* FViewNodeWrapper::getName() {
    return node ? node->getName().str() : "";
}

const char* FViewNodeWrapper::getTitle() {
    return node ? node->getTitle().str() : "";
}

const char* FViewNodeWrapper::getToolTip() {
    return node ? node->getTip().str() : "";
}

const CmArray& FViewNodeWrapper::attributes() {
    // The flag, not the list's count, records that the node was asked, so a node that writes
    // nothing is not asked again. Later changes to the node do not show in the list.
    if (!writtenOut && node) {
        node->writeAttributes(written);
        writtenOut = true;
    }
    return written;
}

const char* FViewNodeWrapper::getAttribute(const char* name) {
    return name ? FTagNode::getAttribute(attributes(), name) : nullptr;
}

int32 FViewNodeWrapper::getAttributeInt(const char* name, int32 defaultValue) {
    return name ? FTagNode::getIntAttribute(attributes(), name, defaultValue) : defaultValue;
}

int32 FViewNodeWrapper::getPropertyCount() {
    return node ? node->countProperties() : 0;
}

const char* FViewNodeWrapper::getPropertyName(int32 index) {
    // With 3 properties the valid indexes are 0 to 2; 3 or -1 gives null, while a property without
    // a name gives an empty text.
    if (!node || index < 0 || index >= node->countProperties()) return nullptr;
    const char* text = node->getPropertyName(index);
    return text ? text : "";
}

const char* FViewNodeWrapper::getPropertyValue(int32 index) {
    if (!node || index < 0 || index >= node->countProperties()) return nullptr;
    const char* text = node->getPropertyValue(index);
    return text ? text : "";
}

const char* FViewNodeWrapper::getPropertyValueByName(const char* name) {
    return node && name ? node->getProperty(name) : nullptr;
}
