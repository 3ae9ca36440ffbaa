#pragma once

#include "framework/ui/values/UValueContainer.h"

#include <vector>
#include "sampler/editor/vstgui/CControl.h"
#include "sampler/plugin/VstSamplerEditor.h"

#include <atomic>
#include <initializer_list>
#include <string>
#include <vector>

class CSmoothTrackBall;
class KeyboardView;
class VsEditorController;
class VsGlobalEditorController;
class VsKeyZonesController;
class VsQuickControlsEditor;
class VstPanelController;
struct GKeyCommandEntry;
struct VstZoneRanges;
class IVsExportHook;

class UMenu;
class UMenuItem;
class VstPath;
class VstSample;
class VstSampler;
class VstSamplerPatch;

// The zones of the tree whose samples lie in content archives; each archive's name is added once.
int32 countArchiveSamples(VstSamplerPatch* tree, std::vector<std::string>& names);
// The tree's zones (folders first, depth first), or only its selected ones.
void collectZones(VstSamplerPatch* tree, std::vector<VstSample*>& out, bool selectedOnly);

// The sampler's editor: the window inside the host's, the seven pages, the root controller through
// which the skin finds values and sub-controllers, and the engine's notifications.
class KorvelEditor : public VstSamplerEditor, public CControlListener {
    CM_DECLARE_CLASS(KorvelEditor, VstSamplerEditor)
public:
    enum Page : int32 {
        kGlobalPage = 0,
        kKeyZonesPage,
        kLoopPage,
        kSoundPage,
        kImportPage,
        kOptionsPage,
        kMacroPage,
        kPageCount
    };
    // The page values carry these tags plus the page.
    static constexpr int32 kPageValueTag = 100;
    // The skin's buttons of the two option dialogs (the player edition's editor runs them).
    static constexpr int32 kOptionsDialogTag = 500;
    static constexpr int32 kOutputsDialogTag = 502;
    // Select-edit mode, off while the macro page shows.
    static constexpr int32 kSelectEditTag = 201;
    // The page names: the page values' names and the skin templates of the pages.
    static const char* getPageName(int32 page);

    static constexpr int32 kWidth = 800;
    static constexpr int32 kHeight = 580;
    static constexpr int32 kMacroHeight = 400;

    explicit KorvelEditor(VstSampler* plugIn);
    ~KorvelEditor() override;
    KorvelEditor(const KorvelEditor&) = delete;
    KorvelEditor& operator=(const KorvelEditor&) = delete;

    VstSampler* getSampler() const { return sampler; }

    // --- window and pages
    using VSTPluginEditor::getRect;
    using VSTPluginEditor::open;
    void getRect(URect& rect) override;
    // False when the window is open already.
    bool open(UHostWindow* parent) override;
    void close() override;
    // Whether the host lets the editor change its size (an Audio Unit asks the host's
    // identity; a VST host always does).
    bool hostAllowsResize();
    // The child window's style word for this host.
    int32 getWindowStyle();
    // The skin template the window shows: "macroEditor" on the macro page, else "editor".
    virtual const char* getWindowTemplate() const;
    // Whether the editor shows that page; setPage ignores the others.
    virtual bool showsPage(int32 page) const { return true; }
    // Pages outside 0..6 are ignored; with an open window the page is rebuilt and the window
    // takes the page's size.
    void setPage(int32 page);
    int32 getPage() const { return currentPage; }
    int32 getEditorPage() override { return currentPage; }
    void setEditorPage(int32 page) override { setPage(page); }
    // How often the window's content was built, and how often a page's template went into the
    // page host (a page switch that changes nothing builds neither).
    int32 getWindowBuilds() const { return windowBuilds; }
    int32 getPageBuilds() const { return pageBuilds; }
    // The custom views of the window's content, each null until the skin asks for it.
    UView* getPageHost() const { return pageHost; }
    KeyboardView* getKeyboard() const { return keyboardView; }
    CSmoothTrackBall* getTrackBall() const { return trackBall; }
    // Defines the skin's platform words and loads the bundle's skin, once per process.
    bool loadSkin();

