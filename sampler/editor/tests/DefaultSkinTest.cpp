// The default skin as the bundle carries it: it loads packed and plain, every template the editor,
// its pages, panels and dialogs ask for builds with the names their controllers answer, every
// bitmap it names decodes, and the main templates render as their goldens.

#include "framework/ui/skin/tests/SkinBuildTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/skin/FTemplateNode.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/values/UIntValue.h"
#include "sampler/plugin/VSTPluginInfo.h"
#include "sampler/plugin/VstSamplerID.h"
#include "platform/PlatVst2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The skin recorder that also names the custom views asked for and scopes every sub-controller
// to itself, so scoped parts of a template build and record their names.
class SkinNameRecorder : public SkinRecorder {
public:
    // The base class is called only for its log entry and its answer is dropped. Answering with
    // this object sends the names inside a scoped part to the same log, so one log covers the
    // whole template.
    IController* getController(const char* name) override {
        SkinRecorder::getController(name);
        return answersControllers ? this : nullptr;
    }
    // Only the request is recorded; no custom view is made, so the templates can be built without
    // the editor's view classes. The name is tested for null first because a std::string cannot be
    // joined with a null pointer.
    UView* createView(FViewNode* node, UIDescription*) override {
        log.push_back(std::string("createView ") + (node && node->getName().str() ? node->getName().str() : ""));
        return nullptr;
    }
    // Switched off to build templates whose sub-controllers are all refused; the requests are
    // still logged.
    bool answersControllers = true;
};

// Stands in for the editor's page handling: "editorFrame" becomes a plain page host, and a page
// value switched on builds that page's template into the host.
class PageHostRecorder : public SkinNameRecorder {
public:
    // Binds one on/off value per entry of kPages under tags 100 to 106, and update subtracts 100
    // to get back to the index. The release gives up the constructor's own reference; the value
    // can still be fetched by name later.
    explicit PageHostRecorder(UIWizard& wizard) : wizard(wizard) {
        for (int32 page = 0; page < 7; ++page) {
            auto* value = new UIntValue(0, 1);
            bind(value, 100 + page, kPages[page]);
            value->release();
        }
    }
    // The request is logged first, as in the base class. Only the first "editorFrame" gets a host;
    // a second one, or any other custom view, gets null, so the host pointer stays on the view
    // that the editor template holds.
    UView* createView(FViewNode* node, UIDescription* skin) override {
        SkinNameRecorder::createView(node, skin);
        if (!node || !(node->getName() == "editorFrame") || host) return nullptr;
        host = new UView(node->getRect(), "pageHost");
        return host;
    }
    // Builds a page when its value is switched on. Values set to 0 are ignored, so switching a
    // page off leaves it in the host until another page replaces it. Senders that are not values,
    // tags outside 100 to 105 and changes that come before the host exists are ignored too; tag
    // 106, the macro editor, is thus bound but builds nothing here.
    void update(CmObject* sender, int32 message) override {
        SkinNameRecorder::update(sender, message);
        auto* value = dynamic_cast<UValue*>(sender);
        if (!value || !host || value->getValue() == 0) return;
        const int32 page = value->getTag() - 100;
        if (page < 0 || page >= 6) return;
        // Empties the host before the new page goes in, so it holds one page at most. Each child
        // is released after it is taken out, since the host no longer holds it.
        while (UView* child = host->getFirstChild()) {
            host->removeView(child);
            child->release();
        }
        // The page is built with this same recorder, so its names are answered and logged like
        // those of the editor around it. A template that fails to build leaves the host empty.
        if (UView* made = wizard.createView(kPages[page], this)) host->addView(made);
    }
    // The order fixes the tags: entry n is bound to tag 100 + n. The first six entries are the
    // pages that update builds.
    static constexpr const char* kPages[7] = {"globalEditor", "keyzonesEditor", "loopEditor", "soundEditor",
                                              "importEditor", "optionsEditor",  "macroEditor"};
    UIWizard& wizard;
    // Set by createView and not released by this class: the host belongs to the view tree it was
    // built into, so the pointer is good only as long as that editor view lives.
    UView* host = nullptr;
};

