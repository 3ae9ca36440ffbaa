/*
 * Runs the plug-in's editor window: it makes the values and page controllers the skin binds to,
 * shows one page at a time, and carries edits to the sampler and engine changes back to the views.
 * Setup is lazy: open, createView, getValue and getController call makePages, whose flag lets the
 * work happen once. Edits arrive in update by value tag, commands and posted messages in notify,
 * engine news in samplerChanged. Calls that may come from the audio thread write to atomics or
 * rings, which the Idle message drains. Closing drops the window, view pointers and parameter
 * values; page controllers stay until the destructor.
 */
#include "sampler/editor/KorvelEditor.h"

#include "sampler/editor/support/MenuTitles.h"
#include "sampler/editor/support/VsFillView.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/files/FNPath.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UWaitCursor.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UCustomView.h"
#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "sampler/editor/VsEffectsController.h"
#include "sampler/editor/VsMacroController.h"
#include "sampler/editor/VsOptionsEditorController.h"
#include "sampler/editor/VsSoundEditorController.h"
#include "sampler/editor/VsAlternateController.h"
#include "sampler/editor/VsListEditorController.h"
#include "sampler/editor/VsMegatriggController.h"
#include "sampler/editor/VsModulationController.h"
#include "sampler/editor/VsWaveLoopEditorController.h"
#include "sampler/editor/KorvelChildWindow.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/editor/VsGlobalEditorController.h"
#include "sampler/editor/VsQuickControlsEditor.h"
#include "sampler/editor/VsKeyValue.h"
#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/VsToolTipDisplay.h"
#include "sampler/editor/VsTopEditor.h"
#include "sampler/editor/VstSamplerParameter.h"
#include "sampler/editor/views/CTrackBall.h"
#include "sampler/editor/views/KeyboardView.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/VstPanelController.h"
#include "sampler/editor/views/VsKeyZonesController.h"
#include "sampler/editor/views/VsNavigation.h"
#include "sampler/engine/VsEffectSlots.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/menus/UKeyCode.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/model/VsPatchCategoryNames.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/plugin/VsKeyQueue.h"
#include "sampler/files/PlugSettings.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/model/VstSamplerXMLParser.h"
#include "sampler/plugin/KorvelPlayer.h"
#include "sampler/plugin/VSTPluginInfo.h"
#include "sampler/plugin/VstSampler.h"
#include "platform/PlatFolders.h"
#include "platform/PlatUtf8.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Indexed by page number, so the order has to follow the page constants. Each name serves twice:
// makePages registers the page button's value under it, and fillPageHost asks the skin for the
// template of that name. Renaming an entry therefore means renaming it in the skin as well.
const char* const kPageNames[KorvelEditor::kPageCount] = {"globalEditor", "keyzonesEditor", "loopEditor", "soundEditor",
                                                          "importEditor", "optionsEditor",  "macroEditor"};

constexpr const char* kProductName = "KorvelPlayer";
constexpr float kTrackBallWheelStep = 0.05f;

// The ranges the options page offers; a bank asking for more is not applied.
constexpr int32 kMaxMonoOutputs = 64;
constexpr int32 kMaxStereoOutputs = 64;
// Counts surround outputs, not channels: buildOutputMenu steps six tags for each one, so 12 of
// them span 72 tags.
constexpr int32 kMaxSurroundOutputs = 12;

// The editor's status and display values besides the pages, the menus and the channel rows.
struct ValueRow {
    int32 tag;
    const char* name;
    enum Kind { kBool, kInt, kIntDef, kFloat, kString } kind;
    // Read for the int and float kinds; registerValues ignores both for bool and string rows.
    int32 minimum, maximum;
};
// getValue finds a value by its name, letter for letter, while update and findValue go by the tag.
// Both have to be unique in the table, and a name stays exactly as the skin spells it, since a
// changed letter leaves the skin's control without a value.
constexpr ValueRow kValueRows[] = {
    {KorvelEditor::kAboutTag, "about", ValueRow::kBool, 0, 1},
    {KorvelEditor::kVoicesTag, "VoicesAllocated", ValueRow::kInt, 0, 1024},
    {KorvelEditor::kPerformancePeakTag, "PerformancePeak", ValueRow::kFloat, 0, 100},
    {KorvelEditor::kKeyzoneLockedTag, "KeyzoneLocked", ValueRow::kBool, 0, 1},
    {KorvelEditor::kDiskStatusTag, "diskStatus", ValueRow::kInt, 0, 4},
    {KorvelEditor::kFxUsedTag, "FxUsed", ValueRow::kBool, 0, 1},
    {KorvelEditor::kDiskStatusResetTag, "diskStatusReset", ValueRow::kBool, 0, 1},
    {KorvelEditor::kProgramNameTag, "currentProgramName", ValueRow::kString, 0, 0},
    {KorvelEditor::kSampleNameTag, "currentSampleName", ValueRow::kString, 0, 0},
    {KorvelEditor::kProgramListTag, "programList", ValueRow::kBool, 0, 1},
    {KorvelEditor::kSampleListTag, "sampleList", ValueRow::kBool, 0, 1},
    {KorvelEditor::kSostenutoTag, "sustenutoPedal", ValueRow::kBool, 0, 1},
    {KorvelEditor::kSoftPedalTag, "softPedal", ValueRow::kBool, 0, 1},
    {KorvelEditor::kSustainTag, "sustainPedal", ValueRow::kBool, 0, 1},
    {KorvelEditor::kLearnTag, "Learn", ValueRow::kBool, 0, 1},
    {KorvelEditor::kLearningTag, "Learning", ValueRow::kBool, 0, 1},
    {KorvelEditor::kRelativeEditTag, "RelativeEditMode", ValueRow::kBool, 0, 1},
    {KorvelEditor::kSelectEditTag, "SelectEditMode", ValueRow::kBool, 0, 1},
    {KorvelEditor::kSelectionStatusTag, "SelectionStatus", ValueRow::kInt, 0, 3},
    {KorvelEditor::kVoicesMaxTag, "VoicesAllocatedMax", ValueRow::kIntDef, 0, 1024},
    {KorvelEditor::kVoicesMaxResetTag, "VoicesAllocatedMaxReset", ValueRow::kBool, 0, 1},
};

// The limits are inclusive: 64 mono outputs pass and 65 do not. Three zeros pass as well, because
// applyOutputConfiguration turns an empty configuration down by itself with a message of its own.
bool validOutputCounts(int32 mono, int32 stereo, int32 surround) {
    return mono >= 0 && mono <= kMaxMonoOutputs && stereo >= 0 && stereo <= kMaxStereoOutputs && surround >= 0 &&
           surround <= kMaxSurroundOutputs;
}

// Looks at the last dot of the path and ignores case, so "a.FXP" has the extension "fxp". The
// search for a slash behind the dot rules out a dot in a folder name: for "/my.fxp/bank" the text
// from the dot on is ".fxp/bank", and the answer is false. A null file or path has no extension.
bool hasExtension(const VstPath* file, const char* extension) {
    const char* path = file ? file->getPath() : nullptr;
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    return dot && !std::strchr(dot, '/') && strcasecmp(dot + 1, extension) == 0;
}

// The text behind the last slash: "/presets/a.fxp" gives "a.fxp". A path without a slash, or with
// nothing behind its last one, is returned whole, so an existing path still yields something to
// show. A null file or path gives an empty string.
std::string displayNameOf(const VstPath* file) {
    const char* path = file ? file->getPath() : nullptr;
    if (!path) return {};
    const char* slash = std::strrchr(path, '/');
    return slash && slash[1] ? slash + 1 : path;
}

// Keeps the high byte of each colour channel, so 0xE8E8 becomes 0xE8, and fixes alpha at 255
// whatever the colour carried.
CColor opaque(const UColor& color) {
    return CColor{uint8_t(color.red >> 8), uint8_t(color.green >> 8), uint8_t(color.blue >> 8), 255};
}

// The command categories of the editor's catalogue.
bool isEditorCategory(const char* category) {
    // The comparison is exact, and a null category matches none. notify answers kCanInterpret from
    // this list alone, so a command of a listed category is claimed by the editor before its name
    // has been looked at.
    for (const char* own : {"Page", "Edit", "Navigate", "Global", "Program", "Sample", "Loop"})
        if (category && std::strcmp(category, own) == 0) return true;
    return false;
}

// One turn of the toolkit's idle, taken by loadPresetFile between clearing and loading. The editor
// is an idle receiver itself, so this can lead back into notify's Idle branch and apply queued
// changes while the program is still empty.
void runIdleStep() {
    if (UController* controller = UController::getController()) controller->runIdle();
}

} // namespace

// Gives null for a number outside the table, so a caller may pass an unchecked page.
const char* KorvelEditor::getPageName(int32 page) {
    return page >= 0 && page < kPageCount ? kPageNames[page] : nullptr;
}

// For an editor whose setup may run inside the constructor. A derived class can take the deferred
// form and call initialize once its own part is built, because a virtual call made during a base
// constructor does not reach the derived override.
KorvelEditor::KorvelEditor(VstSampler* plugIn) : KorvelEditor(plugIn, DeferredInitialize{}) {
    initialize();
}

// Only stores the plug-in. Until initialize runs, the editor receives neither Idle nor commands
// and has not chosen a page.
KorvelEditor::KorvelEditor(VstSampler* plugIn, DeferredInitialize) : VstSamplerEditor(plugIn), sampler(plugIn) {}

// Registers the editor for idle steps and commands; the destructor undoes both. It works without a
// window and makes no page controllers, so a plug-in whose editor is never opened pays little
// here.
void KorvelEditor::initialize() {
    controllers.setResolveDotted(true);
    // Every idle step of the toolkit reaches the plug-in's idle through the editor's "Idle", with
    // the window open or not.
    if (UController* controller = UController::getController()) controller->addIdleReceiver(this);
    GCommandManager::global().addHandler(this);
    // Before the pages: their category menus show the user's favourite names.
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        int32 range = 1;
        if (defaults->getInt("General", "Show Samples Range on Keyboard", range)) showSampleRange = range > 0;
        // The user's names of the favourites, sub-categories 2 to 6 of category 1.
        for (int32 n = 1; n <= kUserFavoriteSlots; n++) {
            // Key numbers start at 1 and slots at 0, while the sub-category is two above the slot:
            // "Fav3" holds slot 2, shown as sub-category 4. renameFavorite writes with the same
            // arithmetic, so a change to one needs the same change in the other.
            char key[16];
            std::snprintf(key, sizeof key, "Fav%d", int(n));
            if (const char* name = defaults->getString(kFavoritesGroup, key)) setUserFavoriteName(n - 1, name);
        }
    }
    // With neither values nor a window in place, this lights no button and builds no view. It
    // makes the macro page the current one; makePages calls setPage again later to light the
    // button.
    setPage(kMacroPage);
}

void KorvelEditor::makePages() {
    if (pagesMade) return;
    // The flag goes up before the work starts. getValue and getController call makePages too, so a
    // controller that asks the editor for something while it is being made returns here at once
    // instead of starting a second set of pages.
    pagesMade = true;
    registerValues();
    for (int32 page = 0; page < kPageCount; page++)
        values.addBoolValue(this, kPageValueTag + page, kPageNames[page]);
    if (UValue* selectEdit = values.findValue(kSelectEditTag))
        selectEdit->setValue(sampler && sampler->editSelectedZonesOnly ? 1 : 0);
    // setPage records this state when it enters the macro page from another one. The editor starts
    // on the macro page without such an entry, so the state is taken from the sampler here, ready
    // for the first time the user leaves it.
    selectEditBeforeMacro = sampler && sampler->editSelectedZonesOnly;
    // The page chosen so far, now with its button lit.
    setPage(currentPage);
    // samplerChanged passes over values that do not exist yet, so program and zone news that came
    // before this point left no trace. These calls read the present state into the new values.
    samplerChanged(kCurrentProgramChanged);
    samplerChanged(kCurrentZoneChanged);
    refreshPartSelection();
    refreshSelectionStatus();
    pagesMadeForEdition();
}

