#include "sampler/plugin/VstSamplerEditor.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UKnob.h"
#include "framework/ui/windows/UChildWindow.h"
#include "sampler/plugin/PlugInHostBase.h"
#include "sampler/plugin/PluginGUIEditor.h"
#include "sampler/plugin/VSTPluginApplication.h"
#include "sampler/plugin/tests/VstHostTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HostedEffect : public PlugInHostBase {
public:
    HostedEffect() : PlugInHostBase(ScriptedHost::callback, 1, 0) {}
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override {}
};

// A sampler editor whose toolkit side opens a child window of its size in the host's window.
class WindowedEditor : public VstSamplerEditor {
public:
    explicit WindowedEditor(PlugInHostBase* plugIn) : VstSamplerEditor(plugIn) {}
    using VstSamplerEditor::getRect;
    using VstSamplerEditor::open;

    void getRect(URect& rect) override { rect = size; }
    bool open(UHostWindow* parent) override {
        if (getWindow()) return false;
        setWindow(new UChildWindow(parent, size, UChildWindow::kCallerEmbeds, "editor"));
        return true;
    }
    bool keyDown(const UKeyCode& key) override {
        received = key;
        return true;
    }
    IController* getController(const char* name) override {
        return std::string(name ? name : "") == "options" ? &options : nullptr;
    }

    // A sub-controller whose object is a plain toolkit object.
    struct OptionsController : IController {
        CmObject* getObject() override { return &object; }
        CmObject* getValue(const char*) override { return nullptr; }
        CmObject object;
    } options;

    URect size{0, 0, 800, 580};
    UKeyCode received;
};

class HostedEditor : public ::testing::Test {
protected:
    ScriptedHost host;
    HostedEffect effect;
};

} // namespace

TEST_F(HostedEditor, HostModeFollowsTheHost) {
    {
        VstSamplerEditor editor(&effect);
        EXPECT_EQ(editor.getHostMode(), VstSamplerEditor::kHostModePlugIn);
    }
    host.canDo("MorvanticRewireSlaveMode", 1);
    VstSamplerEditor editor(&effect);
    EXPECT_EQ(editor.getHostMode(), VstSamplerEditor::kHostModeRewireSlave);
    editor.setHostMode(2);
    IVsEditor& engineSide = editor;
    EXPECT_EQ(engineSide.getHostMode(), 2);
    EXPECT_TRUE(editor.isKindOf("VSTPluginEditor"));
    EXPECT_TRUE(editor.isKindOf("UPluginEditor"));
    EXPECT_STREQ(editor.getClassName(), "VstSamplerEditor");
}

TEST_F(HostedEditor, OpensClosesAndReopensThroughTheHost) {
    const int32 live = UPluginEditor::getLiveCount();
    auto* editor = new WindowedEditor(&effect);
    effect.setEditor(editor);
    AEffect* e = effect.getAeffect();

    ERect* rect = nullptr;
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 800);
    EXPECT_EQ(rect->bottom, 580);
    editor->size = URect(0, 0, 800, 400);
    ERect* again = nullptr;
    e->dispatcher(e, effEditGetRect, 0, 0, &again, 0.0f);
    EXPECT_EQ(again, rect);
    EXPECT_EQ(rect->bottom, 400);

    int first = 0, second = 0;
    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, &first, 0.0f), 1);
    EXPECT_TRUE(editor->isOpen());
    EXPECT_TRUE(UCarbonEventHandler::areApplicationHandlersInstalled());
    auto* window = static_cast<UChildWindow*>(editor->getWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getHostWindow(), &first);

    UCarbonEventHandler::startIdleTimer();
    e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(editor->getIdleSteps(), 1);
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(editor->getWindow(), nullptr);
    EXPECT_FALSE(UCarbonEventHandler::areApplicationHandlersInstalled());
    EXPECT_FALSE(UCarbonEventHandler::isIdleTimerRunning());

    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, &second, 0.0f), 1);
    window = static_cast<UChildWindow*>(editor->getWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getHostWindow(), &second);

    // A host that cannot size its window is not asked; one that can is, and the editor's own
    // window inside takes the size either way.
    editor->resizeToRect(URect(0, 0, 640, 300));
    EXPECT_EQ(window->getWidth(), 640);
    EXPECT_EQ(window->getHeight(), 300);
    EXPECT_EQ(host.count(audioMasterSizeWindow), 0);
    host.canDo("sizeWindow", 1);
    host.answer(audioMasterSizeWindow, 1);
    editor->resizeToRect(URect(0, 0, 800, 400));
    ASSERT_EQ(host.count(audioMasterSizeWindow), 1);
    EXPECT_EQ(host.last(audioMasterSizeWindow)->index, 800);
    EXPECT_EQ(host.last(audioMasterSizeWindow)->value, 400);
    EXPECT_EQ(window->getWidth(), 800);
    EXPECT_EQ(window->getHeight(), 400);

    // The effect deletes its editor, window and all.
    EXPECT_EQ(UPluginEditor::getLiveCount(), live + 1);
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
    effect.setEditor(nullptr);
    delete editor;
    EXPECT_EQ(UPluginEditor::getLiveCount(), live);
}

