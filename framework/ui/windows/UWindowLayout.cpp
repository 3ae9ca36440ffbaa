/*
 * Records which windows are open, where they lie and in what order, and later rebuilds the desktop
 * from that record. capture() asks the manager for the factory of each window and keeps one state
 * per stored window, owners first, with zOrder holding indices into those states. restore() goes
 * the other way: it creates windows through the factories, closes managed ones left over and
 * raises the restored ones from back to front. The record has two stored forms, an attribute tree
 * and a versioned binary stream. A caller that wants the desktop size recorded must have a
 * workspace operation running in the manager.
 */
#include "framework/ui/windows/UWindowLayout.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UWindowFactory.h"
#include "framework/ui/windows/UWindowManager.h"
#include "framework/ui/windows/UWindowState.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

CM_IMPLEMENT_CLASS(UWindowLayout, CmObject, 0)

namespace {

// The windows of the panel plane, then of the document plane, each front to back.
std::vector<UWindow*> desktopWindows() {
    // The result is a snapshot of pointers, so callers can open or close windows while they walk
    // it. It holds no references: a window may be gone by the time it is reached, so restore()
    // asks inPlanes() before closing one.
    std::vector<UWindow*> out;
    UDesktop* desktop = UDesktop::getDesktop();
    if (!desktop) return out;
    for (UWindowPlane* plane : {desktop->getPanelPlane(), desktop->getDocumentPlane()})
        for (CmLinkedListNode* node = plane ? plane->getWindows().getHead() : nullptr; node; node = node->next)
            out.push_back(static_cast<UWindow*>(node->element));
    return out;
}

bool inPlanes(UWindow* window) {
    UDesktop* desktop = UDesktop::getDesktop();
    return desktop && window &&
           (desktop->getDocumentPlane()->containsWindow(window) || desktop->getPanelPlane()->containsWindow(window));
}

struct Entry {
    UWindow* window;
    UWindowFactory* factory;
};

// Moves every window behind an owner found after it to the end, until nothing moves; ownership
// is acyclic, and a bound on the walks keeps a broken chain from spinning.
void ownersFirst(std::vector<Entry>& entries) {
    // With three entries the bound is 10 walks. For A owned by B and B owned by C, [A, B, C]
    // becomes [B, C, A], then [C, A, B], then [C, B, A], and the fourth walk moves nothing and
    // returns.
    const size_t limit = entries.size() * entries.size() + 1;
    for (size_t walks = 0; walks < limit; ++walks) {
        bool moved = false;
        for (size_t i = 0; i < entries.size() && !moved; ++i) {
            UWindow* owner = entries[i].window->getOwnerWindow();
            if (!owner || owner == UDesktop::getDesktop()) continue;
            const auto later = std::find_if(entries.begin() + long(i) + 1, entries.end(),
                                            [owner](const Entry& e) { return e.window == owner; });
            if (later == entries.end()) continue;
            const Entry moving = entries[i];
            entries.erase(entries.begin() + long(i));
            entries.push_back(moving);
            moved = true;
        }
        if (!moved) return;
    }
}

// A number member; a text counts only when it is a whole number.
bool readNumber(FAttributes& source, const char* key, int32& out) {
    if (const char* text = source.getString(key)) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        // Rejects text without digits, text with a tail such as "12px", and values outside 32
        // bits: "3000000000" fails by ERANGE where long has 32 bits and by the comparison where it
        // has 64. out is untouched then.
        if (end == text || *end || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
        out = int32(value);
        return true;
    }
    return source.getInt(key, out);
}

} // namespace

UWindowLayout::UWindowLayout() {
    states.setOwnership(1);
}

UWindowLayout::UWindowLayout(const UWindowLayout& other)
    : CmObject(other), id(other.id), name(other.name), zOrder(other.zOrder), flags(other.flags),
      screenWidth(other.screenWidth), screenHeight(other.screenHeight) {
    states.setOwnership(1);
    // Each state is copied, so later changes to one layout's states do not reach the other; the ID
    // and all flags, the lock included, come along unchanged.
    for (int32 i = 0; i < other.getStateCount(); ++i)
        states.add(new UWindowState(*other.getState(i)));
}