// One template with the size its root view must have and the least it must ask for. The entries
// are compared as whole log strings, so a name with "%d" is listed as the skin writes it, without
// a number filled in. Requests that are not listed do no harm.
struct TemplateCase {
    const char* name;
    int32 width, height;
    // Log entries the build must make: "value X", "controller X", "createView X".
    std::vector<const char*> asks;
};

// What the editor shell, the page controllers, panels and dialogs ask of each template.
const TemplateCase kTemplates[] = {
    {"editor",
     800,
     580,
     {"value globalEditor",       "value keyzonesEditor",      "value loopEditor",       "value soundEditor",
      "value importEditor",       "value optionsEditor",       "value macroEditor",      "value about",
      "value currentProgramName", "value VoicesAllocated",     "value midiActivity16",   "value midiSelected1",
      "controller panels",        "value modulationPanel",     "value megatrigPanel",    "value alternatePanel",
      "value quickControlsPanel", "value importBrowserWindow", "createView editorFrame", "createView keyboard",
      "createView trackBall"}},
    {"macroEditor",
     800,
     400,
     {"value globalEditor", "controller macro", "value DCAEnv1", "value DCFEnv4", "value options", "controller global",
      "createView macroProgramsView", "controller keyzones", "createView macroKeyzones", "createView keyboard",
      "createView trackBall"}},
    {"globalEditor",
     800,
     436,
     {"controller global", "createView programsView", "value clearAll", "value resetCurve", "value volumeMode",
      "controller insertFx", "controller sendFx", "value fxMenu1", "value fxActive2"}},
    {"keyzonesEditor",
     800,
     436,
     {"controller keyzones", "createView keyzones", "controller navigation", "value nX", "value zoomOutY",
      "controller list", "createView listView"}},
    {"loopEditor",
     800,
     436,
     {"controller waveLoop", "createView overview", "createView waveloopview", "createView wavexscaleview",
      "controller navigation", "value startLoop1", "value tuneLoop2", "value waveSnapToZero", "value playLoop1",
      "value showChannel5"}},
    {"soundEditor",
     800,
     436,
     {"controller sound.soundEditorViewSettings", "controller sound", "value playMode", "value filterType",
      "value param:Voices", "value vcaSelect", "value param:Cutoff", "value param:Resonance",
      "value param:DCF Amount", "controller soundEditorViewSettings", "controller presets",
      "controller programFx", "value fxActive4", "createView paramView"}},
    // The views of the sound page's view settings.
    {"soundEditor:envelope",
     560,
     256,
     {"controller sound", "createView mpeEditor", "createView mpeOffsetZoom", "value mpeLoop", "value mpeFillPoints"}},
    {"soundEditor:stepEnvelope",
     560,
     150,
     {"controller sound", "createView stepEditor", "value stepSnap", "value stepPoints"}},
    {"soundEditor:modulationFrame", 536, 236, {"controller sound.modulationViewSettings"}},
    {"soundEditor:modulation",
     536,
     236,
     {"controller modulation", "createView modulationFullView", "value modWheelUsed", "controller presets"}},
    {"soundEditor:megaTrigg",
     368,
     192,
     {"controller megatrigg", "value condition1", "value logic", "controller presets"}},
    {"soundEditor:FX", 300, 136, {"controller sound.effectViewSettings"}},
    {"soundEditor:effectRack",
     300,
     136,
     {"controller programFx", "value fxMenu4", "value sendLevel4", "value fxOutput1"}},
    {"importEditor",
     800,
     436,
     {"controller import", "createView tree", "value filter", "value refresh", "controller sampleInfo", "value loopEnd",
      "value folderTitle"}},
    {"optionsEditor",
     800,
     436,
     {"controller options", "value quality", "value knobMode", "value midiLearn", "value physVirtMemory",
      "value memoryMeter", "createView midiControllers", "value outputsStereo", "value outputsApply",
      "value resetAlertMsg"}},
    {"global:programRow",
     772,
     18,
     {"value PatchSelect%d", "value PatchSolo%d", "value MidiChannel%d", "value PatchName%d", "value PatchMenu%d",
      "value Output%d", "value ChannelVolume%d", "value ChannelPan%d", "value ChannelLoRange%d",
      "value ChannelHiRange%d", "value ChannelTranspose%d", "value VeloCurve%d"}},
    {"global:macroProgramRow", 194, 16, {"value PatchSelect%d", "value PatchName%d"}},
    {"alternate:slot", 250, 16, {"value stepIndex", "value stepName", "value stepKeyswitch", "value stepSelect"}},
    {"modulation:slot",
     520,
     16,
     {"value Source%d", "value Source Value%d", "value Amount%d", "value Amount Value%d", "value Destination%d"}},
    {"modulation:midiCtrlView", 300, 14, {"value midiCC", "value function", "value amountOffset", "value amountRange"}},
    {"modulation:stdCtrlView", 300, 14, {"value function", "value amountOffset", "value amountRange"}},
    {"modulation:amountView", 116, 14, {"value param:Mod Value%d"}},
    {"effectParameterView",
     224,
     118,
     {"value fxActive", "value fxSelect", "value fxPreset", "createView paramContainer"}},
    {"effectParameterViewInner", 220, 72, {"value paramName1", "value paramValue4"}},
    {"about", 500, 300, {"value version", "value thanks", "value scroll"}},
    {"simpleImportDialog", 320, 138, {"value target", "value merge", "value useEmpty", "value shareSamples"}},
    {"simpleImportDialog2", 320, 198, {"value createFolders", "value createFXP", "value shareSamples"}},
    {"mappingDialog", 530, 136, {"value Mapping", "value noteStart", "value octaveEnd", "value velocity"}},
    {"quickParamEditDialog",
     320,
     216,
     {"value patchUrl", "value patchSelect", "value paramMode", "value paramType", "createView XFadeEditor",
      "controller presets"}},
    {"modulation:XFadeDialog",
     420,
     200,
     {"createView XFadeEditor", "createView XFadePreview", "value paramType", "controller presets"}},
    {"modulationPanel",
     576,
     298,
     {"createView modulationSlots", "createView modulationAdjust", "value modWheelUsed", "value pitchWheelUsed",
      "controller presets"}},
    {"megatrigPanel", 368, 192, {"value condition3", "value playif4", "value logic", "controller presets"}},
    {"alternatePanel", 360, 324, {"createView alternateSlots", "value enable", "value add"}},
    {"quickControlsPanel",
     380,
     212,
     {"value target1", "value select1", "value paramType1", "value param8", "value edit8", "value setDefault",
      "value bypassFX", "controller presets"}},
    {"importBrowserWindow", 800, 436, {"createView tree", "value filter", "controller sampleInfo"}},
    {"BrowserNodeInfoDialog", 380, 136, {"value name", "value type", "value path", "value info"}},
    {"favoritesDialog", 316, 294, {"controller favorites", "createView tree", "value createFolder", "value close"}},
    {"autoBrowseUser",
     400,
     162,
     {"value titleString", "value drives", "controller startFolder", "value folderInfo", "value start"}},
    {"autoBrowseScan", 400, 150, {"value progress", "value fileInfo", "value folderInfo", "value cancel"}},
    {"ArchiveInfoDialog",
     480,
     268,
     {"value FriendlyName", "value ShortName", "value Manufacturer", "value Website", "value Comment", "value GUID",
      "value Path", "createView archive-image", "createView archive-icon", "value selectImage", "value selectIcon"}},
    {"PlayerOptionsDialog",
     320,
     258,
     {"controller options", "value quality", "value showCategories", "value locateContent", "value autoBrowse"}},
    {"playerEditor",
     800,
     580,
     {"controller global", "createView playerProgramsView", "value showOptions", "value outputsEdit",
      "value aboutContent", "createView keyboard", "createView trackBall"}},
    {"player:programRow",
     769,
     24,
     {"value PatchSelect%d", "value LoadPatch%d", "value progCategory%d", "value progSubCategory%d"}},
    {"PlayerOutputsDialog", 240, 76, {"value outputsStereo", "value outputsMono", "value outputs51"}},
    {"ContentPopupSelector", 260, 300, {"controller import", "createView tree"}},
    {"CrossHairCursorPreference", 220, 120, {"value enabled", "value lineColor", "value maskWidth"}},
    {"WindowManagerPanel", 424, 220, {"value workspaceList", "value layoutList", "value newWorkspace"}},
    {"PopupPresetBrowser", 240, 280, {"value filter", "createView tree"}},
    {"MissingPortsDialog", 400, 256, {"createView tree"}},
    {"CustomViewSetup", 256, 244, {"value ok"}},
    {"KeyCommands",
     560,
     460,
     {"value searchText", "createView commandTree", "createView keyList", "createView keyInput", "value assignKeyCommand",
      "createView macroView", "createView altKeySetList", "value ok"}},
    {"PopupSliderHorizontal", 160, 20, {"value popupSlider"}},
    {"PopupSliderVertical", 20, 160, {"value popupSlider"}},
};

