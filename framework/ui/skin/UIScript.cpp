#include "framework/ui/skin/UIScript.h"

#include "framework/ui/skin/UIScriptContext.h"
#include "framework/ui/views/UView.h"

UIScript::UIScript(int32 handle) : FScript(handle, UIScriptContext::getGlobal()) {}

bool UIScript::run(UView* view) {
    FScriptContext* owner = getContext();
    UIScriptContext* context =
        owner && owner->isKindOf("UIScriptContext") ? static_cast<UIScriptContext*>(owner) : nullptr;
    const bool binds = context && view && view->isKindOf("UView");
    if (!binds) return execute(nullptr);
    // The run may drop the last other reference to the context (a script reloading the skin).
    context->addRef();
    const UIScriptContext::Binding outer = context->takeBinding();
    context->bindView(view);
    const bool ran = execute(nullptr);
    context->bindView(nullptr);
    context->restoreBinding(outer);
    context->release();
    return ran;
}
