/*
 * Serves a skin's requests from a component's interfaces: names become values, sub-controllers,
 * conditions and views, and messages become commands or applies. A request usually queries the
 * component for the optional interface that handles it, uses it and releases it at once; a missing
 * interface leads to null, false or the delegate. Values, sub-controllers and the preset
 * controller are made on first request, kept here and handed out without a reference.
 * createComponentView builds a whole editor around such a controller, or embeds the component's
 * own view when there is no skin provider.
 */
#include "framework/ui/values/UPluginController.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GAction.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmAssociation.h"
#include "framework/object/CmDictionary.h"
#include "framework/object/CmString.h"
#include "framework/files/FTypesRect.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/FViewNodeWrapper.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/IPlugComponent.h"
#include "framework/ui/values/IPlugView.h"
#include "framework/ui/values/UPlugFileSys.h"
#include "framework/ui/windows/UPlugView.h"
#include "framework/ui/values/IValue2.h"
#include "framework/ui/values/UPluginValue.h"
#include "framework/ui/values/UPresetController.h"
#include "framework/ui/values/UPresetListValue.h"

#include <cstring>
#include <memory>

namespace {

// The framework object behind an interface, without a reference.
CmObject* frameworkObject(FUnknown* object) {
    CmObject* found = nullptr;
    static constexpr FUID kObjectId{};
    if (!object || object->queryInterface(kObjectId.getData(), reinterpret_cast<void**>(&found)) != kResultOk)
        return nullptr;
    return found;
}

// The component's answer to an interface query, with a reference, or null.
template <class Interface> Interface* queryPlug(FUnknown* object) {
    Interface* answer = nullptr;
    // A result other than kResultOk gives null even if a pointer was written, so callers test only
    // the pointer, and release it when it is not null.
    if (!object || object->queryInterface(Interface::iid.getData(), reinterpret_cast<void**>(&answer)) != kResultOk)
        return nullptr;
    return answer;
}

} // namespace

UPluginController::UPluginController(IPlugController* component) : component(component) {
    // A null component is accepted: createComponentView passes one on when the component supplies
    // no skin controller. getValue then knows only the delegate's values.
    if (component) component->addRef();
    // Ownership stays off while the controller lives; the destructor switches it on just before it
    // empties the list.
    values.setOwnership(CmContainer::kNone);
}

UPluginController::UPluginController(const UPluginController& other)
    : FController(other), IPresetStorage(), component(other.component), delegate(other.delegate),
      presetController(other.presetController) {
    if (component) component->addRef();
    if (delegate) delegate->addRef();
    if (presetController) presetController->addRef();
    values.setOwnership(CmContainer::kNone);
    // Each clone registers its own listener and holds its own parameter reference, so original and
    // copy can be destroyed in either order.
    for (int32 i = 0; i < other.values.getCount(); ++i)
        values.add(other.values.at(i)->clone());
    if (other.subControllers) {
        subControllers = new CmDictionary;
        subControllers->setOwnership(CmContainer::kOwning);
        for (int32 i = 0; i < other.subControllers->getCount(); ++i) {
            auto* entry = static_cast<CmAssociation*>(other.subControllers->at(i));
            // The new dictionary owns its entries, so a shared sub-controller needs one more
            // reference before it goes in. The key is copied instead.
            entry->getValue()->addRef();
            subControllers->insert(new CmString(*static_cast<CmString*>(entry->getKey())), entry->getValue());
        }
    }
}

UPluginController::~UPluginController() {
    releaseObject(subControllers);
    subControllers = nullptr;
    // The component can go before the values: each UPluginValue still holds its parameter, which
    // it needs to remove its listener.
    releaseAndClear(component);
    releaseObject(presetController);
    presetController = nullptr;
    setDelegate(nullptr);
    // The values die with the controller.
    values.setOwnership(CmContainer::kOwning);
    values.removeAll();
}

void UPluginController::setDelegate(IController* newDelegate) {
    // The new delegate is retained before the old one is released; otherwise setting the same
    // object again could destroy it in between.
    if (newDelegate) newDelegate->addRef();
    if (delegate) delegate->release();
    delegate = newDelegate;
}

