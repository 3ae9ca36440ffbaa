#pragma once

#include "framework/foundation/FUnknown.h"

class IWindow;
class UBitmap;
class UView;

// The skin system as a component sees it: it loads a skin and builds views, dialogs and windows
// from the skin's templates for a controller it knows only as an interface. Results: 0 success,
// other values failure.
class IGuiDescription : public FUnknown {
public:
    static constexpr FUID iid{0x31554188, 0x3023454A, 0xA3CCDDFA, 0xEB024D1B};

    // A native path; 2 for anything else, 1 (after the validation alert) when it does not load.
    virtual int32 loadFromPath(FUnknown* path) = 0;
    // The data resource of that name among a bundle folder's resources (null: the program's).
    virtual int32 loadFromResourceText(const char* resourceFile, const char* name) = 0;
    // The same, for a resource container that holds "skin.xml".
    virtual int32 loadFromResourceArchive(const char* resourceFile, const char* name) = 0;
    virtual int32 addDescriptionText(const char* text) = 0;
    // 0 when the dialog was confirmed.
    virtual int32 runModalDialog(const char* templateName, FUnknown* controller) = 0;
    virtual int32 openDocumentWindow(const char* templateName, FUnknown* controller, IWindow** window) = 0;
    virtual int32 openPanelWindow(const char* templateName, FUnknown* controller, IWindow** window) = 0;
    // The caller owns the view handed out.
    virtual int32 createView(const char* templateName, FUnknown* controller, UView** view) = 0;
    // The skin's bitmap, not counted.
    virtual int32 getBitmap(const char* name, UBitmap** bitmap) = 0;

protected:
    ~IGuiDescription() = default;
};

// The second version adds the plug-in view wrapper of a template's view.
class IGuiDescription2 : public IGuiDescription {
public:
    static constexpr FUID iid{0xE31B24EB, 0x95854378, 0xA66D1827, 0x83280BB5};

    virtual int32 createPlugView(const char* templateName, FUnknown* controller, FUnknown** view) = 0;

protected:
    ~IGuiDescription2() = default;
};