KorvelEditor::~KorvelEditor() {
    // The window goes while the editor is whole: closing it may still reach its controller.
    if (UWindow* window = getWindow()) {
        window->setController(nullptr);
        close();
    }
    // Messages posted to the editor, such as "setEditor", and the registrations made by initialize
    // could otherwise reach an object that is being destroyed.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
    if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
    GCommandManager::global().removeHandler(this);
    // For the panels, the key zones and the pages alike, the editor holds the reference from their
    // creation besides the registry's. Each one therefore leaves the registry first and is then
    // released.
    if (panels) {
        controllers.removeController(panels);
        panels->release();
    }
    if (keyZones) {
        controllers.removeController(keyZones);
        keyZones->release();
    }
    // The quickControls and globalPage pointers refer to entries of this list, so they are gone
    // after the loop and get no release of their own.
    for (VsEditorController* page : pages) {
        controllers.removeController(page);
        page->release();
    }
}

// --- window and pages

bool KorvelEditor::hostAllowsResize() {
    // The answer matters for Audio Unit hosts only. Outside an Audio Unit, or when the host gives
    // no product name, resizing counts as allowed.
    if (!isForAudioUnit()) return true;
    char product[kVstMaxProductStrLen + 1] = {};
    if (!sampler || !sampler->getHostProductString(product) || !product[0]) return true;
    // The buffer is one byte longer than the longest product string, and that byte is set again
    // after the call, so the comparisons end even when the host fills the whole length.
    product[kVstMaxProductStrLen] = 0;
    const uint32 version = uint32(sampler->getHostVendorVersion());
    if (std::strcmp(product, "info.emagic.Logic") == 0) return (version >> 24) > 5 && ((version >> 16) & 0xFF) > 0x43;
    if (std::strcmp(product, "com.apple.garageband") == 0) return false;
    if (std::strcmp(product, "com.motu.DigitalPerformer") == 0) return false;
    return true;
}

int32 KorvelEditor::getWindowStyle() {
    int32 style = isForAudioUnit() ? 0x2000300 : 0x300;
    char product[kVstMaxProductStrLen + 1] = {};
    if (sampler && sampler->getHostProductString(product)) {
        product[kVstMaxProductStrLen] = 0;
        // Compares the first six characters, so longer product names with the same beginning match
        // too. The overlay flag is added just for host versions up to 6999.
        if (std::strncmp(product, "Trelix", 6) == 0 && sampler->getHostVendorVersion() <= 6999)
            style |= UChildWindow::kOverlayWindow;
    }
    return style;
}

// The macro page has a height of its own, but only where the host lets the window change size. In
// other hosts each page gets kHeight, so switching pages asks for the same rectangle. The result
// depends on currentPage, which setPage sets before it calls this.
void KorvelEditor::getRect(URect& rect) {
    const bool macro = currentPage == kMacroPage && hostAllowsResize();
    rect = URect(0, 0, kWidth, macro ? kMacroHeight : kHeight);
}

// The macro page has a window template to itself, while the other pages share "editor" and differ
// in what fills its frame. That is why setPage rebuilds the whole window when the macro page is
// entered or left, and just the frame's content otherwise.
const char* KorvelEditor::getWindowTemplate() const {
    return currentPage == kMacroPage ? "macroEditor" : "editor";
}

// Refuses a second window. Values and pages come first because the skin's views bind to them while
// they are built; the window is shown after its views are in place.
bool KorvelEditor::open(UHostWindow* parent) {
    if (getWindow()) return false;
    makePages();
    // Once per process; a skin that does not load is told once and the window opens empty.
    loadSkin();
    constexpr const char* kMacroSettings = "macroEditorViewSettings";
    // Once found, the settings stay in the list, which close does not empty, so a reopened window
    // gets the same settings object again.
    if (!viewSettings.getController(kMacroSettings))
        if (UCustomViewSettings* settings = UIWizard::getInstance()->getCustomSettings(kMacroSettings)) {
            // Made for the caller: the list keeps the one reference.
            viewSettings.addController(kMacroSettings, settings);
            settings->release();
        }
    URect rect;
    getRect(rect);
    auto* window = new KorvelChildWindow(parent, rect, this, getWindowStyle());
    // buildPage works on getWindow() and returns without one, so the window has to be handed over
    // before any view is made.
    setWindow(window);
    if (IController* tips = findRegistered("tipDisplay")) {
        FMessage message("setWindow");
        message.setObject("Window", window, 0);
        tips->notify(&message);
    }
    window->setController(this);
    buildPage();
    window->show();
    idleCounter = 0;
    if (UController* controller = UController::getController()) {
        // These two pages receive idle steps only while a window is open. close removes the same
        // two names, so both lists have to stay alike; a name missing there would leave its page
        // idling without a window.
        for (const char* name : {"options", "alternate"})
            if (IController* page = findRegistered(name))
                if (CmObject* object = page->getObject()) controller->addIdleReceiver(object);
    }
    // An Audio Unit host shows the window after open; the whole of it is painted once it is on
    // screen.
    if (isForAudioUnit() && FMessenger::instance) FMessenger::instance->post(this, new FMessage("ForceUpdate"));
    return true;
}

// Takes the open steps back: page idling ends first, then modal dialogs, queued messages and
// panels, and the window goes after them. Without a window there is nothing to undo, so a second
// call is harmless to the state.
void KorvelEditor::close() {
    if (!getWindow()) return;
    UController* controller = UController::getController();
    if (controller) {
        for (const char* name : {"options", "alternate"})
            if (IController* page = findRegistered(name))
                if (CmObject* object = page->getObject()) controller->removeIdleReceiver(object);
    }
    // A dialog of the editor that runs its loop ends; the window outlives that loop, which still
    // returns into it.
    UWindow* kept = nullptr;
    if (controller && controller->isModal()) {
        if (UDesktop* desktop = UDesktop::getDesktop()) {
            // The windows are gathered first and closed afterwards, because closing one can change
            // the list this loop walks along.
            std::vector<UWindow*> modal;
            for (CmLinkedListNode* node = desktop->getModalPlane()->getWindows().getHead(); node; node = node->next)
                if (auto* window = dynamic_cast<UWindow*>(node->element)) modal.push_back(window);
            for (UWindow* window : modal)
                window->close();
        }
        kept = getWindow();
        kept->addRef();
    }
    // A "setEditor" or "ForceUpdate" still waiting in the queue belongs to this window and should
    // not act on the next one.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
    if (panels) panels->closeAll(false);
    VSTPluginEditor::close();
    forgetViews();
    // kept is set only inside the check for a controller, so controller is not null here. The
    // reference added above is passed on to be dropped later rather than released on the spot.
    if (kept) controller->releaseLater(kept);
    // The parameter values go with the window; the next one makes them again.
    parameterValues.removeAll();
}

// The defines are put in place before the skin is loaded. The path from getSkinFilePath belongs to
// this function, and a null path counts as a skin that did not load.
bool KorvelEditor::loadSkin() {
    UIWizard* wizard = UIWizard::getInstance();
    if (isForAudioUnit()) wizard->addSkinDefine("AudioUnit");
    wizard->addSkinDefine("MacOS");
    std::unique_ptr<FNPath> path(getSkinFilePath());
    return path && UPluginEditor::loadSkinOnce(path.get());
}

// The pointers are borrowed from the window's view tree, so they are cleared whenever that tree
// goes. Null tells the refresh and idle code to skip the view, and lets createView make a new one.
// shownPage becomes -1, which matches no page, so setPage cannot mistake the current page for one
// already on screen.
void KorvelEditor::forgetViews() {
    pageHost = nullptr;
    keyboardView = nullptr;
    trackBall = nullptr;
    setKeyboardView(nullptr);
    shownPage = -1;
}

void KorvelEditor::buildPage() {
    UWindow* window = getWindow();
    if (!window) return;
    window->removeAllViews();
    // Has to happen between removing the old views and building new ones: createView returns null
    // for the frame, keyboard or ball while the pointer to an earlier one is still set.
    forgetViews();
    windowBuilds++;
    if (UView* content = UIWizard::getInstance()->createView(getWindowTemplate(), this)) window->addView(content);
    // The page goes into its host once the window's build is done: the builder is not re-entered.
    fillPageHost();
    shownPage = currentPage;
}

// Replaces the content of the frame and leaves the rest of the window alone. When the window
// template made no "editorFrame" view there is no host, and the call does nothing.
void KorvelEditor::fillPageHost() {
    if (!pageHost) return;
    pageHost->removeAllViews();
    pageBuilds++;
    if (UView* page = UIWizard::getInstance()->createView(getPageName(currentPage), this)) pageHost->addView(page);
    pageHost->invalidate(URect(0, 0, pageHost->getWidth(), pageHost->getHeight()));
    shownPage = currentPage;
}

// Switches in a fixed order: buttons, views, select-edit state, window size. A number out of range
// or a page that showsPage rejects changes nothing, not even the buttons.
void KorvelEditor::setPage(int32 page) {
    if (page < 0 || page >= kPageCount || !showsPage(page)) return;
    if (UScheme* scheme = UScheme::getApplicationScheme()) UScheme::setCurrentScheme(scheme);
    for (int32 p = 0; p < kPageCount; p++)
        if (UValue* value = values.findValue(kPageValueTag + p)) value->setValue(p == page ? 1 : 0);
    // Without a window, recording the number is enough, since open builds whatever page is
    // current. With one, the shortcut needs shownPage to agree as well, because currentPage alone
    // does not prove that its views exist.
    if (!getWindow() || (page == currentPage && shownPage == page)) {
        currentPage = page;
        return;
    }
    UController* controller = UController::getController();
    // Idle steps refresh the keyboard, the ball and the status values, so they are held off while
    // views are being replaced. The earlier state is restored at the end instead of plain false,
    // which keeps a block set by a caller in force.
    const bool blocked = controller ? controller->blockIdle(true) : false;
    const int32 previous = currentPage;
    if (previous == kMacroPage || page == kMacroPage) {
        // Select edit is switched back on before the new window is built, so createView already
        // picks the ball's bitmaps for the restored state.
        if (previous == kMacroPage && page != kMacroPage && selectEditBeforeMacro)
            if (UValue* selectEdit = values.findValue(kSelectEditTag)) selectEdit->setAndNotify(1);
        currentPage = page;
        buildPage();
    } else {
        currentPage = page;
        fillPageHost();
    }
    // The macro page works with select edit off. Entering it remembers the state and switches it
    // off through setAndNotify, so the sampler's flag follows by way of update. With select edit
    // on in the sound page, for instance, it is off in the macro page and on again after leaving.
    if (page == kMacroPage && previous != kMacroPage) {
        UValue* selectEdit = values.findValue(kSelectEditTag);
        selectEditBeforeMacro = selectEdit && selectEdit->getValue() != 0;
        if (selectEditBeforeMacro) selectEdit->setAndNotify(0);
        if (IController* macro = findRegistered("macro")) {
            FMessage message("updateOptions");
            macro->notify(&message);
        }
    }
    // The zone page's views have just been built anew, so the lock button's state is passed on to
    // them again.
    if (page == kKeyZonesPage && keyZones)
        if (UValue* locked = values.findValue(kKeyzoneLockedTag)) keyZones->setLocked(locked->getValue() != 0);
    URect rect;
    getRect(rect);
    resizeToRect(rect);
    // The intro plays once per editor, the first time a page other than the macro page is shown in
    // a window.
    if (!intro.done && !intro.running && page != kMacroPage) startIntroAnimation();
    if (controller) controller->blockIdle(blocked);
}