// Asks the delegate first, then the values made earlier, then the component. Only a parameter that
// has to be wrapped ends up in the list; a framework value from the component is returned directly
// and asked for again next time.
UValue* UPluginController::getValue(const char* name) {
    if (!name) return nullptr;
    if (delegate)
        if (CmObject* answer = delegate->getValue(name)) return static_cast<UValue*>(answer);
    if (!component) return nullptr;
    for (int32 i = 0; i < values.getCount(); ++i) {
        auto* value = static_cast<UPluginValue*>(values.at(i));
        // Reusing the wrapper gives one name one pointer and one listener, however often a skin
        // asks.
        if (value->getName().compare(name, 0) == 0) return value;
    }
    FUnknown* parameter = nullptr;
    // Success without a parameter counts as a refusal. The parameter is treated as borrowed, in
    // line with UPluginValue::getParameter, which adds no reference either.
    if (component->getParameter(name, &parameter) != kResultOk || !parameter) return nullptr;
    // A component may hand out framework values: those are used as they are.
    if (CmObject* object = frameworkObject(parameter); object && object->isKindOf("UValue"))
        return static_cast<UValue*>(object);
    // This query's reference is only needed until the new value has taken its own in attach(),
    // hence the release right after construction.
    IParameter* asParameter = queryPlugInterface<IParameter>(parameter);
    if (!asParameter) return nullptr;
    auto* value = new UPluginValue(asParameter, name);
    asParameter->release();
    values.add(value);
    return value;
}

// The first interface found decides alone: when the component has IPlugConditions, its "no" is
// final and the view factory is not consulted. The delegate is never asked.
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
            // The 16-byte class identifier, written as text, is the key of the component's preset
            // list. The text buffer takes two digits a byte and the closing zero: 16 * 2 + 1 = 33.
            char id[16] = {};
            persistence->getClassID(id);
            persistence->release();
            char text[33] = {};
            FUID(reinterpret_cast<const TUID&>(id)).toString(text);
            FPresetList* list = FPresetPool::getGlobal().getPresetList(text, FPresetList::kPlain, nullptr);
            // This object becomes the list value's storage, so storing and loading a preset come
            // back to savePreset and loadPreset below. The list value's first reference passes to
            // the preset controller.
            presetController = new UPresetController(new UPresetListValue(nullptr, list, this));
        }
        return presetController;
    }
    if (!subControllers) {
        subControllers = new CmDictionary;
        subControllers->setOwnership(CmContainer::kOwning);
    }
    CmString key(name);
    // The dictionary keeps the sub-controller, so later requests for the name return the same
    // object and the caller gets no reference.
    if (CmObject* stored = subControllers->getValue(&key); stored && stored->isKindOf("UPluginController"))
        return static_cast<UPluginController*>(stored);
    auto* provider = queryPlugInterface<IPlugSubControllers>(component);
    if (!provider) return nullptr;
    IPlugController* sub = nullptr;
    const int32 result = provider->getController(name, &sub);
    provider->release();
    // A refusal is not remembered: the next request for this name asks the component again.
    if (result != kResultOk || !sub) return nullptr;
    auto* controller = new UPluginController(sub);
    subControllers->insert(new CmString(name), controller);
    return controller;
}

UView* UPluginController::createView(FViewNode* description, UIDescription* skin) {
    UView* made = nullptr;
    // Without a description neither factory is queried and the request goes straight to the
    // delegate.
    auto* viewFactory = description ? queryPlug<IPlugViewFactory>(component) : nullptr;
    auto* nodeFactory = description ? queryPlug<IPlugViewNodeFactory>(component) : nullptr;
    if (viewFactory || nodeFactory) {
        const URect rect = description->getRect();
        const FTypes::Rect frame(rect.left, rect.top, rect.right, rect.bottom);
        const char* name = description->getName().str() ? description->getName().str() : "";
        IPlugView* plugView = nullptr;
        // The node factory is preferred because it receives the whole description; the plain one
        // gets just name and frame.
        if (nodeFactory) {
            // This argument works both ways: it goes in as the wrapped description and is read
            // back as the view. The outcome is judged by what it holds afterwards, not by the
            // call's result.
            FUnknown* io = new FViewNodeWrapper(description);
            nodeFactory->createView(name, &frame, &io);
            if (CmObject* object = frameworkObject(io); object && object->isKindOf("UView")) {
                // The component's reference passes to the caller.
                made = static_cast<UView*>(object);
            } else if (io) {
                plugView = queryPlug<IPlugView>(io);
                io->release();
            }
        } else {
            viewFactory->createView(name, &frame, &plugView);
        }
        if (!made && plugView) made = new UPlugView(rect, description->getTitle().str(), plugView);
    }
    if (viewFactory) viewFactory->release();
    if (nodeFactory) nodeFactory->release();
    if (made) return made;
    // Reached when the component has no factory or made nothing usable, so the delegate can still
    // supply the view.
    return delegate ? delegate->createView(description, skin) : nullptr;
}