// Reads the file in binary mode, so the text holds its bytes unchanged; a file that cannot be
// opened gives an empty text.
std::string readText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Adds the recorders and the ownership of built views to the skin fixture. Tests load a skin into
// the wizard, build through buildWith and may show the result in a window; the destructor then
// takes everything down.
class DefaultSkinTest : public SkinBuildFixture {
protected:
    // The compression engine and the archive file type are registered before any test body runs,
    // so the packed skin can be opened by whichever test comes first.
    DefaultSkinTest() {
        PZlibEngine::registerComponent();
        FResourceArchive::registerFileType();
    }
    // The windows and views go while the recorders they refer to still live.
    ~DefaultSkinTest() override {
        // Releases only views without a parent; a view placed in a window or in another view is
        // left to its holder. This has to come before the windows close, because closing one may
        // destroy views that this list still points to.
        for (UView* view : built)
            if (!view->getParent()) view->release();
        built.clear();
        for (UWindow* window : windows)
            window->close();
        windows.clear();
    }
    bool load(const char* file) {
        FNPath path(file, FPath::kFile);
        return wizard.loadSkinFile(path);
    }
    // Remembers the view so that the destructor can release it; a failed build returns null and is
    // not kept. Tests therefore must not release what they get from here.
    UView* buildWith(const char* name, IController* with) {
        UView* view = wizard.createView(name, with);
        if (view) built.push_back(view);
        return view;
    }
    SkinNameRecorder recorder;
    // Made only by the test that needs it, because its constructor takes the wizard and binds the
    // page values.
    std::optional<PageHostRecorder> pages;
};