// Only sets the state; the idle step does the moving. The ball's position is saved because the
// animation overwrites it and has to put it back at the end.
void KorvelEditor::startIntroAnimation() {
    if (trackBall) {
        intro.savedX = trackBall->x;
        intro.savedY = trackBall->y;
    }
    intro.step = 0;
    intro.running = true;
}

void KorvelEditor::stepIntroAnimation() {
    if (!intro.running) return;
    // Two turns spiralling in, 20 steps a turn; the step count keeps the end exact.
    constexpr int32 kSteps = 40;
    constexpr double kTurn = 2.0 * std::numbers::pi;
    const double t = double(intro.step) * std::numbers::pi / 10.0;
    // The angle runs backwards while the radius shrinks evenly from 0.6. Step 0 puts the ball at
    // (0.5, 1.1); step 10 has radius 0.45 and gives (0.5, 0.05); step 20 has radius 0.3 and gives
    // (0.5, 0.8); step 39 is left with a radius of 0.015.
    const double a = kTurn - t, r = 0.6 * (1.0 - t / (2.0 * kTurn));
    if (trackBall) {
        trackBall->x = 0.5 + r * std::sin(a);
        trackBall->y = 0.5 + r * std::cos(a);
        trackBall->setDirty(true);
    }
    // The step counts up even when no ball exists, so the animation ends in that case too. Here
    // and above, x and y are written straight into the ball and not by way of valueChanged, which
    // would queue pitch bend and modulation.
    if (++intro.step < kSteps) return;
    if (trackBall) {
        trackBall->x = intro.savedX;
        trackBall->y = intro.savedY;
        trackBall->setDirty(true);
    }
    intro.running = false;
    intro.done = true;
}

// The skin builder calls this for named views while buildPage or fillPageHost runs. Null means the
// name is not one of the editor's own, or that the window already has its single frame, keyboard
// or ball. The pointers kept here are how other methods reach those views.
UView* KorvelEditor::createView(FViewNode* description, UIDescription*) {
    if (!description) return nullptr;
    makePages();
    const FTypes::String& name = description->getName();
    const URect frame = description->getRect();
    // The window's own ground under the pages: a window inside a host's window is not erased,
    // so without it the host's or the display's colour showed there.
    if (name == "editorBackground") {
        UColor back(0xE8E8E8u);
        if (UScheme* scheme = UScheme::getApplicationScheme()) scheme->findColor("editorBack", back);
        return new VsFillView(frame, "editorBackground", back);
    }
    if (name == "editorFrame") {
        if (pageHost) return nullptr;
        UColor back(0xFFFFFFu);
        if (UScheme* scheme = UScheme::getApplicationScheme()) scheme->findColor("pageBack", back);
        pageHost = new VsFillView(frame, "editorFrame", back);
        return pageHost;
    }
    if (name == "keyboard") {
        if (keyboardView) return nullptr;
        keyboardView = new KeyboardView(CRect(frame), this);
        setKeyboardView(keyboardView);
        if (UScheme* scheme = UScheme::getApplicationScheme()) {
            UColor first, second;
            // Both colours or neither: if the scheme lacks one of them, the keyboard keeps its own
            // pair.
            if (scheme->findColor("kbUsedKey1", first) && scheme->findColor("kbUsedKey2", second)) {
                keyboardView->usedKeyColor1 = opaque(first);
                keyboardView->usedKeyColor2 = opaque(second);
            }
        }
        // Neighbouring coloured keys alternate their colours.
        keyboardView->mergeUsedRuns = false;
        // The new keyboard knows nothing of the program yet. Zoom, key marks (true) and used
        // ranges (false) are filled in here, which needs keyboardView to be set already, since
        // refreshZoneDisplay returns without it.
        if (keyZones) keyZones->loadProgramZoom();
        refreshZoneDisplay(true);
        refreshZoneDisplay(false);
        keyboardView->invalidate(URect(0, 0, keyboardView->getWidth(), keyboardView->getHeight()));
        return keyboardView;
    }
    if (name == "trackBall") {
        if (trackBall) return nullptr;
        // Select edit on shows the plain glow without a background, off shows the second glow on
        // the red one. update makes the same choice when the state changes while the ball exists,
        // so the two places have to agree.
        const bool selectEdit = values.findValue(kSelectEditTag) && values.findValue(kSelectEditTag)->getValue() != 0;
        CBitmap* glow = CBitmap::fromName(selectEdit ? "bmTrackBallGlow" : "bmTrackBallGlow2");
        CBitmap* back = selectEdit ? nullptr : CBitmap::fromName("bmTrackBallRedBack");
        trackBall = new CSmoothTrackBall(CRect(frame), this, 0, glow, back);
        // The pointer places the ball on both axes; the bend springs back to the centre.
        trackBall->positionMode = true;
        trackBall->springX = true;
        trackBall->setWheelInc(kTrackBallWheelStep);
        if (glow) glow->release();
        if (back) back->release();
        return trackBall;
    }
    return nullptr;
}

// --- players

void KorvelEditor::valueChanged(CControl* control) {
    if (!control || control != trackBall || !sampler) return;
    const int32 part = sampler->getCurrentPart();
    // The right edge is the highest bend, not one past it.
    const int32 bend = std::clamp(int32(16384.0 * trackBall->x), 0, 16383);
    sampler->getKeyQueue().queuePitchBend(part, bend);
    // The ball's y grows downwards, so it is turned round: the top edge 0 gives 127, the middle
    // 0.5 gives 63 after truncation, the bottom edge 1 gives 0.
    sampler->getKeyQueue().queueModulationWheel(part, int32((1.0 - trackBall->y) * 127.0));
}

// Runs the velocity through the current part's map, then clamps it to 1..127, since a MIDI note-on
// with velocity 0 means note-off. An input of 200 reads map entry 127; a negative one skips the
// map and becomes 1, as does a map entry of 0.
void KorvelEditor::playNote(int32 key, int32 velocity, bool on) {
    if (!sampler) return;
    const int32 part = sampler->getCurrentPart();
    if (part >= 0 && part < VstSampler::kPartCount && velocity >= 0)
        if (VstSamplerVoices* voices = sampler->getVoices())
            if (const uint8* map = voices->getVelocityMap(part)) velocity = map[std::min(velocity, 127)];
    sampler->queueNote(part, std::clamp(key, 0, 127), std::clamp(velocity, 1, 127), on);
}

void KorvelEditor::showKeyInfo(const UPoint& where, int32 key, int32 velocity) {
    char note[kNoteNameSize];
    getNoteName(key, note);
    char title[64];
    std::snprintf(title, sizeof title, "Key: %s (%d), Vel.:%d", note, int(key), int(velocity));
    auto* menu = new UMenu;
    // The menu is just a label: its one entry has no target, and the tag the popup returns is not
    // read.
    menu->addCommand(title, 0, nullptr);
    // The point arrives in the keyboard's coordinates, while the popup is placed in global ones.
    UPoint at(where);
    if (keyboardView) keyboardView->localToGlobal(at);
    menuOpen = true;
    int32 tag = 0;
    menu->popup(at.x, at.y, -1, &tag, UMenu::kNoTag, nullptr);
    menuOpen = false;
    menu->release();
    if (UController* application = UController::getController()) application->dialogClosed(getWindow());
}

// Offers a key to the zone view only while its page is the current one. True is returned solely
// for the view's answer 1, so any other answer leaves the key to the caller.
bool KorvelEditor::forwardKeyToZoneView(int32 character, int32 virtualKey) {
    KeyZonesView* view = keyZones && currentPage == kKeyZonesPage ? keyZones->getView() : nullptr;
    if (!view) return false;
    VstKeyCode key{};
    key.character = character;
    key.virt = uint8(virtualKey);
    return view->onKeyDown(key) == 1;
}

// --- the editor's own values

bool KorvelEditor::registerValues() {
    for (const ValueRow& row : kValueRows) {
        switch (row.kind) {
        case ValueRow::kBool:
            values.addBoolValue(this, row.tag, row.name);
            break;
        case ValueRow::kInt:
            values.addIntValue(row.minimum, row.maximum, this, row.tag, row.name);
            break;
        case ValueRow::kIntDef:
            values.addIntDefValue(row.minimum, row.maximum, 0, this, row.tag, row.name);
            break;
        case ValueRow::kFloat:
            values.addFloatValue(float(row.minimum), float(row.maximum), this, row.tag, row.name);
            break;
        case ValueRow::kString:
            values.addStringValue(this, row.tag, row.name);
            break;
        }
    }
    char name[32];
    for (int32 channel = 0; channel < VstSampler::kPartCount; channel++) {
        // Names count from 1 and tags from 0: channel 0 is "midiActivity1" at kMidiActivityTag.
        // update subtracts the base tag again to get the channel, so these tag ranges must not
        // overlap with others.
        std::snprintf(name, sizeof name, "midiActivity%d", int(channel + 1));
        values.addBoolValue(this, kMidiActivityTag + channel, name);
        std::snprintf(name, sizeof name, "midiSelected%d", int(channel + 1));
        values.addBoolValue(this, kMidiSelectedTag + channel, name);
    }
    auto* outputs = new UMenu;
    // Starting at tag 0 makes the menu's tags the numbers that update hands to setZoneOutput
    // unchanged, and that getZoneOutput's result is shown with.
    buildOutputMenu(outputs, 0, 0, nullptr);
    auto* output = new UMenuValue(outputs, true);
    outputs->release();
    // The range is brought in line with the items before a value is set; each place that refills a
    // menu here keeps that order.
    output->updateRange();
    output->setValue(0);
    values.addValue(output, this, kSampleOutputTag, "sampleOutput");
    // The category menu lists every category; the sub-category menu is filled for the category
    // the current program has.
    for (const auto& [tag, valueName] :
         {std::pair{kCategoryTag, "progCategory"}, {kSubCategoryTag, "progSubCategory"}}) {
        auto* menu = new UMenu;
        if (tag == kCategoryTag) buildCategoryMenu(menu, nullptr, false, false);
        auto* menuValue = new UMenuValue(menu, true);
        menu->release();
        menuValue->updateRange();
        menuValue->setValue(0);
        values.addValue(menuValue, this, tag, valueName);
    }
    // Kept apart from pages, so the destructor removes and releases it separately.
    keyZones = new VsKeyZonesController(this);
    controllers.addController("keyzones", keyZones);
    addPage("insertFx", new VsEffectsController(this, VsEffectsController::kInsert));
    addPage("programFx", new VsEffectsController(this, VsEffectsController::kProgram));
    addPage("sendFx", new VsEffectsController(this, VsEffectsController::kSend));
    quickControls = new VsQuickControlsEditor(this);
    addPage("quickControls", quickControls);
    // The registry holds the only reference to these two.
    auto* top = new VsTopEditor(this);
    controllers.addController("topEditor", top);
    top->release();
    auto* tips = new VsToolTipDisplay;
    controllers.addController("tipDisplay", tips);
    tips->release();
    return registerPageControllers();
}

namespace {

// Gives the page classes creation functions of one common signature, so that a table can hold
// them. The caller receives the new object's reference.
template <class Page> VsEditorController* makePageOf(KorvelEditor* editor) {
    return new Page(editor);
}

// The page controllers the editor makes by their registry names.
const struct PageMaker {
    // The name under which the page is registered, which findRegistered and getControllerObject
    // ask for later.
    const char* name;
    VsEditorController* (*make)(KorvelEditor* editor);
} kPageMakers[] = {
    {"options", makePageOf<VsOptionsEditorController>},   {"global", makePageOf<VsGlobalEditorController>},
    {"sound", makePageOf<VsSoundEditorController>},       {"list", makePageOf<VsListEditorController>},
    {"waveLoop", makePageOf<VsWaveLoopEditorController>}, {"megatrigg", makePageOf<VsMegatriggController>},
    {"alternate", makePageOf<VsAlternateController>},     {"macro", makePageOf<VsMacroController>},
    {"modulation", makePageOf<VsModulationController>},
};

} // namespace

