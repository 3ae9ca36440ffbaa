#include "sampler/editor/VstSamplerEdit.h"

#include "sampler/editor/KorvelFullEditor.h"
#include "sampler/editor/KorvelPlayerEditor.h"

#include <new>

VstSamplerEdit::VstSamplerEdit(PlugInHostContext host, Edition edition) : KorvelPlayer(host) {
    if (edition == Edition::kFull)
        samplerEditor = new KorvelFullEditor(this);
    else
        samplerEditor = new KorvelPlayerEditor(this);
    setEditor(samplerEditor);
}

KorvelEditor* VstSamplerEdit::getKorvelEditor() const {
    // The sampler's destructor deletes the editor still attached; one detached is not ours to use.
    auto* self = const_cast<VstSamplerEdit*>(this);
    return samplerEditor && self->getEditor() == samplerEditor ? samplerEditor : nullptr;
}

IVsEditor* VstSamplerEdit::getSamplerEditor() const {
    return getKorvelEditor();
}

plat::ComponentBase* VstSamplerEdit::create(plat::ComponentInstance instance) {
    return new VstSamplerEdit(instance);
}

plat::ComponentResult dispatchVstSamplerEdit(std::int16_t selector, plat::ComponentInstance instance) {
    if (selector != plat::kComponentOpenSelect || !instance || instance->component)
        return plat::ComponentEntryDispatch(selector, instance, VstSamplerEdit::create);
    try {
        instance->component = new VstSamplerEdit(instance);
        return 0;
    } catch (const std::bad_alloc&) {
        return -108;
    } catch (long code) {
        return plat::ComponentResult(code);
    } catch (short code) {
        return plat::ComponentResult(code);
    } catch (...) {
        return -1;
    }
}

extern "C" plat::ComponentResult VstSamplerEditEntry(std::int16_t selector, plat::ComponentInstance instance) {
    return dispatchVstSamplerEdit(selector, instance);
}
