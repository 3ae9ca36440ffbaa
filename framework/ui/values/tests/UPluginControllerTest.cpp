/*
 * Checks the bridge that presents a component's controller as a framework controller, and the file
 * system that reads a component's files. Fakes play the component: their optional interfaces are
 * switched by flags, and their public counters show what the bridge asked for. A lookup goes from
 * the bridge to its delegate, its own list or the component, and parameters come back wrapped as
 * framework values. Changes travel the other way, through a listener list or the shared dependency
 * hub. The fakes live on the stack, so the bridge has to let go of them before they go out of
 * scope, and the reference counts are checked for that.
 */
#include "framework/ui/values/UPluginController.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GAction.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FPlugDependencies.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmString.h"
#include "framework/ui/values/IPlugComponent.h"
#include "framework/ui/values/IValue2.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UPlugFileSys.h"
#include "framework/ui/values/UPluginValue.h"
#include "framework/ui/values/UPresetController.h"
#include "framework/ui/values/UPresetListValue.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Reference counting of the fakes: they live on the test's stack, counts only show balance.
class Counted {
public:
    virtual ~Counted() = default;
    uint32 addRef() { return uint32(++references); }
    // Never deletes, so a surplus release shows as a wrong count instead of destroying a stack
    // object.
    uint32 release() { return uint32(--references); }
    // The 1 stands for the test itself: a fake back at 1 is held by nobody else.
    int references = 1;
};

