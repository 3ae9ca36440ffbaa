/*
 * Builds the player plug-in with the editor of the chosen edition and creates such an object when
 * the component is opened. The open path turns exceptions into result codes, since none may leave
 * through the C entry point into the host. The object keeps its own pointer to the editor beside
 * the base class's attached one, and the two are compared before the pointer is handed out.
 */
#include "sampler/editor/VstSamplerEdit.h"

#include "sampler/editor/KorvelFullEditor.h"
#include "sampler/editor/KorvelPlayerEditor.h"

#include <cstring>
#include <new>

namespace {

constexpr const char* kFullEditionName = "Korvel";

} // namespace

VstSamplerEdit::VstSamplerEdit(PlugInHostContext host, Edition edition) : KorvelPlayer(host), edition(edition) {
    // The editor receives this object while samplerEditor is still null, so getKorvelEditor gives
    // null until the editor's constructor has returned.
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

bool VstSamplerEdit::getEffectName(char* name) {
    if (edition != Edition::kFull || !name) return KorvelPlayer::getEffectName(name);
    // The same 16 bytes the player's name fills.
    std::memset(name, 0, 16);
    // Copies six letters without a terminator; the zeroed bytes behind them end the string. The
    // caller's buffer must hold 16 bytes.
    std::memcpy(name, kFullEditionName, std::strlen(kFullEditionName));
    return true;
}

IVsEditor* VstSamplerEdit::getSamplerEditor() const {
    return getKorvelEditor();
}

plat::ComponentBase* VstSamplerEdit::create(plat::ComponentInstance instance) {
    return new VstSamplerEdit(instance);
}

plat::ComponentResult dispatchVstSamplerEdit(std::int16_t selector, plat::ComponentInstance instance) {
    // An instance that already has its object is not given a second one, which would lose the
    // first.
    if (selector != plat::kComponentOpenSelect || !instance || instance->component)
        return plat::ComponentEntryDispatch(selector, instance, VstSamplerEdit::create);
    try {
        // The assignment follows a complete construction, so a failed open leaves the component
        // null.
        instance->component = new VstSamplerEdit(instance);
        return 0;
    } catch (const std::bad_alloc&) {
        return -108;
    } catch (long code) {
        // Handlers match the exact type, so long and short each need one; a thrown int ends up as
        // -1.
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
