/*
 * Spreads solo and mute from one handler to those joined to it by links, back links and groups,
 * then derives the channels' mutes from the result. setSolo walks the graph through
 * applySoloToGraph, walk and propagate, and calls applyMutes once the walk is over. While a solo
 * is active, setMute on a handler that is not solo safe becomes a solo change. What a handler's
 * own setSolo or setMute returns is what gets stored, so a handler can refuse. Its destructor
 * clears links and group but does not unregister it, so unregisterHandler has to come first.
 */
#include "host/devices/studio/PSoloManager.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GPreferenceManager.h"
#include "framework/edit/GPreferenceValue.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FTerminator.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/values/UValue.h"

#include <algorithm>
#include <vector>

CM_IMPLEMENT_CLASS(PSoloManager, CmObject, 1)

namespace {

using Handlers = std::vector<PSoloHandler*>;

// A copy to walk, so that a handler's call-back may change the list meanwhile.
Handlers itemsOf(const PSoloHandlerList* list) {
    Handlers out;
    // A missing list means no handlers, because removeFrom deletes emptied lists. The copy holds
    // bare pointers, so a call-back may change the list but must not destroy a handler still to be
    // visited.
    if (!list) return out;
    auto* editable = const_cast<PSoloHandlerList*>(list);
    out.reserve(size_t(list->getCount()));
    for (int32 i = 0; i < list->getCount(); ++i)
        out.push_back(editable->at(i));
    return out;
}

bool contains(const PSoloHandlerList* list, PSoloHandler* handler) {
    return list && list->contains(handler);
}

bool contains(const Handlers& handlers, PSoloHandler* handler) {
    return std::find(handlers.begin(), handlers.end(), handler) != handlers.end();
}

// Takes the pointer by reference, so the list made on first use lands in the owner's own field.
void addUnique(PSoloHandlerList*& list, PSoloHandler* handler) {
    if (!list) list = new PSoloHandlerList;
    if (!list->contains(handler)) list->add(handler);
}

// Removes the handler; an emptied list is deleted.
void removeFrom(PSoloHandlerList*& list, PSoloHandler* handler) {
    if (!list) return;
    list->remove(handler);
    if (list->isEmpty()) {
        delete list;
        list = nullptr;
    }
}

// Handlers whose solo change waits while a walk is under way; program-wide.
PSoloHandlerList& deferredList() {
    static PSoloHandlerList list;
    return list;
}

// Tells the outermost setMute from the calls it makes for group members and followers; only the
// outermost one clears mutesAsked and refreshes the indicators.
bool muteChangeUnderWay = false;
// The handlers asked during the outermost mute change: a handler that keeps refusing is asked once.
Handlers mutesAsked;
bool muteGroupSourcesFlag = false;

bool installSoloManager() {
    if (gPreferenceManager) {
        // The preference works on the flag itself through its address, which is why
        // muteGroupSources returns a reference.
        auto* item = new GPrefBoolValue(UTranslator::translate("Group Channels: Mute Sources as well"),
                                        &PSoloManager::muteGroupSources());
        item->setDefaultsKey("VST", "Mute Group Sources");
        const char* path[] = {"VST", nullptr};
        gPreferenceManager->addPreference(path, item);
    }
    GCommandManager& commands = GCommandManager::global();
    commands.findOrCreateCommand("Edit", "Deactivate All Solo", "Deactivate All Solo");
    commands.findOrCreateCommand("Edit", "Unmute All", "Unmute All");
    commands.addHandler(&PSoloManager::global());
    return true;
}

bool removeSoloManager() {
    GCommandManager::global().removeHandler(&PSoloManager::global());
    return true;
}

FInitializer soloInitializer(installSoloManager, "PSoloManager", nullptr);
FTerminator soloTerminator(removeSoloManager, "PSoloManager");

FUnknown* soloModeHandler() {
    PSoloManager& manager = PSoloManager::global();
    // The caller receives a reference of its own, which it can release without touching the
    // manager's.
    manager.addRef();
    return static_cast<ISoloModeHandler*>(&manager);
}

// Constructing this static object only adds a hook; the class itself is registered when the hook
// is run.
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(ISoloModeHandler::iid.getData(), soloModeHandler); });
    }
} hostClassRegistration;

} // namespace