TEST_F(HostedEditor, TheHostsDrawingAndClicksReachTheEditorsWindow) {
    auto* editor = new WindowedEditor(&effect);
    effect.setEditor(editor);
    AEffect* e = effect.getAeffect();
    // Closed: nothing to draw or click.
    EXPECT_EQ(e->dispatcher(e, effEditMouse, 5, 5, nullptr, 0.0f), 0);
    e->dispatcher(e, effEditDraw, 0, 0, nullptr, 0.0f);
    int parent = 0;
    ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, &parent, 0.0f), 1);
    std::vector<std::string> log;
    editor->getWindow()->addView(new ClickLogView(URect(100, 50, 200, 150), log));
    // The host shows the pane it embeds the window in.
    editor->getWindow()->show();
    EXPECT_EQ(e->dispatcher(e, effEditMouse, 120, 60, nullptr, 0.0f), 1);
    EXPECT_EQ(e->dispatcher(e, effEditMouse, 10, 10, nullptr, 0.0f), 0);
    ERect area{40, 90, 160, 300};
    e->dispatcher(e, effEditDraw, 0, 0, &area, 0.0f);
    e->dispatcher(e, effEditDraw, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"click 20,10", "draw", "draw"}));
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
    effect.setEditor(nullptr);
    delete editor;
}

