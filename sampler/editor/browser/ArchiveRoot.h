#pragma once

#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/browser/IImportItem.h"
#include "sampler/editor/browser/IProgramItem.h"

#include "framework/object/FString.h"

class ArchiveInfoCache;
class FFileArchive;
class FFileType;
class FVstFileSystem;
struct VsPatchCategory;

// A folder inside a mounted content archive: lists the archive's sub-folders, then its files as
// the usual file rows, addressed by "archive://" URLs.
class ArchiveFolder : public FolderNode {
    CM_DECLARE_CLASS(ArchiveFolder, FolderNode)
    CM_DECLARE_CLONE(ArchiveFolder)
public:
    ArchiveFolder(BrowserNode* parentNode, FPath* ownPath, UBitmap* ownIcon)
        : FolderNode(parentNode, ownPath, ownIcon) {}
    ArchiveFolder(BrowserNode* parentNode, FPath* ownPath) : FolderNode(parentNode, ownPath) {}
    ArchiveFolder(const ArchiveFolder& other) = default;

    void getChildren(CmContainer& out) override;
    // Nothing of the disk's file operations applies inside an archive.
    void addContextMenuItems(UContextMenu* menu) override {}
    int32 notify(FMessage* message) override { return 0; }
    bool canAcceptDrop(CmObject* dragged) override { return false; }

    virtual FFileArchive* getArchive();
    // The folder's path inside the archive; out takes the path.
    virtual void getArchivePath(FPath& out);
    virtual FString getArchiveToken();
};

// A content archive file: mounted from its construction, named and drawn after the archive's
// description, imported as its bank "all.fxb".
class ArchiveRoot : public ArchiveFolder, public IImportItem, public IProgramItem {
    CM_DECLARE_CLASS(ArchiveRoot, ArchiveFolder)
public:
    enum : int32 { kAboutTag = 100, kUnmountTag = 101, kMountTag = 102, kRemoveTag = 103 };
    static constexpr const char* kRemoveMessage = "removeArchive";

    // Adopts the caller's reference on the path.
    ArchiveRoot(BrowserNode* parentNode, FPath* contentFile);
    ArchiveRoot(const ArchiveRoot& other);
    ArchiveRoot& operator=(const ArchiveRoot&) = delete;
    ~ArchiveRoot() override;
    CmObject* clone() const override { return new ArchiveRoot(*this); }

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return incRef(); }
    uint32 release() override { return decRef(); }

    void getChildren(CmContainer& out) override;
    UBitmap* getIcon() override;
    const char* getTypeName() override;
    bool getInfo(FTypes::String& out) override;
    void addContextMenuItems(UContextMenu* menu) override;
    bool addHeaderMenuItems(UContextMenu* menu) override;
    int32 notify(FMessage* message) override;

    FFileArchive* getArchive() override;
    void getArchivePath(FPath& out) override;
    FString getArchiveToken() override { return token; }

    bool importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) override;

    // Whether a program at the archive's top holds the category (and the sub-category, unless
    // it is negative); true when nothing is known of the archive.
    bool hasCategory(const VsPatchCategory& wanted);
    bool mount();
    bool unmount();
    bool isMounted() const { return !token.isEmpty(); }
    // The name from the description, the token or the file name.
    void updateName();

    // The content file type ("ksb").
    static FFileType& contentFileType();
    // Registers the content file type with the file rows.
    static bool registerNodeType();
    static void unregisterNodeType();
    // The skin's bitmap of that name, or null when the skin has none.
    static UBitmap* findSkinBitmap(const char* name);

private:
    void refreshNode();

    ArchiveInfoCache* cache = nullptr;
    FString token;
    bool busy = false;
};

// The plug-in file system when it is the installed one, else null.
FVstFileSystem* getVstFileSystem();
