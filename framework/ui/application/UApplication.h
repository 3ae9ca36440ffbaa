#pragma once

#include "framework/foundation/FThread.h"
#include "framework/foundation/FTypes.h"
#include "framework/object/CmObject.h"

#include <atomic>
#include <memory>
#include <string>

class CmLinkedList;
class FPath;
class FMessage;
class GEditContext;
class UKeyCode;
class UMenu;
class UMenuBar;
class UWindowMover;
class UMenuItem;
class UWindow;

// Stands for the thread that made the application; never started by the framework.
class FGUIThread : public FThread {
public:
    FGUIThread();
};

class UApplication;

// Loads the skin off the main thread without reports: the application's skin-loading state goes
// to 1 while it loads, then 0 (loaded) or -1 (failed), which started waits for. The application
// holds it and joins it when it goes.
class SkinLoadThread : public FThread {
public:
    SkinLoadThread(UApplication* application, std::atomic<int32>* state) : application(application), state(state) {}
    int32 run() override;

private:
    UApplication* application;
    std::atomic<int32>* state;
};

// The toolkit's application object, one per process: it makes the platform controller, runs the
// start-up sequence (translation, schemes, splash, initializers, menu bar) and the event loop,
// answers its own menu commands, and takes the controller down with it. While it lives it is the
// application the command and undo layer asks last and tells "UpdateEditMenus".
class UApplication : public CmObject {
    CM_DECLARE_CLASS(UApplication, CmObject)
    CM_DECLARE_CLONE(UApplication)
public:
    enum : int32 { kControllerStandalone = 0, kControllerInHost = 3 };
    // Menu tags of the "File" (1-7) and "Edit" (8-15) menus and the about item.
    enum : int32 { kTagQuit = 7, kTagFirstEdit = 8, kTagLastEdit = 15, kTagAbout = 16 };
    // The longest time the start-up splash stays, in milliseconds.
    enum : int32 { kSplashTime = 8000 };

    // Makes the controller unless one exists already (then it stays its owner's).
    UApplication();
    UApplication(int32 controllerMode, const char* name, bool startupFlag);
    // A copy is not the module's application object and owns nothing.
    UApplication(const UApplication& other);
    UApplication& operator=(const UApplication& other) = delete;
    // Tears the global services down in order.
    ~UApplication() override;

    // The module's application object, null before it is made.
    static UApplication* getApplication() { return global; }

    int32 getControllerMode() const { return controllerMode; }
    bool getStartupFlag() const { return startupFlag; }
    bool hasFailed() const { return failed; }
    FGUIThread* getGUIThread() const { return guiThread.get(); }

    // Menu commands and "AppStartedTwice"; 1 when handled.
    int32 notify(FMessage* message) override;
    virtual void run();
    // The controller's event loop starts.
    virtual void started();
    virtual bool preInitialize();
    virtual void setActive(bool state) { active = state; }
    virtual bool isActive() const { return active; }
    virtual UMenuBar* createMenuBar();
    // The process-wide window mover, made just before the event loop starts; null offers no
    // content moves or edge resizes.
    virtual UWindowMover* createWindowMover();
    // Tags 1-7 in the file menu, 8-15 in the edit menu; null otherwise.
    // The items of the File and Edit menus by tag; 16 the About item of the bar's About menu (the
    // application menu when the bar has none).
    virtual UMenuItem* findMenuItem(int32 tag);
    // Drops an object from the window manager's registrations (a menu going away).
    static void unregisterWindow(CmObject* object);
    // A menu or window of the application's lists is going; true when the application took it
    // out of a list of its own and nothing else needs to forget it.
    virtual bool forgetObject(CmObject* object) { return false; }
    virtual UMenu* getFileMenu() { return fileMenu; }
    virtual UMenu* getEditMenu() { return editMenu; }
    // One plain scheme as the application, dialog, selector and current scheme.
    virtual bool createSchemes();
    virtual bool acceptSkin() { return true; }
    virtual bool hasCustomStartup() { return false; }
    virtual bool canQuit() { return true; }
    virtual const char* getName() const { return name.c_str(); }
    virtual void setName(const char* text) { name = text ? text : ""; }
    virtual const char* getInfoText() const { return infoText.c_str(); }
    virtual const char* getInfoText2() const { return infoText2.c_str(); }
    virtual void setInfoTexts(const char* first, const char* second);
    virtual void setSetting(int32 value) { setting = value; }
    virtual int32 getSetting() const { return setting; }
    virtual uint32 getSignature() const { return 0x3F3F3F3F; }
    // With false an information alert with the name; at start-up subclasses open their splash.
    virtual void showAbout(bool atStartup);
    virtual void closeSplash();
    virtual bool openDocument(FPath* path, bool flag) { return false; }
    // The status line of the start-up window (an about dialog), as components report their
    // progress.
    virtual void setStartupStatus(const char* text);
    // The running application's start-up status, for components that start without knowing it;
    // nothing when there is no application or no start-up window.
    static void setStartupText(const char* text) {
        if (global) global->setStartupStatus(text);
    }
    // Paths (FNPath) of the documents the system asked to open; true when one opened.
    virtual bool openDocuments(CmLinkedList* paths);
    virtual bool canOpenDocument(FPath* path) { return false; }
    virtual bool openDocumentNamed(const char* path);
    // The menu bar's shortcuts; false when no item took the key.
    virtual bool handleKey(const UKeyCode& key);
    // A use of a command (category and name texts) the command layer counts; nothing here.
    virtual void countUsage(const char* first, const char* second, int32 count) {}

    void getPreferencesFolderName(std::string& out) const { out = name; }

    // Loads and checks the skin at the path; errors are shown in alerts only with reportErrors.
    bool loadSkinFile(FPath* path, bool reportErrors);
    // The stored "LastSkinfile", the skin manager's default skin, then its first skin, each path
    // tried once.
    bool loadSkin(bool reportErrors);
    // The skin at the path, as the skin manager's "loadSkin" asks for it.
    bool loadSkin(FPath* path, bool showErrors) { return loadSkinFile(path, showErrors); }
    int32 getSkinLoadingState() const { return skinLoading.load(std::memory_order_acquire); }
    // Loads the skin in a SkinLoadThread; false when the thread cannot start.
    bool startSkinLoading();
    // createSchemes, then the theme's colours and fonts on each distinct scheme.
    void initSchemes();

    // The window shown at start-up, held until closeSplash, which closes (and so releases) it.
    UWindow* getSplashWindow() const { return splash; }
    void setSplashWindow(UWindow* window) { splash = window; }

protected:
    // Whether the splash wait goes on: a button or a modifier held ends it.
    virtual bool isSplashHeld() const;

private:
    void construct(const char* givenName);

    static UApplication* global;

    bool active = true;
    bool failed = false;
    bool startupFlag = false;
    std::atomic<int32> skinLoading{-2};
    UMenu* fileMenu = nullptr;
    UMenu* editMenu = nullptr;
    UWindow* splash = nullptr;
    std::unique_ptr<FGUIThread> guiThread;
    std::unique_ptr<SkinLoadThread> skinThread;
    // The command and undo layer reaches this application through it while it is installed.
    std::unique_ptr<GEditContext> editContext;

    int32 controllerMode = kControllerStandalone;
    bool ownsController = false;
    std::string name;
    std::string infoText{"Uninitialized"};
    std::string infoText2;
    int32 setting = 0;
};
