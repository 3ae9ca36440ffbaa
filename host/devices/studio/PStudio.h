#pragma once

#include "framework/edit/GModel.h"
#include "framework/object/CmLinkedList.h"
#include "host/devices/studio/IDeviceList.h"

class PDevice;
class PDeviceNode;
class PDeviceTree;
class UMenu;
class UWindow;

// The program's one container of devices: it owns the device tree, names, adds and removes
// devices under its rules, activates and deactivates them together, detects devices through
// "Device Detection" components and offers its devices to components as IDeviceList2. It tells
// its dependents 102 (a device was added or removed) and 103 (the device windows changed).
// Main thread only.
class PStudio : public GModel, public IDeviceList2 {
    CM_DECLARE_CLASS(PStudio, GModel)
public:
    enum : uint32 { kActive = 0x4, kOpen = 0x8 };
    enum : int32 { kDevicesChanged = 102, kDeviceWindowsChanged = 103 };
    enum : int32 { kDeviceWindowTag = 0x12000, kDeviceWindowTagCount = 4096 };
    static constexpr const char* kDetectionCategory = "Device Detection";
    static constexpr const char* kDetectDevices = "DetectDevices";

    // Becomes the program's current studio.
    PStudio();
    PStudio(const PStudio&) = delete;
    PStudio& operator=(const PStudio&) = delete;
    ~PStudio() override;
    CmObject* clone() const override { return nullptr; }

    // The program's studio, null while there is none.
    static PStudio* getStudio() { return current; }
    // What the application does at its end: every device removed, then the studio released.
    static void shutDown(PStudio* studio);

    // The interface users never own the studio; the application releases it through decRef.
    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    // IDeviceList2.
    int32 countDevices() override;
    IDevice2* getDevice(int32 index) override;
    int32 countDevicesOfClass(const char* className) override;
    IDevice2* getDeviceOfClass(const char* className, int32 n) override;
    IDevice2* createDevice(const TUID classID, int32 count, bool flag) override;
    IDevice2* createDevice(const char* category, const char* className, int32 count, bool flag) override;
    int32 removeDevice(FUnknown* device) override;

    void activate();
    void deactivate();
    bool isActive() const { return (state & kActive) != 0; }
    void resetDevices();
    void openDevices();
    void closeDevices();
    void applySettingsAll();
    void resetStoredDevices();
    // Numbers the device name when another device carries it; false when no number is free.
    bool addDevice(PDevice* device, int32 flags);
    // Both names get " n" (n = count + 1); count below 1 adds the device as it is.
    bool addNumberedDevice(PDevice* device, int32 count, bool flag);
    // Refuses (with an alert) a device that cannot be removed.
    bool removeDevice(PDevice* device);
    void removeAllDevices();
    PDevice* getDeviceAt(int32 index);
    PDevice* findDeviceByName(const char* name);
    // By node name, else by device name.
    PDevice* findDevice(const char* text);
    PDevice* findDeviceOfKind(const char* className);
    PDeviceNode* findNodeByPath(const char* path);
    PDeviceNode* findDeviceChild(const char* name);
    void renameDevice(PDevice* device, const char* name);
    void detectDevices(const char* category, const char* name);
    void addDeviceClass(const char* category);
    // The tag is the category's index | (the class's index << 8).
    PDevice* createDeviceFromMenu(int32 tag);
    UMenu* buildAddDeviceMenu();

    PDeviceTree* getDeviceTree() const { return deviceTree; }
    uint32 getState() const { return state; }

    bool isModified() override;
    void clearModified() override;
    int32 notify(FMessage* message) override;
    void update(CmObject* sender, int32 message) override;

private:
    // Whether any device answers to the text by node or device name.
    bool isNameTaken(const char* text);
    PDevice* deviceCarrying(const char* deviceName);
    void announce();
    IDevice2* addCreated(CmObject* object, int32 count, bool flag);

    static PStudio* current;

    PDeviceTree* deviceTree = nullptr;
    CmLinkedList missingDevices;
    CmLinkedList deviceClasses;
    CmLinkedList deviceWindows;
    UWindow* panelStrip = nullptr;
    uint32 state = 0;
};