TEST_F(DefaultSkinTest, ThePackedAndThePlainSkinLoadWithEveryTemplateWithAndWithoutTranslation) {
    // Declared before the guard that points to it, so it is still alive when the guard's deleter
    // writes the value back, also when a failed ASSERT leaves the test early.
    const int32 options = UIWizard::skinOptions;
    // The builder's options come back however the test ends.
    const std::unique_ptr<const int32, void (*)(const int32*)> restore(
        &options, [](const int32* kept) { UIWizard::skinOptions = *kept; });
    for (const bool translated : {true, false})
        for (const char* file : {SAMPLER_SKIN_ARCHIVE, SAMPLER_DEFAULT_SKIN}) {
            SCOPED_TRACE(std::string(file) + (translated ? " translated" : ""));
            // Sets or clears the one translation bit and keeps the others. The options are shared
            // by all wizards, so they are set before this pass makes its own.
            UIWizard::skinOptions =
                translated ? options | UIWizard::kTranslateTexts : options & ~UIWizard::kTranslateTexts;
            // A fresh wizard for each of the four passes, so a template found here comes from this
            // file and not from an earlier load.
            UIWizard own(false);
            ASSERT_TRUE(own.loadSkinFile(FNPath(file, FPath::kFile))) << own.getErrorText();
            UIDescription& description = own.getDescription();
            for (const TemplateCase& c : kTemplates)
                EXPECT_NE(description.findTemplate(c.name), nullptr) << c.name;
            FTypes::String skinName;
            EXPECT_TRUE(description.getInfo("Skin-Name", skinName));
            for (const auto& [define, expected] : std::vector<std::pair<const char*, int32>>{
                     {"ShowSampleRangeKeyboard", 1}, {"ShowContentByCategory", 1}, {"Use Native Scrollbars", 0}}) {
                // Starts at a value that none of the defines expects, so a lookup that reports
                // success without writing anything still fails the comparison.
                int32 value = -1;
                EXPECT_TRUE(description.getDefine(define, value)) << define;
                EXPECT_EQ(value, expected) << define;
            }
        }
}