// A parameter that has only the basic operations, and optionally its own listener list.
class FakeParameter : public IParameter, public IParameterListeners, public Counted {
public:
    int32 queryInterface(const TUID iid, void** obj) override {
        // FUnknown is answered through the IParameter base, the same pointer the tests put into
        // the component's table and use as key in the dependency hub.
        if (FUnknown::iid == iid || IParameter::iid == iid) {
            addRef();
            *obj = static_cast<IParameter*>(this);
            return kResultOk;
        }
        // Denied unless switched on, so that one fake can play both kinds of parameter: those with
        // a listener list and those that depend on the hub.
        if (withListeners && IParameterListeners::iid == iid) {
            addRef();
            *obj = static_cast<IParameterListeners*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return Counted::addRef(); }
    uint32 release() override { return Counted::release(); }
    // The size is written out because an array parameter is really a pointer, and sizeof would
    // give the pointer's size.
    void getDisplayText(char text[128]) override { std::snprintf(text, 128, "%d units", int(value)); }
    void fromString(const char* text) override { value = std::atoi(text); }
    int32 getIntValue() override { return value; }
    // Stores without limiting and counts the calls. A value that arrives within the range was
    // therefore limited by the caller, and a call that was spared shows in the count.
    void setAndNotify(int32 v) override {
        value = v;
        ++sets;
    }
    // The range is fixed at 0 to 10 and the interface used here offers no way to change it.
    int32 getIntMin() override { return 0; }
    int32 getIntMax() override { return 10; }
    int32 addListener(IPlugController* listener) override {
        // Kept without taking a reference, so the listener must remove itself before it goes.
        listeners.push_back(listener);
        return kResultOk;
    }
    int32 removeListener(IPlugController* listener) override {
        std::erase(listeners, listener);
        return kResultOk;
    }

    int32 value = 4;
    int sets = 0;
    bool withListeners = false;
    std::vector<IPlugController*> listeners;
};

// Hands out a framework value's interfaces without admitting to be a framework object, so that
// the bridge treats it as a component parameter with every level.
class WrappedValue : public FUnknown, public Counted {
public:
    int32 queryInterface(const TUID iid, void** obj) override {
        if (FUnknown::iid == iid) {
            addRef();
            *obj = static_cast<FUnknown*>(this);
            return kResultOk;
        }
        // These pointers lead into the inner value, so references taken through them are not seen
        // in this object's own count, and the wrapper must outlive their use.
        if (IParameter::iid == iid || IValue::iid == iid || IValue2::iid == iid) return inner.queryInterface(iid, obj);
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return Counted::addRef(); }
    uint32 release() override { return Counted::release(); }
    UIntValue inner{0, 100};
};

// A component controller with a table of parameters and the optional interfaces switched on.
class FakeComponent : public IPlugController,
                      public IPlugConditions,
                      public IPlugCommandHandler,
                      public IPlugApply,
                      public IPlugSubControllers,
                      public IPlugPersistence,
                      public Counted {
public:
    int32 queryInterface(const TUID iid, void** obj) override {
        // The argument arrives already cast to one base. That has to happen before it is stored as
        // void*, because each base part of the object has its own address.
        auto answer = [&](auto* part) {
            addRef();
            *obj = part;
            return kResultOk;
        };
        if (FUnknown::iid == iid || IPlugController::iid == iid) return answer(static_cast<IPlugController*>(this));
        // The flags are read at each query, so a test can switch an interface on after the
        // controller was made.
        if (conditions && IPlugConditions::iid == iid) return answer(static_cast<IPlugConditions*>(this));
        if (commands && IPlugCommandHandler::iid == iid) return answer(static_cast<IPlugCommandHandler*>(this));
        if (applier && IPlugApply::iid == iid) return answer(static_cast<IPlugApply*>(this));
        if (subs && IPlugSubControllers::iid == iid) return answer(static_cast<IPlugSubControllers*>(this));
        if (persistence && IPlugPersistence::iid == iid) return answer(static_cast<IPlugPersistence*>(this));
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return Counted::addRef(); }
    uint32 release() override { return Counted::release(); }
    // Hands out the table's pointer without adding a reference. Unknown names give null and
    // kResultFalse. The tally of requests lets a test see whether the bridge remembered a value or
    // asked again.
    int32 getParameter(const char* name, FUnknown** parameter) override {
        ++asked[name];
        const auto it = parameters.find(name);
        *parameter = it != parameters.end() ? it->second : nullptr;
        return *parameter ? kResultOk : kResultFalse;
    }
    void valueChanged(IValue2* value, int32 tag) override {}
    // Zero means that the condition holds.
    int32 checkCondition(const char* name) override { return std::strcmp(name, "yes") == 0 ? 0 : 1; }
    int32 interpretCommand(const char* category, const char* name, bool checkOnly) override {
        // The question mark records that the command was only checked, not carried out.
        lastCommand = std::string(category) + "/" + name + (checkOnly ? "?" : "");
        return commandAnswer;
    }
    int32 apply() override { return applyAnswer; }
    // The sub-controller is lent without a reference, so the bridge has to take its own.
    int32 getController(const char* name, IPlugController** controller) override {
        *controller = std::strcmp(name, "Sub") == 0 ? sub : nullptr;
        return *controller ? kResultOk : kResultFalse;
    }
    // Sixteen raw bytes from 0xA0 to 0xAF with no closing zero. The preset test expects them again
    // as hexadecimal text.
    int32 getClassID(char id[16]) override {
        for (int i = 0; i < 16; ++i)
            id[i] = char(0xA0 + i);
        return kResultOk;
    }
    // Writes nothing into the attributes. Only the answer matters, and anything but zero counts as
    // a failed save.
    int32 saveState(IAttributes* attributes) override {
        ++saves;
        return saveAnswer;
    }
    int32 loadState(IAttributes* attributes) override {
        ++loads;
        return kResultOk;
    }

    std::map<std::string, FUnknown*> parameters;
    std::map<std::string, int> asked;
    bool conditions = false, commands = false, applier = false, subs = false, persistence = false;
    int32 commandAnswer = 0, applyAnswer = 0, saveAnswer = 0;
    std::string lastCommand;
    IPlugController* sub = nullptr;
    int saves = 0, loads = 0;
};

// A delegate that knows one value and counts messages.
class Delegate : public FController {
public:
    // Lends its member without a reference, which is why the delegate must stay alive while its
    // value is in use.
    CmObject* getValue(const char* name) override { return std::strcmp(name, "own") == 0 ? &own : nullptr; }
    int32 notify(FMessage* message) override {
        ++messages;
        // The bridge's own answers in these tests are 1, -1 and 0, so a 7 proves that the message
        // came through here.
        return 7;
    }
    UIntValue own;
    int messages = 0;
};

// The destructor's body runs before the members are destroyed, so the controller lets go of the
// fakes while they still exist. A test that releases the controller early sets the pointer to null
// to prevent a second release.
class PluginControllerTest : public ::testing::Test {
protected:
    PluginControllerTest() {
        component.parameters["level"] = static_cast<IParameter*>(&parameter);
        controller = new UPluginController(&component);
    }
    ~PluginControllerTest() override {
        if (controller) controller->release();
    }

