#pragma once

#include "framework/object/CmILink.h"
#include "framework/object/CmILinkedList.h"

class FNPath;

namespace FTypes {
class String;
}

// A node of a file archive's entry tree: a folder with its children in insertion order, or a
// file with the place of its stored bytes in the archive file. The archive format supplies the
// concrete nodes (names, offsets, sizes); this base keeps the structure, the flags and an
// attached local file that replaces the archived bytes.
class FFileArchiveNode : public CmILink {
    CM_DECLARE_CLASS(FFileArchiveNode, CmILink)
    CM_DECLARE_CLASS_RECORD()
public:
    // Node flags.
    enum : int32 {
        removed = 1,          // deleted: no longer exists for the look-ups that test it
        local = 2,            // the bytes are in a local file (attached, else in the cache folder)
        storeUncompressed = 4 // the container stores the entry without compression
    };

    FFileArchiveNode() { children.setOwnership(CmContainer::kOwning); }
    FFileArchiveNode& operator=(const FFileArchiveNode&) = delete;
    // Releases every child and the local file.
    ~FFileArchiveNode() override;

    // Same class family, names equal ignoring case, both folders or both files.
    bool isEqual(const CmObject* other) const override;
    // Folders before files, then names ignoring case.
    int32 compare(const CmObject* other) const override;

    virtual bool isFolder() const = 0;
    virtual void getTitle(FTypes::String& out) const = 0;
    virtual void getName(FTypes::String& out) const = 0;
    virtual void setName(const char* name) = 0;
    // Byte offset of the stored bytes in the archive file.
    virtual int64 getOffset() const = 0;
    // Number of stored bytes.
    virtual int64 getSize() const = 0;
    // Number of bytes after decompression.
    virtual int64 getUncompressedSize() const = 0;

    // Appends the child (the list takes over the caller's reference) and becomes its parent.
    void addChild(FFileArchiveNode* child);
    // Takes that very node out and releases it; false when it is not a child.
    bool removeChild(FFileArchiveNode* child);
    // Replaces the attached local file (one reference kept; null detaches).
    void setLocalFile(FNPath* file);
    FNPath* getLocalFile() const { return localFile; }

    FFileArchiveNode* getParent() const { return parent; }
    const CmILinkedList& getChildren() const { return children; }
    FFileArchiveNode* getFirstChild() const { return static_cast<FFileArchiveNode*>(children.getHead()); }
    FFileArchiveNode* getNextSibling() const { return static_cast<FFileArchiveNode*>(getNext()); }
    int32 countChildren() const { return children.getCount(); }
    // The child (file or folder) of exactly that name, else the first one of that name ignoring
    // case; null when none.
    FFileArchiveNode* findChild(const char* name, bool foldersOnly) const;

    bool hasFlag(int32 flag) const { return (nodeFlags & flag) != 0; }

    int32 nodeFlags = 0;

protected:
    // For the clones of concrete nodes: the flags only, no place in a tree, no local file.
    FFileArchiveNode(const FFileArchiveNode& other) : CmILink(other), nodeFlags(other.nodeFlags) {
        children.setOwnership(CmContainer::kOwning);
    }

private:
    FFileArchiveNode* parent = nullptr;
    CmILinkedList children;
    FNPath* localFile = nullptr;
};
