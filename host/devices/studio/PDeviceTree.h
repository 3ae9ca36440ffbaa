#pragma once

#include "framework/object/FString.h"
#include "host/devices/nodes/FTree.h"

class FNode;
class PDevice;
class PDeviceNode;

// The tree of the studio's devices: the root "Device Root" has the devices as children.
class PDeviceTree : public FTree {
    CM_DECLARE_CLASS(PDeviceTree, FTree)
    CM_DECLARE_CLASS_RECORD()
public:
    PDeviceTree();
    PDeviceTree(const PDeviceTree&) = delete;
    PDeviceTree& operator=(const PDeviceTree&) = delete;
    ~PDeviceTree() override;
    CmObject* clone() const override { return nullptr; }

    FNode* getRoot() override;
    PDeviceNode* getRootNode() const { return root; }
    // The root takes over the reference / hands it back.
    bool addDevice(PDevice* device);
    bool removeDevice(PDevice* device);
    const FString& getName() const { return name; }

    // For viewers.
    int32 countNodeChildren(FNode* node);
    FNode* getNodeChild(FNode* node, int32 index);

private:
    PDeviceNode* root = nullptr;
    FString name{"Devices"};
};
