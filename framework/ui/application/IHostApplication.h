#pragma once

#include "framework/foundation/FUID.h"
#include "framework/foundation/FUnknown.h"

// The running program as components see it: names, folders, language, translations, commands
// and opening files.
class IHostApplication : public FUnknown {
public:
    virtual const char* getApplicationName() = 0;
    virtual const char* getInfoText() = 0;
    virtual const char* getInfoText2() = 0;
    // The native path of the bundle's "Contents" folder into the 1024-byte text *buffer.
    virtual int32 getContentsPath(char** buffer) = 0;
    virtual int32 getReservedValue(int32* out) = 0;
    // The two-letter code with its terminator.
    virtual int32 getLanguageCode(char* out) = 0;
    virtual int32 translate(const char* key, char* out, uint32 size) = 0;
    virtual int32 doCommand(const char* category, const char* name, bool execute) = 0;
    virtual int32 openFileByPath(const char* nativePath, const char* projectFolder) = 0;
    virtual int32 forwardToAttachedObject(int32* value) = 0;

    static constexpr FUID iid{0xCC0B7716, 0x362B4EE5, 0x89EE5F41, 0x5458463F};

protected:
    ~IHostApplication() = default;
};

// The older name of the same services, answered by the same part.
class IHostApplicationObsolete : public IHostApplication {
public:
    static constexpr FUID iid{0x14129EE3, 0x811948A8, 0x83C6B4BA, 0x6FBAE976};

protected:
    ~IHostApplicationObsolete() = default;
};

// Opening a file given as a path object.
class IHostApplication2 : public FUnknown {
public:
    virtual int32 openFile(FUnknown* path, FUnknown* projectFolder) = 0;

    static constexpr FUID iid{0x43B13CC1, 0x1B754432, 0xA09CD952, 0x7C1DD0AC};

protected:
    ~IHostApplication2() = default;
};

// The status line of the start-up window.
class ISplashDisplay : public FUnknown {
public:
    virtual int32 showStartupStatus(const char* text) = 0;

    static constexpr FUID iid{0x5A104B3A, 0x09D34D46, 0xA3979A37, 0x5775A157};

protected:
    ~ISplashDisplay() = default;
};

// Command items a component adds to and removes from the program's menu bar, by its own id.
class IHostMenuBar : public FUnknown {
public:
    virtual int32 addMenuItem(uint32 id, const char* menuName, const char* title, int32 separatorIndex,
                              const char* category, const char* commandName) = 0;
    virtual int32 removeMenuItems(uint32 id) = 0;

    static constexpr FUID iid{0x231C02C4, 0x81A04725, 0x9C48705D, 0x5EDC66B3};

protected:
    ~IHostMenuBar() = default;
};

// Identity and order of two component objects.
class IComparer : public FUnknown {
public:
    virtual int32 isSameObject(FUnknown* a, FUnknown* b) = 0;
    virtual int32 compare(FUnknown* a, FUnknown* b, int32* out) = 0;

    static constexpr FUID iid{0x0407EB04, 0x37134E28, 0x9A8234AB, 0x4877B109};

protected:
    ~IComparer() = default;
};
