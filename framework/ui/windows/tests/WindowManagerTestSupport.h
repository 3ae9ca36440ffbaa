/*
 * KindFactory gives each window its own ID as storage name and later recognizes the window by that
 * name, which is how the manager gets from a window to its factory and back. DesktopFixture
 * supplies the controller and desktop, and reads the open windows from the desktop's two planes.
 * The window manager is shared by all tests in the process, so the fixture's destructor empties
 * its lists and clears its pointers.
 */
#pragma once

// A headless desktop of a chosen size and window factories that make document windows or
// panels named after themselves, for the window manager's tests.

#include "framework/attributes/FAttributes.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/windows/UWindowFactory.h"
#include "framework/ui/windows/UWindowLayout.h"
#include "framework/ui/windows/UWindowManager.h"
#include "framework/ui/windows/UWindowState.h"
#include "platform/PlatClock.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Windows whose state name is the factory's ID; documents or panels.
class KindFactory : public UWindowFactory {
public:
    KindFactory(const char* id, bool panels, int32 style = UWindow::kResizable)
        : id(id), panels(panels), style(style) {}

    const char* getID() override { return nullID ? nullptr : id.c_str(); }
    // Goes by name and not by the made list, so it also holds for windows that were not made
    // through this factory.
    bool ownsWindow(UWindow* window) override { return window && window->getStorageName() == id; }
    bool isManaged(UWindow* window, int32) override { return ownsWindow(window) && !unmanaged.count(window); }
    UWindow* newWindow(int32 context) override {
        // The reused window is returned untouched and is not added to made.
        if (reuse) return reuse;
        UWindow* window = panels ? static_cast<UWindow*>(new UPanel(URect(40, 50, 240, 150), style, id.c_str()))
                                 : new UDocWindow(URect(40, 50, 240, 150), style | UWindow::kNoTitleBar, id.c_str());
        window->setTypeName(id.c_str());
        // Panels come back already shown, and need their native window first. Documents come back
        // hidden, to be shown by the caller.
        if (panels) {
            window->createNativeWindow();
            UController::getController()->showPanel(window);
        }
        // Entries stay after their windows close, so the list tells how many were made, not which
        // are open.
        made.push_back(window);
        return window;
    }
    UWindow* createWindow(FAttributes* state, int32 context) override {
        UWindow* window = UWindowFactory::createWindow(state, context);
        if (window && maximize) window->setMaximized(true);
        return window;
    }
    // A shown window of this kind at the frame.
    UWindow* open(const URect& frame) {
        // The frame is split into position and size: (960, 600, 1160, 700) gives (960, 600) and
        // 200x100.
        UWindow* window = newWindow(0);
        window->show();
        window->setPosition(UPoint(frame.left, frame.top));
        window->setSize(UPoint(frame.getWidth(), frame.getHeight()));
        return window;
    }

    std::string id;
    bool panels;
    int32 style;
    bool nullID = false;
    bool maximize = false;
    UWindow* reuse = nullptr;
    std::set<UWindow*> unmanaged;
    std::vector<UWindow*> made;
};

// A controller (and so a desktop) made anew for each display size the test asks for.
class DesktopFixture : public ::testing::Test {
protected:
    DesktopFixture() { useDisplay(1920, 1200); }
    ~DesktopFixture() override {
        // Windows are closed while their controller and desktop still exist. The active workspace
        // and current layout are cleared too, since emptying the lists alone would leave them set.
        closeAll();
        controller.reset();
        plat::resetDisplays();
        UWindowManager* manager = UWindowManager::instance();
        manager->getLayouts().removeAll();
        manager->getWorkspaces().removeAll();
        manager->getProjectLayouts().removeAll();
        manager->setActiveWorkspace(nullptr);
        manager->setCurrentLayout(nullptr);
        manager->clearDirty();
        UWindowManager::enableWindowManager(false);
    }

    // A desktop of one display of that size; the windows open before are closed.
    void useDisplay(int32 width, int32 height) {
        closeAll();
        // The old controller goes before the displays change, and the new one is made after, so
        // that it starts with the new size.
        controller.reset();
        plat::setDisplays({{{0, 0, width, height}, {0, 22, width, height}}});
        controller.emplace();
    }
    // Lists the windows front to back. The result is a copy, which lets closeAll close windows
    // while it walks the list.
    static std::vector<UWindow*> plane(bool panels) {
        std::vector<UWindow*> out;
        UDesktop* desktop = UDesktop::getDesktop();
        UWindowPlane* p = panels ? desktop->getPanelPlane() : desktop->getDocumentPlane();
        for (CmLinkedListNode* node = p->getWindows().getHead(); node; node = node->next)
            out.push_back(static_cast<UWindow*>(node->element));
        return out;
    }
    // Only compares addresses, so it can be asked about a window that has already been closed.
    static bool isOpen(UWindow* window) {
        const auto docs = plane(false), panels = plane(true);
        return std::count(docs.begin(), docs.end(), window) + std::count(panels.begin(), panels.end(), window) > 0;
    }
    static void closeAll() {
        // On the first useDisplay, called from the constructor, there is no controller and so no
        // desktop yet.
        if (!UDesktop::getDesktop()) return;
        // Panels go first, so an owned panel is closed before its owner.
        for (bool panels : {true, false})
            for (UWindow* window : plane(panels))
                window->close();
    }

    // Declared before the controller, so the fake time is in place for the controller's whole
    // life.
    plat::ScopedFakeClock clock{100000};
    std::optional<UController> controller;
    UWindowManager* manager = UWindowManager::instance();
};