// --- handler ---

PSoloHandler::~PSoloHandler() {
    // Links are recorded on both sides, so both directions are undone here; otherwise a neighbour
    // would keep a pointer to a dead handler.
    for (PSoloHandler* other : itemsOf(links))
        removeLink(other);
    for (PSoloHandler* other : itemsOf(backLinks)) {
        other->removeLink(this);
        removeFrom(backLinks, other);
    }
    if (group) {
        PSoloHandlerList* shared = group;
        group = nullptr;
        shared->remove(this);
        const Handlers rest = itemsOf(shared);
        // A group needs two members. When one of A and B goes, the other's pointer is cleared and
        // the shared list deleted; with three members, the remaining two keep the list.
        if (rest.size() <= 1) {
            for (PSoloHandler* member : rest)
                member->group = nullptr;
            delete shared;
        }
    }
    delete muteFollowers;
}

// Makes a directed edge: other enters this handler's links, and this handler enters the other's
// backLinks. propagate relies on both records to walk either way.
void PSoloHandler::link(PSoloHandler* other) {
    if (!other || other == this) return;
    if (links && links->contains(other)) return;
    addUnique(links, other);
    addUnique(other->backLinks, this);
}

void PSoloHandler::unlink(PSoloHandler* other) {
    removeFrom(backLinks, other);
}

void PSoloHandler::removeLink(PSoloHandler* other) {
    if (!other) return;
    removeFrom(links, other);
    removeFrom(other->backLinks, this);
}

void PSoloHandler::addMuteFollower(PSoloHandler* other) {
    if (!other || other == this) return;
    addUnique(muteFollowers, other);
}

void PSoloHandler::removeMuteFollower(PSoloHandler* other) {
    removeFrom(muteFollowers, other);
}

// Brings other into this handler's group, not the reverse. If A has no group, A.joinGroup(B) makes
// a list holding B and A, and both point to that same list.
void PSoloHandler::joinGroup(PSoloHandler* other) {
    if (!other || other == this) return;
    if (!group) group = new PSoloHandlerList;
    // A member of another group leaves it first, so no list loses track of who shares it.
    if (other->group && other->group != group) other->group->remove(other);
    if (!group->contains(other)) group->add(other);
    other->group = group;
    if (!group->contains(this)) group->add(this);
}

void PSoloHandler::leaveGroup(PSoloHandler* other) {
    if (!group || !other || !group->contains(other)) return;
    group->remove(other);
    other->group = nullptr;
    if (group->getCount() <= 1) {
        PSoloHandlerList* shared = group;
        // All members share one bare pointer, so the last one is cleared before the list is
        // deleted.
        for (PSoloHandler* member : itemsOf(shared))
            member->group = nullptr;
        group = nullptr;
        delete shared;
    }
}

bool PSoloHandler::isInGroupWith(PSoloHandler* other) const {
    return contains(group, other);
}

// --- manager ---

PSoloManager::PSoloManager() : unmuteAllValue(new UValue), deactivateAllSoloValue(new UValue) {
    unmuteAllValue->setController(this, kUnmuteAllTag, false);
    deactivateAllSoloValue->setController(this, kDeactivateAllSoloTag, false);
}

PSoloManager::PSoloManager(const PSoloManager& other)
    : CmObject(other), ISoloModeHandler(), soloMode(other.soloMode), channels(other.channels), muteOnly(other.muteOnly),
      workQueue(other.workQueue), currentTarget(other.currentTarget), lastSoloSet(other.lastSoloSet),
      soloCount(other.soloCount), unmuteAllValue(new UValue), deactivateAllSoloValue(new UValue) {
    // Each manager controls and releases its own two values, so a copy takes over their numbers
    // but not the objects.
    unmuteAllValue->setValue(other.unmuteAllValue->getValue());
    deactivateAllSoloValue->setValue(other.deactivateAllSoloValue->getValue());
    unmuteAllValue->setController(this, kUnmuteAllTag, false);
    deactivateAllSoloValue->setController(this, kDeactivateAllSoloTag, false);
}

