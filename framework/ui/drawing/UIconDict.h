#pragma once

#include "framework/object/CmILink.h"
#include "framework/object/CmILinkedList.h"

class FFileType;
class FPath;
class UBitmap;
class UIconBitmap;

// One cached icon set: the key (a file type or a name) and two icon slots, each holding one
// reference or null. Entries are never copied.
class UIconEntry : public CmILink {
    CM_DECLARE_CLASS(UIconEntry, CmILink)
public:
    static constexpr int32 kSlots = 2;

    // Takes over the key's and the icon's references.
    UIconEntry(CmObject* key, UBitmap* icon, int32 index);
    UIconEntry(const UIconEntry&) = delete;
    UIconEntry& operator=(const UIconEntry&) = delete;
    ~UIconEntry() override;
    CmObject* clone() const override { return nullptr; }

    CmObject* getKey() const { return key; }
    UBitmap* getIcon(int32 index) const;
    // Releases the icon held before and takes over the new one's reference.
    void setIcon(int32 index, UBitmap* icon);

private:
    CmObject* key;
    UBitmap* icons[kSlots] = {nullptr, nullptr};
};

// The icons file lists show beside paths: one per file type, per volume kind and per name, and
// the closed and open folder icons. The first dictionary made becomes the module-wide one.
class UIconDict : public CmObject {
public:
    UIconDict();
    UIconDict(const UIconDict&) = delete;
    UIconDict& operator=(const UIconDict&) = delete;
    ~UIconDict() override;
    CmObject* clone() const override { return nullptr; }

    // The module-wide dictionary, or null.
    static UIconDict* getInstance();

    UIconEntry* findEntry(CmObject* key) const;
    UBitmap* getIconByName(const char* name, int32 index) const;
    // Kinds other than 4, 8 and 32 give the hard disk's icon.
    UBitmap* getVolumeIcon(int32 volumeKind, int32 index) const;
    UBitmap* getIcon(CmObject* key, int32 index) const;
    // With adopt the caller's reference is taken over, else one of its own.
    void setIcon(FFileType* type, UIconBitmap* icon, bool adopt, int32 index);
    void setSkinIcon(FFileType* type, const char* bitmapName, int32 index);
    void setIconByName(const char* name, UBitmap* icon, bool adopt, int32 index);
    void setFolderIcon(UBitmap* icon);
    void setOpenFolderIcon(UBitmap* icon);
    // The system's folder icons unless set, made at their first use: a plug-in whose editor never
    // opens draws none.
    UBitmap* getFolderIcon() const;
    UBitmap* getOpenFolderIcon() const;

    // No reference for the caller.
    UBitmap* getIconForPath(FPath* path, bool open, int32 index);
    // The module-wide dictionary's icon with a reference for the caller, else a new icon of the
    // native file's own; null otherwise.
    static UBitmap* getRetainedIcon(FPath* path, int32 index);
    // A new icon of the file type from the platform (the caller's), or null.
    static UIconBitmap* getFileTypeIcon(const FFileType& type);
    void loadVolumeIcons();
    // The same, done at the dictionary's first look-up or change instead of now: a plug-in whose
    // editor never opens makes none.
    void loadVolumeIconsAtFirstUse() { volumeIconsPending = true; }

    int32 countEntries() const { return entries.getCount(); }
    // The entry name of a volume kind; "Harddisk" for unknown kinds.
    static const char* volumeEntryName(int32 volumeKind);

private:
    void store(CmObject* key, UBitmap* icon, bool adopt, int32 index);

    mutable UBitmap* folderIcon = nullptr;
    mutable UBitmap* openFolderIcon = nullptr;
    // Made or set: a null set stays null.
    mutable bool folderIconKnown = false;
    mutable bool openFolderIconKnown = false;
    mutable bool volumeIconsPending = false;
    CmILinkedList entries;
};