    // --- players
    // The track ball: pitch bend and modulation of the current part.
    void valueChanged(CControl* control) override;
    // The on-screen keyboard's notes: type 1 on, 0 off.
    void playKey(int32 type, int32 key, int32 velocity) override { playNote(key, velocity, type == 1); }
    // A one-line pop-up "Key: %s (%d), Vel.:%d" at the keyboard's point.
    void showKeyInfo(const UPoint& where, int32 key, int32 velocity) override;
    // Only on the key-zone page, to the "keyzones" page's view.
    bool forwardKeyToZoneView(int32 character, int32 virtualKey) override;
    // Queues the note for the current part, its velocity through the part's velocity map.
    void playNote(int32 key, int32 velocity, bool on);

    // --- the editor's own values
    enum ValueTag : int32 {
        kRelativeEditTag = 200,
        kSelectionStatusTag = 202,
        kLearnTag = 203,
        kLearningTag = 204,
        kFxUsedTag = 205,
        kDiskStatusResetTag = 206,
        kMidiActivityTag = 207, // + channel 0..15
        kDiskStatusTag = 223,
        kMidiSelectedTag = 224, // + channel 0..15
        kVoicesTag = 240,
        kVoicesMaxTag = 241,
        kVoicesMaxResetTag = 242,
        kPerformancePeakTag = 243,
        kKeyzoneLockedTag = 244,
        kProgramNameTag = 245,
        kSampleNameTag = 246,
        kProgramListTag = 247,
        kSampleListTag = 248,
        kSampleOutputTag = 249,
        kCategoryTag = 250,
        kSubCategoryTag = 251,
        kSostenutoTag = 252,
        kSoftPedalTag = 253,
        kSustainTag = 254,
        kAboutTag = 255
    };
    // 247: the 128 program slots "%d. %s" ("0%d" below 10) with the MIDI channel of the first
    // part playing the slot as " [%d]", at the mouse; the chosen slot's program becomes current.
    void showProgramPopup();
    UMenu* buildProgramListMenu();
    // 248: the current program's zones, folders as sub-menus, the current one checked; the chosen
    // zone becomes current.
    void showZonePopup();
    // 249: the current zone's output choice (the output menu's tags, the effects below 0).
    void setZoneOutput(int32 choice);
    int32 getZoneOutput(VstSample* zone) const;
    int32 countOutputChannels() const;
    // 203: RAMSave recording on, or off with the offer to unload; once applied (204), Command
    // offers the unloaded samples back instead.
    void switchRamSave(int32 on);
    // The keyboard's trigger-key marks (marks) or the keys the current program's zones cover.
    void refreshZoneDisplay(bool marks);
    void setShowSampleRange(bool state);
    bool getShowSampleRange() const { return showSampleRange; }
    // The key-zone view's pattern fill, kept in the defaults (on when never set).
    void setPatternFill(bool state);
    bool getPatternFill();
    // 0 one zone selected, 1 several, 2 select-edit mode off, 3 none or no program.
    void refreshSelectionStatus();
    // The channel buttons: the current part's MIDI channel lit.
    void refreshPartSelection();
    // The status and display values, the menus of the output and category values with them.
    bool registerValues();
    // The output choices from the first tag on, counted in mono channels (mode 0 with the insert and
    // program effects below it, mode 1 with the program's); false without menu or plug-in.
    bool buildOutputMenu(UMenu* menu, int32 mode, int32 firstTag, CmObject* target);
    // The patch categories (tag: the number; -1 "All" with all), as sub-menus of their
    // sub-categories (tags category x 65536 + sub-category) with subMenus.
    bool buildCategoryMenu(UMenu* menu, CmObject* target, bool subMenus, bool all);
    // The menu emptied, then the category's sub-categories from firstTag on.
    bool buildSubCategoryMenu(UMenu* menu, int32 category, CmObject* target, int32 firstTag, bool all);

    // --- parameter values
    // The value of that parameter, made on first use; null outside the plug-in's parameters.
    CmObject* getParameterValue(int32 index);
    // With the pages made: some of theirs are parameter values.
    UValueContainer& getParameterValues() {
        makePages();
        return parameterValues;
    }