PSoloManager::~PSoloManager() {
    // The values are reference counted and may outlive this release, so they must first stop
    // pointing to the manager as their controller.
    unmuteAllValue->setController(nullptr, kUnmuteAllTag, false);
    deactivateAllSoloValue->setController(nullptr, kDeactivateAllSoloTag, false);
    unmuteAllValue->release();
    deactivateAllSoloValue->release();
}

int32 PSoloManager::queryInterface(const TUID iid, void** obj) {
    CM_QUERY_INTERFACE(iid, obj, ISoloModeHandler)
    return CmObject::queryInterface(iid, obj);
}

PSoloManager& PSoloManager::global() {
    static PSoloManager manager;
    return manager;
}

bool& PSoloManager::muteGroupSources() {
    return muteGroupSourcesFlag;
}

// Exclusive wins when both bits are set: 0x6 gives kExclusive, 0x2 alone gives kSafe.
int PSoloManager::modeFromModifiers(int32 modifiers) {
    if (modifiers & 0x4) return kExclusive;
    if (modifiers & 0x2) return kSafe;
    return kNormal;
}

bool PSoloManager::isAnyMuted() const {
    for (PSoloHandler* handler : itemsOf(&channels))
        if (handler->isMuted()) return true;
    for (PSoloHandler* handler : itemsOf(&muteOnly))
        if (handler->isMuted()) return true;
    return false;
}

// Looks along forward links only; a soloed handler that links to this one does not count.
bool PSoloManager::hasSoloedLink(PSoloHandler* handler) const {
    if (!handler) return false;
    for (PSoloHandler* linked : itemsOf(handler->getLinks()))
        if (linked->isSoloed()) return true;
    return false;
}

void PSoloManager::updateIndicators() {
    deactivateAllSoloValue->setValue(soloCount > 0 ? 1 : 0);
    deactivateAllSoloValue->setController(this, kDeactivateAllSoloTag, false);
    unmuteAllValue->setValue(isAnyMuted() ? 1 : 0);
    unmuteAllValue->setController(this, kUnmuteAllTag, false);
}

// Stops at zero, since setSolo and deactivateAllSolo also reset the count outright.
void PSoloManager::lowerSoloCount() {
    if (soloCount > 0) --soloCount;
}

// Changes one handler, records it in lastSoloSet for a later exact undo, and queues the group
// members whose state differs. The caller chooses the queue, and so whether members are handled by
// the current propagate or get a full walk of their own.
void PSoloManager::setHandlerSolo(PSoloHandler* handler, bool solo, PSoloHandlerList& queue) {
    // A solo that spreads does not open a channel the user muted. If A is soloed and links to B, a
    // user-muted B is passed over unless it shares A's group. Ending a solo is never held back
    // here.
    if (solo && currentTarget && handler != currentTarget && !currentTarget->isInGroupWith(handler) &&
        handler->isUserMute())
        return;
    handler->setSoloed(handler->setSolo(solo));
    if (!lastSoloSet.contains(handler)) lastSoloSet.add(handler);
    if (solo)
        ++soloCount;
    else
        lowerSoloCount();
    for (PSoloHandler* member : itemsOf(handler->getGroup()))
        if (member != handler && member->isSoloed() != solo) queue.add(member);
}