    FakeParameter parameter;
    FakeComponent component;
    UPluginController* controller;
};

TEST_F(PluginControllerTest, ValuesAreMadeOnceAndTheDelegateWins) {
    // One reference is the test's, the other was taken by the controller when it was made.
    EXPECT_EQ(component.references, 2);
    UValue* value = controller->getValue("level");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isKindOf("UPluginValue"));
    EXPECT_EQ(controller->getValue("level"), value);
    // The second lookup was served from the controller's list, since the component was asked only
    // once.
    EXPECT_EQ(component.asked["level"], 1);
    EXPECT_EQ(controller->getValue("missing"), nullptr);
    EXPECT_EQ(controller->getValue(nullptr), nullptr);

    Delegate delegate;
    delegate.own.setValue(1);
    controller->setDelegate(&delegate);
    EXPECT_EQ(delegate.getRefCount(), 2);
    // Only the delegate knows this name. For "level" it answers null, and the lookup falls back to
    // the value made before.
    EXPECT_EQ(controller->getValue("own"), &delegate.own);
    EXPECT_EQ(controller->getValue("level"), value);
    // Taking the delegate off returns its reference. This must happen while the stack object is
    // still alive.
    controller->setDelegate(nullptr);
    EXPECT_EQ(delegate.getRefCount(), 1);

    controller->release();
    controller = nullptr;
    // Releasing the controller also releases the values it made, so both the component and the
    // parameter are back at the test's single reference.
    EXPECT_EQ(component.references, 1);
    EXPECT_EQ(parameter.references, 1);
}

TEST_F(PluginControllerTest, AFrameworkValueHandedOutIsReturnedNotListed) {
    UIntValue framework(0, 3);
    // The component hands out something that already is a framework value, so the bridge returns
    // it as it is. The count of 0 shows that nothing was wrapped or kept.
    component.parameters["matrix"] = static_cast<IValue2*>(&framework);
    EXPECT_EQ(controller->getValue("matrix"), &framework);
    EXPECT_EQ(controller->countValues(), 0);
}

TEST_F(PluginControllerTest, AParameterWithoutValueLevelWorksOnItsIntegers) {
    auto* value = controller->getValue("level");
    ASSERT_NE(value, nullptr);
    // 25 lies above the parameter's maximum and is cut to 10 before the parameter sees it.
    value->setValue(25);
    EXPECT_EQ(parameter.value, 10);
    EXPECT_EQ(parameter.sets, 1);
    // Setting the value it already has does not reach the parameter, whereas setAndNotify passes
    // it on even when unchanged.
    value->setValue(10);
    EXPECT_EQ(parameter.sets, 1);
    value->setAndNotify(10);
    EXPECT_EQ(parameter.sets, 2);
    // The parameter cannot take new limits, so both calls leave the range at 0 to 10.
    value->setMin(3);
    value->setMax(5);
    EXPECT_EQ(value->getMin(), 0);
    EXPECT_EQ(value->getMax(), 10);
    // Changed behind the wrapper's back: 5 of 10 reads as 0.5, which shows that the wrapper reads
    // the parameter afresh. In the other direction, 0.2 of 10 is written as 2.
    parameter.value = 5;
    EXPECT_FLOAT_EQ(value->getNormalized(), 0.5f);
    value->setNormalized(0.2f);
    EXPECT_EQ(parameter.value, 2);
    EXPECT_FALSE(value->isEditing());
    // The parameter has no editing state, so the wrapper keeps the flag itself.
    value->setEditingFlag(true);
    EXPECT_TRUE(value->isEditing());
    FTypes::String text;
    // Text is left to the parameter in both directions, as its own wording "units" shows.
    value->toString(text);
    EXPECT_STREQ(text.str(), "2 units");
    value->fromString("7");
    EXPECT_EQ(parameter.value, 7);
}

