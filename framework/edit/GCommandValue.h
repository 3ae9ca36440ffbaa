#pragma once

#include "framework/ui/values/UValue.h"

class GCommand;

// A value whose controller is a command: setAndNotify(1) fires the command, also when the value
// was on already. The value holds a reference on the command, so that a command the manager drops
// stays valid for it.
class GCommandValue : public UValue {
    CM_DECLARE_CLASS(GCommandValue, UValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GCommandValue)
public:
    explicit GCommandValue(GCommand* command = nullptr);
    // The command of that name in the global command manager; none when it is missing.
    GCommandValue(const char* category, const char* name);
    GCommandValue(const GCommandValue& other) = default;
    GCommandValue& operator=(const GCommandValue&) = delete;

    // The controller when it is a command, else null.
    GCommand* getCommand() const;

private:
    void bind(GCommand* command);
};