// Creates a page without registering it; a null or unknown name gives null. addNamedPage passes
// the result to addPage, which files it for release by the destructor.
VsEditorController* KorvelEditor::makePage(const char* name) {
    for (const PageMaker& maker : kPageMakers)
        if (name && std::strcmp(maker.name, name) == 0) return maker.make(this);
    return nullptr;
}

bool KorvelEditor::addNamedPage(const char* name) {
    VsEditorController* page = makePage(name);
    if (page) addPage(name, page);
    return page != nullptr;
}

bool KorvelEditor::registerPageControllers() {
    for (const char* name : {"sound", "options", "macro", "global"})
        addNamedPage(name);
    registerPanels();
    for (const char* name : {"waveLoop", "list", "megatrigg", "alternate", "modulation"})
        addNamedPage(name);
    return true;
}

bool KorvelEditor::performLoopCommand(VstSample* zone, const char* category, const char* name) {
    auto* page =
        static_cast<VsWaveLoopEditorController*>(getControllerObject("waveLoop", "VsWaveLoopEditorController"));
    // The command has to be meant for the sampler's current zone, the one the loop page works on.
    // For any other zone, or when the page is missing, the answer is false and the command counts
    // as not handled.
    if (!page || !zone || zone != (sampler ? sampler->getCurrentSample() : nullptr)) return false;
    auto is = [name](const char* text) { return name && std::strcmp(name, text) == 0; };
    if (is("Zoom to Loop"))
        page->zoomToLoop();
    else if (is("Zoom to Start/End Offsets"))
        page->zoomToOffsets();
    else if (is("Zoom Full"))
        page->zoomFull();
    else if (is("Start/End Offsets to Loop"))
        page->offsetsToLoop();
    else if (is("Loop to Start/End Offsets"))
        page->loopToOffsets();
    else if (is("Select Loop"))
        page->selectLoop(0, true);
    else if (is("Select Release Loop"))
        page->selectLoop(1, true);
    else if (is("Locate Start Loop"))
        page->locate(0);
    else if (is("Locate End Loop"))
        page->locate(1);
    else if (is("Left"))
        page->locate(2);
    else if (is("Right"))
        page->locate(3);
    else if (is("Select All"))
        return page->selectAll();
    else if (is("Play Loop"))
        page->togglePlayLoop();
    else
        return false;
    // Reached whenever a name matched, whatever the page could do with it. "Select All" is the
    // exception and passes on the page's own result.
    return true;
}

void KorvelEditor::registerPanels() {
    panels = new VstPanelController;
    controllers.addController("panels", panels);
    // Each panel finds its page on the first open, so pages registered after this still count;
    // a page that is missing gives its panel no controller.
    for (const auto& [panel, page] : {std::pair{"modulationPanel", "modulation"},
                                      {"megatrigPanel", "megatrigg"},
                                      {"alternatePanel", "alternate"},
                                      {"quickControlsPanel", "quickControls"}}) {
        PanelItem* item = panels->addPanel(panel, nullptr, 0);
        item->setControllerMaker([this, name = page]() -> IController* {
            IController* controller = findRegistered(name);
            // A maker hands a reference over to the panel: the browser's maker below returns a
            // newly made object. A registered page is shared, so one more reference is added here;
            // without it the panel would give up one it does not own.
            if (controller) controller->addRef();
            return controller;
        });
    }
    // The floating browser: a second import page of its own name, made when first opened.
    PanelItem* browser = panels->addPanel("importBrowserWindow", nullptr, 12499);
    browser->setControllerMaker(
        [this]() -> IController* { return sampler ? new ImportController(sampler, "importPanel") : nullptr; });
}

// Stores the page in the registry and in pages, whose entry stands for the creation reference the
// destructor releases. The cast relies on "global" naming a VsGlobalEditorController, as the maker
// table has it, so that name must not be given to another class.
void KorvelEditor::addPage(const char* name, VsEditorController* page) {
    controllers.addController(name, page);
    pages.push_back(page);
    if (std::strcmp(name, "global") == 0) globalPage = static_cast<VsGlobalEditorController*>(page);
}

// Lists the destinations for an output choice, with tags counted from firstTag: effect and program
// entries lie below it, real outputs from it upwards. A caller turns a chosen tag back into an
// output by this layout, so the formulas here cannot change alone.
bool KorvelEditor::buildOutputMenu(UMenu* menu, int32 mode, int32 firstTag, CmObject* target) {
    if (!menu || !sampler) return false;
    const int32 t = firstTag;
    // Mode 1 offers the program's own output at one below the first tag, mode 0 the effect slots.
    // Any other mode goes straight to the outputs.
    if (mode == 1) {
        menu->addCommand("Program", t - 1, target);
        menu->addCommand(UMenuItem::kSeparatorTitle, 0, target);
    } else if (mode == 0) {
        for (int32 insert = 0; insert < 4; insert++) {
            char title[24];
            std::snprintf(title, sizeof title, "Ins.%d FX", int(insert + 1));
            // Insert tags go down in steps of two. With a first tag of 0 the four inserts are -1,
            // -3, -5 and -7, and the program effect follows at -9.
            menu->addCommand(title, t - 1 - 2 * insert, target);
        }
        menu->addCommand(UMenuItem::kSeparatorTitle, 0, target);
        menu->addCommand("Prog. FX", t - 9, target);
        menu->addCommand(UMenuItem::kSeparatorTitle, 0, target);
    }
    // Outputs are numbered by channel: stereo pairs take two tags each, then mono outputs one,
    // then surround outputs six. With first tag 0, two stereo, two mono and one surround output,
    // the stereo pairs get 0 and 2, the mono outputs 4 and 5, and the surround output starts at 6.
    const int32 stereo = sampler->getOutputCount(2), mono = sampler->getOutputCount(1),
                surround = sampler->getOutputCount(6);
    VSTPluginInfo& info = VSTPluginInfo::getGlobal();
    std::string name;
    char title[UMenuItem::kMaxTitleLength + 1];
    for (int32 i = 0; i < stereo; i++) {
        // An output without a stored name gets a numbered one. The first argument picks the kind:
        // 0 mono, 1 stereo, 2 surround.
        if (!info.getOutputName(1, i, name)) name = "Stereo " + std::to_string(i + 1);
        menu->addCommand(name.c_str(), t + 2 * i, target);
    }
    // A separator is drawn only when there are entries on both sides of it.
    if (stereo > 0 && mono > 0) menu->addCommand(UMenuItem::kSeparatorTitle, 0, target);
    for (int32 i = 0; i < mono; i++) {
        if (!info.getOutputName(0, i, name)) name = "Mono " + std::to_string(i + 1);
        menu->addCommand(name.c_str(), t + 2 * stereo + i, target);
    }
    if (stereo + mono > 0 && surround > 0) menu->addCommand(UMenuItem::kSeparatorTitle, 0, target);
    for (int32 i = 0; i < surround; i++) {
        const int32 s = t + 2 * stereo + mono + 6 * i;
        const bool one = surround == 1;
        if (!info.getOutputName(2, i, name)) name = one ? "5.1" : "5.1 " + std::to_string(i + 1);
        auto* sub = new UMenu(name.c_str());
        // The first entry carries the surround output's own first tag; the parts follow at offsets
        // 2, 3 and 4. For an output starting at 6 that makes 6, 8, 9 and 10.
        sub->addCommand(name.c_str(), s, target);
        const struct {
            const char* part;
            int32 offset;
        } parts[] = {{"C", 2}, {"LFE", 3}, {"LsRs", 4}};
        for (const auto& part : parts) {
            if (one)
                std::snprintf(title, sizeof title, "5.1 %s", part.part);
            else
                std::snprintf(title, sizeof title, "5.1 %s%d", part.part, int(i + 1));
            sub->addCommand(title, s + part.offset, target);
        }
        // When the menu does not accept the sub-menu, the reference is still held here and has to
        // be given up.
        if (!menu->addItem(sub)) sub->release();
    }
    return true;
}

bool KorvelEditor::buildCategoryMenu(UMenu* menu, CmObject* target, bool subMenus, bool all) {
    if (!menu) return false;
    // Counts up until the name lookup returns null, so the name table alone decides the length.
    // With all set, counting starts at -1 and takes in the extra entry below the first category.
    for (int32 number = all ? -1 : 0;; number++) {
        const char* name = getMainCategoryName(VsPatchCategory{int16(number), 0}, false);
        if (!name) break;
        if (number == 2) menu->addCommand(UMenuItem::kSeparatorTitle, 0, target);
        if (subMenus) {
            auto* sub = new UMenu(name);
            // In the nested form one tag holds both numbers: the category times 65536 plus the
            // sub-category, so sub-category 3 of category 1 has the tag 65539. The flat form uses
            // the bare category number.
            buildSubCategoryMenu(sub, number, target, number * 65536, all);
            if (!menu->addItem(sub)) sub->release();
        } else {
            menu->addCommand(name, number, target);
        }
    }
    return true;
}

bool KorvelEditor::buildSubCategoryMenu(UMenu* menu, int32 category, CmObject* target, int32 firstTag, bool all) {
    if (!menu) return false;
    // The menu is emptied and filled in place, because a UMenuValue keeps working with the same
    // menu object. Item 0 is removed until none is left, as the others move up each time.
    while (menu->countItems() > 0)
        menu->removeItem(menu->getItem(0));
    for (int32 number = all ? -1 : 0;; number++) {
        const char* name = getSubCategoryName(VsPatchCategory{int16(category), int16(number)}, false);
        if (!name) break;
        if (number == 2) menu->addCommand(UMenuItem::kSeparatorTitle, 0, target);
        menu->addCommand(name, firstTag + number, target);
    }
    return true;
}

// --- controller

IController* KorvelEditor::findRegistered(const char* name) {
    // Unlike getController, this does not call makePages and does not look in the view settings.
    return controllers.getController(name);
}

// Finds a value for the skin, first among the editor's own, then behind the prefix "param:" among
// the sampler's parameters. Parameter values already made are found directly; otherwise the
// parameter names are compared one by one and the value is made on the spot.
CmObject* KorvelEditor::getValue(const char* name) {
    if (!name || !*name) return nullptr;
    makePages();
    if (UValue* own = values.getValue(name)) return own;
    constexpr const char kPrefix[] = "param:";
    constexpr size_t kPrefixLength = sizeof kPrefix - 1;
    if (std::strncmp(name, kPrefix, kPrefixLength) != 0 || !name[kPrefixLength] || !sampler) return nullptr;
    const char* wanted = name + kPrefixLength;
    if (UValue* made = parameterValues.getValue(wanted)) return made;
    // Parameter names are at most 100 characters; a longer one names none.
    if (std::strlen(wanted) > 100) return nullptr;
    char parameter[128];
    for (int32 index = 0; index < VstSampler::kParameterCount; index++) {
        // Cleared before each call, so an index for which the sampler writes nothing compares as
        // an empty name and not as the one before it. The text searched for is not empty, so such
        // an index cannot match.
        parameter[0] = 0;
        sampler->getParameterName(index, parameter);
        parameter[100] = 0;
        if (std::strcmp(parameter, wanted) == 0) return getParameterValue(index);
    }
    return nullptr;
}

// Keeps one value per parameter index: the first request makes it, later ones get the same object
// until close empties the list. An index outside the sampler's range gives null.
CmObject* KorvelEditor::getParameterValue(int32 index) {
    if (!sampler || index < 0 || index >= VstSampler::kParameterCount) return nullptr;
    if (UValue* existing = parameterValues.findValue(index)) return existing;
    char name[128] = {};
    sampler->getParameterName(index, name);
    name[100] = 0;
    // The twelve indices 160 to 171 get a value class of their own.
    UValue* value =
        index >= 160 && index <= 171 ? new VstAmountParameter(sampler, index) : new VstSamplerParameter(sampler, index);
    return parameterValues.addValue(value, nullptr, index, name);
}

