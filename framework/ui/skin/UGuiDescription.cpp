/*
 * Lets a component load a skin into a private UIWizard and have views, dialogs and windows made
 * from its templates. The build paths wrap the component's controller in a UPluginController, make
 * the private wizard current while they work, and drop their own controller reference afterwards.
 * A skin must be loaded first, as templates are looked up in the wizard's description. Windows
 * opened here are listed and watched as dependents until they report their destruction or this
 * object closes them.
 */
#include "framework/ui/skin/UGuiDescription.h"

#include "framework/ui/windows/UHostPlugView.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/drawing/UResource.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/IPlugController.h"
#include "framework/ui/values/UPluginController.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UHostPlugView.h"

namespace {

// Puts the builder that was current back when the build is over.
class CurrentWizardScope {
public:
    // The previous wizard is remembered rather than reset to null, so builds that nest each return
    // to the one outside them.
    explicit CurrentWizardScope(UIWizard* wizard) : saved(UIWizard::getCurrent()) { UIWizard::setCurrent(wizard); }
    CurrentWizardScope(const CurrentWizardScope&) = delete;
    CurrentWizardScope& operator=(const CurrentWizardScope&) = delete;
    ~CurrentWizardScope() { UIWizard::setCurrent(saved); }

private:
    UIWizard* saved;
};

// The skin's controller over the component's, one reference for the caller.
UPluginController* controllerOver(FUnknown* controller) {
    IPlugController* plug = queryPlugInterface<IPlugController>(controller);
    // A controller without IPlugController still gets a wrapper, made over null.
    auto* made = new UPluginController(plug);
    if (plug) plug->release();
    return made;
}

FUnknown* createDescription() {
    return static_cast<IGuiDescription2*>(new UGuiDescription);
}

// The hooks run when the application object is made.
struct RegisterHostClasses {
    RegisterHostClasses() { FHostClasses::addRegistrationHook(&UGuiDescription::registerHostClasses); }
} registerHostClasses;

} // namespace

// Both identifiers lead to the same factory, which returns the object as IGuiDescription2; that
// pointer serves the first interface too, because the second derives from it.
void UGuiDescription::registerHostClasses() {
    FHostClasses::registerClass(IGuiDescription::iid.getData(), &createDescription);
    FHostClasses::registerClass(IGuiDescription2::iid.getData(), &createDescription);
}

UGuiDescription::UGuiDescription() : wizard(new UIWizard) {}

UGuiDescription::~UGuiDescription() {
    wizard->release();
    // Closing a window tells this object, which must not touch the list it walks.
    CmLinkedList open;
    // The windows are copied to a second list and the member list is emptied before the first
    // close. Leaving each window's dependents before closing it keeps its message from coming back
    // to update.
    for (int32 i = 0; i < windows.getCount(); ++i)
        open.add(windows.at(i));
    windows.removeAll();
    for (int32 i = 0; i < open.getCount(); ++i) {
        auto* window = static_cast<UWindow*>(open.at(i));
        window->removeDependent(this);
        window->close();
    }
    open.removeAll();
}