TEST_F(HostedEditor, KeysReachTheToolkitWithCommandAndControlExchanged) {
    auto* editor = new WindowedEditor(&effect);
    effect.setEditor(editor);
    AEffect* e = effect.getAeffect();
    struct Case {
        float modifier;
        uint8 toolkit;
    };
    for (const Case& c : {Case{0x0C, 0x08}, Case{0x08, 0x04}, Case{0x04, 0x08}, Case{0x01, 0x01}, Case{0x0B, 0x07},
                          Case{0x10C, 0x08}}) {
        EXPECT_EQ(e->dispatcher(e, effEditKeyDown, 'q', 0x7f, nullptr, c.modifier), 1);
        EXPECT_EQ(editor->received.modifiers, c.toolkit) << c.modifier;
    }
    EXPECT_EQ(editor->received.character, 'q');
    EXPECT_EQ(editor->received.virtualKey, 0x7f);
    EXPECT_EQ(e->dispatcher(e, effEditKeyUp, 'q', 0, nullptr, 0.0f), 0);

    EXPECT_EQ(e->dispatcher(e, effSetEditKnobMode, 0, 2, nullptr, 0.0f), 1);
    EXPECT_EQ(VSTPluginEditor::getKnobMode(), 2);
    EXPECT_EQ(e->dispatcher(e, effSetEditKnobMode, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(VSTPluginEditor::getKnobMode(), 0);
}

TEST_F(HostedEditor, TheHostsKnobModeDecidesHowTheNextDragActs) {
    plat::ScopedFakeClock clock{100000};
    UController controller;
    auto* editor = new WindowedEditor(&effect);
    effect.setEditor(editor);
    AEffect* e = effect.getAeffect();
    UKnob knob(URect(0, 0, 101, 101), 0, 0, 0, 1000);
    struct Case {
        VstInt32 mode;
        int16 stored;
    };
    // A mode outside 0..2 is stored as circular; 65538 must not wrap into linear.
    for (const Case& c : {Case{2, UKnob::kLinear}, Case{0, UKnob::kCircular}, Case{65538, UKnob::kCircular},
                          Case{-1, UKnob::kCircular}, Case{1, UKnob::kRelativeCircular}}) {
        EXPECT_EQ(e->dispatcher(e, effSetEditKnobMode, 0, c.mode, nullptr, 0.0f), 1) << c.mode;
        EXPECT_EQ(UKnob::knobMode.load(), c.stored) << c.mode;
        EXPECT_EQ(VSTPluginEditor::getKnobMode(), c.stored) << c.mode;
    }
    // A click at the centre, held: circular sets the centre's value (1/6), linear nothing; then
    // 100 pixels up: linear adds half the range.
    e->dispatcher(e, effSetEditKnobMode, 0, 2, nullptr, 0.0f);
    MouseScript linear(&knob, clock);
    linear.hold().moveBy(0, -100);
    linear.click(UPoint(50, 50));
    EXPECT_EQ(knob.getIntValue(), 500) << "linear";
    knob.setIntValue(0);
    e->dispatcher(e, effSetEditKnobMode, 0, 65538, nullptr, 0.0f);
    MouseScript atCentre(&knob, clock);
    atCentre.hold();
    atCentre.click(UPoint(50, 50));
    EXPECT_EQ(knob.getIntValue(), 167) << "a wide host value is circular, not linear";
    e->dispatcher(e, effSetEditKnobMode, 0, 0, nullptr, 0.0f);
    effect.setEditor(nullptr);
    delete editor;
}

TEST_F(HostedEditor, ControllerObjectsByNameAndKind) {
    WindowedEditor editor(&effect);
    EXPECT_EQ(editor.getControllerObject("options"), &editor.options.object);
    EXPECT_EQ(editor.getControllerObject("options", "CmObject"), &editor.options.object);
    EXPECT_EQ(editor.getControllerObject("options", "VsOptionsEditorController"), nullptr);
    EXPECT_EQ(editor.getControllerObject("keyzones"), nullptr);
    EXPECT_EQ(editor.getControllerObject(nullptr), nullptr);

    VstSamplerEditor plain(&effect);
    EXPECT_EQ(plain.getControllerObject("options"), nullptr);
}

TEST_F(HostedEditor, EngineSideDefaults) {
    VstSamplerEditor editor(&effect);
    IVsEditor& engine = editor;
    engine.showKey(0, 60, 100, true);
    engine.samplerChanged(IVsEditor::kCurrentZoneChanged);
    EXPECT_EQ(engine.getEditorPage(), 0);
    EXPECT_EQ(engine.getSelectedKey(), -1);
    EXPECT_EQ(engine.offerSampleSearch("/tmp", 0), 1);
    EXPECT_EQ(engine.confirmOutputConfiguration(4, 4, 1), 2);
    EXPECT_FALSE(engine.setBusy(true));
    EXPECT_FALSE(engine.isBusy());
    IKeyboardPlayer& keyboard = editor;
    EXPECT_EQ(keyboard.setKeyRange(0, 127), 0);
    IController& controller = editor;
    EXPECT_EQ(controller.getValue("Learn"), nullptr);
    EXPECT_EQ(controller.notify(nullptr), 0);
}

TEST(VSTPluginEditor, AHostNamedLiveIsNotAskedToResize) {
    ScriptedHost host;
    HostedEffect effect;
    host.text(audioMasterGetProductString, "Live Suite");
    { VSTPluginEditor other(&effect); }
    EXPECT_FALSE(VSTPluginEditor::isNoResizeHost());
    host.text(audioMasterGetProductString, "Live");
    VSTPluginEditor editor(&effect);
    EXPECT_TRUE(VSTPluginEditor::isNoResizeHost());
}

TEST(PluginGUIEditor, Defaults) {
    struct Counting : PluginGUIEditor {
        Counting() : PluginGUIEditor(nullptr) {}
        void update() override { ++updates; }
        int updates = 0;
    } editor;
    ERect* rect = reinterpret_cast<ERect*>(&editor);
    EXPECT_EQ(editor.getRect(&rect), 0);
    EXPECT_EQ(rect, nullptr);
    int window = 0, view = 0;
    EXPECT_EQ(editor.open(&window), 0);
    EXPECT_EQ(editor.getSystemWindow(), &window);
    editor.setViewLink(&view);
    EXPECT_EQ(editor.getViewLink(), &view);
    editor.close();
    EXPECT_EQ(editor.getViewLink(), nullptr);
    editor.idle();
    editor.postUpdate();
    editor.postUpdate();
    editor.idle();
    editor.idle();
    EXPECT_EQ(editor.updates, 1);
    EXPECT_EQ(editor.onWheel(2.0f), 0);
}

TEST(VSTPluginApplication, KeepsTheInstances) {
    ScriptedHost host;
    HostedEffect first, second;
    VSTPluginApplication application("KorvelPlayer");
    EXPECT_TRUE(application.isKindOf("VSTPluginApplication"));
    EXPECT_TRUE(application.isKindOf("UPluginApplication"));
    application.idleHost();
    EXPECT_EQ(host.count(audioMasterIdle), 0);

    application.addPlugIn(&first);
    application.addPlugIn(&second);
    application.removePlugIn(&first);
    application.removePlugIn(&first);
    EXPECT_EQ(application.getPlugInCount(), 1);
    EXPECT_EQ(application.getPlugIn(0), &second);
    application.eventPumped();
    ASSERT_EQ(host.count(audioMasterIdle), 1);
    EXPECT_EQ(host.last(audioMasterIdle)->effect, second.getAeffect());

    CmObject* copy = application.clone();
    auto* copied = static_cast<VSTPluginApplication*>(copy);
    EXPECT_EQ(copied->getPlugInCount(), 1);
    EXPECT_STREQ(copied->getName(), "KorvelPlayer");
    copy->release();
}
