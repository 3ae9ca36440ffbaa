#pragma once

#include "framework/files/FFileIterator.h"
#include "framework/files/FNPath.h"
#include "framework/files/IFileIterator.h"

#include <optional>
#include <string>
#include <vector>

struct dirent;
struct stat;

// Lists the entries of one disk folder, each as a fully described native path (kind, hidden flag,
// file type, size in the volume-reference field), optionally resolving aliases (symbolic links).
// The folder is read once when the iterator is set to it, in the order the file system gives;
// rewind restarts that listing without reading the disk again. Entries are described by what
// they point to: a link to a folder is a folder.
//
// Components reach it through its IFileIterator part (queryInterface), which shares the count.
class FNFileIterator : public FFileIterator {
    CM_DECLARE_CLASS(FNFileIterator, FFileIterator)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FNFileIterator)
public:
    // An iterator without folder lists nothing.
    FNFileIterator();
    // The folder (a native path; not retained) is read at once.
    FNFileIterator(FPath* listed, bool resolveAliases);
    // Same folder, position and entries; copies of both paths.
    FNFileIterator(const FNFileIterator& other);
    FNFileIterator& operator=(const FNFileIterator&) = delete;
    ~FNFileIterator() override;

    int32 queryInterface(const TUID iid, void** obj) override;

    // The entry at the position, or null when there is none or it cannot be described (its status
    // cannot be read, or it is neither folder, file nor link); a further next goes on after it.
    FPath* current() override;
    FPath* next() override;
    void rewind() override { index = 1; }

    // Frees the listing and reads the folder afresh.
    void setFolder(FPath* listed, bool resolve);
    // Every entry has been looked at: a null from next means the end, not a skipped entry.
    bool isAtEnd() const { return index > count; }
    // The file result code of reading the folder (-2006 not permitted, -2002 not found, ...); 0
    // when it was read or there is no folder.
    int32 getFolderError() const { return folderError; }
    int32 getEntryCount() const { return count < 0 ? 0 : count; }
    // The entry current or next gave last is a symbolic link (described by what it points to).
    bool isLink() const { return currentIsLink; }

    // The listing's filter: unknown, directory, regular file and symbolic link entries; sockets,
    // pipes and devices are never listed.
    static bool acceptEntry(const struct dirent* entry);

    IFileIterator* getInterface() { return &interfacePart; }

private:
    class Interface final : public IFileIterator {
    public:
        explicit Interface(FNFileIterator& owner) : iterator(owner) {}
        Interface(const Interface&) = delete;
        Interface& operator=(const Interface&) = delete;
        virtual ~Interface() = default;

        int32 queryInterface(const TUID iid, void** obj) override { return iterator.queryInterface(iid, obj); }
        uint32 addRef() override { return iterator.addRef(); }
        uint32 release() override { return iterator.release(); }

        int32 setFolder(FUnknown* folder, bool resolveAliases) override;
        IPath2* next() override;
        int32 rewind() override {
            iterator.rewind();
            return kResultOk;
        }

    private:
        FNFileIterator& iterator;
    };

    // The type an entry's name gives it, kept for the entries after it with the same extension.
    struct CachedType {
        bool isFolder;
        std::string extension; // from the last '.', empty without one
        int32 registered;      // FFileType::getRegisteredCount() when it was made
        FFileType type;
    };

    void readFolder();
    void closeFolder();
    // The status of the entry (of what it points to, for a link); sets currentIsLink.
    bool lookAt(const char* name, struct stat& status);
    // The entry's extension from its own name (never from the folders above it).
    void applyNameExtension();

    FNPath currentPath;
    FNPath resolvedPath;
    bool resolveAliases = false;
    int32 index = 1;
    int32 count = 0;
    int32 folderError = 0;
    bool currentIsLink = false;
    int folderDescriptor = -1; // open while entries remain to be looked at
    std::optional<CachedType> cachedType;
    std::vector<std::string> entries;
    Interface interfacePart{*this};
};
