/*
 * Supplies small devices, sub-nodes and ports with known parameters, so that tests can compare
 * exact tags, names and values. The two node classes pass parameter requests to
 * answerParameterRequest with a constant table, whose accessors cast the node back to the test
 * class and return the address of its member value. Ports and recorders append what they are told
 * to vectors that a test reads afterwards. The list of opened devices is static, so it keeps
 * growing across devices and tests until a test clears it.
 */
#pragma once

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/values/UIntValue.h"
#include "host/devices/nodes/PDevice.h"
#include "host/devices/ports/PPort.h"

#include <string>
#include <iterator>

#include <vector>

namespace devicetest {

// A device with two parameters served from a descriptor table: "volume" (tag 3, 0..100) and
// "pan" (tag 7, 0..127, bracketed, with the value flag).
class TestDevice : public PDevice {
public:
    explicit TestDevice(const char* name = "Test", const char* shownName = nullptr)
        : PDevice(name, shownName ? shownName : name) {}
    intptr_t handleParameterRequest(int32 request, int32 indexOrTag, const char* name) override;
    // The name is recorded before the hook runs, so onOpen already finds this device at the end of
    // the list. PDevice::open is not called from here.
    void open() override {
        opened.push_back(getName().str());
        if (onOpen) onOpen(this);
    }
    // The base activation runs even when failActivation is set, as it stands left of the &&; the
    // flag only turns the reported result into false.
    bool activate() override {
        ++activations;
        return PDevice::activate() && !failActivation;
    }
    bool deactivate() override {
        ++deactivations;
        return PDevice::deactivate();
    }

    UIntValue volume{0, 100};
    UIntValue pan{0, 127};
    int activations = 0;
    int deactivations = 0;
    bool failActivation = false;
    void (*onOpen)(TestDevice* device) = nullptr;
    static inline std::vector<std::string> opened;
};

// Row order is index order, so getParameterTag(1) gives 7. The casts are unchecked: use this table
// only with a TestDevice.
inline constexpr PParameterDescriptor kTestDeviceTable[] = {
    {3, [](PDeviceNode& node) -> UValue* { return &static_cast<TestDevice&>(node).volume; }, "volume", "Volume",
     nullptr, false, false},
    {7, [](PDeviceNode& node) -> UValue* { return &static_cast<TestDevice&>(node).pan; }, "pan", "Pan", "P", true,
     true},
};

// Defined below the table because the accessors need the complete class, while this body needs the
// table and its size.
inline intptr_t TestDevice::handleParameterRequest(int32 request, int32 indexOrTag, const char* name) {
    return answerParameterRequest(*this, kTestDeviceTable, int32(std::size(kTestDeviceTable)), request, indexOrTag,
                                  name);
}

// A sub-node with one parameter "level" (tag 1, 0..10) and a class identifier of its own.
class TestNode : public PDeviceNode {
public:
    TestNode(const char* name, const FUID& classID, const char* nodeClass = "TestNode") : PDeviceNode(name, name) {
        addClassID(classID);
        setClassName(nodeClass);
    }
    intptr_t handleParameterRequest(int32 request, int32 indexOrTag, const char* name) override;
    // Stored names are read without the uniqueness step; this stands for that.
    void forceName(const char* text) { this->name.assign(text); }

    UIntValue level{0, 10};
};

inline constexpr PParameterDescriptor kTestNodeTable[] = {
    {1, [](PDeviceNode& node) -> UValue* { return &static_cast<TestNode&>(node).level; }, "level", "Level", nullptr,
     false, false},
};

// The row count is written out as 1, so a row added to kTestNodeTable takes effect only when this
// number grows with it.
inline intptr_t TestNode::handleParameterRequest(int32 request, int32 indexOrTag, const char* name) {
    return answerParameterRequest(*this, kTestNodeTable, 1, request, indexOrTag, name);
}

inline const FUID kRedID{0x11111111, 0x22222222, 0x33333333, 0x44444444};
inline const FUID kBlueID{0x55555555, 0x66666666, 0x77777777, 0x88888888};

// A MIDI port of the "system" subtype, which keeps its settings in the registry, recording the
// messages it is sent.
template <class Base> class TestPort : public Base {
public:
    // Only the pointer to subType is kept, so the text must outlive the port, as a string literal
    // does.
    TestPort(CmObject* owner, const char* name, const char* subType = "system") : Base(owner, name), subType(subType) {}
    const char* getType() override { return "midi"; }
    const char* getSubType() override { return subType; }
    // The message is not passed on to Base; only a copy of its name is kept, so nothing here
    // depends on the message living on.
    int32 notify(FMessage* message) override {
        received.push_back(message->getName().str());
        return 1;
    }
    void forwardThroughDevice(int32 key) override {
        ++forwarded;
        Base::forwardThroughDevice(key);
    }
    const char* subType;
    std::vector<std::string> received;
    int forwarded = 0;
};
using TestInput = TestPort<PInput>;
using TestOutput = TestPort<POutput>;
using TestMultiInput = TestPort<PMultiInput>;
using TestMultiOutput = TestPort<PMultiOutput>;

// Records the change messages an object announces.
class ChangeRecorder : public CmObject {
public:
    void update(CmObject* sender, int32 message) override { messages.push_back(message); }
    std::vector<int32> messages;
};

// Hands out pending change messages at once, without waiting for a message loop. Without an
// FDependencies instance it does nothing.
inline void deliverChanges() {
    if (FDependencies::instance) FDependencies::instance->deliverDeferredChanges(nullptr);
}

} // namespace devicetest
