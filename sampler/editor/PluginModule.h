#pragma once

#include <string>

class FNPath;
class FVstFileSystem;
class GActionProcessor;
class UIconDict;
class VSTPluginApplication;

// The state the plug-in module keeps for all its instances: set up by the first plug-in object
// of the process and torn down when the module is unloaded. One set per loaded module.
struct PluginModule {
    static constexpr unsigned kOpenFileLimit = 10240;
    static constexpr int kContainerWriteVersion = 3;

    static bool initialised;
    // The Contents folder of the bundle the module lies in; empty outside a bundle.
    static std::string bundleContents;
    static VSTPluginApplication* application;
    // Also the process-wide file system while the module is set up.
    static FVstFileSystem* fileSystem;
    static UIconDict* iconDict;
    // Also the process-wide action processor (the undo history).
    static GActionProcessor* actionProcessor;
};

// The module set-up run by the first plug-in object of the process: the module's own bundle, the
// open-file limit, the editor's schemes, the player edition's start-up, the application object
// that keeps the live instances, the plug-in's file system, the icon dictionary, the web-link
// opener, the action processor, the application's start; then the module counts as set up. Later
// calls do nothing.
void startUpModule();

// The module shut-down, in one of two stages. With the module set up it frees the module state
// and clears the flag; without it, it frees what the static initialisers built: the skin builder,
// the class registry and the lists of start-up, shut-down and host-class registration hooks,
// which are not run.
void shutDownModule();

// The skin of the module's bundle, "Contents/Resources/skin.mrf" (the caller's path); null outside
// a bundle.
FNPath* getSkinFilePath();
