/*
 * Caches icons in a linked list whose entries are found by comparing keys with isEqual, so file
 * types and names share one list. Keyed setters go through store, which settles the reference
 * counts and reuses a matching entry. Look-ups go through findEntry, which first loads volume
 * icons that are still pending. A path look-up tries the cache, then asks the platform and stores
 * what it gets.
 */
#include "framework/ui/drawing/UIconDict.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/net/FUrl.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmString.h"
#include "framework/ui/drawing/UIconBitmap.h"
#include "framework/ui/drawing/USkinBitmap.h"
#include "platform/PlatIcons.h"

namespace {
UIconDict* instance = nullptr;

bool validSlot(int32 index) {
    return index >= 0 && index < UIconEntry::kSlots;
}
} // namespace

UIconEntry::UIconEntry(CmObject* entryKey, UBitmap* icon, int32 index) : key(entryKey) {
    // The entry owns the icon from the call on, so one with an index outside 0 to 1 is released
    // here and both slots stay null.
    if (validSlot(index))
        icons[index] = icon;
    else
        releaseObject(icon);
}

UIconEntry::~UIconEntry() {
    releaseObject(key);
    for (UBitmap* icon : icons)
        releaseObject(icon);
}

UBitmap* UIconEntry::getIcon(int32 index) const {
    return validSlot(index) ? icons[index] : nullptr;
}

void UIconEntry::setIcon(int32 index, UBitmap* icon) {
    if (!validSlot(index)) {
        releaseObject(icon);
        return;
    }
    if (icons[index] == icon) return;
    releaseObject(icons[index]);
    icons[index] = icon;
}

UIconDict::UIconDict() {
    // A later dictionary does not replace the first. Once the first is destroyed, the next one
    // constructed takes the role.
    if (!instance) instance = this;
    entries.setOwnership(CmContainer::kNone);
}

UIconDict::~UIconDict() {
    if (instance == this) instance = nullptr;
    // The list owns nothing while the dictionary is in use; ownership is switched on here so that
    // removeAll lets go of the entries, and with them their keys and icons.
    entries.setOwnership(CmContainer::kOwning);
    entries.removeAll();
    releaseObject(folderIcon);
    releaseObject(openFolderIcon);
}

UIconDict* UIconDict::getInstance() {
    return instance;
}

const char* UIconDict::volumeEntryName(int32 volumeKind) {
    switch (volumeKind) {
    case 4:
        return "Floppy";
    case 8:
        return "CD-ROM";
    case 32:
        return "Network Drive";
    default:
        return "Harddisk";
    }
}

UIconEntry* UIconDict::findEntry(CmObject* key) const {
    // Also reached from store, so a volume icon set by a caller while loading is pending is stored
    // after the loaded one and replaces it.
    if (volumeIconsPending) const_cast<UIconDict*>(this)->loadVolumeIcons();
    if (!key) return nullptr;
    for (CmILink* link = entries.getHead(); link; link = link->getNext()) {
        auto* entry = static_cast<UIconEntry*>(link);
        if (entry->getKey() && entry->getKey()->isEqual(key)) return entry;
    }
    return nullptr;
}

UBitmap* UIconDict::getIcon(CmObject* key, int32 index) const {
    UIconEntry* entry = findEntry(key);
    return entry ? entry->getIcon(index) : nullptr;
}

UBitmap* UIconDict::getIconByName(const char* name, int32 index) const {
    if (!name) return nullptr;
    CmString key(name);
    return getIcon(&key, index);
}

UBitmap* UIconDict::getVolumeIcon(int32 volumeKind, int32 index) const {
    return getIconByName(volumeEntryName(volumeKind), index);
}

void UIconDict::store(CmObject* key, UBitmap* icon, bool adopt, int32 index) {
    // From here on this call holds one reference, adopted or added, and every path below either
    // gives it to an entry or releases it.
    if (icon && !adopt) icon->addRef();
    if (UIconEntry* entry = findEntry(key)) {
        if (entry->getIcon(index) == icon) {
            // Already there: the extra reference is not kept.
            releaseObject(icon);
            return;
        }
        entry->setIcon(index, icon);
        return;
    }
    // The key is cloned because setIconByName passes a local string that is gone when it returns.
    auto* entry = new UIconEntry(key->clone(), icon, index);
    if (!entries.add(entry)) entry->release();
}

void UIconDict::setIcon(FFileType* type, UIconBitmap* icon, bool adopt, int32 index) {
    if (!type) {
        // The caller gave up its reference with adopt, so it must be released even when nothing is
        // stored.
        if (adopt) releaseObject(icon);
        return;
    }
    store(type, icon, adopt, index);
}

void UIconDict::setSkinIcon(FFileType* type, const char* bitmapName, int32 index) {
    if (!type) return;
    store(type, new USkinBitmap(bitmapName), true, index);
}