TEST_F(PluginControllerTest, ComponentChangesReachTheValuesDependents) {
    auto* value = static_cast<UPluginValue*>(controller->getValue("level"));
    ValueRecorder recorder;
    value->addDependent(&recorder);
    // This parameter has no listener list, so its change is announced through the hub, under the
    // same IParameter pointer the bridge was given.
    FPlugDependencies::instance()->changed(static_cast<IParameter*>(&parameter), 1);
    EXPECT_EQ(recorder.log.size(), 1u);

    // A parameter with its own listener list hears of the value through it, both ways.
    FakeParameter listening;
    listening.withListeners = true;
    component.parameters["listening"] = static_cast<IParameter*>(&listening);
    auto* second = static_cast<UPluginValue*>(controller->getValue("listening"));
    // Stops the test here if nothing registered, since the lines below use the first entry.
    ASSERT_EQ(listening.listeners.size(), 1u);
    FUnknown* found = nullptr;
    // The registered listener can be asked for its parameter by name. It knows just the one it
    // listens to, and for another name it clears the result, which still held the pointer found
    // before.
    EXPECT_EQ(listening.listeners[0]->getParameter("listening", &found), kResultOk);
    EXPECT_EQ(found, static_cast<IParameter*>(&listening));
    EXPECT_EQ(listening.listeners[0]->getParameter("other", &found), kResultFalse);
    EXPECT_EQ(found, nullptr);
    second->addDependent(&recorder);
    // The change is passed on although no value comes with it, bringing the log to two entries.
    listening.listeners[0]->valueChanged(nullptr, 0);
    EXPECT_EQ(recorder.log.size(), 2u);
    // Released before the local parameter goes out of scope. The listener must have left the
    // parameter's list, and the hub must have no dependents for the other one.
    controller->release();
    controller = nullptr;
    EXPECT_TRUE(listening.listeners.empty());
    EXPECT_FALSE(FPlugDependencies::instance()->hasDependents(static_cast<IParameter*>(&parameter)));
}

TEST_F(PluginControllerTest, EveryValueLevelIsUsedWhenThereIsOne) {
    WrappedValue wrapped;
    // The wrapper offers the value levels but does not show itself as a framework object, so the
    // bridge makes a UPluginValue instead of returning the inner value.
    component.parameters["full"] = &wrapped;
    UValue* value = controller->getValue("full");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isKindOf("UPluginValue"));
    // Unlike a bare parameter, this one takes a new maximum. The next step relies on it: 0.5 of 50
    // is 25, where the old maximum would have given 50.
    value->setMax(50);
    EXPECT_EQ(wrapped.inner.getMax(), 50);
    value->setNormalized(0.5f);
    EXPECT_EQ(wrapped.inner.getValue(), 25);
    value->beginEdit();
    // Editing reaches the inner value too, instead of staying a flag in the wrapper.
    EXPECT_TRUE(wrapped.inner.isEditing());
    EXPECT_TRUE(value->isEditing());
    value->endEdit();
    FTypes::String text;
    value->toString(text);
    EXPECT_STREQ(text.str(), "25");
    // The wrapped value goes before the fixture.
    controller->release();
    controller = nullptr;
}