UWindowLayout::~UWindowLayout() {
    // A single-window restore may still point at one of these states.
    if (UWindowManager* manager = UWindowManager::getInstanceIfAny())
        for (int32 i = 0; i < getStateCount(); ++i)
            if (manager->getPendingState() == getState(i)) manager->takePendingWindow(getState(i));
}

UWindowState* UWindowLayout::getState(int32 index) const {
    return index >= 0 && index < states.getCount() ? static_cast<UWindowState*>(states.at(index)) : nullptr;
}

void UWindowLayout::addState(UWindowState* state) {
    if (state) states.add(state);
}

bool UWindowLayout::getWindowRect(int32 index, URect& out, FString& nameOut) const {
    const UWindowState* state = getState(index);
    return state && state->getWindowRect(out, nameOut);
}

// --- capture and restore ---

bool UWindowLayout::capture(int32 context) {
    UWindowManager* manager = UWindowManager::instance();
    // The size is taken only during a workspace operation; a plain capture leaves the old one, and
    // with 0 for either dimension restore() does not scale.
    if (manager && manager->isWorkspaceOperation()) {
        const URect& bounds = UDesktop::getBounds();
        setScreenSize(bounds.getWidth(), bounds.getHeight());
    }
    states.removeAll();
    // Set even if no window is found below: an empty arrangement is still content, and restoring
    // it closes the managed windows.
    flags = int16(flags | kHasContent);
    zOrder.clear();
    if (!manager) return true;

    std::vector<UWindow*> seen;
    std::vector<Entry> entries;
    for (UWindow* window : desktopWindows())
        if (UWindowFactory* factory = manager->findFactoryForWindow(window)) {
            seen.push_back(window);
            entries.push_back({window, factory});
        }
    ownersFirst(entries);

    // A window whose factory has no ID or whose state cannot be captured is in neither states nor
    // stored, so positions in the two stay equal.
    std::vector<UWindow*> stored;
    for (const Entry& entry : entries) {
        const char* factoryId = entry.factory->getID();
        if (!factoryId) continue;
        auto* state = new UWindowState(factoryId);
        if (state->capture(entry.factory, entry.window, context)) {
            states.add(state);
            stored.push_back(entry.window);
        } else {
            state->release();
        }
    }
    // Goes through the windows in desktop order, but writes their positions among the states. With
    // an owned dialog D in front of its document W, seen is [D, W], the states are [W, D] and
    // zOrder becomes [1, 0].
    for (UWindow* window : seen) {
        const auto at = std::find(stored.begin(), stored.end(), window);
        if (at != stored.end()) zOrder.push_back(int32(at - stored.begin()));
    }
    return true;
}

// The position comes from the stored rectangle, while the size is the window's present one, so
// calling this twice shrinks a resizable window twice. Products are cut to whole numbers: left 301
// at 0.5 gives 150.
void UWindowLayout::scaleWindow(UWindow* window, UWindowState* state, double scaleX, double scaleY) {
    if (!window || !state) return;
    URect rect;
    FString stateName;
    if (state->getWindowRect(rect, stateName))
        window->setPosition(UPoint(int32(rect.left * scaleX), int32(rect.top * scaleY)));
    if (window->getStyle() & UWindow::kResizable) {
        UPoint size;
        window->getSize(size);
        window->setSize(UPoint(int32(size.x * scaleX), int32(size.y * scaleY)));
    }
}

