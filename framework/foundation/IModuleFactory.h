#pragma once

#include "framework/foundation/FUnknown.h"

// What a component bundle's factory tells about itself (452 bytes, texts NUL-terminated).
struct FFactoryInfo {
    // Flag bits: the classes are not to be cached; every class needs the registry's approval.
    enum : int32 { kNoCaching = 1, kClassesFiltered = 2 };

    char vendor[64];
    char url[256];
    char email[128];
    int32 flags;
};
static_assert(sizeof(FFactoryInfo) == 452, "factory information record layout");

// One class of a factory, as its first interface describes it (116 bytes).
struct FPluginClassInfo {
    // Cardinality of a class of which only one instance may exist.
    enum : int32 { kSingleInstance = 1 };

    char cid[16];
    int32 cardinality;
    char category[32];
    char name[64];
};
static_assert(sizeof(FPluginClassInfo) == 116, "class information record layout");

// One class as the second interface describes it (440 bytes); it begins like FPluginClassInfo.
struct FPluginClassInfo2 {
    char cid[16];
    int32 cardinality;
    char category[32];
    char name[64];
    int32 classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};
static_assert(sizeof(FPluginClassInfo2) == 440, "extended class information record layout");

// The class factory a component bundle hands out through its "GetPluginFactory" entry.
class IModuleFactory : public FUnknown {
public:
    virtual int32 getFactoryInfo(FFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    virtual int32 getClassInfo(int32 index, FPluginClassInfo* info) = 0;
    // A new instance of the class cid, as the interface iid; kResultOk on success.
    virtual int32 createInstance(const char* cid, const char* iid, void** obj) = 0;

    static constexpr FUID iid{0xE20BC158, 0x7D414EE3, 0xB6C18048, 0x1424629F};

protected:
    ~IModuleFactory() = default;
};

// The factory's second interface, with the extended class records.
class IModuleFactory2 : public IModuleFactory {
public:
    virtual int32 getClassInfo2(int32 index, FPluginClassInfo2* info) = 0;

    static constexpr FUID iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};

protected:
    ~IModuleFactory2() = default;
};

// The exported entry points of a component bundle (C functions).
// Called once right after the code is loaded, with the bundle's handle; the result is ignored.
using FBundleEntryFunction = bool (*)(void* bundle);
// Called before the code is unloaded; the result is ignored.
using FBundleExitFunction = bool (*)();
// The factory, with one reference for the caller.
using FGetPluginFactoryFunction = IModuleFactory* (*)();
