#pragma once

class FVstFileSystem;
class GActionProcessor;
class GHTMLBrowser;
class VSTPluginApplication;

// The state the plug-in module keeps for all its instances: set up by the first plug-in object
// of the process and torn down when the module is unloaded. One set per loaded module.
struct PluginModule {
    static constexpr unsigned kOpenFileLimit = 10240;

    static bool initialised;
    static VSTPluginApplication* application;
    // Also the process-wide file system while the module is set up.
    static FVstFileSystem* fileSystem;
    static GHTMLBrowser* webLinks;
    // Also the process-wide action processor (the undo history).
    static GActionProcessor* actionProcessor;
};

// The module set-up run by the first plug-in object of the process: the open-file limit, the
// user-interface schemes, the application object that keeps the live instances, the plug-in's
// file system, the web-link opener and the action processor, the player edition's start-up;
// then the module counts as set up. Later calls do nothing.
void initModule();

// The module shut-down, in one of two stages. With the module set up it frees the module state
// and clears the flag; without it, it frees what the static initialisers built: the class
// registry and the lists of start-up, shut-down and host-class registration hooks, which are
// not run.
void exitModule();