TEST_F(DefaultSkinTest, SkintoolChecksThePackedSkin) {
    // The shell sets the variable for this one command only; the environment of the test process
    // stays as it is.
    const std::string command = std::string("SAMPLER_HEADLESS=1 ") + SKINTOOL_PATH + " check " + SAMPLER_SKIN_ARCHIVE;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    // The first line is read before pclose, which ends the stream and waits for the command. The
    // result is asserted only after that, so the pipe is closed even when the tool prints nothing.
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    EXPECT_EQ(pclose(pipe), 0);
    ASSERT_TRUE(read);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "ok: 50 templates" passes, "not ok: " does not.
    EXPECT_EQ(std::string(line).rfind("ok: ", 0), 0u) << line;
}

// Goes through VSTPluginInfo instead of the wizard, so it checks the description stored in the
// archive without building any template.
TEST_F(DefaultSkinTest, ThePlayerEditionReadsItsDescriptionFromThePackedSkin) {
    VSTPluginInfo info;
    FNPath path(SAMPLER_SKIN_ARCHIVE, FPath::kFile);
    ASSERT_TRUE(info.loadFromSkin(&path, nullptr));
    // The same identity the edition's defaults give, so hosts see the same plug-in.
    EXPECT_EQ(info.uniqueID, plat::vstFourCC("VsS0"));
    EXPECT_STREQ(info.effectName.str(), "KorvelPlayer");
    EXPECT_STREQ(info.effectAppName.str(), "KorvelPlayer");
    EXPECT_STREQ(info.skinDefine.str(), "retail");
    EXPECT_STREQ(info.helpFileName.str(), "KorvelPlayer_Manual.pdf");
}

TEST_F(DefaultSkinTest, EveryTemplateBuildsAtItsSizeAndAsksForItsNames) {
    ASSERT_TRUE(load(SAMPLER_SKIN_ARCHIVE)) << wizard.getErrorText();
    // Both conditions are on so that the parts of a template that depend on them are built as
    // well; their names would otherwise be missing from the log.
    recorder.conditions = {{"extended", true}, {"canEdit", true}};
    for (const TemplateCase& c : kTemplates) {
        SCOPED_TRACE(c.name);
        // Without this, a name asked for by an earlier template could satisfy a later one that no
        // longer asks for it.
        recorder.clear();
        UView* view = buildWith(c.name, &recorder);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getFrame().getWidth(), c.width);
        EXPECT_EQ(view->getFrame().getHeight(), c.height);
        // As a set, the log loses its order and its repeats: a template may ask for a name several
        // times and in any order, as long as each listed entry occurs.
        const std::set<std::string> asked(recorder.log.begin(), recorder.log.end());
        for (const char* ask : c.asks)
            EXPECT_TRUE(asked.count(ask)) << ask;
    }
}

// A dialog adds the buttons its template lists: a template that lists them draws none itself.
TEST_F(DefaultSkinTest, DialogTemplatesLeaveTheirListedButtonsToTheDialog) {
    ASSERT_TRUE(load(SAMPLER_SKIN_ARCHIVE)) << wizard.getErrorText();
    recorder.conditions = {{"extended", true}, {"canEdit", true}, {"hasPath", true}};
    // Counts the templates that really were checked, because the loop skips those without listed
    // buttons and would pass if it skipped them all.
    int32 dialogs = 0;
    for (const TemplateCase& c : kTemplates) {
        const FTemplateNode* node = wizard.getDescription().findTemplate(c.name);
        // Templates that list no buttons may draw their own: CustomViewSetup and KeyCommands, for
        // example, are expected to ask for "value ok" in kTemplates.
        if (!node || node->getButtons() == 0) continue;
        SCOPED_TRACE(c.name);
        dialogs++;
        recorder.clear();
        UView* view = buildWith(c.name, &recorder);
        ASSERT_NE(view, nullptr);
        // These are the names under which a button drawn by the template itself would show up in
        // the log, so each has to occur zero times.
        for (const char* button : {"value ok", "value cancel", "value outputsApply", "value outputsCancel"})
            EXPECT_EQ(std::count(recorder.log.begin(), recorder.log.end(), std::string(button)), 0) << button;
    }
    EXPECT_GE(dialogs, 8);
}

