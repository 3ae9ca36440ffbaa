#pragma once

#include "framework/object/CmObject.h"

#include <string>

class IKeySelector;
class UKeyCode;

// Type-ahead: letters typed within a second of each other select the first item whose text
// begins with them.
class UKeySelector : public CmObject {
    CM_DECLARE_CLASS(UKeySelector, CmObject)
    CM_DECLARE_CLONE(UKeySelector)
public:
    static constexpr int32 kPrefixMilliseconds = 1000;

    explicit UKeySelector(IKeySelector* target) : target(target) {}
    UKeySelector(const UKeySelector& other) = default;
    ~UKeySelector() override;

    // True when an item matched; any other key ends the typed prefix.
    bool keyDown(const UKeyCode& key);
    // "Idle" ends a prefix older than a second; 1.
    int32 notify(FMessage* message) override;

    const std::string& getTypedText() const { return typed; }
    bool isActive() const { return lastTime >= 0; }

private:
    void endPrefix();

    IKeySelector* target;
    std::string typed;
    int64 lastTime = -1;
};
