#pragma once

#include "sampler/plugin/Korvel.h"

// The player edition's plug-in class: the sampler whose identifier, output counts, tuning
// reference and names come from the plug-in description when the module found one.
class KorvelPlayer : public Korvel {
public:
    explicit KorvelPlayer(PlugInHostContext host);

    // The base's engine; then controllers go through the map as the description says.
    void createEngine() override;
    // The description's effect name when there is a description, else the product name.
    bool getEffectName(char* name) override;

    // Whether the module read a plug-in description; set by the edition's start-up.
    static bool isDescriptionLoaded();
    static void setDescriptionLoaded(bool loaded);
    // The edition's names: the application name ("KorvelPlayer" by default) names the user's
    // settings folder, the manual's file name the help document; the skin symbol is "retail"
    // without a description.
    static const char* getApplicationName();
    static const char* getManualFileName();
    static const char* getSkinSymbol();
};

// The edition's start-up, once per module: reads "vstpluginfo.xml" from the skin package
// "Resources/skin.mrf" of the bundle's Contents folder; whether a description was read. Later
// calls answer true at once.
bool initPlayerEdition();
// The start-up's work for a given Contents folder.
bool loadPlayerEdition(const char* contentsFolder);
