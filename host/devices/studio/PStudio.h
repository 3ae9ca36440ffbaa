#pragma once

#include "framework/edit/GModel.h"
#include "framework/foundation/FTypesString.h"
#include "framework/object/CmLinkedList.h"
#include "host/devices/studio/IDeviceList.h"

class FArchive;
class FAttributes;
class PDevice;
class PDeviceNode;
class PDeviceTree;
class PPanelMaker;
class UMenu;
class UView;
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

    // --- the stored setup ---
    static constexpr const char* kSetupGroup = "Studio";
    static constexpr const char* kDeviceListKey = "DeviceList";
    static constexpr const char* kStoredDevices = "StoredDevices";
    // The device classes of the studio, without the system devices and those a component added.
    void storeDeviceList();
    void restoreDeviceList();
    // The stored devices' state with the port descriptors; devices named there that are not
    // present are kept as missing-device records and stored again.
    bool storeState(FAttributes& attributes);
    bool loadState(FAttributes& attributes);
    // The same in the binary object archive form.
    bool writeState(FArchive& archive);
    bool readState(FArchive& archive);
    int32 countMissingDevices() const { return missingDevices.getCount(); }

    // --- device windows ---
    using CreateWindowFunction = UView* (*)(int32 id);
    bool addDeviceWindow(const char* name, int32 id, CreateWindowFunction create, bool translateTitle);
    // The first window of that id (and name, when given).
    bool removeDeviceWindow(const char* name, int32 id);
    UWindow* openDeviceWindow(PPanelMaker* maker, bool show);
    void toggleDeviceWindow(int32 index);
    void toggleDeviceWindowByName(const char* name);
    void buildDeviceWindowMenu(UMenu* menu);
    int32 countDeviceWindows() const { return deviceWindows.getCount(); }
    bool getDeviceWindowName(int32 index, FTypes::String& out) const;
    PPanelMaker* getDeviceWindow(int32 index) const;
    void showPanelStrip();
    UWindow* getPanelStrip() const { return panelStrip; }

    // --- settings in the defaults store ---
    bool setSetting(const char* group, const char* key, CmObject* object);
    bool setSettingValue(const char* group, const char* key, int32 value);
    CmObject* getSetting(const char* group, const char* key);
    bool getSettingInt(const char* group, const char* key, int32& out);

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
    // The panel strip, shown again when it is open, so that it lists the device windows.
    void rebuildPanelStrip();
    // Stops following the panel strip, which stays open; its pair would reach the studio through a
    // later object at the strip's address, or a gone studio through the strip.
    void forgetPanelStrip();
    // The panel strip goes with the studio's device windows.
    void closePanelStrip();
    // Stored devices: node flag 0x080 without 0x200.
    static bool isStoredDevice(PDevice* device);
    IDevice2* addCreated(CmObject* object, int32 count, bool flag);

    static PStudio* current;

    PDeviceTree* deviceTree = nullptr;
    CmLinkedList missingDevices;
    CmLinkedList deviceClasses;
    CmLinkedList deviceWindows;
    UWindow* panelStrip = nullptr;
    uint32 state = 0;
};