    // --- controller
    CmObject* getValue(const char* name) override;
    IController* getController(const char* name) override;
    bool checkCondition(const char* name) override;
    // The page host, the keyboard and the track ball; null for any other name or a second one.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    UValueContainer& getEditorValues() {
        makePages();
        return values;
    }
    FControllerList& getControllers() {
        makePages();
        return controllers;
    }
    // Whether the values, controllers and pages have been made (see makePages).
    bool hasPages() const { return pagesMade; }

    // --- messages of the object part (and of the skin, which share its slot)
    using PluginGUIEditor::update;
    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    // Every item is taken; 1.
    virtual int32 menuItemSelected(UMenuItem* item);

    // --- the engine's notifications
    // Each of these concerns only the current part's channel.
    void showKey(int32 channel, int32 key, int32 velocity, bool down) override;
    void keyPlayed(int32 channel, int32 key, int32 velocity, bool down) override;
    // value 0..1: the ball's x follows the bend as the ball sends it, y the modulation.
    void setTrackballX(int32 channel, double value) override;
    void setTrackballY(int32 channel, double value) override;
    // The pedal lights: kind 1 sostenuto, 2 soft, any other sustain.
    void controllerStateChanged(int32 channel, int32 kind, int32 value) override;
    void clearKeys() override;
    int32 getSelectedKey() override;
    // During long operations: the activity lights step every 250 ms and one pending redraw is
    // dispatched, so the window keeps painting.
    void updateStatus() override { animateActivity(); }
    void animateActivity();
    // With key-activates-sample: the zones of the program (or folder) under the note become the
    // selection, the last of them the current zone. Only the part's own program takes part.
    VstSample* selectZonesUnderNote(VstSamplerPatch* program, int32 part, int32 key, int32 velocity);
    // The track ball's two turns on the first page other than the macro page.
    bool isIntroAnimationRunning() const { return intro.running; }
    bool isIntroAnimationDone() const { return intro.done; }
    // The last note of the current part's channel: channel, key, velocity (-1 when none).
    void samplerChanged(int32 what) override;
    void parameterChanged(int32 index, float value) override;
    // A quick control moved the host parameter: its value shows it unless the user edits it.
    void setQuickControl(int32 index, float value) override;
    bool setBusy(bool busy) override;
    // Command on a favourite of category 1: the user names it; stored under "Favorites".
    void renameFavorite(int32 subCategory);
    static constexpr const char* kFavoritesGroup = "Favorites";
    bool isBusy() override { return busy; }
    void setLearnedController(int32 channel, int32 controller, float value) override;
    // The key-zone page's navigation takes the record, as a view that scrolled itself asks.
    void setKeyZoneZoom(const KeyZoneZoom& zoom) override;
    int32 getLearnedController() const { return learnedController.load(std::memory_order_relaxed); }
    // The learned controller number, set back to -1.
    int32 takeLearnedController() { return learnedController.exchange(-1, std::memory_order_relaxed); }
    void showHelp() override { showManual(); }
    int32 confirmOutputConfiguration(int32 mono, int32 stereo, int32 surround) override {
        return askOutputConfiguration(mono, stereo, surround);
    }
    // The idle counter of the open window.
    int32 getIdleCounter() const { return idleCounter; }

    // --- programs, files and outside applications
    // Empties every program slot and the effects and resets the parts, as "Clear All" does.
    void clearAllPrograms();
    void clearAll() { clearAllPrograms(); }
    // Empties the patch (the current program when null); the current program also loses its and
    // its part's effects, and resetPart resets the current part.
    void clearProgram(VstSamplerPatch* patch, bool resetPart);
    // A program file into the current program or a bank file into the slots; whether it loaded.
    // A failure with reportError is told to the user.
    bool loadPresetFile(const VstPath* file, bool reportError, bool resetPart);
    bool loadFile(const VstPath* file, bool reportError, bool resetPart) {
        return loadPresetFile(file, reportError, resetPart);
    }
    // The manual of the edition in the folder of the user's language.
    bool showManual();
    // Hands the zone's description to the host for editing; 0 when it cannot be written.
    int32 editInHost(VstSample* zone);
    int32 editZoneInHost(VstSample* zone) { return editInHost(zone); }
    // 0 keep the configuration, 1 applied and stop loading, 2 applied and go on.
    int32 askOutputConfiguration(int32 mono, int32 stereo, int32 surround);
    // Stores new output counts for the next load, once the user confirms; whether they are the ones
    // in use or were stored.
    bool applyOutputConfiguration(int32 mono, int32 stereo, int32 surround);

    // --- key commands
    // The editor's three command tables, in the order they are installed.
    static const GKeyCommandEntry* getCommandTable(int32 which, int32& count);
    // Replaces every command of the application's manager with the editor's tables.
    static bool installKeyCommands();
    // An item firing the command, titled with the name when no title is given, showing the
    // command's first key.
    UMenuItem* addCommandItem(UMenu* menu, const char* category, const char* name, const char* title, int32 tag);
    // Every fired command ends here; true when it was handled.
    virtual bool performCommand(const char* category, const char* name);
    virtual bool performProgramCommand(VstSamplerPatch* patch, const char* category, const char* name);
    virtual bool performGlobalCommand(const char* category, const char* name);
    virtual bool performSampleCommand(VstSample* zone, const char* category, const char* name);
    // The wave and loop commands, on the "waveLoop" page.
    virtual bool performLoopCommand(VstSample* zone, const char* category, const char* name);
    // What a context menu was opened on; the commands it fires apply to them.
    void setContextProgram(VstSamplerPatch* patch) { contextProgram = patch; }
    void setContextZone(VstSample* zone) { contextZone = zone; }
    VstSamplerPatch* getContextProgram() const { return contextProgram; }
    VstSample* getContextZone() const { return contextZone; }
    void setMenuOpen(bool open) { menuOpen = open; }
    // A command the user fires by key or through the application (not from a context menu).
    bool performKeyCommand(const char* category, const char* name);

    // --- zones and programs: context menus and keyboard operations
    // Room for a zone's information text in its menu.
    static constexpr int32 kZoneInfoSize = 2048;
    // The defaults key ("edit") listing the external editor programs to look for, ';' between
    // them, each a name found through PATH or an absolute path; the first executable one is used.
    static constexpr const char* kExternalEditorsKey = "External Editors";
    static constexpr const char* kDefaultExternalEditors = "audacity;mhwaveedit;sweep";
    // How long "Play" holds its note.
    static constexpr uint32 kPlayMilliseconds = 1000;
    // The zone's menu of the key-zone page, or (wavePage) of the wave and loop page.
    void buildZoneMenu(UMenu* menu, VstSample* zone, bool wavePage);
    bool showZoneMenu(VstSample* zone, bool wavePage = false);
    bool showWaveZoneMenu(VstSample* zone) { return showZoneMenu(zone, true); }
    // The program or folder menu; the menu key is read first.
    void buildProgramMenu(UMenu* menu, VstSamplerPatch* patch);
    bool showProgramMenu(VstSamplerPatch* patch);
    bool hostCanEditFiles();
    // The first external editor program of the setting that can be run; empty for none.
    std::string findExternalEditor();
    // The first of the ';'-separated programs that can be run.
    static std::string lookUpExternalEditor(const std::string& programs);
    // With a zone its sample, else every selected zone's of the current program.
    bool editInExternalEditor(VstSample* zone);
    void setRootKeyAtKey(int32 key);
    bool selectZonesAtKey(int32 key, bool add, bool select);
    void splitZones(int32 key, int32 velocity, int32 mode);
    void setRootKey(int32 key) override { setRootKeyAtKey(key); }
    void selectKeyZones(int32 key, bool add, bool select) override { selectZonesAtKey(key, add, select); }
    // Key switches from the keyboard's key on: one per zone (perSample) or per top folder.
    void createKeySwitches(VstSamplerPatch* patch, bool perSample, int32 firstKey);
    // The key the zone "Play" holds, -1 when none.
    int32 getPlayingKey() const { return playingKey; }

    // --- global commands and editor-wide operations
    // The global context menu at the mouse; false without a sampler.
    bool showGlobalMenu();
    // Builds the global menu's items into the menu.
    void buildGlobalMenu(UMenu* menu);
    // on: the zones note from now on whether a voice plays them; off: asks, then unloads the samples
    // of the zones no voice played meanwhile.
    void setRamSave(bool on);
    // Once per process, when the streaming ran out of memory; whether it was shown.
    bool warnOutOfRam();
    static void resetOutOfRamWarning();
    void getVersionText(std::string& out);
    void showAbout() override;
    void showAboutContent();
    // --- saving (folder null: the user chooses; the hook is told of each program file)
    // Every program (or, with only16, those whose samples are loaded) as program files, with
    // copies of their samples, or as one bank file; true when a program was written.
    bool exportBank(bool only16, bool withSamples, bool asPrograms, const VstPath* folder, IVsExportHook* hook);
    // A new content file holding the programs with their samples and the category index.
    bool exportContentFile(bool only16);
    bool saveProgram(VstSamplerPatch* patch, bool asCopy, bool withSamples);

    // --- loading and importing
    // false when the import dialog was cancelled.
    bool loadPrograms(VstSamplerPatch* target, bool asFolders);
    // Asks for the files and how to map them; false without patch or when cancelled.
    bool importSamples(VstSamplerPatch* patch, const VstZoneRanges& range, bool clear);
    // false without sampler or files.
    bool importFiles(VstSamplerPatch* patch, const std::vector<const VstPath*>& files, int32 mode,
                     VstSample* templateZone, bool useKeyRoot, bool merge, bool folderPerFile);
    // The same from the key and velocity range the mapping starts at (a negative low key: 36).
    bool importFiles(VstSamplerPatch* patch, const std::vector<const VstPath*>& files, int32 mode,
                     VstSample* templateZone, bool useKeyRoot, bool merge, bool folderPerFile,
                     const VstZoneRanges& range);
    // The zone made from the file (null for none or a failure, which is told).
    VstSample* importFile(VstSamplerPatch* patch, const VstPath* file, int32 mode, const VstZoneRanges& range,
                          VstSample* templateZone, bool useKeyRoot, bool merge, bool notify);
    void repairProgramFiles();
    bool repairProgramFile(const VstPath* file);

    // --- missing samples
    void setDontAskForSearch(bool dontAsk);
    // After a load: true when nothing is missing or a search ran; false when cancelled or the
    // content file the program came from is broken.
    bool handleMissingSamples(const VstPath* loadedFile, bool all);
    int32 offerSampleSearch(const char* path, int32 flags) override;
    // On the periodic refresh: asks to search once the pool could not resolve files.
    bool offerSampleSearch();
    bool searchInDirectories(VstSample* zone, bool load);
    bool locateSample(VstSample* zone, bool locate, bool keepSettings, bool resetOffsets);
    static bool isOfferingSearch();

    // The global page, registered as "global".
    VsGlobalEditorController* getGlobalPage() {
        makePages();
        return globalPage;
    }
    // The quick-controls page, registered as "quickControls".
    VsQuickControlsEditor* getQuickControls() {
        makePages();
        return quickControls;
    }
    // The engine moved a quick control's effect target, or a zone parameter through one.
    void quickControlChanged(int32 index, float value) override;

