#include "framework/foundation/FScript.h"

#include "framework/foundation/FScriptContext.h"
#include "framework/foundation/FTaggedValue.h"
#include "framework/object/CmVariant.h"

#include <cstring>

FScript::FScript(int32 scriptHandle, FScriptContext* owner) : handle(scriptHandle), context(owner) {
    if (context) context->addRef();
}

FScript::~FScript() {
    if (context) {
        if (handle != 0 && context->getEngineContext()) context->getEngineContext()->free(handle);
        context->release();
    }
}

bool FScript::execute(CmVariant* result) {
    if (!context || !context->getEngineContext()) return false;
    FTaggedValue tagged;
    if (context->getEngineContext()->execute(handle, result ? &tagged : nullptr) != kResultOk) return false;
    if (result) result->assignFromTaggedValue(tagged);
    tagged.clear();
    return true;
}
