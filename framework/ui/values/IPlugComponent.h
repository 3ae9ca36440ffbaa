#pragma once

#include "framework/foundation/FUnknown.h"

class IAttributes;
class IPlugController;
class IPlugView;
namespace FTypes {
struct Rect;
}

// The optional interfaces of a component's controller and parameters that the host calls. Their
// operation order is the contract with separately built components.

// A parameter that keeps its own list of controllers to tell of changes.
class IParameterListeners : public FUnknown {
public:
    virtual int32 addListener(IPlugController* listener) = 0;
    virtual int32 removeListener(IPlugController* listener) = 0;
    static constexpr FUID iid{0x6A1937C8, 0x5B9B4C5F, 0xBAA6082C, 0xEEAB330F};

protected:
    ~IParameterListeners() = default;
};

class IParameterOptions : public FUnknown {
public:
    // Slots the host does not call.
    virtual int32 getParameterOptionCount() = 0;
    virtual int32 getParameterOption(int32 which) = 0;
    virtual int32 setParameterOption(int32 which, bool on) = 0;
    static constexpr FUID iid{0xAF872C18, 0x62314AFF, 0xB5865060, 0x90323835};

protected:
    ~IParameterOptions() = default;
};

class IPlugConditions : public FUnknown {
public:
    // 0 when the condition holds.
    virtual int32 checkCondition(const char* name) = 0;
    static constexpr FUID iid{0x4C9BD1A4, 0x68FB4D77, 0x8DEDCCF9, 0x4F01415D};

protected:
    ~IPlugConditions() = default;
};

class IPlugViewFactory : public FUnknown {
public:
    // 0 on success, with one reference for the caller.
    virtual int32 createView(const char* name, const FTypes::Rect* frame, IPlugView** view) = 0;
    // 0 when the condition holds.
    virtual int32 checkCondition(const char* name) = 0;
    static constexpr FUID iid{0x5DB44BA4, 0xF1F741D5, 0xBD3121B9, 0x58BA994B};

protected:
    ~IPlugViewFactory() = default;
};

class IPlugCommandHandler : public FUnknown {
public:
    // 0 handled (when checking: enabled), 4 known but disabled, anything else unknown.
    virtual int32 interpretCommand(const char* category, const char* name, bool checkOnly) = 0;
    static constexpr FUID iid{0x9FC17BEB, 0x3A514077, 0xA25A7726, 0xD3D3D711};

protected:
    ~IPlugCommandHandler() = default;
};

class IPlugApply : public FUnknown {
public:
    // 4 refuses; anything else accepts.
    virtual int32 apply() = 0;
    static constexpr FUID iid{0x4E1CA221, 0x835F4145, 0xAA605EE8, 0x1C07BE14};

protected:
    ~IPlugApply() = default;
};

class IPlugSubControllers : public FUnknown {
public:
    // 0 on success; the controller without an added reference.
    virtual int32 getController(const char* name, IPlugController** controller) = 0;
    static constexpr FUID iid{0xE9E38A1D, 0xBFA84FBF, 0xA35B5F00, 0x907B66E1};

protected:
    ~IPlugSubControllers() = default;
};

class IPlugPersistence : public FUnknown {
public:
    virtual int32 getClassID(char id[16]) = 0;
    // 0 on success.
    virtual int32 saveState(IAttributes* attributes) = 0;
    virtual int32 loadState(IAttributes* attributes) = 0;
    static constexpr FUID iid{0xBA1A4637, 0x3C9F46D0, 0xA65DBA0E, 0xB85DA829};

protected:
    ~IPlugPersistence() = default;
};

class IPlugFileAccess : public FUnknown {
public:
    // Slots the host does not call.
    virtual int32 openFile(const char* path, int32 mode) = 0;
    virtual int32 closeFile(int32 handle) = 0;
    // 0 on success: with a null buffer the file's size in *size, else the file copied into buffer.
    virtual int32 readFile(const char* path, void* buffer, int32* size) = 0;
    static constexpr FUID iid{0xBB0E69FE, 0x9D7242C8, 0xB875F92A, 0xBE66FAAA};

protected:
    ~IPlugFileAccess() = default;
};

// A view's skin description as a component reads it while it makes a view of its own. Texts stay
// valid at least until the component's view-creation call returns.
class IViewNode : public FUnknown {
public:
    // Empty when unset.
    virtual const char* getName() = 0;
    virtual const char* getTitle() = 0;
    virtual const char* getToolTip() = 0;
    // Null when missing.
    virtual const char* getAttribute(const char* name) = 0;
    // "#" and hex digits, else decimal; the default when missing or unreadable.
    virtual int32 getAttributeInt(const char* name, int32 defaultValue) = 0;
    // The node's "property" children in order; null outside 0 .. count - 1.
    virtual int32 getPropertyCount() = 0;
    virtual const char* getPropertyName(int32 index) = 0;
    virtual const char* getPropertyValue(int32 index) = 0;
    // The first property of the name; null when none.
    virtual const char* getPropertyValueByName(const char* name) = 0;
    static constexpr FUID iid{0xCE305C6E, 0xBE1E4179, 0xA81FD2A3, 0xC87F983B};

protected:
    virtual ~IViewNode() = default;
};

class IPlugViewNodeFactory : public FUnknown {
public:
    // *node holds the description as an IViewNode on entry; a component that makes a view puts
    // it there instead (a framework UView or an IPlugView), with one reference for the caller.
    virtual int32 createView(const char* name, const FTypes::Rect* frame, FUnknown** node) = 0;
    static constexpr FUID iid{0x53D29FE8, 0xED00400B, 0x9E6D4DD8, 0x0444B116};

protected:
    ~IPlugViewNodeFactory() = default;
};

// A component whose editor is a skin text of its own.
class IPlugSkinProvider : public FUnknown {
public:
    // One reference for the caller.
    virtual int32 getController(int32 index, IPlugController** controller) = 0;
    // Without text: the template name (128 bytes) and the text's size with its zero; with a
    // buffer: the text with its zero.
    virtual int32 getSkin(int32 index, char templateName[128], char* text, int32* size) = 0;
    static constexpr FUID iid{0x0466B783, 0xA08611D5, 0xBECC00A0, 0xC9A636BC};

protected:
    ~IPlugSkinProvider() = default;
};

// A component whose editor is a view it makes itself.
class IPlugViewProvider : public FUnknown {
public:
    virtual int32 getViewSize(int32 index, FTypes::Rect* size) = 0;
    // One reference for the caller.
    virtual int32 createView(int32 index, const FTypes::Rect* size, IPlugView** view) = 0;
    static constexpr FUID iid{0x4B99140E, 0x67E44D4C, 0xA93F8F4F, 0xCEE79F70};

protected:
    ~IPlugViewProvider() = default;
};
