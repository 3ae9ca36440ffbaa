#pragma once

#include "framework/foundation/FUnknown.h"
#include "framework/object/CmObject.h"
#include "framework/object/CmTLinkedList.h"

class FMessage;
class UValue;
class PSoloHandler;

using PSoloHandlerList = CmTLinkedList<PSoloHandler*>;

// The solo mode of the studio's solo switches: 1 normal, 2 exclusive, 3 solo safe.
class ISoloModeHandler : public FUnknown {
public:
    virtual void setSoloMode(int mode) = 0;
    virtual int getSoloMode() = 0;

    static constexpr FUID iid{0x9CA540D4, 0xF5D54822, 0xA7CD4CEC, 0x32EB4212};

protected:
    ~ISoloModeHandler() = default;
};

// One channel's part in solo and mute. Links spread a solo along a signal path, a group shares
// solo and mute changes, mute followers are muted with the handler when the preference says so.
// Lists hold plain pointers; a handler is unregistered from the manager before it goes.
class PSoloHandler {
public:
    enum : uint32 { kSoloed = 0x01, kMuted = 0x02, kUserMute = 0x04, kSoloSafe = 0x08, kSpareMuted = 0x10 };

    PSoloHandler() = default;
    PSoloHandler(const PSoloHandler&) = delete;
    PSoloHandler& operator=(const PSoloHandler&) = delete;
    // Drops every link both ways, leaves the group and the followers.
    virtual ~PSoloHandler();

    // Applies the mute; the resulting mute state.
    virtual bool setMute(bool mute) = 0;
    // Applies the solo indication; the resulting solo state.
    virtual bool setSolo(bool solo) { return true; }

    bool isSoloed() const { return (flags & kSoloed) != 0; }
    void setSoloed(bool state) { setFlag(kSoloed, state); }
    bool isMuted() const { return (flags & kMuted) != 0; }
    void setMuted(bool state) { setFlag(kMuted, state); }
    bool isUserMute() const { return (flags & kUserMute) != 0; }
    void setUserMute(bool state) { setFlag(kUserMute, state); }
    bool isSoloSafe() const { return (flags & kSoloSafe) != 0; }
    void setSoloSafeFlag(bool state) { setFlag(kSoloSafe, state); }
    bool isSpareMuted() const { return (flags & kSpareMuted) != 0; }
    void setSpareMuted(bool state) { setFlag(kSpareMuted, state); }
    void saveUserMute() { setUserMute(isMuted()); }
    void saveSpareMute() { setSpareMuted(isMuted()); }
    uint32 getFlags() const { return flags; }

    void link(PSoloHandler* other);
    // Removes other from the back links.
    void unlink(PSoloHandler* other);
    // Removes other from the links and this handler from other's back links.
    void removeLink(PSoloHandler* other);
    void addMuteFollower(PSoloHandler* other);
    void removeMuteFollower(PSoloHandler* other);
    void joinGroup(PSoloHandler* other);
    void leaveGroup(PSoloHandler* other);
    bool isInGroupWith(PSoloHandler* other) const;

    PSoloHandlerList* getLinks() const { return links; }
    PSoloHandlerList* getBackLinks() const { return backLinks; }
    PSoloHandlerList* getGroup() const { return group; }
    PSoloHandlerList* getMuteFollowers() const { return muteFollowers; }

private:
    void setFlag(uint32 bit, bool state) { flags = state ? (flags | bit) : (flags & ~bit); }

    PSoloHandlerList* links = nullptr;
    PSoloHandlerList* group = nullptr;
    PSoloHandlerList* backLinks = nullptr;
    PSoloHandlerList* muteFollowers = nullptr;
    uint32 flags = 0;
};

// Decides which of the studio's channels are heard: applies solo and mute with their rules and
// offers "Deactivate All Solo" and "Unmute All". One manager serves the program (`global`).
class PSoloManager : public CmObject, public ISoloModeHandler {
    CM_DECLARE_CLASS(PSoloManager, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kUnmuteAllTag = 100, kDeactivateAllSoloTag = 101 };
    enum : int { kNormal = 1, kExclusive = 2, kSafe = 3 };

    PSoloManager();
    PSoloManager(const PSoloManager& other);
    PSoloManager& operator=(const PSoloManager&) = delete;
    ~PSoloManager() override;
    CmObject* clone() const override { return new PSoloManager(*this); }

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    static PSoloManager& global();
    // The preference "Group Channels: Mute Sources as well".
    static bool& muteGroupSources();

    void registerHandler(PSoloHandler* handler);
    bool unregisterHandler(PSoloHandler* handler);
    void registerMuteOnly(PSoloHandler* handler);
    bool unregisterMuteOnly(PSoloHandler* handler);

    bool setMute(PSoloHandler* handler, bool mute);
    // Mode 0 takes the manager's mode; false for a handler that is not registered.
    bool setSolo(PSoloHandler* handler, bool solo, int mode = 0);
    void setSoloSafe(PSoloHandler* handler, bool safe);
    void unmuteAll();
    void deactivateAllSolo();
    // After the studio applied every device's settings: mutes follow the stored solo states.
    void restoreStates();

    bool isAnySolo() const { return soloCount > 0; }
    bool isAnyMuted() const;
    int32 countChannels() const { return channels.getCount(); }
    PSoloHandler* getChannel(int32 index) { return channels.at(index); }
    bool hasSoloedLink(PSoloHandler* handler) const;
    bool isRegistered(PSoloHandler* handler) const { return channels.contains(handler); }
    int32 getSoloCount() const { return soloCount; }
    UValue* getUnmuteAllValue() const { return unmuteAllValue; }
    UValue* getDeactivateAllSoloValue() const { return deactivateAllSoloValue; }

    static int modeFromModifiers(int32 modifiers);
    void setSoloMode(int mode) override { soloMode = mode; }
    int getSoloMode() override { return soloMode; }

    // "Interpret" and "CanInterpret" of "Edit"/"Deactivate All Solo" and "Edit"/"Unmute All".
    int32 notify(FMessage* message) override;
    void update(CmObject* sender, int32 message) override;

private:
    void setHandlerSolo(PSoloHandler* handler, bool solo, PSoloHandlerList& queue);
    void propagate(PSoloHandler* handler, bool solo, bool alongLinks);
    void applySoloToGraph(PSoloHandler* handler, bool solo);
    void walk(PSoloHandler* handler, bool solo);
    void applyMutes();
    void updateIndicators();
    void lowerSoloCount();

    int soloMode = kNormal;
    PSoloHandlerList channels;
    PSoloHandlerList muteOnly;
    PSoloHandlerList workQueue;
    PSoloHandler* currentTarget = nullptr;
    PSoloHandlerList lastSoloSet;
    int32 soloCount = 0;
    UValue* unmuteAllValue = nullptr;
    UValue* deactivateAllSoloValue = nullptr;
};