// Spreads a change in one direction. With alongLinks true, listOf(h, true) gives the links and
// listOf(h, false) the back links; with false the two swap.
void PSoloManager::propagate(PSoloHandler* handler, bool solo, bool alongLinks) {
    auto listOf = [alongLinks](PSoloHandler* h, bool same) {
        return (alongLinks == same) ? h->getLinks() : h->getBackLinks();
    };
    PSoloHandlerList queue;
    for (PSoloHandler* next : itemsOf(listOf(handler, true)))
        if (next->isSoloed() != solo) queue.add(next);
    // Each handler is taken once: a cycle of handlers that keep their state would walk for ever.
    Handlers taken;
    while (!queue.isEmpty()) {
        PSoloHandler* next = queue.removeFirst();
        if (next->isSoloed() == solo || contains(taken, next)) continue;
        taken.push_back(next);
        // When a solo ends, a handler stays soloed as long as another soloed one leads to it. If A
        // and B both link to C and A ends, B is found among C's back links, and C and what lies
        // beyond it are left alone.
        if (!solo) {
            bool otherSoloed = false;
            for (PSoloHandler* other : itemsOf(listOf(next, false)))
                otherSoloed = otherSoloed || other->isSoloed();
            if (otherSoloed) continue;
        }
        setHandlerSolo(next, solo, queue);
        for (PSoloHandler* further : itemsOf(listOf(next, true)))
            if (further->isSoloed() != solo) queue.add(further);
    }
}

// Spreads both ways from the handler, but group members go to workQueue, so applySoloToGraph later
// gives each its own walk.
void PSoloManager::walk(PSoloHandler* handler, bool solo) {
    if (handler->isSoloed() == solo) return;
    setHandlerSolo(handler, solo, workQueue);
    propagate(handler, solo, true);
    propagate(handler, solo, false);
}

void PSoloManager::applySoloToGraph(PSoloHandler* handler, bool solo) {
    if (!handler || handler->isSoloed() == solo) return;
    // A queue that is not empty means a walk is under way, because the front handler stays in it
    // until its walk ends. A call-back that comes in here is therefore deferred instead of
    // starting a nested walk; a handler that is not registered is ignored.
    if (!workQueue.isEmpty()) {
        if (channels.contains(handler) && !deferredList().contains(handler)) deferredList().add(handler);
        return;
    }
    workQueue.add(handler);
    Handlers taken;
    while (!workQueue.isEmpty()) {
        PSoloHandler* front = workQueue.at(0);
        if (!contains(taken, front)) {
            taken.push_back(front);
            walk(front, solo);
        }
        // Deferred handlers are taken while the front is still queued, so further call-backs
        // during these walks are deferred too.
        while (!deferredList().isEmpty()) {
            PSoloHandler* deferred = deferredList().removeFirst();
            if (!contains(taken, deferred)) {
                taken.push_back(deferred);
                walk(deferred, solo);
            }
        }
        workQueue.removeFirst();
    }
}

void PSoloManager::applyMutes() {
    if (isAnySolo()) {
        // A channel should be muted exactly when it is not soloed, so equal flags mean a wrong
        // mute: soloed and muted gets unmuted, neither gets muted. Solo-safe channels keep their
        // state.
        for (PSoloHandler* channel : itemsOf(&channels))
            if (!channel->isSoloSafe() && channel->isSoloed() == channel->isMuted())
                channel->setMuted(channel->setMute(!channel->isSoloed()));
    } else {
        // With no solo left, each channel that is not solo safe returns to the mute its user
        // chose.
        for (PSoloHandler* channel : itemsOf(&channels))
            if (!channel->isSoloSafe() && channel->isMuted() != channel->isUserMute())
                channel->setMuted(channel->setMute(channel->isUserMute()));
    }
    updateIndicators();
}

// Mode 0 stands for the manager's current soloMode. Returns true when the handler already has the
// state, and false for a null handler or one that is not registered.
bool PSoloManager::setSolo(PSoloHandler* handler, bool solo, int mode) {
    if (!handler) return false;
    if (mode == 0) mode = soloMode;
    if (mode == kSafe) {
        setSoloSafe(handler, solo);
        return true;
    }
    if (handler->isSoloed() == solo) return true;
    if (!channels.contains(handler)) return false;
    currentTarget = handler;
    if (solo) {
        // The handler that starts a solo goes in first, and setHandlerSolo appends those that
        // follow; position 0 thus names who began it.
        lastSoloSet.removeAll();
        lastSoloSet.add(handler);
        // User mutes are saved only before the first solo. On a second solo the mutes already come
        // from applyMutes, and saving them would lose the user's choice.
        if (!isAnySolo())
            for (PSoloHandler* channel : itemsOf(&channels))
                channel->saveUserMute();
        if (mode == kExclusive) {
            for (PSoloHandler* channel : itemsOf(&channels))
                if (channel != handler) applySoloToGraph(channel, false);
            // The others have been switched off, so the walk below counts the new solo from zero.
            soloCount = 0;
        }
    } else if (!lastSoloSet.isEmpty() && lastSoloSet.at(0) == handler) {
        // The solo that handler began ends exactly as it went.
        for (PSoloHandler* changed : itemsOf(&lastSoloSet))
            if (changed->isSoloed()) {
                changed->setSoloed(changed->setSolo(false));
                lowerSoloCount();
            }
        applyMutes();
        lastSoloSet.removeAll();
        currentTarget = nullptr;
        return true;
    } else {
        lastSoloSet.removeAll();
    }
    applySoloToGraph(handler, solo);
    applyMutes();
    currentTarget = nullptr;
    return true;
}