bool UWindowLayout::restore(int32 context) {
    if (!hasContent()) return false;
    UWindowManager* manager = UWindowManager::instance();
    UDesktop* desktop = UDesktop::getDesktop();
    if (!manager || !desktop) return false;
    addRef(); // a factory's window may replace the layout it came from

    // Only a smaller desktop scales; each factor is held to 1, so that the larger dimension of a
    // desktop that is smaller in one dimension only does not grow the windows.
    const URect& bounds = UDesktop::getBounds();
    const bool scaling =
        screenWidth > 0 && screenHeight > 0 && (bounds.getWidth() < screenWidth || bounds.getHeight() < screenHeight);
    // A layout from a 2000 x 1000 desktop on one of 1000 x 1200 gets scaleX 0.5 and scaleY 1.0,
    // since 1.2 is cut to 1.
    const double scaleX = scaling ? std::min(1.0, double(bounds.getWidth()) / screenWidth) : 1.0;
    const double scaleY = scaling ? std::min(1.0, double(bounds.getHeight()) / screenHeight) : 1.0;

    // Collects the candidates for closing before anything is created, so new windows are not among
    // them. The pending window and those the factory does not manage in this context stay open.
    std::vector<UWindow*> closing;
    for (UWindow* window : desktopWindows()) {
        if (manager->isPendingWindow(window)) continue;
        UWindowFactory* factory = manager->findFactoryForWindow(window);
        if (!factory || !factory->isManaged(window, context)) continue;
        closing.push_back(window);
        if (window->isMaximized()) window->setMaximized(false);
    }

    const bool wasRestoring = manager->isRestoring();
    manager->setRestoring(true);
    std::vector<UWindow*> restored;
    UWindow* maximized = nullptr;
    for (int32 i = 0; i < getStateCount(); ++i) {
        UWindowState* state = getState(i);
        // A window waiting for this very state is used in place of a new one, and taking it clears
        // the manager's pending pair.
        UWindow* window = manager->takePendingWindow(state);
        if (!window) {
            FAttributes* attributes = state->getStateAttributes();
            UWindowFactory* factory = manager->findFactory(state->getFactoryID().str());
            if (!factory || !attributes) continue;
            attributes->rewindLists();
            window = factory->createWindow(attributes, context);
            if (!window) continue;
        }
        if (scaling) scaleWindow(window, state, scaleX, scaleY);
        if (window->isMaximized()) maximized = window;
        restored.push_back(window);
        closing.erase(std::remove(closing.begin(), closing.end(), window), closing.end());
    }

    // Closing one window may take others with it, so membership in the planes is checked before
    // each request.
    for (UWindow* window : closing)
        if (inPlanes(window)) window->requestClose();

    std::vector<UWindow*> documents, panels;
    auto place = [&](UWindow* window) {
        if (!window || window->isMinimized()) return;
        (window->isKindOf("UPanel") ? panels : documents).push_back(window);
    };
    if (zOrder.empty())
        for (UWindow* window : restored)
            place(window);
    else
        for (int32 entry : zOrder)
            place(entry >= 0 && size_t(entry) < restored.size() ? restored[size_t(entry)] : nullptr);

    // Raising runs from back to front: for [A, B, C] the calls go C, B, A, which leaves A on top.
    // Documents are left alone when one is maximized, since that one is brought to the front
    // afterwards.
    if (!maximized)
        for (auto it = documents.rbegin(); it != documents.rend(); ++it)
            if (desktop->getDocumentPlane()->containsWindow(*it)) (*it)->bringToFront();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (desktop->getPanelPlane()->containsWindow(*it)) (*it)->bringToFront();
    manager->setRestoring(wasRestoring);

    if (maximized) {
        desktop->getDocumentPlane()->bringToFront(maximized);
        maximized->setMaximized(true);
    } else {
        for (size_t i = 0; i < documents.size(); ++i)
            documents[i]->setHighlighted(i == 0);
    }
    // Pairs with the addRef() above and may delete this layout, so no member is used after it.
    release();
    return true;
}

// --- stored forms ---

