#pragma once

class VSTPluginApplication;

// The state the plug-in module keeps for all its instances: set up by the first plug-in object
// of the process and torn down when the module is unloaded.
struct PluginModule {
    static bool initialised;
    static VSTPluginApplication* application;
};

// The module set-up run by the first plug-in object of the process: the application object that
// keeps the live instances and the player edition's start-up; then the module counts as set up.
void initModule();

// The module shut-down, in one of two stages. With the module set up it frees the module state
// and clears the flag; without it, it frees what the static initialisers built: the class
// registry and the lists of start-up, shut-down and host-class registration hooks, which are
// not run.
void exitModule();
