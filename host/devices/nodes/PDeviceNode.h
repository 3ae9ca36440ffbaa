#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/values/UStringValue.h"
#include "host/devices/nodes/FNode.h"
#include "host/devices/nodes/IDevice.h"

#include <cstdint>

class CmUID;
class FArchive;
class PDevice;
class PDeviceNode;
class PPresetBank;
class UMenu;
class UWindow;

// One parameter of a device node's table: its tag, where its value lives in the node, the name
// skins use, the titles and how the value is handed out.
struct PParameterDescriptor {
    uint32 tag;
    UValue* (*value)(PDeviceNode& node);
    const char* name;
    const char* title;
    const char* shortTitle;
    bool bracketed;
    bool setsValueFlag;
};

// Chooses what a snapshot holds: whether a node takes part, and the states it lists.
class PSnapshotSelection {
public:
    virtual ~PSnapshotSelection() = default;
    virtual bool takesPart(PDeviceNode* node) = 0;
    virtual int32 countStates(PDeviceNode* node) = 0;
    // Appends the node's ParameterTagStates.
    virtual void getStates(PDeviceNode* node, CmContainer& out) = 0;
};

// A node of the studio: a device, a channel or a sub-node of one. It has a user-visible device
// name, a class name and class identifiers (the most specific first), parameters reached by
// tag, automation read and write switches, and answers skins as their controller.
class PDeviceNode : public FNode, public IController, public IDevice2 {
    CM_DECLARE_CLASS(PDeviceNode, FNode)
    CM_DECLARE_CLASS_RECORD()
public:
    // Node flags.
    enum : uint32 {
        kQuiet = 0x001,
        kSystem = 0x002,
        kAutomationGroup = 0x008,
        kNotRemovable = 0x040,
        kStored = 0x080,
        kAddedByList = 0x100,
        kActivationFailed = 0x200
    };
    enum : int32 { kNameTag = 1024, kWriteEnableTag = 4013, kReadEnableTag = 4014 };
    // Parameter requests of handleParameterRequest.
    enum : int32 {
        kRequestCount = 0,
        kRequestTag = 1,
        kRequestName = 2,
        kRequestTitle = 3,
        kRequestShortTitle = 4,
        kRequestValue = 5,
        kRequestValueByName = 6,
        kRequestBracketed = 7,
        kRequestValueFlag = 8
    };
    static constexpr FUID kNodeClassID{0xAB9705CD, 0x467B4D7A, 0x946C8860, 0xC504F492};
    static constexpr FUID kBaseClassID{0xCA1729D0, 0x88FC4857, 0x937F78CC, 0x37D45B48};
    static constexpr uint8 kArchiveVersion = 2;

