/*
 * Keeps one root node for the tree's whole life, passes adding and removing of devices straight on
 * to it, and releases it in the destructor.
 */
#include "host/devices/studio/PDeviceTree.h"

#include "host/devices/nodes/PDevice.h"

static CmObject* PDeviceTree_createInstance() {
    return new PDeviceTree;
}
static FClass PDeviceTree_classRecord("PDeviceTree", FTree::getStaticClassInfo(), PDeviceTree_createInstance,
                                      CM_CLASS_SIZE(PDeviceTree), 1);
FClass* PDeviceTree::getStaticClassInfo() {
    return &PDeviceTree_classRecord;
}

PDeviceTree::PDeviceTree() : root(new PDeviceNode("Device Root", nullptr)) {}

PDeviceTree::~PDeviceTree() {
    releaseObject(root);
}

FNode* PDeviceTree::getRoot() {
    return root;
}

bool PDeviceTree::addDevice(PDevice* device) {
    return root->addChild(device);
}

bool PDeviceTree::removeDevice(PDevice* device) {
    return root->removeChild(device);
}

// A null node counts as a leaf: a viewer gets 0 here and nullptr from getNodeChild, so it need not
// check first.
int32 PDeviceTree::countNodeChildren(FNode* node) {
    return node ? node->countChildren() : 0;
}

FNode* PDeviceTree::getNodeChild(FNode* node, int32 index) {
    return node ? node->getChild(index) : nullptr;
}
