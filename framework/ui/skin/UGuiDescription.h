#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/CmObject.h"
#include "framework/ui/skin/IGuiDescription.h"

class UIWizard;
class UPluginController;

// The skin system packaged as a component: a private skin builder that loads a skin and builds
// views, dialogs and windows from it for a component's controller. Made by the host-class
// factory under either interface's identifier; the windows it opened close when it goes.
class UGuiDescription : public CmObject, public IGuiDescription2 {
    CM_DECLARE_CLASS(UGuiDescription, CmObject)
public:
    UGuiDescription();
    UGuiDescription(const UGuiDescription&) = delete;
    UGuiDescription& operator=(const UGuiDescription&) = delete;
    ~UGuiDescription() override;
    CmObject* clone() const override { return nullptr; }

    // The all-zero identifier answers the private builder, without a reference.
    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    int32 loadFromPath(FUnknown* path) override;
    int32 loadFromResourceText(const char* resourceFile, const char* name) override;
    int32 loadFromResourceArchive(const char* resourceFile, const char* name) override;
    int32 addDescriptionText(const char* text) override;
    int32 runModalDialog(const char* templateName, FUnknown* controller) override;
    int32 openDocumentWindow(const char* templateName, FUnknown* controller, IWindow** window) override;
    int32 openPanelWindow(const char* templateName, FUnknown* controller, IWindow** window) override;
    int32 createView(const char* templateName, FUnknown* controller, UView** view) override;
    int32 getBitmap(const char* name, UBitmap** bitmap) override;
    // The template's view as a plug-in view for a host (UHostPlugView, one reference for the
    // caller); 1 when the template gives no view.
    int32 createPlugView(const char* templateName, FUnknown* controller, FUnknown** view) override;
    // A window going away leaves the list.
    void update(CmObject* sender, int32 message) override;

    UIWizard* getWizard() const { return wizard; }
    int32 countWindows() const { return windows.getCount(); }
    // The two host-class registrations; run by the application object's registration hooks.
    static void registerHostClasses();

private:
    // The template's view with the private builder current for the build, or null.
    UView* build(const char* templateName, FUnknown* controller);
    int32 openWindow(const char* templateName, FUnknown* controller, IWindow** window, int32 kind);
    // A load with the window scheme's reset held back; false when it failed.
    template <class Load> int32 load(Load&& loader);

    UIWizard* wizard;
    CmLinkedList windows;
};
