#pragma once

#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/IHostApplication.h"

// The host-application services of the running program, on its one application object and
// controller. Counts no references.
class UHostApplication : public IHostApplicationObsolete, public IHostApplication2, public ISplashDisplay {
public:
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    const char* getApplicationName() override;
    const char* getInfoText() override;
    const char* getInfoText2() override;
    int32 getContentsPath(char** buffer) override;
    int32 getReservedValue(int32* out) override;
    int32 getLanguageCode(char* out) override;
    // The translation (the key when it has none) when it fits with its terminator, else "".
    int32 translate(const char* key, char* out, uint32 size) override;
    int32 doCommand(const char* category, const char* name, bool execute) override;
    // Always posts "ServiceAction" with "Command" "OpenFile" to the application.
    int32 openFileByPath(const char* nativePath, const char* projectFolder) override;
    // The program has no attached object: 1.
    int32 forwardToAttachedObject(int32* value) override;
    // On the main thread the application opens the path at once; elsewhere clones are posted.
    int32 openFile(FUnknown* path, FUnknown* projectFolder) override;
    int32 showStartupStatus(const char* text) override;

protected:
    ~UHostApplication() = default;
};

// The host context handed to components: the host-application parts and the class factory.
// One static instance, never destroyed.
class UPluginContext : public UHostApplication, public FHostClasses {
public:
    static UPluginContext& get();

    // Asked in this order: FUnknown and the first host-application id, IHostApplication2,
    // ISplashDisplay, the second host-application id, IHostClasses.
    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    int32 createInstance(const TUID cid, FUnknown** obj) override { return FHostClasses::createInstance(cid, obj); }

private:
    UPluginContext() = default;
    ~UPluginContext() = default;
};

// The command of that category and name performed (execute) or tested, as doCommand.
int32 doCommand(const char* category, const char* name, bool execute);