protected:
    // For an edition's editor that registers its own pages: its constructor runs initialize.
    struct DeferredInitialize {};
    KorvelEditor(VstSampler* plugIn, DeferredInitialize);
    // What the editor needs open or closed: the idle steps, the commands, the user's settings.
    void initialize();
    // The values, controllers and pages, then the current page and the engine's state: made once,
    // the first time the window opens or anything asks for them. A closed editor never needs them:
    // until then the engine's notifications find nothing to show.
    void makePages();
    // An edition's own values and settings of its pages, once they are made.
    virtual void pagesMadeForEdition() {}
    // Runs once the editor's own values and controllers exist; the editor's page set here.
    virtual bool registerPageControllers();
    // A new page controller by its registry name; null for a name the editor does not make. An
    // edition's editor makes its own pages of a name here.
    virtual VsEditorController* makePage(const char* name);
    // Made, registered and kept; false for a name the editor does not make.
    bool addNamedPage(const char* name);
    // Registered under its name; released with the editor.
    void addPage(const char* name, VsEditorController* page);
    // The "panels" controller with the editor's floating windows.
    void registerPanels();

    // The window's content: the page's template built into it.
    void buildPage();
    // The window owns the views: the editor only forgets them.
    void forgetViews();
    // The current page's template into the page host.
    void fillPageHost();
    // Every 32nd idle step of the open window: voices, load, effects and the channel lights.
    virtual void refreshStatus();
    // 223 from the streamer's reads and dropouts: 2 while reading, plus 2 just after a dropout
    // and 1 from then on until 206 resets it.
    void refreshDiskStatus();
    // On the idle step after a note came in: a focused key field or key and velocity parameter
    // takes it; the note is forgotten either way.
    void applyReceivedNote();
    void applyReceivedPedals();
    void applyReceivedBall();
    void startIntroAnimation();
    void stepIntroAnimation();
    // One writer at a time: the audio thread's note calls.
    void queuePlayedKey(int32 key, bool down);
    // Off the main thread the change is queued for idle (true); on it nothing happens (false).
    bool deferredFromAudioThread(uint32 kind, int32 index, float value);
    void applyDeferredChanges();
    void applyQuickControlChanged(int32 index, float value);
    void applyParameterChanged(int32 index, float value);
    void applySetQuickControl(int32 index, float value);