    PDeviceNode();
    // The node is named and classed name; the device name is deviceName, else the translation
    // of name.
    PDeviceNode(const char* name, const char* deviceName, FNode* parent = nullptr);
    // The own values (names, flags, class identifiers, switches); no children, link or preset.
    PDeviceNode(const PDeviceNode& other);
    PDeviceNode& operator=(const PDeviceNode&) = delete;
    ~PDeviceNode() override;
    CmObject* clone() const override { return new PDeviceNode(*this); }

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return FNode::addRef(); }
    uint32 release() override { return FNode::release(); }
    CmObject* getObject() override { return this; }

    virtual PDevice* getDevice() { return getParentNode() ? getParentNode()->getDevice() : nullptr; }
    virtual void setDeviceName(const char* text);
    virtual FString& getDeviceName() { return deviceName.getText(); }
    virtual int32 countClassIDs() { return classIDs.getCount(); }
    virtual CmUID* getClassID(int32 index);
    int32 countParameters() override { return int32(handleParameterRequest(kRequestCount, 0, nullptr)); }
    int32 getParameterTag(int32 index) override;
    virtual bool getParameterTitle(int32 tag, FTypes::String& out);
    virtual bool getParameterTitleAt(int32 index, FTypes::String& out) {
        return getParameterTitle(getParameterTag(index), out);
    }
    virtual bool getParameterShortTitle(int32 tag, FTypes::String& out);
    virtual bool isParameterBracketed(int32 tag) {
        return handleParameterRequest(kRequestBracketed, tag, nullptr) != 0;
    }
    virtual bool getBracketedParameterTag(int32 index, int32& tag);
    virtual UValue* getParameter(int32 tag) {
        return reinterpret_cast<UValue*>(handleParameterRequest(kRequestValue, tag, nullptr));
    }
    virtual void setParameter(int32 tag, int32 value);
    virtual int32 getParameterValue(int32 tag);
    // Called after a device's ports were opened.
    virtual void start() {}
    // "readEnable", "writeEnable", "preset", "deviceName", "[Tag:n]", a device path followed by
    // a name, else a parameter by name.
    CmObject* getValue(const char* name) override;
    virtual bool handleEvent(CmObject* event, int64 time);
    virtual bool processEvent(CmObject* event, int64 time) { return true; }
    // Sets an enabled parameter that is not being edited; the value tells its dependents only
    // when its text changed.
    virtual void setParameterNormalized(int32 tag, float x);
    virtual float toNormalized(int32 tag, float x) { return x; }
    virtual float fromNormalized(int32 tag, float x) { return x; }
    // On this node and its sub-nodes; with skipGroups automation groups below are left alone.
    virtual bool setWriteEnable(bool on, bool skipGroups);
    virtual bool isWriteEnabled() { return writeEnable.getValue() > 0; }
    virtual UValue* getWriteEnableValue();
    virtual bool setReadEnable(bool on, bool skipGroups);
    virtual bool isReadEnabled() { return readEnable.getValue() > 0; }
    virtual UValue* getReadEnableValue();
    // Takes a reference; null switches read and then write off.
    virtual void setAutomationLink(IAutomationLink* link);
    IAutomationLink* getAutomationLink() const { return automationLink; }
    virtual int32 countPresetBanks() { return 0; }
    virtual PPresetBank* getPresetBank(int32 index) { return nullptr; }
    // Parameter values of this node and its sub-nodes: "Parameter Tags", "Parameter Values",
    // "SubSnapshots".
    virtual bool writeSnapshot(FAttributes& attributes, PSnapshotSelection* selection);
    virtual bool readSnapshot(FAttributes& attributes);
    virtual bool willRecallPreset(int32 index, CmObject* preset, PPresetBank* bank) { return true; }
    virtual bool didRecallPreset(int32 index, CmObject* preset, PPresetBank* bank) { return true; }
    // Made on first use for the node's first preset bank; null without one.
    virtual UValue* getPresetChoice();
    virtual int32 countPresetTargets() { return 0; }
    virtual PDeviceNode* getPresetTarget(int32 index) { return nullptr; }
    // Kind 0 the panel, 100 the setup view; the parent's answer by default.
    virtual UView* createView(int32 kind);
    // The "Presets" control of class "PresetChoice" is this node's preset choice.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    bool checkCondition(const char* name) override;
    // The studio calls it on every device.
    virtual void applySettings() {}

    // IDevice2.
    const char* getClassNameText() override { return className.str(); }
    const char* getDeviceNameText() override { return getDeviceName().str(); }
    const char* getParameterTitleText(int32 tag) override;
    IValue* getValueInterface(const char* name) override;
    IValue* getParameterInterface(int32 tag) override;
    int32 countChildNodes() override { return countChildren(); }
    IDevice2* getChildDevice(int32 index) override;
    const char* getPathText() override;
    const char* getParameterShortTitleText(int32 tag, int32 unused) override;

    // The table answer of subclasses; 0 here (no parameters).
    virtual intptr_t handleParameterRequest(int32 request, int32 indexOrTag, const char* name) { return 0; }

    // FNode.
    FNode* findChild(const char* text) override;
    bool addChild(FNode* child) override;
    bool removeChild(FNode* child) override;

    void update(CmObject* sender, int32 message) override;
    // "Get Value Name": the title of the value's parameter.
    int32 notify(FMessage* message) override;
    // The device name, a version byte 2 and the selected preset.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    // Device paths: "[<32 hex digits>]" (this node carries the identifier) and
    // "[<32 hex digits>,n]" (the n-th child carrying it), optionally ending with "[Tag:n]".
    // resolvePath cuts the resolved segments off path; null when a segment does not resolve.
    PDeviceNode* resolvePath(FTypes::String& path, CmUID* found);
    // From the ancestor from down to this node; false when this node is not below it.
    bool makePath(FTypes::String& out, PDeviceNode* from);
    // Reads one node's archive form and drops it.
    static bool skipArchive(FArchive& archive);

    int32 countAllParameters();
    bool locateParameter(int32 n, PDeviceNode*& node, int32& tag);
    bool isModifiedTree();
    void setModified() { modified = true; }
    bool isModified() const { return modified; }
    void clearModifiedTree();
    void setQuiet(bool state);
    void touchParameters();
    void getDisplayName(FTypes::String& out);
    void getDisplayPath(FTypes::String& out);
    // Adds an identifier in front (the most specific first).
    void addClassID(const FUID& id);
    bool hasClassID(const FUID& id);
    uint32 getNodeFlags() const { return nodeFlags; }
    void setNodeFlags(uint32 flags) { nodeFlags = flags; }
    void addNodeFlags(uint32 flags) { nodeFlags |= flags; }
    bool hasNodeFlag(uint32 flag) const { return (nodeFlags & flag) != 0; }
    const FString& getNodeClassName() const { return className; }
    void setClassName(const char* text) { className.assign(text); }
    PDeviceNode* getParentNode();
    PDeviceNode* getChildNode(int32 index);

    // The name of a standard parameter tag, empty for others.
    static const char* getStandardTagName(int32 tag);
    // The answer of a subclass's parameter table to a request.
    static intptr_t answerParameterRequest(PDeviceNode& node, const PParameterDescriptor* table, int32 count,
                                           int32 request, int32 indexOrTag, const char* name);
    // The node's panel in a window of its own (or the window it already has); null when the
    // panel sits inside another view or there is none.
    static UWindow* openPanelWindow(PDeviceNode* node, bool show);
    static void openFirstSelectedPanel(CmContainer& container);
    // A command per node with preset banks, the children of a node in a submenu; without a menu
    // the node numbered wanted.
    static PDeviceNode* buildPresetNodeMenu(PDeviceNode* root, CmObject* target, UMenu* menu, PDeviceNode* node,
                                            int32& counter, int32 wanted);

protected:
    // The nearest node from this one upward with the automation group flag.
    PDeviceNode* findGroupNode();
    // The link of this node, else of the nearest device-node ancestor with one.
    IAutomationLink* findLink();
    // Binds a switch to this node on first use.
    UValue* bindSwitch(UValue& value, int32 tag);

    UStringValue deviceName;
    FString className;
    IAutomationLink* automationLink = nullptr;
    UValue writeEnable;
    UValue readEnable;
    uint32 nodeFlags = 0;
    UValue* presetChoice = nullptr;
    // A new choice value on the bank at number, replacing any previous one.
    void makePresetChoice(PPresetBank* bank, int32 number);
    CmLinkedList classIDs;
    bool modified = false;
};

// One parameter's tag and value, for snapshot selections.
class ParameterTagState : public CmObject {
    CM_DECLARE_CLASS(ParameterTagState, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(ParameterTagState)
public:
    ParameterTagState() = default;
    ParameterTagState(int32 parameterTag, float normalized, bool given)
        : tag(parameterTag), value(normalized), hasValue(given) {}
    ParameterTagState(const ParameterTagState& other) = default;

    int32 tag = -1;
    float value = 0.f;
    bool hasValue = false;
};