TEST_F(DefaultSkinTest, TemplatesBuildForAControllerThatAnswersNothing) {
    ASSERT_TRUE(load(SAMPLER_SKIN_ARCHIVE)) << wizard.getErrorText();
    // Added after the load, so it acts on the builds that follow and not on the reading of the
    // file. It is taken out again at the end.
    wizard.addSkinDefine("Language:Asia");
    // Every scoped part now gets a null controller, and the template still has to build around it
    // at its full width.
    recorder.answersControllers = false;
    for (const TemplateCase& c : kTemplates) {
        SCOPED_TRACE(c.name);
        UView* view = buildWith(c.name, &recorder);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getFrame().getWidth(), c.width);
    }
    wizard.removeSkinDefine("Language:Asia");
}

// Every bitmap the templates name resolves, every bitmap resource decodes, the scroll bars get
// their collection and the named colours exist.
TEST_F(DefaultSkinTest, EveryBitmapAndColourResolves) {
    ASSERT_TRUE(load(SAMPLER_SKIN_ARCHIVE)) << wizard.getErrorText();
    UIDescription& description = wizard.getDescription();
    FSkinNode* root = description.getRoot();
    int32 bitmaps = 0;
    for (int32 i = 0; i < root->getResources()->countChildren(); ++i) {
        FTagNode* node = root->getResources()->getChild(i);
        // Other kinds of resource, such as colours, are passed over; film strips are looked up by
        // name in the same way as bitmaps.
        if (node->getType() != FTagNode::kBitmap && node->getType() != FTagNode::kFilmStrip) continue;
        ++bitmaps;
        UBitmap* bitmap = description.getBitmap(node->getName().str(), true);
        ASSERT_NE(bitmap, nullptr) << node->getName().str();
        EXPECT_GT(bitmap->getWidth(), 0) << node->getName().str();
    }
    // Keeps the loop from passing on a resource list that is empty or cut short.
    EXPECT_GT(bitmaps, 30);
    // The names are searched for in the plain skin, whose attributes can be read as text, but
    // looked up in the packed one that was loaded. A bitmap named only in the plain file therefore
    // fails here. The text stays in a variable because the regex iterators point into it.
    const std::string text = readText(SAMPLER_DEFAULT_SKIN);
    // Group 2 is the name between the quotes: bitmap="knob" gives knob. An empty attribute does
    // not match, as at least one character is required.
    const std::regex named("\\b(bitmap|background|handle|icon)=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it)
        EXPECT_NE(description.getBitmap((*it)[2].str().c_str(), true), nullptr) << (*it)[0].str();
    // The on-screen keyboard's bitmaps, asked for by number: an octave of each zoom set as wide
    // as the view lays it out, and the pressed keys.
    for (int32 set = 0; set < 3; ++set)
        for (int32 part = 0; part < 3; ++part) {
            // Part 0 gives 400 to 402, part 1 gives 403 to 405 and part 2 gives 406 to 408, with
            // the zoom set as the last step. Set 1 of part 2 is 400 + 6 + 1 = 407.
            const std::string name = std::to_string(400 + part * 3 + set);
            UBitmap* bitmap = description.getBitmap(name.c_str(), true);
            ASSERT_NE(bitmap, nullptr) << name;
            if (part == 0) {
                // The octave doubles with each set: 70, 140 and 280 wide. These are the octave
                // widths of KeyPitch at scales 0.25, 0.5 and 1.
                EXPECT_EQ(bitmap->getWidth(), 70 << set) << name;
            }
            EXPECT_GT(bitmap->getHeight(), 0) << name;
        }
    UBitmapCollection* scrollbar = description.getBitmapCollection("scrollbar");
    ASSERT_NE(scrollbar, nullptr);
    // At least twelve pieces are required, and none of them may be null.
    EXPECT_GT(scrollbar->getCount(), 11);
    for (int32 i = 0; i < scrollbar->getCount(); ++i)
        EXPECT_NE(scrollbar->getAt(i), nullptr) << i;
    for (const char* colour : {"kbUsedKey1", "kbUsedKey2", "envelopeTools", "envelopeToolsBack", "envelopeHilite",
                               "envelopeGrid", "inputPortColor", "outputPortColor"}) {
        UColor found;
        EXPECT_TRUE(description.getColor(colour, found)) << colour;
    }
}

TEST_F(DefaultSkinTest, TheEditorHoldsThePageHostAndThePageAppearsInItWhenThePageValueChanges) {
    ASSERT_TRUE(load(SAMPLER_SKIN_ARCHIVE)) << wizard.getErrorText();
    // Made after the skin is loaded and before the editor is built, since building the editor is
    // what asks for "editorFrame" and so creates the host.
    pages.emplace(wizard);
    UView* editor = buildWith("editor", &*pages);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(pages->host, nullptr);
    EXPECT_EQ(pages->host->getParent(), editor);
    // The host is 800 wide and 472 - 36 = 436 high, the size that kTemplates gives for most of the
    // pages.
    EXPECT_EQ(pages->host->getFrame(), URect(0, 36, 800, 472));
    EXPECT_EQ(pages->host->countChildren(), 0);
    // Stops before the seventh name, the macro editor, which update does not build into the host.
    for (int32 page = 0; page < 6; ++page) {
        SCOPED_TRACE(PageHostRecorder::kPages[page]);
        auto* value = dynamic_cast<UValue*>(pages->getValue(PageHostRecorder::kPages[page]));
        ASSERT_NE(value, nullptr);
        // The notification reaches PageHostRecorder::update, which builds the page before this
        // call returns. From the second page on, a child count of 1 also shows that the previous
        // page was taken out.
        value->setValueNotify(1, true);
        ASSERT_EQ(pages->host->countChildren(), 1);
        // Every page fits the host of the 800 x 580 window.
        const URect& frame = pages->host->getChild(0)->getFrame();
        EXPECT_LE(frame.getWidth(), pages->host->getFrame().getWidth());
        EXPECT_LE(frame.getHeight(), pages->host->getFrame().getHeight());
        // Each page is switched off before the next one is switched on, except the last: the
        // options value stays at 1, so the picture below shows the editor with that page in its
        // host and its value on.
        value->setValueNotify(page == 5 ? 1 : 0, false);
    }
    // The window's rectangle is 800 by 580, exactly the size of the editor template.
    UDocWindow* window = showInWindow(editor, URect(40, 40, 840, 620));
    EXPECT_TRUE(matchesGolden("skin-default-editor-with-options", window));
}

TEST_F(DefaultSkinTest, TheMainTemplatesRenderAsTheirGoldens) {
    ASSERT_TRUE(load(SAMPLER_SKIN_ARCHIVE)) << wizard.getErrorText();
    // The conditions are not set here, unlike in the size test, so these pictures show the
    // templates as they build with the recorder's own defaults.
    for (const char* name :
         {"editor", "globalEditor", "optionsEditor", "loopEditor", "ArchiveInfoDialog", "autoBrowseUser"}) {
        SCOPED_TRACE(name);
        UView* view = buildWith(name, &recorder);
        ASSERT_NE(view, nullptr);
        const URect& frame = view->getFrame();
        // The window takes its size from the view, so each picture covers the whole template and
        // nothing around it.
        UDocWindow* window = showInWindow(view, URect(40, 40, 40 + frame.getWidth(), 40 + frame.getHeight()));
        EXPECT_TRUE(matchesGolden(std::string("skin-default-") + name, window));
    }
}

} // namespace