int32 UGuiDescription::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    static constexpr FUID kNone;
    if (kNone == iid) {
        *obj = static_cast<CmObject*>(wizard);
        return kResultOk;
    }
    CM_QUERY_INTERFACE(iid, obj, IGuiDescription)
    if (IGuiDescription2::iid == iid) {
        addRef();
        *obj = static_cast<IGuiDescription2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

template <class Load> int32 UGuiDescription::load(Load&& loader) {
    // A component's skin must not reset the application's window scheme; the option is put back
    // as it was.
    const int32 saved = UIWizard::skinOptions;
    // Only this bit is cleared for the load; the restore afterwards also undoes changes the loader
    // makes to the options.
    UIWizard::skinOptions &= ~UIWizard::kResetScheme;
    const bool loaded = loader();
    UIWizard::skinOptions = saved;
    if (loaded) return kResultOk;
    wizard->showValidationError();
    return kResultFalse;
}

int32 UGuiDescription::loadFromPath(FUnknown* path) {
    CmObject* object = nullptr;
    // The class name is checked before the static_cast below, which tests nothing itself.
    if (!path || path->queryInterface(FUID().getData(), reinterpret_cast<void**>(&object)) != kResultOk || !object ||
        !object->isKindOf("FNPath"))
        return 2;
    auto* native = static_cast<FNPath*>(object);
    return load([&] { return wizard->loadSkinFile(*native); });
}

int32 UGuiDescription::loadFromResourceText(const char* resourceFile, const char* name) {
    UResource resource(UResource::kData, name, resourceFile);
    return load([&] { return wizard->loadResourceText(resource, false); });
}

int32 UGuiDescription::loadFromResourceArchive(const char* resourceFile, const char* name) {
    UResource resource(UResource::kData, name, resourceFile);
    return load([&] { return wizard->loadFromResourceArchive(resource); });
}

int32 UGuiDescription::addDescriptionText(const char* text) {
    wizard->addDescriptionText(text);
    return kResultOk;
}

UView* UGuiDescription::build(const char* templateName, FUnknown* controller) {
    UIDescription* description = wizard->peekDescription();
    // No description, no name or no such template ends in null before a controller wrapper is
    // made, so nothing needs releasing.
    FTemplateNode* node = description && templateName ? description->findTemplate(templateName) : nullptr;
    if (!node) return nullptr;
    UPluginController* skinController = controllerOver(controller);
    UView* view = nullptr;
    {
        CurrentWizardScope scope(wizard);
        view = wizard->instantiateTemplate(node, skinController, nullptr);
    }
    // This reference covered the build only; a view that goes on using the controller needs its
    // own.
    skinController->release();
    return view;
}

int32 UGuiDescription::runModalDialog(const char* templateName, FUnknown* controller) {
    UPluginController* skinController = controllerOver(controller);
    bool confirmed = false;
    {
        // The wizard stays current until the dialog has closed, not just while its view is built.
        CurrentWizardScope scope(wizard);
        confirmed = ::runModalDialog(templateName, skinController, 0, nullptr, wizard, nullptr, nullptr);
    }
    skinController->release();
    return confirmed ? kResultOk : kResultFalse;
}

int32 UGuiDescription::openWindow(const char* templateName, FUnknown* controller, IWindow** window, int32 kind) {
    if (window) *window = nullptr;
    UView* view = build(templateName, controller);
    auto* base = dynamic_cast<UBaseView*>(view);
    // Only a UBaseView can be turned into a window. Another kind of view is released here, and the
    // caller sees a failure.
    if (!base) {
        releaseObject(view);
        return kResultFalse;
    }
    base->setStateGroup(templateName);
    UWindow* made = base->windowize(kind, true, true);
    // The window holds the view now.
    base->release();
    // Without a window the result is still success, and the caller's pointer stays null.
    if (!made) return kResultOk;
    windows.add(made);
    // Being a dependent is what brings the window's kDestroyed message to update, which keeps the
    // list free of pointers to windows that are gone.
    made->addDependent(this);
    if (window) made->queryInterface(IWindow::iid.getData(), reinterpret_cast<void**>(window));
    return kResultOk;
}

int32 UGuiDescription::openDocumentWindow(const char* templateName, FUnknown* controller, IWindow** window) {
    return openWindow(templateName, controller, window, UBaseView::kDocument);
}

int32 UGuiDescription::openPanelWindow(const char* templateName, FUnknown* controller, IWindow** window) {
    return openWindow(templateName, controller, window, UBaseView::kPanel);
}

int32 UGuiDescription::createView(const char* templateName, FUnknown* controller, UView** view) {
    if (view) *view = nullptr;
    UView* made = build(templateName, controller);
    if (!made) return kResultFalse;
    if (!view) {
        made->release();
        return kResultFalse;
    }
    *view = made;
    return kResultOk;
}

int32 UGuiDescription::getBitmap(const char* name, UBitmap** bitmap) {
    if (!bitmap) return kResultFalse;
    *bitmap = wizard->getDescription().getBitmap(name, true);
    return *bitmap ? kResultOk : kResultFalse;
}

int32 UGuiDescription::createPlugView(const char* templateName, FUnknown* controller, FUnknown** view) {
    if (view) *view = nullptr;
    // Checked before the build, so that no view is made without a place to put it.
    if (!view) return kResultFalse;
    UView* made = build(templateName, controller);
    if (!made) return kResultFalse;
    auto* plugView = new UHostPlugView(made);
    // The plug-in view holds the view from here on, so the build's reference goes.
    made->release();
    *view = static_cast<IPlugView*>(plugView);
    return kResultOk;
}

void UGuiDescription::update(CmObject* sender, int32 message) {
    if (message != kDestroyed || !sender) return;
    sender->removeDependent(this);
    windows.remove(sender);
}
