#pragma once

#include "sampler/plugin/Korvel.h"

// The player edition's plug-in class: the sampler whose identifier, output counts, tuning
// reference and names come from the plug-in description when the module found one.
class KorvelPlayer : public Korvel {
public:
    explicit KorvelPlayer(audioMasterCallback audioMaster);

    // The base's engine; then program changes are ignored and controllers go through the map as
    // the description says.
    void createEngine() override;
    // The description's effect name when there is a description, else the product name.
    bool getEffectName(char* name) override;

    // Whether the module read a plug-in description; set by the edition's start-up.
    static bool isDescriptionLoaded();
    static void setDescriptionLoaded(bool loaded);
};
