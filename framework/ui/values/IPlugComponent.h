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
