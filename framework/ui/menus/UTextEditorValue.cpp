/*
 * Binds a shared text buffer to the value interface and registers the class with the host. The
 * buffer pointer is never null after construction, which is why the methods use it unchecked.
 */
#include "framework/ui/menus/UTextEditorValue.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/ui/menus/UTextEditorBuffer.h"
#include "framework/ui/menus/UTextEditorView.h"

CM_IMPLEMENT_CLASS(UTextEditorValue, UValue, 0)

namespace {

FUnknown* createTextValue() {
    return static_cast<IValue2*>(new UTextEditorValue);
}

// The constant exists for its initializer, which runs at load time and merely queues the hook; the
// class is registered when the hook is called.
const bool registered = [] {
    FHostClasses::addRegistrationHook(
        [] { FHostClasses::registerClass(UTextEditorValue::kClassId.getData(), createTextValue); });
    return true;
}();

} // namespace

UTextEditorValue::UTextEditorValue(UTextEditorBuffer* given) : buffer(given) {
    if (buffer)
        buffer->addRef();
    else
        buffer = new UTextEditorBuffer;
}

UTextEditorValue::UTextEditorValue(const UTextEditorValue& other) : UValue(other), buffer(other.buffer) {
    buffer->addRef();
}

UTextEditorValue::~UTextEditorValue() {
    buffer->release();
}

void UTextEditorValue::setBuffer(UTextEditorBuffer* newBuffer) {
    if (!newBuffer || newBuffer == buffer) return;
    newBuffer->addRef();
    buffer->release();
    buffer = newBuffer;
}

void UTextEditorValue::toString(FTypes::String& out) const {
    buffer->getText(out);
}

void UTextEditorValue::fromString(const char* text) {
    // With no view showing the buffer the call changes nothing.
    if (UTextEditorView* view = buffer->getView()) view->setText(text);
}