TEST_F(PluginControllerTest, ConditionsAndMessagesGoToTheirInterfaces) {
    // Without the interface a condition is false. The same question succeeds once the flag is set,
    // so the first refusal was not remembered.
    EXPECT_FALSE(controller->checkCondition("yes"));
    component.conditions = true;
    EXPECT_TRUE(controller->checkCondition("yes"));
    EXPECT_FALSE(controller->checkCondition("no"));

    Delegate delegate;
    controller->setDelegate(&delegate);
    GAction action("Edit", "Copy");
    FMessage can(UPluginController::kCanInterpret);
    can.setObject(UPluginController::kActionArgument, &action, 0);
    // The component takes no commands yet, so the delegate answers.
    EXPECT_EQ(controller->notify(&can), 7);
    component.commands = true;
    // An answer of 0 becomes 1 and 4 becomes -1. With 3 the component did not deal with the
    // command, and the message goes on to the delegate, giving 7.
    for (const auto& [answer, expected] : std::vector<std::pair<int32, int32>>{{0, 1}, {4, -1}, {3, 7}}) {
        component.commandAnswer = answer;
        EXPECT_EQ(controller->notify(&can), expected) << answer;
    }
    EXPECT_EQ(component.lastCommand, "Edit/Copy?");
    // Without its action the message passes on.
    FMessage bare(UPluginController::kInterpret);
    const int before = delegate.messages;
    EXPECT_EQ(controller->notify(&bare), 7);
    EXPECT_EQ(delegate.messages, before + 1);

    FMessage apply(UPluginController::kModalApply);
    component.applier = true;
    // Here too 4 becomes -1. But 2 gives 1, so for applying an answer other than 4 is not passed
    // on to the delegate.
    component.applyAnswer = 4;
    EXPECT_EQ(controller->notify(&apply), -1);
    component.applyAnswer = 2;
    EXPECT_EQ(controller->notify(&apply), 1);
    // With no delegate left, a message that the bridge does not know ends with 0. It also frees
    // the local delegate before it goes out of scope.
    controller->setDelegate(nullptr);
    FMessage other("Other");
    EXPECT_EQ(controller->notify(&other), 0);
}