int32 UPluginController::notify(FMessage* message) {
    if (!message) return 0;
    // Both names take the same path; the flag tells the component whether to report or to carry
    // out the command.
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
                // Any other result falls through to the delegate. So kResultOk returns 1, 4
                // returns -1, and a command the component does not know can still be handled
                // further up.
                if (result == 4) return -1;
            }
    } else if (message->hasName(kModalApply) || message->hasName(kApply)) {
        if (auto* applier = queryPlugInterface<IPlugApply>(component)) {
            const int32 result = applier->apply();
            applier->release();
            // Unlike a command, an apply ends here whenever the component has IPlugApply: every
            // result but 4 counts as handled.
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
    // The attributes' first reference goes to the caller; on failure it is dropped here.
    if (result == kResultOk) return attributes;
    attributes->release();
    return nullptr;
}

bool UPluginController::loadPreset(CmObject* context, CmObject* object) {
    // The type test must come first, since the cast below is unchecked.
    if (!object || !object->isKindOf("FAttributes")) return false;
    auto* persistence = queryPlugInterface<IPlugPersistence>(component);
    if (!persistence) return false;
    const bool loaded =
        persistence->loadState(static_cast<IAttributes*>(static_cast<FAttributes*>(object))) == kResultOk;
    persistence->release();
    return loaded;
}

UView* createComponentView(FUnknown* component, int32 index, IController* parent) {
    // A skin provider settles the matter: if it then refuses, the result is null and the view
    // provider is not tried.
    if (auto* skins = queryPlug<IPlugSkinProvider>(component)) {
        UView* view = nullptr;
        // The name may come without its zero: the last byte is kept for one.
        char templateName[129] = {};
        int32 size = 0;
        // Two calls are needed: this one fetches template name and text size, the next fills a
        // buffer of that size. With a size of 1000 the buffer has 1001 bytes and byte 1000 is set
        // to zero.
        if (skins->getSkin(index, templateName, nullptr, &size) == kResultOk && size >= 1) {
            templateName[128] = 0;
            // One byte more than announced, so the text ends whatever the component wrote.
            std::unique_ptr<char[]> text(new char[size_t(size) + 1]());
            IPlugController* skinController = nullptr;
            if (skins->getSkin(index, nullptr, text.get(), nullptr) == kResultOk) {
                text[size_t(size)] = 0;
                skins->getController(index, &skinController);
                UIWizard wizard(false);
                wizard.addDescriptionText(text.get());
                auto* access = queryPlug<IPlugFileAccess>(component);
                auto* files = new UPlugFileSys(access);
                if (access) access->release();
                wizard.getDescription().setFileSystem(files, nullptr);
                files->release();
                auto* controller = new UPluginController(skinController);
                controller->setDelegate(parent);
                UIWizard* saved = UIWizard::getCurrent();
                // The wizard is current only while its view is built. The previous one is put
                // back, so a build nested inside another leaves the outer one intact.
                UIWizard::setCurrent(&wizard);
                view = wizard.createView(templateName, controller);
                UIWizard::setCurrent(saved);
                // Drops the creating reference; from here the controller lives only through
                // references taken during createView.
                controller->release();
                wizard.getDescription().setFileSystem(nullptr, nullptr);
                if (skinController) skinController->release();
            }
        }
        skins->release();
        return view;
    }
    auto* provider = queryPlug<IPlugViewProvider>(component);
    if (!provider) return nullptr;
    UView* base = nullptr;
    FTypes::Rect size;
    IPlugView* plugView = nullptr;
    if (provider->getViewSize(index, &size) == kResultOk &&
        provider->createView(index, &size, &plugView) == kResultOk && plugView) {
        // Only the extent counts, the position is dropped: 10, 20, 410, 320 gives a 400 by 300
        // view at 0, 0.
        const int32 w = size.right - size.left, h = size.bottom - size.top;
        base = new UBaseView(URect(0, 0, w, h), 0, nullptr);
        base->addView(new UPlugView(URect(0, 0, w, h), "", plugView));
    }
    provider->release();
    return base;
}