bool PSoloManager::setMute(PSoloHandler* handler, bool mute) {
    if (!handler || handler->isMuted() == mute) return true;
    const bool outer = !muteChangeUnderWay;
    if (outer) mutesAsked.clear();
    // Ends the recursion when a handler refuses: A asks its group member B, B finds A still
    // unchanged and asks it again, and the second request stops here.
    if (contains(mutesAsked, handler)) return true;
    mutesAsked.push_back(handler);
    muteChangeUnderWay = true;
    if (!isAnySolo() || handler->isSoloSafe()) {
        handler->setMuted(handler->setMute(mute));
        // Stores the new state as the user's mute, which applyMutes returns to after a solo.
        handler->saveUserMute();
        for (PSoloHandler* member : itemsOf(handler->getGroup()))
            if (member != handler && member->isMuted() != mute) setMute(member, mute);
        if (muteGroupSourcesFlag)
            for (PSoloHandler* follower : itemsOf(handler->getMuteFollowers()))
                setMute(follower, mute);
    } else {
        // During a solo, mutes follow from the solo state, so unmuting a channel solos it and
        // muting it ends its solo.
        setSolo(handler, !mute, kNormal);
    }
    if (outer) {
        muteChangeUnderWay = false;
        mutesAsked.clear();
        updateIndicators();
    }
    return true;
}

void PSoloManager::setSoloSafe(PSoloHandler* handler, bool safe) {
    if (!handler) return;
    if (safe) {
        // The solo ends before the flag is set, so that applyMutes still treats the handler as an
        // ordinary channel. Its mute is then lifted directly, since applyMutes passes over
        // solo-safe ones.
        if (handler->isSoloed()) setSolo(handler, false, kNormal);
        handler->setSoloSafeFlag(true);
        handler->setMuted(handler->setMute(false));
        for (PSoloHandler* member : itemsOf(handler->getGroup()))
            if (member != handler) {
                member->setSoloSafeFlag(true);
                member->setMuted(member->setMute(false));
            }
    } else {
        handler->setSoloSafeFlag(false);
        for (PSoloHandler* member : itemsOf(handler->getGroup()))
            member->setSoloSafeFlag(false);
        if (isAnySolo() && channels.contains(handler)) {
            // Counted as a solo of its own so that ending it leaves the others' solo active.
            handler->setSoloed(true);
            // With one other solo active the count goes from 1 to 2 here and back to 1 in setSolo,
            // whose applyMutes then mutes this handler.
            ++soloCount;
            setSolo(handler, false, kNormal);
        }
    }
    updateIndicators();
}

void PSoloManager::registerHandler(PSoloHandler* handler) {
    if (!handler || channels.contains(handler)) return;
    channels.add(handler);
    if (handler->isSoloed()) {
        // The flag is cleared first because setSolo returns at once when the state already
        // matches; the solo would then neither be counted nor spread. The mute branch does the
        // same for setMute.
        handler->setSoloed(false);
        setSolo(handler, true, kNormal);
    } else if (handler->isMuted()) {
        handler->setMuted(false);
        setMute(handler, true);
    } else if (isAnySolo()) {
        handler->setMuted(handler->setMute(true));
    }
}

