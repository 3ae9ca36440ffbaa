/*
 * Keeps a reference to a skin script for its own lifetime and runs it on a borrowed view when
 * executed; without a script, execute does nothing.
 */
#include "framework/ui/skin/UIScriptExecutor.h"

#include "framework/ui/skin/UIScript.h"

UIScriptExecutor::UIScriptExecutor(UIScript* script, UView* view) : script(script), view(view) {
    if (script) script->addRef();
}

UIScriptExecutor::~UIScriptExecutor() {
    releaseObject(script);
}

void UIScriptExecutor::execute() {
    if (script) script->run(view);
}
