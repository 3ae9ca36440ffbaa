#include "framework/ui/values/UPluginController.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GAction.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmAssociation.h"
#include "framework/object/CmDictionary.h"
#include "framework/object/CmString.h"
#include "framework/ui/values/IPlugComponent.h"
#include "framework/ui/values/IValue2.h"
#include "framework/ui/values/UPluginValue.h"
#include "framework/ui/values/UPresetController.h"
#include "framework/ui/values/UPresetListValue.h"

#include <cstring>

namespace {

// The framework object behind an interface, without a reference.
CmObject* frameworkObject(FUnknown* object) {
    CmObject* found = nullptr;
    static constexpr FUID kObjectId{};
    if (!object || object->queryInterface(kObjectId.getData(), reinterpret_cast<void**>(&found)) != kResultOk)
        return nullptr;
    return found;
}

} // namespace

UPluginController::UPluginController(IPlugController* component) : component(component) {
    if (component) component->addRef();
    values.setOwnership(CmContainer::kNone);
}

UPluginController::UPluginController(const UPluginController& other)
    : FController(other), IPresetStorage(), component(other.component), delegate(other.delegate),
      presetController(other.presetController) {
    if (component) component->addRef();
    if (delegate) delegate->addRef();
    if (presetController) presetController->addRef();
    values.setOwnership(CmContainer::kNone);
    for (int32 i = 0; i < other.values.getCount(); ++i)
        values.add(other.values.at(i)->clone());
    if (other.subControllers) {
        subControllers = new CmDictionary;
        subControllers->setOwnership(CmContainer::kOwning);
        for (int32 i = 0; i < other.subControllers->getCount(); ++i) {
            auto* entry = static_cast<CmAssociation*>(other.subControllers->at(i));
            entry->getValue()->addRef();
            subControllers->insert(new CmString(*static_cast<CmString*>(entry->getKey())), entry->getValue());
        }
    }
}

UPluginController::~UPluginController() {
    releaseObject(subControllers);
    subControllers = nullptr;
    releaseAndClear(component);
    releaseObject(presetController);
    presetController = nullptr;
    setDelegate(nullptr);
    // The values die with the controller.
    values.setOwnership(CmContainer::kOwning);
    values.removeAll();
}

void UPluginController::setDelegate(IController* newDelegate) {
    if (newDelegate) newDelegate->addRef();
    if (delegate) delegate->release();
    delegate = newDelegate;
}

UValue* UPluginController::getValue(const char* name) {
    if (!name) return nullptr;
    if (delegate)
        if (CmObject* answer = delegate->getValue(name)) return static_cast<UValue*>(answer);
    if (!component) return nullptr;
    for (int32 i = 0; i < values.getCount(); ++i) {
        auto* value = static_cast<UPluginValue*>(values.at(i));
        if (value->getName().compare(name, 0) == 0) return value;
    }
    FUnknown* parameter = nullptr;
    if (component->getParameter(name, &parameter) != kResultOk || !parameter) return nullptr;
    // A component may hand out framework values: those are used as they are.
    if (CmObject* object = frameworkObject(parameter); object && object->isKindOf("UValue"))
        return static_cast<UValue*>(object);
    IParameter* asParameter = queryPlugInterface<IParameter>(parameter);
    if (!asParameter) return nullptr;
    auto* value = new UPluginValue(asParameter, name);
    asParameter->release();
    values.add(value);
    return value;
}

bool UPluginController::checkCondition(const char* name) {
    if (auto* conditions = queryPlugInterface<IPlugConditions>(component)) {
        const bool holds = conditions->checkCondition(name) == kResultOk;
        conditions->release();
        return holds;
    }
    if (auto* factory = queryPlugInterface<IPlugViewFactory>(component)) {
        const bool holds = factory->checkCondition(name) == kResultOk;
        factory->release();
        return holds;
    }
    return false;
}

IController* UPluginController::getController(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, kPresetName) == 0) {
        if (!presetController) {
            auto* persistence = queryPlugInterface<IPlugPersistence>(component);
            if (!persistence) return nullptr;
            char id[16] = {};
            persistence->getClassID(id);
            persistence->release();
            char text[33] = {};
            FUID(reinterpret_cast<const TUID&>(id)).toString(text);
            FPresetList* list = FPresetPool::getGlobal().getPresetList(text, FPresetList::kPlain, nullptr);
            presetController = new UPresetController(new UPresetListValue(nullptr, list, this));
        }
        return presetController;
    }
    if (!subControllers) {
        subControllers = new CmDictionary;
        subControllers->setOwnership(CmContainer::kOwning);
    }
    CmString key(name);
    if (CmObject* stored = subControllers->getValue(&key); stored && stored->isKindOf("UPluginController"))
        return static_cast<UPluginController*>(stored);
    auto* provider = queryPlugInterface<IPlugSubControllers>(component);
    if (!provider) return nullptr;
    IPlugController* sub = nullptr;
    const int32 result = provider->getController(name, &sub);
    provider->release();
    if (result != kResultOk || !sub) return nullptr;
    auto* controller = new UPluginController(sub);
    subControllers->insert(new CmString(name), controller);
    return controller;
}

int32 UPluginController::notify(FMessage* message) {
    if (!message) return 0;
    const bool checkOnly = message->hasName(kCanInterpret);
    if (checkOnly || message->hasName(kInterpret)) {
        CmObject* object = message->getObject(kActionArgument);
        // A message without its action goes on to the delegate.
        if (object && object->isKindOf("GAction"))
            if (auto* handler = queryPlugInterface<IPlugCommandHandler>(component)) {
                auto* action = static_cast<GAction*>(object);
                const int32 result =
                    handler->interpretCommand(action->getCategory().str(), action->getName().str(), checkOnly);
                handler->release();
                if (result == kResultOk) return 1;
                if (result == 4) return -1;
            }
    } else if (message->hasName(kModalApply) || message->hasName(kApply)) {
        if (auto* applier = queryPlugInterface<IPlugApply>(component)) {
            const int32 result = applier->apply();
            applier->release();
            return result == 4 ? -1 : 1;
        }
    }
    return delegate ? delegate->notify(message) : 0;
}

CmObject* UPluginController::savePreset(CmObject* context) {
    auto* persistence = queryPlugInterface<IPlugPersistence>(component);
    if (!persistence) return nullptr;
    auto* attributes = new FAttributes;
    const int32 result = persistence->saveState(static_cast<IAttributes*>(attributes));
    persistence->release();
    if (result == kResultOk) return attributes;
    attributes->release();
    return nullptr;
}

bool UPluginController::loadPreset(CmObject* context, CmObject* object) {
    if (!object || !object->isKindOf("FAttributes")) return false;
    auto* persistence = queryPlugInterface<IPlugPersistence>(component);
    if (!persistence) return false;
    const bool loaded =
        persistence->loadState(static_cast<IAttributes*>(static_cast<FAttributes*>(object))) == kResultOk;
    persistence->release();
    return loaded;
}