bool UWindowLayout::storeAttributes(FAttributes& target) {
    target.setString("Name", name.str() ? name.str() : "", true);
    for (int32 i = 0; i < getStateCount(); ++i)
        target.queueStoredObject("Window States", getState(i), true);
    for (int32 index : zOrder)
        target.queueInt("Z-Order", index);
    // A size of 0 and a cleared lock are left out; loadAttributes() gives the same values when the
    // keys are missing.
    if (screenWidth > 0) target.setInt("ScreenWidth", screenWidth);
    if (screenHeight > 0) target.setInt("ScreenHeight", screenHeight);
    if (isLocked()) target.setInt("Locked", 1);
    target.setInt("ID", id);
    return true;
}

bool UWindowLayout::loadAttributes(FAttributes& source) {
    flags = int16(flags | kHasContent);
    if (const char* text = source.getString("Name")) name = text;
    states.removeAll();
    while (FAttributes* each = source.unqueueAttributes("Window States")) {
        auto* state = new UWindowState;
        state->loadAttributes(*each);
        each->release();
        states.add(state);
    }
    zOrder.clear();
    int32 index = 0;
    while (source.unqueueInt("Z-Order", index))
        zOrder.push_back(index);
    // Reset first, because a tree without these members must not leave the size of an earlier
    // arrangement; a missing name or ID, in contrast, keeps the present one.
    screenWidth = screenHeight = 0;
    readNumber(source, "ScreenWidth", screenWidth);
    readNumber(source, "ScreenHeight", screenHeight);
    int32 locked = 0;
    setLocked(readNumber(source, "Locked", locked) && locked > 0);
    int32 stored = 0;
    if (readNumber(source, "ID", stored)) id = stored;
    return true;
}

// The order of the fields is the format: version, name, state count, one attribute tree per state,
// order count, order entries, flags, width, height. read() must take them in the same sequence.
// The ID is not written.
bool UWindowLayout::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream || !stream->writeInt32(kVersion) || !name.writeStream(*stream) || !stream->writeInt32(getStateCount()))
        return false;
    for (int32 i = 0; i < getStateCount(); ++i) {
        FAttributes tree;
        if (!getState(i)->storeAttributes(tree) || !tree.write(archive)) return false;
    }
    if (!stream->writeInt32(int32(zOrder.size()))) return false;
    for (int32 entry : zOrder)
        if (!stream->writeInt32(entry)) return false;
    return stream->writeInt16(flags) && stream->writeInt32(screenWidth) && stream->writeInt32(screenHeight);
}

bool UWindowLayout::read(FArchive& archive) {
    states.removeAll();
    FStream* stream = archive.getStream();
    int32 version = 0;
    if (!stream || !stream->readInt32(&version)) return false;
    // A newer record may carry fields this reader cannot place.
    if (version < 3 || version > kVersion) return false;
    int16 byteOrder = 0;
    int32 count = 0;
    if (version == 3 && !stream->readInt16(&byteOrder)) return false;
    if (!name.readStream(*stream) || !stream->readInt32(&count)) return false;
    if (count < 0 || count > kMaxStates) return false;
    for (int32 i = 0; i < count; ++i) {
        auto* state = new UWindowState;
        bool ok = false;
        if (version == 3) {
            ok = state->read(archive);
            state->setLegacyByteOrder(byteOrder);
        } else {
            FAttributes tree;
            ok = tree.read(archive) && state->loadAttributes(tree);
        }
        if (!ok) {
            state->release();
            return false;
        }
        states.add(state);
    }
    int32 entries = 0;
    if (!stream->readInt32(&entries) || entries < 0 || entries > getStateCount()) return false;
    zOrder.clear();
    for (int32 i = 0; i < entries; ++i) {
        int32 entry = 0;
        if (!stream->readInt32(&entry)) return false;
        zOrder.push_back(entry);
    }
    if (!stream->readInt16(&flags)) return false;
    // Versions 3 and 4 end after the flags, so the size stays as it was, which is 0 in a new
    // layout.
    if (version > 4) return stream->readInt32(&screenWidth) && stream->readInt32(&screenHeight);
    return true;
}