// Registered pages come before view settings, so a settings name that equals a page's name would
// be hidden.
IController* KorvelEditor::getController(const char* name) {
    makePages();
    if (IController* registered = findRegistered(name)) return registered;
    return viewSettings.getController(name);
}

bool KorvelEditor::checkCondition(const char* name) {
    if (!name) return false;
    // The page conditions compare with currentPage, which is why setPage changes it before it
    // builds views: the skin then sees the page that is coming, not the one that is going. An
    // unknown condition is false.
    if (std::strcmp(name, "isGlobalEditor") == 0) return currentPage == kGlobalPage;
    if (std::strcmp(name, "isSoundEditor") == 0) return currentPage == kSoundPage;
    if (std::strcmp(name, "isMacroEditor") == 0) return currentPage == kMacroPage;
    if (std::strcmp(name, "isNoResize") == 0) return !hostAllowsResize();
    if (std::strcmp(name, "RAMSaveOption") == 0) return true;
    return false;
}

// Receives changes from the editor's values and sorts them by tag: page buttons and the two
// channel ranges first, single tags in the switch. Objects other than a UValue are ignored.
void KorvelEditor::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf(UValue::kClassName)) return;
    auto* value = static_cast<UValue*>(sender);
    const int32 tag = value->getTag();
    if (tag >= kPageValueTag && tag < kPageValueTag + kPageCount && value->getValue() != 0 && FMessenger::instance) {
        // The switch is posted and not made here, because setPage removes views, possibly the very
        // button whose click is still being handled.
        auto* select = new FMessage("setEditor");
        select->setInt("select", tag - kPageValueTag);
        FMessenger::instance->post(this, select);
        return;
    }
    const int32 v = int32(value->getValue());
    // The activity lights double as part buttons: a light's offset from the first tag is the part
    // number it selects.
    if (tag >= kMidiActivityTag && tag < kMidiActivityTag + VstSampler::kPartCount) {
        if (sampler) sampler->setCurrentPart(tag - kMidiActivityTag);
        return;
    }
    if (tag >= kMidiSelectedTag && tag < kMidiSelectedTag + VstSampler::kPartCount) {
        // A channel button is never switched off by a click.
        if (v == 0) {
            value->setValue(1);
            return;
        }
        // Channels and parts are not the same thing: the button selects the first part that
        // listens on its channel. If none does, the button goes off again.
        const int32 channel = tag - kMidiSelectedTag;
        VstSamplerVoices* voices = sampler ? sampler->getVoices() : nullptr;
        for (int32 part = 0; voices && part < VstSampler::kPartCount; part++)
            if (voices->getPartSettings(part).midiChannel == channel) {
                sampler->setCurrentPart(part);
                return;
            }
        value->setValue(0);
        return;
    }
    switch (tag) {
    case kRelativeEditTag:
        if (sampler) sampler->relativeEditEnabled = v > 0;
        break;
    case kSelectEditTag:
        if (sampler) sampler->editSelectedZonesOnly = v > 0;
        refreshSelectionStatus();
        if (trackBall) {
            CBitmap* glow = CBitmap::fromName(v < 1 ? "bmTrackBallGlow2" : "bmTrackBallGlow");
            CBitmap* back = v < 1 ? CBitmap::fromName("bmTrackBallRedBack") : nullptr;
            trackBall->setHandleBitmap(glow);
            trackBall->setBackground(back);
            if (glow) glow->release();
            if (back) back->release();
        }
        break;
    case kFxUsedTag:
        if (v != 0 && sampler) {
            sampler->updatePartEffectsState();
            sampler->updateSendEffectsState();
        }
        break;
    case kDiskStatusResetTag:
        // Works as a push button: it clears the dropout display and springs back. The 0 set here
        // does nothing should it come back through update.
        if (v != 0) {
            dropoutCountdown = 0;
            value->setValue(0);
        }
        break;
    case kProgramNameTag:
    case kSampleNameTag: {
        FTypes::String text;
        value->toString(text);
        VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
        VstSample* zone = sampler ? sampler->getCurrentSample() : nullptr;
        // The new name is announced with changed and not samplerChanged, since the name value
        // already shows the text and needs no refilling. A null string is stored as an empty name.
        if (tag == kProgramNameTag && program) {
            sampler->setPatchName(program, text.str() ? text.str() : "");
            changed(kCurrentProgramChanged);
        } else if (tag == kSampleNameTag && zone) {
            zone->setName(text.str() ? text.str() : "");
            changed(kCurrentZoneChanged);
        }
        break;
    }
    case kCategoryTag:
        if (auto* subCategory = dynamic_cast<UMenuValue*>(values.findValue(kSubCategoryTag))) {
            // The sub-category menu belongs to a category, so it is refilled for the new one even
            // without a program. The program gets its main category before the sub-category value
            // is set, because the kSubCategoryTag case reads the main category back from the
            // program.
            buildSubCategoryMenu(subCategory->getUMenu(), v, nullptr, 0, false);
            subCategory->updateRange();
            if (VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr) {
                program->setCategory(int16(v), 0);
                subCategory->setValue(0);
            }
        }
        break;
    case kSubCategoryTag:
        if (VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr) {
            program->setCategory(program->getMainCategory(), int16(v));
            // Choosing one of the user's favourites with Command held also opens the rename
            // dialog. Only category 1 from sub-category 2 on has such names.
            if (program->getMainCategory() == 1 && v >= 2 && v < 2 + kUserFavoriteSlots &&
                (UController::getCurrentModifiers() & UKeyCode::kCommand))
                renameFavorite(v);
        }
        break;
    case kKeyzoneLockedTag:
        if (VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr)
            program->setKeyZonesLocked(v > 0, true);
        if (keyZones) keyZones->setLocked(v > 0);
        break;
    case kLearnTag:
        switchRamSave(v);
        break;
    case kProgramListTag:
    case kSampleListTag:
    case kAboutTag:
        if (v == 0) break;
        // These act as push buttons. The value goes back to 0 before the popup opens, so the
        // button is not left pressed while it is up, and the check above swallows the 0.
        value->setValue(0);
        if (tag == kProgramListTag)
            showProgramPopup();
        else if (tag == kSampleListTag)
            showZonePopup();
        else
            showAbout();
        break;
    case kSampleOutputTag:
        setZoneOutput(v);
        break;
    case kVoicesMaxResetTag:
        if (UValue* maximum = values.findValue(kVoicesMaxTag)) maximum->setValue(0);
        break;
    case kSostenutoTag:
    case kSoftPedalTag:
    case kSustainTag:
        if (sampler)
            sampler->requestPedal(sampler->getCurrentPart(),
                                  tag == kSostenutoTag   ? 1
                                  : tag == kSoftPedalTag ? 2
                                                         : 0,
                                  v > 0);
        break;
    default:
        break;
    }
}

int32 KorvelEditor::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("Idle")) {
        // The queues from the audio thread are drained whether or not a window is open. Otherwise
        // they would fill up, and old notes and changes would show up in the next window. The code
        // after the window check concerns visible things only.
        if (sampler) sampler->idle();
        applyReceivedNote();
        applyReceivedPedals();
        applyReceivedBall();
        applyDeferredChanges();
        idlePlayedZone();
        if (!getWindow()) return 1;
        // The counter passes 0 to 30 without a refresh, so the status is read on each 32nd idle
        // step.
        if (idleCounter++ > 30) {
            idleCounter = 0;
            refreshStatus();
        }
        stepIntroAnimation();
        return 1;
    }
    // A fired command: from a key or the application unless a context menu of the editor is open.
    if (message->hasName(GCommandManager::kInterpret) || message->hasName(GCommandManager::kCanInterpret)) {
        // A command message carries its action as an argument; one without a proper action is
        // answered 0, not handled.
        CmObject* object = message->getObject(GAction::kActionArgument);
        if (!object || !object->isKindOf(GAction::kClassName)) return 0;
        auto* action = static_cast<GAction*>(object);
        // The browser's commands (its context menus, buttons and keys) go to the browser page
        // the user worked in last.
        if (action->getCategory() == "Browser")
            if (BrowserController* browser = BrowserController::getCurrent()) return browser->notify(message);
        // Asking must not carry the command out, so the answer comes from the category alone.
        // Performing it can still fail by name, and then 0 is returned.
        if (message->hasName(GCommandManager::kCanInterpret))
            return isEditorCategory(action->getCategory().str()) ? 1 : 0;
        return performKeyCommand(action->getCategory().str(), action->getName().str()) ? 1 : 0;
    }
    if (message->hasName("setEditor")) {
        const int32 page = int32(message->getInt("select"));
        UController* application = UController::getController();
        // Command on the browser's page button toggles the floating browser instead.
        if (page == kImportPage && application && (application->getModifiers() & UKeyCode::kCommand) != 0 && panels) {
            if (auto* toggle = static_cast<UValue*>(panels->getValue("importBrowserWindow"))) {
                // The panel's value is used like a push button, pressed and let go again.
                toggle->setAndNotify(1);
                toggle->setAndNotify(0);
            }
            if (currentPage == kImportPage)
                if (UValue* button = values.findValue(kPageValueTag + kImportPage)) button->setValue(1);
            return 1;
        }
        setPage(page);
        return 1;
    }
    if (message->hasName("MenuSelect")) {
        CmObject* item = message->getObject("MenuItem");
        if (!item || !item->isKindOf(UMenuItem::kClassName)) return -1;
        return menuItemSelected(static_cast<UMenuItem*>(item));
    }
    // Posted by open for an Audio Unit: the window is painted whole once the host has shown it.
    if (isForAudioUnit() && message->hasName("ForceUpdate")) {
        if (UWindow* window = getWindow()) window->invalidateAll();
        return 1;
    }
    if (message->hasName("RightMouseClick")) return rightMouseClick(message);
    // What the skin's views send the root controller goes on to the sub-controllers.
    if (const int32 answer = controllers.notify(message)) return answer;
    return CmObject::notify(message);
}

namespace {
// Whether the view lies in a customisable view that offers its item menu in context menus.
bool inCustomViewWithMenu(const UView* view) {
    // The nearest customisable view decides, starting with the view itself; any further out are
    // not asked. Without settings, or with the menu switched off in them, the answer is false.
    for (const UView* v = view; v; v = v->getParent())
        if (v->isKindOf("UCustomView")) {
            const UCustomViewSettings* settings = static_cast<const UCustomView*>(v)->getSettings();
            return settings && (settings->getFlags() & UCustomViewSettings::kExtended) &&
                   !(settings->getFlags() & UCustomViewSettings::kNoMenu);
        }
    return false;
}
} // namespace

// Answers 1 when the click was dealt with, 0 when others may have it, and -1 when the global menu
// could not be shown.
int32 KorvelEditor::rightMouseClick(FMessage* message) {
    CmObject* object = message->getObject("MouseView");
    if (!object || !object->isKindOf("UView")) return 0;
    auto* view = static_cast<UView*>(object);
    // The editor's background (and the window itself) offers the global menu. The background of
    // a customisable view's items is that view's: the window's context menu gathers its item
    // menu ("Customize View").
    bool background = view->isKindOf("UChildWindow");
    for (const char* plain : {"CFrame", "UImage", "UBaseView", "UView", "ULabel"})
        background = background || view->isTypeOf(plain);
    if (background && inCustomViewWithMenu(view)) return 0;
    if (background) return showGlobalMenu() ? 1 : -1;
    if (!view->isKindOf("CView")) return 0;
    UPoint where;
    if (UController* application = UController::getController()) application->getMousePosition(where);
    // A CView gets the right click as an ordinary mouse-down, at the pointer's present position in
    // its own coordinates.
    view->globalToLocal(where);
    return view->mouseDown(where) ? 1 : 0;
}

