#pragma once

#include "framework/object/CmObject.h"

class IActionHandler;

// Puts a component's IActionHandler into the command manager's handler list: it turns the
// manager's "Interpret", "CanInterpret" and "EditorCanInterpret" messages into calls of the
// handler. It holds a reference on the handler until it goes.
class GPlugCommandHandler : public CmObject {
    CM_DECLARE_CLASS(GPlugCommandHandler, CmObject)
public:
    explicit GPlugCommandHandler(IActionHandler* handler);
    GPlugCommandHandler(const GPlugCommandHandler& other) : GPlugCommandHandler(other.handler) {}
    GPlugCommandHandler& operator=(const GPlugCommandHandler&) = delete;
    ~GPlugCommandHandler() override;
    CmObject* clone() const override { return new GPlugCommandHandler(*this); }

    // The handler's 0 answers 1, its 4 answers -1; anything else, and other messages, 0.
    int32 notify(FMessage* message) override;

    IActionHandler* getHandler() const { return handler; }

private:
    IActionHandler* handler = nullptr;
};