void UIconDict::setIconByName(const char* name, UBitmap* icon, bool adopt, int32 index) {
    if (!name) {
        if (adopt) releaseObject(icon);
        return;
    }
    CmString key(name);
    store(&key, icon, adopt, index);
}

void UIconDict::setFolderIcon(UBitmap* icon) {
    // The new icon gains its reference before the old one loses its own, so setting the same icon
    // again cannot destroy it.
    if (icon) icon->addRef();
    releaseObject(folderIcon);
    folderIcon = icon;
    folderIconKnown = true;
}

void UIconDict::setOpenFolderIcon(UBitmap* icon) {
    if (icon) icon->addRef();
    releaseObject(openFolderIcon);
    openFolderIcon = icon;
    openFolderIconKnown = true;
}

UBitmap* UIconDict::getFolderIcon() const {
    if (!folderIconKnown) {
        folderIcon = new UIconBitmap(FFileType::makeMacType("fldr"));
        folderIconKnown = true;
    }
    return folderIcon;
}

UBitmap* UIconDict::getOpenFolderIcon() const {
    if (!openFolderIconKnown) {
        openFolderIcon = new UIconBitmap(FFileType::makeMacType("ofld"));
        openFolderIconKnown = true;
    }
    return openFolderIcon;
}

UIconBitmap* UIconDict::getFileTypeIcon(const FFileType& type) {
    plat::Icon* icon = plat::getFileTypeIcon(uint32(type.getMacType()), type.getExtension().str());
    if (!icon) return nullptr;
    auto* bitmap = new UIconBitmap(icon);
    // The bitmap has retained the icon for itself, so the reference from the platform call is
    // dropped.
    icon->release();
    return bitmap;
}

UBitmap* UIconDict::getIconForPath(FPath* path, bool open, int32 index) {
    if (!path) return nullptr;
    if (path->isKindOf("FUrl")) {
        auto* url = static_cast<FUrl*>(path);
        // The protocol's name is tried as a key first. Failing that, a URL with a stored file type
        // is looked up again as a native path carrying that type, so the second pass goes by the
        // type and not by the URL.
        if (UBitmap* icon = getIconByName(url->getProtocol().str(), index)) return icon;
        if (!url->getStoredFileType().isSet()) return nullptr;
        FNPath native(FPath::kFile);
        if (!native.setNativePath(url->getFile().str())) return nullptr;
        native.setFileType(url->getStoredFileType());
        return getIconForPath(&native, open, index);
    }
    if (path->isFolder()) return open ? getOpenFolderIcon() : getFolderIcon();
    FFileType& type = path->getFileType();
    // An icon that is present but not valid is treated like a missing one and may be replaced
    // below.
    if (UBitmap* icon = getIcon(&type, index); icon && icon->isValid()) return icon;
    if (!path->isTypeOf("FNPath")) return nullptr;
    UIconBitmap* icon = getFileTypeIcon(type);
    if (!icon) return nullptr;
    // With adopt the creating reference goes to the dictionary; the caller gets none, and later
    // look-ups of this type and slot reuse the icon.
    setIcon(&type, icon, true, index);
    return icon;
}

UBitmap* UIconDict::getRetainedIcon(FPath* path, int32 index) {
    if (instance)
        if (UBitmap* icon = instance->getIconForPath(path, false, index); icon && icon->isValid()) {
            icon->addRef();
            return icon;
        }
    // This icon is not put into the dictionary, so each such call makes another.
    if (path && path->isKindOf("FNPath")) return new UIconBitmap(*path);
    return nullptr;
}

void UIconDict::loadVolumeIcons() {
    // Cleared before any icon is stored: setIconByName comes back through store to findEntry,
    // which would otherwise start this loading again without end.
    volumeIconsPending = false;
    CmArray volumes(8, 8);
    volumes.setOwnership(CmContainer::kOwning);
    FNFileSystem& files = FNFileSystem::getNative();
    files.collectVolumes(&volumes, FNFileSystem::kAllVolumes);
    for (int32 i = 0; i < volumes.getCount(); ++i) {
        auto* volume = static_cast<FPath*>(volumes.at(i));
        auto* icon = new UIconBitmap(*volume);
        const int32 kind = files.getVolumeKind(volume);
        // Kind 2 gets the name "Harddisk" by the default case. Volumes of one kind share an entry,
        // so with two hard disks the second one's icon replaces the first's. The dictionary adds
        // its own reference, and the release below drops the creating one for stored and skipped
        // icons alike.
        if (kind == 2 || kind == 4 || kind == 8 || kind == 32) setIconByName(volumeEntryName(kind), icon, false, 0);
        icon->release();
    }
}