int32 KorvelEditor::menuItemSelected(UMenuItem* item) {
    return 1;
}

// --- the engine's notifications

void KorvelEditor::samplerChanged(int32 what) {
    // Brings the editor's own values up to date first and then passes the code on with changed, so
    // dependents find the new state. A change of the zone display alone, and zone changes during a
    // chunk load, return before that.
    switch (what) {
    case kCurrentZoneChanged: {
        if (sampler && sampler->programChunkLoad) return;
        VstSample* zone = sampler ? sampler->getCurrentSample() : nullptr;
        if (auto* name = dynamic_cast<UStringValue*>(values.findValue(kSampleNameTag))) {
            char text[VstSampleParameters::kNameSize + 1] = {};
            if (zone) zone->getName(text);
            name->setText(zone ? text : "No Sample");
        }
        if (UValue* output = values.findValue(kSampleOutputTag)) {
            if (zone)
                output->setValue(getZoneOutput(zone));
            else
                output->setAndNotify(0);
            output->setEnabled(zone != nullptr);
        }
        // The zone parameters now show the new zone's, or nothing.
        for (int32 i = 0; i < parameterValues.getCount(); i++) {
            UValue* parameter = parameterValues.getValueAt(i);
            // Parameters below kGlobalParameterCount do not belong to a zone and stay as they are.
            // One being edited is left alone so the user's gesture is not disturbed. For the
            // others, changed makes the views read again without writing to the sampler.
            if (!parameter || parameter->getTag() < VstSampler::kGlobalParameterCount || parameter->isEditing())
                continue;
            parameter->setEnabled(zone != nullptr);
            parameter->changed(1);
        }
        refreshSelectionStatus();
        refreshZoneDisplay(false);
        break;
    }
    case kCurrentProgramChanged: {
        VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
        if (auto* name = dynamic_cast<UStringValue*>(values.findValue(kProgramNameTag)))
            name->setText(program ? program->getName() : "No Program");
        auto* category = dynamic_cast<UMenuValue*>(values.findValue(kCategoryTag));
        auto* subCategory = dynamic_cast<UMenuValue*>(values.findValue(kSubCategoryTag));
        if (category && subCategory) {
            category->setValue(program ? program->getMainCategory() : 0);
            // The sub-category menu has to hold the new category's names before its value is set,
            // so the main category comes first and is read back for the refill.
            buildSubCategoryMenu(subCategory->getUMenu(), int32(category->getValue()), nullptr, 0, false);
            subCategory->updateRange();
            subCategory->setValue(program ? program->getSubCategory() : 0);
        }
        // The lock belongs to the program: the button shows the new program's own.
        if (UValue* locked = values.findValue(kKeyzoneLockedTag)) {
            const bool on = program && program->isKeyZonesLocked();
            locked->setValue(on ? 1 : 0);
            if (keyZones) keyZones->setLocked(on);
        }
        refreshZoneDisplay(true);
        refreshZoneDisplay(false);
        break;
    }
    case kCurrentPartChanged:
        refreshPartSelection();
        break;
    case kSelectionChanged:
        refreshSelectionStatus();
        break;
    case kZoneDisplayChanged:
        refreshZoneDisplay(true);
        return;
    // Tells dependents nothing after the refresh, unlike the other cases.
    case kKeyDisplayCleared:
        if (keyboardView) keyboardView->releaseAllKeys();
        break;
    default:
        break;
    }
    changed(what);
}

// Polled from the idle step instead of being pushed by the engine. The relaxed loads are enough
// for display: a number that is one step old is replaced at the next refresh.
void KorvelEditor::refreshStatus() {
    if (!sampler) return;
    const int32 voices = sampler->renderedVoices.load(std::memory_order_relaxed);
    if (UValue* count = values.findValue(kVoicesTag)) count->setValue(voices);
    // Holds the highest count since the reset button last set it to 0.
    if (UValue* maximum = values.findValue(kVoicesMaxTag); maximum && maximum->getValue() < voices)
        maximum->setValue(voices);
    if (UValue* used = values.findValue(kFxUsedTag))
        used->setValue(sampler->insertEffectsUsed.load() || sampler->sendEffectsUsed.load() ? 1 : 0);
    // The peak counts to 100 and the value wants 0 to 1, so 50 is passed as 0.5.
    if (UValue* peak = values.findValue(kPerformancePeakTag))
        peak->setNormalized(float(sampler->takePerformancePeak() / 100.0));
    const uint32 active = sampler->activeParts.load(std::memory_order_relaxed);
    // One bit per part: an active mask of binary 101 lights the first and third lights and puts
    // the rest out.
    for (int32 channel = 0; channel < VstSampler::kPartCount; channel++)
        if (UValue* light = values.findValue(kMidiActivityTag + channel)) light->setValue((active >> channel) & 1);
    refreshDiskStatus();
    // Not in the middle of an engine operation; each clears its own flag before it asks, so a
    // refresh during the question does not ask again.
    if (!busy) {
        offerSampleSearch();
        warnOutOfRam();
    }
}

// Turns short events into lights that last long enough to see. Reading adds 2 and a dropout adds 1
// or 2, so the sum stays within the 0 to 4 registered for diskStatus.
void KorvelEditor::refreshDiskStatus() {
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (pool && pool->getStreamer()) {
        if (pool->takeDiskActivity()) {
            readingCountdown = 2;
        } else if (const int32 pending = pool->getPendingDiskRequests(); pending > 0) {
            readingCountdown = 2;
            // Runs after refreshStatus has written the voice count, so while requests wait without
            // disk activity, this value shows the number waiting.
            if (UValue* count = values.findValue(kVoicesTag)) count->setValue(pending);
        }
        if (pool->takeDropout()) dropoutCountdown = 6;
    }
    int32 status = 0;
    if (readingCountdown > 0) {
        status = 2;
        readingCountdown--;
    }
    // A recent dropout shows 2 for two refreshes, then 1 until the reset button.
    if (dropoutCountdown >= 5)
        status += 2;
    else if (dropoutCountdown >= 1)
        status += 1;
    // Stops at 2 and not at 0. From 6 the refreshes see 6, 5, 4, 3 and then 2 for good, which
    // keeps the status at 1 until the user resets it.
    if (dropoutCountdown > 2) dropoutCountdown--;
    if (UValue* disk = values.findValue(kDiskStatusTag)) disk->setValue(status);
}

void KorvelEditor::refreshSelectionStatus() {
    UValue* status = values.findValue(kSelectionStatusTag);
    if (!status) return;
    VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
    const int32 selected = program ? program->getSelectedZoneCount() : 0;
    // Status 2 means edits are not limited to the selection. Otherwise 0 stands for one selected
    // zone, 1 for several and 3 for none; no program counts as none.
    if (sampler && !sampler->editSelectedZonesOnly)
        status->setValue(2);
    else
        status->setValue(selected == 1 ? 0 : selected > 1 ? 1 : 3);
}

void KorvelEditor::refreshPartSelection() {
    VstSamplerVoices* voices = sampler ? sampler->getVoices() : nullptr;
    // The lights stand for MIDI channels, so the part's channel is lit and not the part's number.
    // Without an engine the channel is -1 and all of them go out.
    const int32 channel = voices ? voices->getPartSettings(sampler->getCurrentPart()).midiChannel : -1;
    for (int32 c = 0; c < VstSampler::kPartCount; c++)
        if (UValue* light = values.findValue(kMidiSelectedTag + c)) light->setValue(c == channel ? 1 : 0);
}

void KorvelEditor::refreshZoneDisplay(bool marks) {
    if (!keyboardView) return;
    VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
    // The two halves are refreshed separately: marks for key switches and latches, otherwise the
    // used ranges and pressed keys. A caller that needs the whole display calls this twice.
    if (marks) {
        keyboardView->clearKeyMarks();
        if (!program) return;
        // Key-switch keys count 1, 2, 3 ... upwards, latch keys -1, -2, -3 ...
        char switches[128] = {}, latches[128] = {};
        program->markKeySwitchKeys(switches);
        program->markLatchKeys(latches);
        int32 switchMark = 0, latchMark = 0;
        for (int32 key = 0; key < 128; key++) {
            // A key that is both gets its latch mark second.
            if (switches[key]) keyboardView->setKeyMark(key, ++switchMark);
            if (latches[key]) keyboardView->setKeyMark(key, -++latchMark);
        }
        return;
    }
    if (showSampleRange) {
        keyboardView->clearUsedKeys();
        const int32 count = program ? program->getTotalZoneCount() : 0;
        bool used[128] = {};
        for (int32 i = 0; i < count; i++) {
            // The lookup receives a pointer to the index, so it works on a copy and the loop
            // counter stays whole.
            int32 index = i;
            if (VstSample* zone = program->getZoneInTree(&index))
                for (int32 key = std::max(zone->keyLow, 0); key <= std::min(zone->keyHigh, 127); key++)
                    used[key] = true;
        }
        for (int32 key = 0; key < 128; key++)
            if (used[key]) keyboardView->setUsedKey(key, 1);
    }
    keyboardView->releaseAllKeys();
}

void KorvelEditor::setShowSampleRange(bool state) {
    showSampleRange = state;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->setInt("General", "Show Samples Range on Keyboard", state ? 1 : 0);
    // Cleared here in both directions, because refreshZoneDisplay leaves used keys alone while the
    // display is off, and the old ones would stay visible.
    if (keyboardView) keyboardView->clearUsedKeys();
    refreshZoneDisplay(false);
}

void KorvelEditor::setPatternFill(bool state) {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->setInt("keyzone", "PatternFill", state ? 1 : 0);
    if (keyZones) keyZones->setPatternFill(state);
}

bool KorvelEditor::getPatternFill() {
    // Pattern fill is on unless a stored setting of 0 says otherwise.
    int32 fill = 1;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->getInt("keyzone", "PatternFill", fill);
    return fill > 0;
}

// Feeds the on-screen keyboard only. keyPlayed also records the note for focused fields and zone
// selection.
void KorvelEditor::showKey(int32 channel, int32 key, int32 velocity, bool down) {
    // Called from the audio thread too: the keyboard follows in idle.
    if (sampler && channel == sampler->getCurrentPart()) queuePlayedKey(key, down);
}

// Writes to a ring that applyReceivedNote empties. The entry is stored before the new head is
// released, so a reader that sees the head also sees the entry. Bit 8 holds the direction: key 60
// pressed is 0x13C, released 0x3C. A full ring drops the new entry.
void KorvelEditor::queuePlayedKey(int32 key, bool down) {
    if ((key < 0 || key > 127) && key != int32(kClearKeys)) return;
    const uint32 head = playedHead.load(std::memory_order_relaxed);
    // The counters run on without being reduced, and the unsigned difference stays right when they
    // wrap. The slot index continues smoothly across a wrap only if the slot count is a power of
    // two.
    if (head - playedTail.load(std::memory_order_acquire) >= kPlayedKeySlots) return;
    playedKeys[head % kPlayedKeySlots].store(uint32(key) | (down ? 0x100u : 0u), std::memory_order_relaxed);
    playedHead.store(head + 1, std::memory_order_release);
}

void KorvelEditor::keyPlayed(int32 channel, int32 key, int32 velocity, bool down) {
    // Called from the audio thread: the views follow in idle.
    if (!sampler || channel != sampler->getCurrentPart()) return;
    pendingNotePart.store(channel, std::memory_order_relaxed);
    pendingNoteKey.store(key, std::memory_order_relaxed);
    pendingNoteVelocity.store(velocity, std::memory_order_relaxed);
    queuePlayedKey(key, down);
}