bool PSoloManager::unregisterHandler(PSoloHandler* handler) {
    if (!handler) return false;
    if (handler->isSoloed() && channels.contains(handler)) {
        setSolo(handler, false, kNormal);
        // Ending the solo frees the other channels, but the handler keeps its own flag, so
        // registerHandler can start the solo again if it returns.
        handler->setSoloed(true);
    }
    // These lists and currentTarget hold the handler as well, and a walk still under way must not
    // meet it again.
    lastSoloSet.remove(handler);
    workQueue.remove(handler);
    deferredList().remove(handler);
    if (currentTarget == handler) currentTarget = nullptr;
    const bool removed = channels.remove(handler);
    if (handler->isMuted()) updateIndicators();
    return removed;
}

void PSoloManager::registerMuteOnly(PSoloHandler* handler) {
    if (handler && !muteOnly.contains(handler)) muteOnly.add(handler);
}

bool PSoloManager::unregisterMuteOnly(PSoloHandler* handler) {
    return handler && muteOnly.remove(handler);
}

void PSoloManager::unmuteAll() {
    // While a solo is active, setMute(channel, false) would solo the channel, so then only the
    // indicators are refreshed.
    if (!isAnySolo()) {
        for (PSoloHandler* channel : itemsOf(&channels))
            setMute(channel, false);
        for (PSoloHandler* handler : itemsOf(&muteOnly))
            setMute(handler, false);
    }
    updateIndicators();
}

void PSoloManager::deactivateAllSolo() {
    // Every channel gets its own walk, because propagate alone may pass over one that a soloed
    // neighbour holds. Mutes are left until all walks are done.
    for (PSoloHandler* channel : itemsOf(&channels))
        applySoloToGraph(channel, false);
    // No solo is left, whatever the count says, so the mutes go back to the user's.
    soloCount = 0;
    lastSoloSet.removeAll();
    applyMutes();
}

// Rebuilds mutes and soloCount from the flags the handlers already carry. The solos are counted
// first, since each mute depends on whether any exists: with one of three channels soloed, the
// other two are muted unless solo safe. setMute is called even where the flags agree.
void PSoloManager::restoreStates() {
    int32 soloed = 0;
    for (PSoloHandler* channel : itemsOf(&channels))
        if (channel->isSoloed()) ++soloed;
    for (PSoloHandler* channel : itemsOf(&channels)) {
        if (soloed > 0)
            channel->setMuted(channel->setMute(!(channel->isSoloed() || channel->isSoloSafe())));
        else
            channel->setMuted(channel->setMute(channel->isUserMute()));
    }
    for (PSoloHandler* handler : itemsOf(&muteOnly))
        handler->setMuted(handler->setMute(handler->isUserMute()));
    soloCount = soloed;
    updateIndicators();
}

// Returns 1 for the two commands handled here, 0 for other messages or commands, and -1 when the
// message carries no action. A kCanInterpret query gets the same answer without anything being
// carried out.
int32 PSoloManager::notify(FMessage* message) {
    if (!message) return 0;
    const bool interpret = message->hasName(GCommandManager::kInterpret);
    if (!interpret && !message->hasName(GCommandManager::kCanInterpret)) return 0;
    CmObject* object = message->getObject(GAction::kActionArgument);
    if (!object || !object->isKindOf(GAction::kClassName)) return -1;
    auto* action = static_cast<GAction*>(object);
    if (action->getCategory().compare("Edit", 0) != 0) return 0;
    const bool deactivate = action->getName().compare("Deactivate All Solo", 0) == 0;
    const bool unmute = action->getName().compare("Unmute All", 0) == 0;
    if (!deactivate && !unmute) return 0;
    if (interpret) {
        if (deactivate)
            deactivateAllSolo();
        else
            unmuteAll();
    }
    return 1;
}

// The two indicator values also work as triggers: a message from one runs its action whatever
// number it holds.
void PSoloManager::update(CmObject* sender, int32 message) {
    if (sender == unmuteAllValue)
        unmuteAll();
    else if (sender == deactivateAllSoloValue)
        deactivateAllSolo();
    else
        CmObject::update(sender, message);
}