TEST_F(PluginControllerTest, PresetsAndSubControllers) {
    EXPECT_EQ(controller->getController("Preset"), nullptr);
    // Asked twice so that a failed attempt is seen to leave nothing behind. Once persistence is
    // on, the same name works and gives the same controller each time.
    EXPECT_EQ(controller->getController("Preset"), nullptr);
    component.persistence = true;
    IController* presets = controller->getController("Preset");
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(controller->getController("Preset"), presets);
    auto* listValue = static_cast<UPresetListValue*>(presets->getValue("preset list"));
    ASSERT_NE(listValue, nullptr);
    // The class id as text: each of the 16 bytes becomes two capital hexadecimal digits, 32 in
    // all.
    EXPECT_STREQ(listValue->getPresetList()->getId().str(), "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF");

    // The state belongs to the caller, who releases it below.
    CmObject* state = controller->savePreset(nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(controller->loadPreset(nullptr, state));
    EXPECT_FALSE(controller->loadPreset(nullptr, nullptr));
    CmString text("x");
    // An object of another class is refused just like null, so loading checks what it is given.
    EXPECT_FALSE(controller->loadPreset(nullptr, &text));
    state->release();
    // A failed save gives no state object at all.
    component.saveAnswer = 1;
    EXPECT_EQ(controller->savePreset(nullptr), nullptr);

    EXPECT_EQ(controller->getController("Sub"), nullptr);
    FakeComponent sub;
    component.sub = &sub;
    component.subs = true;
    IController* subController = controller->getController("Sub");
    ASSERT_NE(subController, nullptr);
    EXPECT_EQ(controller->getController("Sub"), subController);
    // Names are compared with their case: "preset" is not the preset controller, and the component
    // has no sub-controller of that name.
    EXPECT_EQ(controller->getController("preset"), nullptr);
    // The test's reference and one from the bridge. Asking twice did not add another.
    EXPECT_EQ(sub.references, 2);

    // The copy takes its own reference to the component, making three with the test and the first
    // bridge, but does not take over the sub-controller, which stays at 2.
    CmObject* copy = controller->clone();
    EXPECT_EQ(sub.references, 2);
    EXPECT_EQ(component.references, 3);
    copy->release();
    controller->release();
    controller = nullptr;
    EXPECT_EQ(sub.references, 1);
}

// A component's files from a table.
class FakeFiles : public IPlugFileAccess, public Counted {
public:
    int32 queryInterface(const TUID iid, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return Counted::addRef(); }
    uint32 release() override { return Counted::release(); }
    int32 openFile(const char*, int32) override { return 1; }
    int32 closeFile(int32) override { return 1; }
    // Called twice for each file: without a buffer it tells the size, with one it copies the
    // bytes. The file is found by what follows the last slash; without a slash rfind gives npos,
    // and adding 1 wraps to 0, the whole text.
    int32 readFile(const char* path, void* buffer, int32* size) override {
        const std::string full(path);
        const std::string name = full.substr(full.rfind('/') + 1);
        const auto it = files.find(name);
        if (it == files.end()) return 1;
        if (!buffer) {
            *size = it->second.second;
            return 0;
        }
        // Fails only the second call, after the size was given successfully.
        if (failCopy) return 1;
        // Copies no more than the table holds, even if the announced size is larger.
        std::memcpy(buffer, it->second.first.data(), std::min<size_t>(it->second.first.size(), size_t(*size)));
        return 0;
    }
    // Each entry holds the contents and, separately, the size to announce, so that a size need not
    // match its data.
    std::map<std::string, std::pair<std::string, int32>> files;
    bool failCopy = false;
};

TEST(UPlugFileSysTest, ReadsWholeFilesThroughTheComponent) {
    FakeFiles files;
    files.files["skin.xml"] = {"<skin/>!", 8};
    files.files["empty.png"] = {"", 0};
    files.files["negative.png"] = {"", -5};
    auto* fileSystem = new UPlugFileSys(&files);
    EXPECT_EQ(files.references, 2);
    FNPath skin("/component/skin.xml", FPath::kFile);
    EXPECT_TRUE(fileSystem->exists(&skin));
    EXPECT_EQ(fileSystem->getSize(&skin), 8);
    EXPECT_EQ(fileSystem->openRead(&skin, 0x20, nullptr), nullptr);
    EXPECT_EQ(fileSystem->openRead(&skin, FFileSystem::kModeWrite, nullptr), nullptr);
    FStream* stream = fileSystem->openRead(&skin, FFileSystem::kModeRead | FFileSystem::kModeAny, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(fileSystem->getStreamSize(stream), 8);
    // One byte more than is read and all zero, so the text is closed after 8 characters.
    char text[9] = {};
    EXPECT_EQ(stream->read(text, 8), 8);
    EXPECT_STREQ(text, "<skin/>!");

    // A stream that this file system did not open is refused. Its own stream is handed back
    // through closeStream and not used afterwards.
    FMemoryStream foreign;
    EXPECT_FALSE(fileSystem->closeStream(&foreign));
    EXPECT_TRUE(fileSystem->closeStream(stream));

    // Sizes of 0 and -5 are treated like a missing file: no stream is made.
    for (const char* name : {"/component/empty.png", "/component/negative.png", "/component/missing.png"}) {
        FNPath path(name, FPath::kFile);
        EXPECT_EQ(fileSystem->openRead(&path, FFileSystem::kModeRead, nullptr), nullptr) << name;
    }
    files.failCopy = true;
    EXPECT_EQ(fileSystem->openRead(&skin, FFileSystem::kModeRead, nullptr), nullptr);

    CmObject* copy = fileSystem->clone();
    // The test, the file system and its copy hold one reference each.
    EXPECT_EQ(files.references, 3);
    copy->release();
    fileSystem->release();
    EXPECT_EQ(files.references, 1);

    // Without a component the file system still answers, with no stream and a size of 0.
    UPlugFileSys none(nullptr);
    EXPECT_EQ(none.openRead(&skin, FFileSystem::kModeRead, nullptr), nullptr);
    EXPECT_EQ(none.getSize(&skin), 0);
}

} // namespace