void KorvelEditor::applyReceivedNote() {
    const uint32 head = playedHead.load(std::memory_order_acquire);
    for (uint32 tail = playedTail.load(std::memory_order_relaxed); tail != head; ++tail) {
        const uint32 entry = playedKeys[tail % kPlayedKeySlots].load(std::memory_order_relaxed);
        if (getWindow() && keyboardView) {
            // Compared as a whole entry before it is taken apart, since the clear mark is not a
            // key number.
            if (entry == kClearKeys)
                keyboardView->releaseAllKeys();
            else
                keyboardView->setKeyPressed(int32(entry & 0xFF), (entry & 0x100) != 0);
        }
        // The slot is given back to the writer only after its entry has been used.
        playedTail.store(tail + 1, std::memory_order_release);
    }
    // Each exchange takes the note out, so it acts once. Several notes between two idle steps all
    // reach the keyboard, but just the last one is left to fill a field or select zones.
    const int32 lastPart = pendingNotePart.exchange(-1, std::memory_order_relaxed);
    const int32 lastKey = pendingNoteKey.exchange(-1, std::memory_order_relaxed);
    const int32 lastVelocity = pendingNoteVelocity.exchange(-1, std::memory_order_relaxed);
    if (lastKey < 0 && lastVelocity < 0) return;
    UController* application = UController::getController();
    CmObject* focus = application ? application->getTextEditFocus() : nullptr;
    UControl* control = focus && focus->isKindOf("UControl") ? static_cast<UControl*>(focus) : nullptr;
    UValue* value = control ? control->getValue() : nullptr;
    // Becomes -1 unless the focused control edits a sampler parameter, so the number comparisons
    // below fail without further checks.
    const int32 parameter = value && value->isKindOf("VstSamplerParameter") ? value->getTag() : -1;
    // A key played into a focused key field enters it.
    if (lastKey >= 0) {
        if (value && value->isKindOf("VsKeyValue")) {
            value->setAndNotify(std::clamp(lastKey, 0, 127));
            control->invalidateFrame();
        } else if (parameter == 204 || parameter == 205 || parameter == 147) {
            // These parameters store a key as a fraction of 127, so key 60 is set as about 0.472.
            // A VsKeyValue above takes the plain key number.
            value->setNormalized(float(std::clamp(lastKey, 0, 127)) / 127.0f);
            control->invalidateFrame();
        } else if (sampler && sampler->keyActivatesSample) {
            selectZonesUnderNote(sampler->getCurrentProgram(), lastPart, lastKey, lastVelocity);
        }
    }
    // A note can serve a velocity field in the same way. control is not null here, because a
    // parameter number other than -1 was read from that control's value.
    if (lastVelocity >= 0 && (parameter == 202 || parameter == 203)) {
        value->setNormalized(float(std::clamp(lastVelocity, 0, 127)) / 127.0f);
        control->invalidateFrame();
    }
}

void KorvelEditor::setTrackballX(int32 channel, double value) {
    // Called from the audio thread: the ball moves in idle.
    if (!sampler || channel != sampler->getCurrentPart()) return;
    // Stores 0 to 1; the -1 left by applyReceivedBall means that nothing new has come in.
    receivedBall[0].store(std::clamp(value, 0.0, 1.0), std::memory_order_relaxed);
}

void KorvelEditor::setTrackballY(int32 channel, double value) {
    if (!sampler || channel != sampler->getCurrentPart()) return;
    // Turned round like the modulation in valueChanged: a received 1 puts the ball at the top,
    // where y is 0.
    receivedBall[1].store(1.0 - std::clamp(value, 0.0, 1.0), std::memory_order_relaxed);
}

void KorvelEditor::applyReceivedBall() {
    // Both slots are emptied before the check for a ball, so a position received without a window
    // does not move the next window's ball. An axis without news keeps its place.
    const double x = receivedBall[0].exchange(-1.0, std::memory_order_relaxed);
    const double y = receivedBall[1].exchange(-1.0, std::memory_order_relaxed);
    if (!trackBall || (x < 0.0 && y < 0.0)) return;
    if (x >= 0.0) trackBall->x = x;
    if (y >= 0.0) trackBall->y = y;
    trackBall->setDirty(true);
}

void KorvelEditor::controllerStateChanged(int32 channel, int32 kind, int32 value) {
    // Called from the audio thread: the values change in idle, where their dependents may be told.
    if (!sampler || channel != sampler->getCurrentPart() || kind < 0 || kind > 2) return;
    // Keeps only the latest state of each pedal, so a press and release between two idle steps
    // shows as released.
    receivedPedals[kind].store(value ? 1 : 0, std::memory_order_relaxed);
}

void KorvelEditor::applyReceivedPedals() {
    static constexpr int32 kTags[3] = {kSustainTag, kSostenutoTag, kSoftPedalTag};
    for (int32 kind = 0; kind < 3; kind++) {
        const int32 state = receivedPedals[kind].exchange(-1, std::memory_order_relaxed);
        if (state < 0) continue;
        if (UValue* pedal = values.findValue(kTags[kind])) pedal->setValue(state);
    }
}

void KorvelEditor::animateActivity() {
    const uint32 now = UController::getTicks();
    // The unsigned difference stays right when the tick count wraps. The light moves on at most
    // once per 250 ticks however often this is called, and goes from 15 back to 0.
    if (now - activityTime > 250) {
        if (UValue* light = values.findValue(kMidiActivityTag + activityLight)) light->setValue(0);
        activityLight = (activityLight + 1) % 16;
        if (UValue* light = values.findValue(kMidiActivityTag + activityLight)) light->setValue(1);
        activityTime = now;
    }
    // Paint only: input waits until the operation is over. Without a window there is nothing to
    // paint, and a plug-in that never opened one keeps out of the event queue.
    if (!getWindow()) return;
    if (UCarbonEventHandler* events = UCarbonEventHandler::getInstance()) events->dispatchPendingPaint();
}

namespace {

// The zones under the note in the folder and below it, selected; the last sub-folder's find, or
// else the first zone selected here.
VstSample* selectUnderNote(VstSampler* sampler, VstSamplerPatch* folder, int32 key, int32 velocity) {
    // Deselecting comes before the sub-folders are visited; done later, it could undo what they
    // have just selected.
    folder->deselectAll();
    VstSample* found = nullptr;
    for (int32 c = 0; c < folder->getChildCount(); c++)
        if (VstSamplerPatch* child = folder->getChild(c))
            if (VstSample* inChild = selectUnderNote(sampler, child, key, velocity)) found = inChild;
    // A hidden folder keeps its own zones out, but its sub-folders have already been searched.
    if (folder->isHidden()) return found;
    VstSample* first = nullptr;
    for (int32 z = 0; z < folder->getZoneCount(); z++) {
        VstSample* zone = folder->getZone(z);
        // Both ranges include their ends: a zone from 36 to 48 answers to key 48. Muted zones are
        // passed over.
        if (!zone || zone->isMuted() || key < zone->keyLow || key > zone->keyHigh || velocity < zone->velocityLow ||
            velocity > zone->velocityHigh)
            continue;
        sampler->selectSample(zone, true, false);
        if (!first) first = zone;
    }
    return found ? found : first;
}

} // namespace

VstSample* KorvelEditor::selectZonesUnderNote(VstSamplerPatch* program, int32 part, int32 key, int32 velocity) {
    if (!sampler || !program || key < 0 || key > 127) return nullptr;
    VstSamplerVoices* voices = sampler->getVoices();
    // A played note counts only if its part plays this very program. A negative part skips the
    // check, for callers that have just a key and a velocity.
    if (part >= 0 && (!voices || program->getProgram() != voices->getChannelProgram(part))) return nullptr;
    VstSample* found = nullptr;
    {
        // The inner block limits the guard to the selection itself, so it is gone before
        // setCurrentSample sends its notifications to the views.
        VsEditorBusyGuard guard(this);
        found = selectUnderNote(sampler, program, key, std::clamp(velocity, 0, 127));
    }
    // When setCurrentSample answers false, the changed selection is announced from here so that
    // its status is still refreshed.
    if (found && !sampler->setCurrentSample(found)) samplerChanged(kSelectionChanged);
    return found;
}

void KorvelEditor::clearKeys() {
    // All notes off comes from the audio thread too: the keyboard follows in idle, in order.
    UController* controller = UController::getController();
    if (controller && !controller->isMainThread()) {
        queuePlayedKey(int32(kClearKeys), false);
        return;
    }
    if (getWindow() && keyboardView) keyboardView->releaseAllKeys();
}

int32 KorvelEditor::getSelectedKey() {
    return keyboardView ? keyboardView->getCurrentKey() : -1;
}

void KorvelEditor::setKeyZoneZoom(const KeyZoneZoom& zoom) {
    IController* page = findRegistered("keyzones");
    if (auto* keyZones = page ? dynamic_cast<VsKeyZonesController*>(page->getObject()) : nullptr) {
        keyZones->getNavigation()->setPosition(zoom, true);
        keyZones->refreshView();
    }
}

// False means the caller is on the main thread, or there is no application controller, and applies
// the change itself. True means the change has been dealt with here, whether queued or dropped, so
// the caller must not touch the values.
bool KorvelEditor::deferredFromAudioThread(uint32 kind, int32 index, float value) {
    UController* controller = UController::getController();
    if (!controller || controller->isMainThread()) return false;
    // The values' dependents are views: the change waits for idle. A full ring drops the newest.
    if (index < 0 || index >= (1 << 29)) return true;
    const uint32 head = deferredHead.load(std::memory_order_relaxed);
    if (head - deferredTail.load(std::memory_order_acquire) >= kDeferredSlots) return true;
    // Packs kind, index and value into one atomic word, so a reader cannot see the index of one
    // change with the value of another. The kind takes the top three bits, the index the next 29,
    // the float's bits the low 32: kind 2 with index 5 gives an upper half of 0x40000005.
    const uint64 entry = (uint64(kind << 29 | uint32(index)) << 32) | std::bit_cast<uint32>(value);
    deferredChanges[head % kDeferredSlots].store(entry, std::memory_order_relaxed);
    deferredHead.store(head + 1, std::memory_order_release);
    return true;
}

void KorvelEditor::applyDeferredChanges() {
    const uint32 head = deferredHead.load(std::memory_order_acquire);
    // Applies changes in the order they came, up to the head read at the start. Whatever arrives
    // meanwhile waits for the next idle step, so a busy audio thread cannot hold the loop.
    for (uint32 tail = deferredTail.load(std::memory_order_relaxed); tail != head; ++tail) {
        const uint64 entry = deferredChanges[tail % kDeferredSlots].load(std::memory_order_relaxed);
        deferredTail.store(tail + 1, std::memory_order_release);
        const uint32 kind = uint32(entry >> 61);
        const int32 index = int32((entry >> 32) & ((1u << 29) - 1));
        const float value = std::bit_cast<float>(uint32(entry));
        if (kind == kDeferredQuickTarget)
            applyQuickControlChanged(index, value);
        else if (kind == kDeferredQuickParameter)
            applySetQuickControl(index, value);
        else
            applyParameterChanged(index, value);
    }
}

void KorvelEditor::quickControlChanged(int32 index, float value) {
    if (!deferredFromAudioThread(kDeferredQuickTarget, index, value)) applyQuickControlChanged(index, value);
}

void KorvelEditor::applyQuickControlChanged(int32 index, float value) {
    if (quickControls) quickControls->quickControlChanged(index, value);
}

void KorvelEditor::parameterChanged(int32 index, float value) {
    if (!deferredFromAudioThread(kDeferredParameter, index, value)) applyParameterChanged(index, value);
}

