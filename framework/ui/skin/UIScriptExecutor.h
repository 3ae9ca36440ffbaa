#pragma once

#include "framework/ui/skin/UIEventCollection.h"

class UIScript;
class UView;

// Runs a skin script for a switch view. The run is synchronous; once started the executor stays
// its entry's active handler until another starts.
class UIScriptExecutor : public UIEventHandler {
    CM_DECLARE_CLASS(UIScriptExecutor, UIEventHandler)
public:
    // A reference to the script (null allowed); the view is borrowed.
    UIScriptExecutor(UIScript* script, UView* view);
    UIScriptExecutor(const UIScriptExecutor&) = delete;
    UIScriptExecutor& operator=(const UIScriptExecutor&) = delete;
    ~UIScriptExecutor() override;

    void execute() override;
    UIScript* getScript() const { return script; }

private:
    UIScript* script;
    UView* view;
};
