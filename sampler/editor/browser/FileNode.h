#pragma once

#include "sampler/editor/browser/BrowserNode.h"

#include "framework/files/FPath.h"
#include "framework/ui/drawing/UBitmap.h"

class FFileSystem;
class FFileType;
class FMessage;

// The shared behaviour of nodes over a path, for every base the template is used with.
namespace FileNodeOps {
UBitmap* iconFor(FPath* path);
const char* typeNameOf(FPath* path);
bool getInfo(FPath* path, FTypes::String& out);
void addContextMenuItems(BrowserNode* node, UContextMenu* menu);
// "MenuSelect" of the node's items: Delete from Disk (100), New Folder (101), Rename (102).
int32 notify(BrowserNode* node, FMessage* message);
void deleteNodes(CmContainer* nodes, CmContainer* deleted, CmContainer* remaining);
} // namespace FileNodeOps

// A node over a path it owns, with the icon of that path.
template <class Base> class FileNodeBase : public Base {
public:
    // Adopts the caller's reference on the path; adds one on the icon.
    FileNodeBase(BrowserNode* parentNode, FPath* ownPath, UBitmap* ownIcon)
        : Base(parentNode, ownPath ? ownPath->getName().str() : ""), path(ownPath), icon(ownIcon) {
        if (icon) icon->incRef();
    }
    FileNodeBase(BrowserNode* parentNode, FPath* ownPath)
        : Base(parentNode, ownPath ? ownPath->getName().str() : ""), path(ownPath),
          icon(FileNodeOps::iconFor(ownPath)) {}
    FileNodeBase(const FileNodeBase& other) : Base(other), path(other.path), icon(other.icon) {
        if (path) path->incRef();
        if (icon) icon->incRef();
    }
    FileNodeBase& operator=(const FileNodeBase&) = delete;
    ~FileNodeBase() override {
        releaseObject(path);
        releaseObject(icon);
    }

    FPath* getPath() const override { return path; }
    UBitmap* getIcon() override { return icon; }
    const char* getTypeName() override { return FileNodeOps::typeNameOf(path); }
    bool getInfo(FTypes::String& out) override { return FileNodeOps::getInfo(path, out); }
    void addContextMenuItems(UContextMenu* menu) override { FileNodeOps::addContextMenuItems(this, menu); }
    void deleteNodes(CmContainer* nodes, CmContainer* deleted, CmContainer* remaining) override {
        FileNodeOps::deleteNodes(nodes, deleted, remaining);
    }
    int32 notify(FMessage* message) override { return FileNodeOps::notify(this, message); }

    // Replaces the icon by the icon dictionary's for the path.
    void updateIcon() {
        releaseObject(icon);
        icon = FileNodeOps::iconFor(path);
    }

protected:
    FPath* path = nullptr;
    UBitmap* icon = nullptr;
};

// A file row; owns the registry of the file types that become rows, and of which class.
class FileNode : public FileNodeBase<BrowserNode> {
    CM_DECLARE_CLASS(FileNode, BrowserNode)
    CM_DECLARE_CLONE(FileNode)
public:
    using CreateFunction = BrowserNode* (*)(BrowserNode* parent, FPath* path);
    using AcceptFunction = bool (*)(FPath* path);

    // One entry of the registry; the type is a static object of a node class.
    class FileTypeDesc : public CmObject {
    public:
        FileTypeDesc(FFileType* fileType, CreateFunction createFunction, AcceptFunction acceptFunction)
            : type(fileType), create(createFunction), accept(acceptFunction) {}
        FFileType* type;
        CreateFunction create;
        AcceptFunction accept;
    };

    FileNode(BrowserNode* parentNode, FPath* ownPath, UBitmap* ownIcon) : FileNodeBase(parentNode, ownPath, ownIcon) {}
    FileNode(BrowserNode* parentNode, FPath* ownPath) : FileNodeBase(parentNode, ownPath) {}
    FileNode(const FileNode& other) = default;

    static void registerFileType(FFileType* type, CreateFunction create, AcceptFunction accept);
    // Removes a type's entries (tests and unloading node classes).
    static void unregisterFileType(FFileType* type);
    // A node from a clone of the path, by the first entry that matches and accepts; else null.
    static BrowserNode* createNode(BrowserNode* parent, FPath* path);
    // As createNode without asking the accept function.
    static BrowserNode* createNodeByType(BrowserNode* parent, FPath* path);
    static bool isAcceptedFile(FPath* path);
    // The type of the first entry the path's type matches, when that entry accepts the file; null
    // when none matches or it refuses: the types a scan enters, in one pass.
    static FFileType* acceptedType(FPath* path);
    // Appends the registered types (not counted) in registration order.
    static void getFileTypes(CmContainer& out);
    static void registerFileTypeIcons();
    // The name, and on a second line the size text, of a file.
    static void describeFile(FPath* path, FFileSystem* fileSystem, FTypes::String& out);
};

// Each path's full text and a newline.
void appendPathList(FTypes::String& text, CmContainer* paths);