void KorvelEditor::applyParameterChanged(int32 index, float value) {
    if (index < VstSampler::kGlobalParameterCount) return;
    // Quick controls count zone parameters from 0, so the global ones in front are subtracted.
    if (quickControls) quickControls->zoneParameterChanged(index - VstSampler::kGlobalParameterCount);
    // Changes to these parameters make the sound and macro pages redraw their envelopes; a new
    // envelope parameter has to be added to this list to do the same.
    const bool envelope = (index >= 266 && index <= 268) || index == 276 || (index >= 282 && index <= 284) ||
                          index == 292 || (index >= 367 && index <= 370);
    if (!envelope) return;
    for (const char* page : {"sound", "macro"})
        if (IController* controller = findRegistered(page)) {
            FMessage message("updateEnvelopes");
            controller->notify(&message);
        }
}

void KorvelEditor::setQuickControl(int32 index, float value) {
    if (!deferredFromAudioThread(kDeferredQuickParameter, index, value)) applySetQuickControl(index, value);
}

// Besides what parameterChanged does, this makes a parameter value already in use read again,
// unless the user is editing it right now.
void KorvelEditor::applySetQuickControl(int32 index, float value) {
    if (UValue* parameter = parameterValues.findValue(index); parameter && !parameter->isEditing())
        parameter->changed(1);
    applyParameterChanged(index, value);
}

// Runs the dialog, stores the name in the table and in the defaults, then refreshes the menu.
// Cancelling the dialog leaves all three untouched.
void KorvelEditor::renameFavorite(int32 subCategory) {
    const VsPatchCategory category{1, int16(subCategory)};
    const char* current = getSubCategoryName(category, false);
    FTypes::String text;
    if (!UCommonDialog::askString("Rename", "Favorites SubCategory", current ? current : "", text)) return;
    std::string name = trimmedText(text.str());
    // The table keeps 127 bytes; the stored name is the one it shows, cut at a whole character.
    name.resize(plat::utf8PrefixLength(name.data(), name.size(), size_t(kUserFavoriteNameSize) - 1));
    setUserFavoriteName(subCategory - 2, name.c_str());
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        char key[16];
        std::snprintf(key, sizeof key, "Fav%d", int(subCategory - 1));
        defaults->setString(kFavoritesGroup, key, name.c_str());
    }
    if (auto* menu = dynamic_cast<UMenuValue*>(values.findValue(kSubCategoryTag))) {
        // The items hold the old text, so the menu is rebuilt. The value is the same number as
        // before, which is why changed is called as well to make the views show the new name.
        buildSubCategoryMenu(menu->getUMenu(), 1, nullptr, 0, false);
        menu->updateRange();
        menu->setValue(subCategory);
        menu->changed(kChanged);
    }
}

// Returns the earlier state so that nested operations can restore it instead of clearing it. While
// the flag is up, the child window suspends its drawing and refreshStatus asks the user no
// questions.
bool KorvelEditor::setBusy(bool state) {
    const bool previous = busy;
    busy = state;
    return previous;
}

void KorvelEditor::setLearnedController(int32 channel, int32 controller, float value) {
    learnedController = controller;
}

// --- programs, files and outside applications

void KorvelEditor::clearProgram(VstSamplerPatch* patch, bool resetPart) {
    if (!sampler) return;
    // The current zone is let go first, since clearing the program removes its zones and the
    // sampler would be left with one that is gone.
    sampler->setCurrentSample(nullptr);
    if (!patch) patch = sampler->getCurrentProgram();
    if (!patch) return;
    patch->clear(false);
    // The effect pages and the part settings belong to the current program, so clearing another
    // one ends here.
    if (patch != sampler->getCurrentProgram()) {
        samplerChanged(kCurrentProgramChanged);
        return;
    }
    // The program's and the part's effects go with it, so no send or output survives the clear.
    clearEffectPages({"programFx", "insertFx"});
    if (resetPart) {
        const int32 part = sampler->getCurrentPart();
        if (VstSamplerVoices* voices = sampler->getVoices()) voices->resetPart(part);
        // Full volume and centred pan, the same settings clearAllPrograms gives to each part.
        sampler->partVolume[part] = 1.0f;
        sampler->partPan[part] = 0.5f;
        sampler->setPartOutput(part, -1);
    }
    samplerChanged(kCurrentProgramChanged);
}

void KorvelEditor::clearEffectPages(std::initializer_list<const char*> names) {
    // Pages are found by registered name and checked class, so a name that is not registered is
    // passed over.
    for (const char* name : names)
        if (auto* page = static_cast<VsEffectsController*>(getControllerObject(name, "VsEffectsController")))
            page->clearAllEffects();
}

void KorvelEditor::clearAllPrograms() {
    if (!sampler) return;
    UWaitCursor wait;
    clearEffectPages({"programFx", "insertFx", "sendFx"});
    sampler->setCurrentSample(nullptr);
    for (int32 slot = 0; slot < VstSampler::kProgramCount; slot++)
        if (VstSamplerPatch* program = sampler->getProgram(slot)) program->clear(false);
    VstSamplerVoices* voices = sampler->getVoices();
    for (int32 part = 0; part < VstSampler::kPartCount; part++) {
        // Each part gets the program of its own number again.
        sampler->setPartProgram(part, part, false, true);
        if (voices) {
            // Solo can only be toggled, so it is switched just where it is on; a blind call would
            // turn it on for the other parts.
            if (voices->isChannelSolo(part)) voices->toggleSolo(part, false);
            voices->resetPart(part);
        }
        sampler->partVolume[part] = 1.0f;
        sampler->partPan[part] = 0.5f;
        sampler->setPartOutput(part, -1);
    }
    if (VsEffectSlots* sends = sampler->getGlobalSendEffects()) sends->removeAll();
    samplerChanged(kCurrentProgramChanged);
    // setCurrentPart(0) brings its own news when the part really changes. If part 0 is current
    // already, the change is announced directly so the part display follows the reset.
    if (sampler->getCurrentPart() == 0)
        samplerChanged(kCurrentPartChanged);
    else
        sampler->setCurrentPart(0);
    sampler->updatePartEffectsState();
    sampler->updateSendEffectsState();
    char name[] = "KorvelPlayer";
    sampler->setProgramName(name);
    // A VST host shows the new program names and parameter values.
    sampler->displayChanged();
}

// The extension decides between a single program and a whole bank; any other file goes straight to
// the error message. Clearing happens only after the file has proved readable, but a load that
// fails after that leaves the cleared state behind.
bool KorvelEditor::loadPresetFile(const VstPath* file, bool reportError, bool resetPart) {
    bool loaded = false;
    if (sampler && hasExtension(file, "fxp")) {
        UWaitCursor wait;
        // A file that is not a whole program of ours leaves the current program as it is.
        if (sampler->isReadableFile(file, false)) {
            clearProgram(nullptr, resetPart);
            runIdleStep();
            VstSamplerPatch* program = sampler->getCurrentProgram();
            loaded = program && sampler->loadProgramFile(file, program, false);
            // Sent whether or not the load worked, because the program was cleared in either case.
            samplerChanged(kCurrentProgramChanged);
            if (program) sampler->patchChanged(program, true);
        }
    } else if (sampler && hasExtension(file, "fxb")) {
        UWaitCursor wait;
        // Nor does a file that is not a whole bank clear the bank in use.
        if (sampler->isReadableFile(file, true)) {
            clearAllPrograms();
            runIdleStep();
            loaded = sampler->loadBankFile(file, nullptr);
        }
    }
    if (!loaded && reportError) {
        const std::string name = displayNameOf(file);
        // The first call measures and the second writes, so a file name of any length fits. The
        // string gets one byte more for snprintf's terminator, which the resize takes off again: a
        // length of 60 means 61 bytes, then 60.
        const int size = std::snprintf(nullptr, 0, "Cannot Open the KorvelPlayer Preset File:\n%s !", name.c_str());
        std::string message(size_t(size > 0 ? size : 0) + 1, '\0');
        std::snprintf(message.data(), message.size(), "Cannot Open the KorvelPlayer Preset File:\n%s !", name.c_str());
        message.resize(message.size() - 1);
        UAlert::inform(message.c_str(), "Ok");
    }
    return loaded;
}

bool KorvelEditor::showManual() {
    const char* name = KorvelPlayer::getManualFileName();
    if (openDocumentation(name, nullptr)) return true;
    // The user asked for help: a manual that is not installed is named, not passed over.
    const std::string text = "Could not find the manual !\n" + plat::getBaseFolder(plat::kContentsFolder) +
                             "/Documentation/" + (name ? name : "");
    UAlert::inform(text.c_str());
    return false;
}

// Sends the host an XML description of the zone. Answers 0 without calling the host when there is
// no zone or the description could not be built in the buffer.
int32 KorvelEditor::editInHost(VstSample* zone) {
    if (!zone || !sampler) return 0;
    constexpr size_t kCapacity = 8192;
    char text[kCapacity];
    std::snprintf(text, kCapacity, "<vst-xml version=\"1.0\">\n<originator>%s</originator>\n", "Korvel");
    if (!appendRegionXml(zone, text, kCapacity, 0)) return 0;
    constexpr const char* kClosing = "</vst-xml>\n";
    const size_t used = std::strlen(text);
    // The closing tag takes 11 bytes and its terminator one more, so up to 8180 bytes may be in
    // use before it. A longer text is given up instead of being sent without its end.
    if (used + std::strlen(kClosing) + 1 > kCapacity) return 0;
    std::memcpy(text + used, kClosing, std::strlen(kClosing) + 1);
    sampler->editFile(text);
    return 1;
}

// Returns 2 when "Apply" was chosen and took effect, 1 for "Apply without Loading" whatever came
// of it, and 0 for a cancel, counts out of range or a change that was refused.
int32 KorvelEditor::askOutputConfiguration(int32 mono, int32 stereo, int32 surround) {
    if (!sampler || !validOutputCounts(mono, stereo, surround)) return 0;
    char message[1024];
    std::snprintf(message, sizeof message,
                  "The Bank you are trying to load needs another Ouput Configuration:\n"
                  "\t=> %d  Mono\n\t=> %d  Stereo\n\t=> %d  5.1\n"
                  "The current Configuration is:\n\t=> %d  Mono\n\t=> %d  Stereo\n\t=> %d  5.1\n"
                  "Do you want to apply this new Output Configuration?",
                  int(mono), int(stereo), int(surround), int(sampler->getOutputCount(1)),
                  int(sampler->getOutputCount(2)), int(sampler->getOutputCount(6)));
    switch (UAlert::ask(message, "Apply", "Apply without Loading", "Cancel")) {
    case 1:
        return applyOutputConfiguration(mono, stereo, surround) ? 2 : 0;
    case 2:
        applyOutputConfiguration(mono, stereo, surround);
        return 1;
    default:
        return 0;
    }
}

bool KorvelEditor::applyOutputConfiguration(int32 mono, int32 stereo, int32 surround) {
    if (!sampler) return false;
    // Asking for the present configuration counts as success without any question, so loading can
    // go on.
    if (mono == sampler->getOutputCount(1) && stereo == sampler->getOutputCount(2) &&
        surround == sampler->getOutputCount(6))
        return true;
    if (!validOutputCounts(mono, stereo, surround)) return false;
    if (mono + stereo + surround == 0) {
        UAlert::inform("You need to have minimum 1 output!", "Ok");
        return false;
    }
    if (UAlert::ask("Are you sure you want to change the number of Outputs?", "Apply", "Cancel") != 1) return false;
    // The counts are only stored here. The outputs stay as they are until the plug-in is loaded
    // again, which the closing message tells the user.
    if (PlugSettings* settings = sampler->getSettings()) {
        settings->setInt("numMonoOutputs", mono);
        settings->setInt("numStereoOutputs", stereo);
        settings->setInt("num51Outputs", surround);
    }
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->setInt("configuration", "OutputsUserChange", 1);
    char message[256];
    std::snprintf(message, sizeof message, "You have to reload %s to apply changes...", kProductName);
    UAlert::inform(message, "Ok");
    return true;
}