private:
    // The command tables and the functions their rows name (KorvelKeyCommands.cpp,
    // KorvelEditorPrograms.cpp).
    struct EditorCommands;
    struct ProgramCommands;
    static const GKeyCommandEntry* getProgramCommandTable(int32& count);
    IController* findRegistered(const char* name);
    // The global menu on the editor's background; a VST-style view gets the click.
    int32 rightMouseClick(FMessage* message);
    // A context menu where the mouse is, with the menu-open flag set while it shows.
    void popupAtMouse(UMenu* menu);
    void playZone(VstSample* zone);
    void finishPlayedZone();
    void idlePlayedZone();
    // The named effect pages remove all their effects, sends and outputs.
    void clearEffectPages(std::initializer_list<const char*> names);
    int32 playingKey = -1;
    uint32 playingUntil = 0;
    // The key the program menu maps and imports at.
    int32 menuKey = 48;
    bool importFilesInto(VstSamplerPatch* patch, const std::vector<const VstPath*>& files, int32 mode,
                         const VstZoneRanges& range, VstSample* templateZone, bool useKeyRoot, bool merge,
                         bool folderPerFile);

    VstSampler* sampler = nullptr;
    UValueContainer values;
    UValueContainer parameterValues;
    FControllerList controllers;
    // The skin's custom view settings the editor's own templates use, looked up after the
    // registry.
    FControllerList viewSettings;
    int32 currentPage = kMacroPage;
    int32 idleCounter = 0;
    int32 readingCountdown = 0, dropoutCountdown = 0;
    int32 windowBuilds = 0;
    int32 pageBuilds = 0;
    // The page the window shows, -1 when its content is gone.
    int32 shownPage = -1;
    bool selectEditBeforeMacro = false;
    bool showSampleRange = true;
    bool pagesMade = false;
    // The last note played since the previous idle step, for a focused key field; -1 for none.
    std::atomic<int32> pendingNoteKey{-1}, pendingNoteVelocity{-1};
    // The current part when the note came.
    std::atomic<int32> pendingNotePart{-1};
    // Played keys for the keyboard view (key | down << 8, or kClearKeys), one writer (the audio
    // thread) and one reader (idle); a full ring drops the newest.
    static constexpr uint32 kClearKeys = 0x200;
    static constexpr uint32 kPlayedKeySlots = 256;
    std::atomic<uint32> playedKeys[kPlayedKeySlots] = {};
    std::atomic<uint32> playedHead{0}, playedTail{0};
    // Parameter and quick-control changes the engine reports from the audio thread: kind, index and
    // value packed in one word, one writer and one reader as for the played keys.
    enum : uint32 { kDeferredQuickTarget = 0, kDeferredQuickParameter = 1, kDeferredParameter = 2 };
    static constexpr uint32 kDeferredSlots = 1024;
    std::atomic<uint64> deferredChanges[kDeferredSlots] = {};
    std::atomic<uint32> deferredHead{0}, deferredTail{0};
    // Sustain, sostenuto and soft pedal as last received, -1 once shown.
    std::atomic<int32> receivedPedals[3] = {-1, -1, -1};
    // The engine's bend and modulation for the ball, -1 for none since the last idle step.
    std::atomic<double> receivedBall[2] = {-1.0, -1.0};
    // The page controllers the editor itself registers.
    VsKeyZonesController* keyZones = nullptr;
    std::vector<VsEditorController*> pages;
    VsGlobalEditorController* globalPage = nullptr;
    VsQuickControlsEditor* quickControls = nullptr;
    // The floating windows, registered as "panels"; it goes first, as its panels hold pages.
    VstPanelController* panels = nullptr;
    VstSamplerPatch* contextProgram = nullptr;
    VstSample* contextZone = nullptr;
    // The command came from a key or the application, not from an open context menu.
    bool commandFromKey = false;
    bool menuOpen = false;
    UView* pageHost = nullptr;
    KeyboardView* keyboardView = nullptr;
    CSmoothTrackBall* trackBall = nullptr;
    struct IntroAnimation {
        bool done = false, running = false;
        int32 step = 0;
        double savedX = 0.5, savedY = 0.5;
    } intro;
    // The activity light lit by animateActivity and when it moved.
    int32 activityLight = 0;
    uint32 activityTime = 0;
    // Written by the audio thread while MIDI learn is on.
    std::atomic<int32> learnedController{-1};
    bool busy = false;
    // The external editor found for the setting's list.
    std::string externalEditorList, externalEditor;
    bool externalEditorSearched = false;
};
