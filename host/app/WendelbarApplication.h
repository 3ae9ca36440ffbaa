#pragma once

#include "framework/edit/GApplication.h"
#include "platform/PlatVst2.h"

#include <memory>
#include <string>

class WendelbarConsole;
class UMenu;
class UWindow;
class VstPlug;
class VstPlugTable;
class WendelbarAudio;
class WendelbarFilePlayer;
class WendelbarMidi;
class WendelbarRewireEngine;
class WendelbarSetupDialog;
class PStudio;

// The standalone program: loads the instrument from its own bundle, makes its editor the main
// window and plays it on the audio driver (or hands it to a ReWire mixer as its slave).
class WendelbarApplication : public GApplication {
    CM_DECLARE_CLASS(WendelbarApplication, GApplication)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 {
        kTagPreferences = 1001,
        kTagSaveProgram = 1002,
        kTagLoadProgram = 1003,
        kTagSaveBank = 1004,
        kTagLoadBank = 1005,
        kTagConsole = 1006,
        kTagResetMidi = 1007,
        kTagHomePage = 1009,
        kTagForum = 1010,
        kTagUpdates = 1011,
        kTagHelp = 1012
    };
    static constexpr const char* kGroup = "Wendelbar";
    static constexpr const char* kFirstStartKey = "First Start";
    static constexpr const char* kHybridKey = "HybridRewireMode";
    // The maker's pages the Help menu opens: settings of the product.
    static const char* homePageAddress;
    static const char* forumAddress;
    static const char* updatesAddress;

    explicit WendelbarApplication(const char* name = nullptr);
    WendelbarApplication(const WendelbarApplication& other);
    ~WendelbarApplication() override;
    CmObject* clone() const override { return new WendelbarApplication(*this); }

    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    void started() override;
    bool preInitialize() override;
    UMenuBar* createMenuBar() override;
    bool canQuit() override;
    // The user said yes to the quit question, or it needs none (a played file ended).
    bool isQuitConfirmed() const { return quitConfirmed; }
    bool handleKey(const UKeyCode& key) override;
    // The File menu's keys, which come before a plug-in's editor takes a key.
    bool handleFileKey(const UKeyCode& key);
    void showAbout(bool keptOpen) override;
    void closeSplash() override;
    bool forgetObject(CmObject* object) override;

    void openPreferences();
    void addHelpItems();
    void stopAudio();
    // The "VU Meters" console, made and attached to the engine at the first call.
    void openConsole();

    VstPlugTable* getTable() const { return table; }
    VstPlug* getPlug() const { return plug; }
    WendelbarAudio* getAudio() const { return audio; }
    WendelbarMidi* getMidi() const { return midi; }
    WendelbarSetupDialog* getPreferencesPanel() const { return preferences; }
    bool isSlaveMode() const { return slaveMode; }
    UMenu* getHelpMenu() const { return helpMenu; }
    UMenu* getFileMenu() override { return fileMenu; }

    // Runs once the start-up is done, whether it succeeded; the program's main sets it.
    static inline void (*afterStartup)() = nullptr;
    // A MIDI file to play (the program's --play): the collector takes its source in place of the
    // stored port, and the program quits once it has played. The program's main owns it.
    static inline WendelbarFilePlayer* filePlayer = nullptr;
    static constexpr const char* kFilePlayedMessage = "MidiFilePlayed";

    // The program's entry after main: the application named after the bundle, run; 0.
    static int32 runProgram();
    // CFBundleName of the program's Info.plist; "Wendelbar" without one.
    static std::string getBundleDisplayName();

private:
    // The start-up sequence: the plug-in, its editor, then the ReWire slave or the audio engine.
    void startup();
    // effVendorSpecific 'mvCA' with the value; 0 without a plug-in or when it throws.
    VstIntPtr askPlugIn(const char (&value)[5], float opt);
    // Ends a failed start-up: one alert, then quit.
    void failStartup(const char* text);
    // Makes the collector and connects it to the stored port (or the file player's).
    void createMidi();

    bool quitConfirmed = false;
    bool startupFailed = false;
    UMenu* fileMenu = nullptr;
    UMenu* helpMenu = nullptr;
    UWindow* aboutWindow = nullptr;
    bool slaveMode = false;
    VstPlugTable* table = nullptr;
    VstPlug* plug = nullptr;
    WendelbarAudio* audio = nullptr;
    WendelbarMidi* midi = nullptr;
    WendelbarSetupDialog* preferences = nullptr;
    WendelbarConsole* console = nullptr;
    PStudio* studio = nullptr;
    std::unique_ptr<WendelbarRewireEngine> rewire;
};
