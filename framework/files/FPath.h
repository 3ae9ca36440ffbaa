#pragma once

#include "framework/files/FFileType.h"
#include "framework/files/IPath2.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

#include <string>

// A file path: the folder text that leads to an item, the item's name, its kind, a hidden flag
// and a file type. The full path is folder + name; the folder ends in '/' unless it is empty, and
// '/' is the only separator. Plain paths describe places inside archives and virtual file
// systems; FNPath adds the disk. Components (also "." and "..") are taken as plain text.
//
// Components reach a path through its IPath2 view (getInterface, or queryInterface with the
// IPath or IPath2 identifier), which shares the path's reference count.
class FPath : public CmObject {
    CM_DECLARE_CLASS(FPath, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FPath)
public:
    enum : int16 { kFile = 0, kFolder = 1, kLink = 2, kPackage = 3 };
    // Bit 0 of the hidden flags: the item is invisible in the system's file browser.
    enum : int16 { kHiddenFlag = 1 };

    FPath() = default;
    // Both texts as they are (the folder is not normalised).
    FPath(const char* name, const char* folder, int16 kind);
    // Inside the parent when it is a folder path, else beside it.
    FPath(const char* name, const FPath* parent, int16 kind);
    FPath(const char* fullPath, int16 kind);
    FPath(const FPath& other);
    ~FPath() override = default;
    // Name, folder, kind, file type and hidden flags.
    FPath& operator=(const FPath& other);
    // Names and folders equal in the string class's default comparison mode.
    bool operator==(const FPath& other) const;
    bool operator!=(const FPath& other) const { return !(*this == other); }

    int32 queryInterface(const TUID iid, void** obj) override;
    bool isEqual(const CmObject* other) const override;
    uint32 hash(uint32 modulus) const override;
    // A plain path has no binary archive form.
    bool read(FArchive& archive) override { return false; }
    bool write(FArchive& archive) override { return false; }

    // The file type completed on demand: a folder without description is described as
    // "Directory", a file without type determines one (by content where the path can).
    FFileType& getFileType();
    // The file type as it is held, never completed.
    const FFileType& getStoredFileType() const { return fileType; }

    int16 getKind() const { return kind; }
    void setKind(int16 newKind) { kind = newKind; }
    int16 getHiddenFlags() const { return hiddenFlags; }
    void setHiddenFlags(int16 flags) { hiddenFlags = flags; }

    virtual void setName(const char* text);
    virtual const FString& getName() const { return name; }
    // The extension of the name, type-aware; false when there is none.
    virtual bool getExtension(FTypes::String& out) const;
    // The name without its dot and extension; true.
    virtual bool getBaseName(FTypes::String& out, bool typeAware) const;
    virtual bool makeUnique() { return false; }
    virtual void setFileType(const FFileType& type) { fileType.assign(type); }
    virtual void appendExtension(bool replaceExisting) {}
    // Extensions of the type from the name's extension in lower case, "???" without one.
    virtual void determineFileType(bool byContent);
    virtual bool isFile() const { return kind == kFile; }
    virtual bool isFolder() const { return kind == kFolder; }
    virtual bool isLink() const { return kind == kLink; }
    virtual bool isPackage() const { return kind == kPackage; }
    virtual bool isVisible() const { return (hiddenFlags & kHiddenFlag) == 0; }
    // Moves the current name into the folder and takes the new name and kind.
    virtual void descend(const char* newName, int16 newKind);
    // One level up; the path becomes a folder path. False at the root and for a path without
    // folder.
    virtual bool ascend();
    virtual bool isRoot() const;
    virtual bool isAbsolute() const;
    // This path lies at or below the folder path: its full text begins with the folder's, and the
    // folder's text ends there at a '/' boundary.
    virtual bool isInside(const FPath* folderPath) const;
    virtual const FString& getFolder() const { return folder; }
    virtual bool getFolderText(FTypes::String& out) const;
    // Appends a '/' to a text that does not end in one.
    virtual void setFolder(const char* text);
    virtual bool getFullPath(FTypes::String& out) const;
    // The full path of a path, empty for none or one that has no text.
    static std::string fullTextOf(const FPath* path);
    // The full path without trailing '/' (the root keeps its own), the same for every spelling
    // of a folder ("/a" and "/a/").
    FString getFolderText() const;
    // Splits a full path at its last '/' (one trailing '/' ignored); a text without '/' is a name
    // without folder. False for a null text.
    virtual bool setFullPath(const char* text, int16 newKind);
    virtual bool isCaseSensitive() const { return true; }
    virtual bool isRootText(const char* text) const;

    // The position just after the dot of the name's extension, or -1. Type-aware, an extension
    // counts only when it is one of the set file type's own.
    int32 findExtension(bool typeAware) const;

    // The IPath2 view; no reference is added.
    IPath2* getInterface() { return &interfacePart; }
    // The path behind an interface pointer (no reference added), or null.
    static FPath* fromInterface(FUnknown* unknown);
    // One entry name: not empty, ".", ".." and without '/' (so it cannot leave its folder).
    static bool isPlainName(const char* name);

    // Kinds as the interface numbers them: 1, 2 and 3 as they are, any other number a file.
    static int16 kindFromType(int32 type) { return type >= kFolder && type <= kPackage ? int16(type) : int16(kFile); }

protected:
    FString name;
    FFileType fileType;
    int16 hiddenFlags = 0;
    int16 kind = kFile;
    FString folder;

private:
    // The IPath2 part: forwards to the path, whose count it shares.
    class Interface final : public IPath2 {
    public:
        explicit Interface(FPath& owner) : path(owner) {}
        Interface(const Interface&) = delete;
        Interface& operator=(const Interface&) = delete;
        virtual ~Interface() = default;

        int32 queryInterface(const TUID iid, void** obj) override { return path.queryInterface(iid, obj); }
        uint32 addRef() override { return path.addRef(); }
        uint32 release() override { return path.release(); }

        int32 getFullPath(char* out) override;
        int32 setFullPath(const char* text, int32 type) override;
        int32 setName(const char* text) override;
        int32 getName(char* out) override;
        int32 getFolder(char* out) override;
        int32 getType(int32* out) override;
        int32 descend(const char* name, int32 type) override;
        int32 ascend() override;
        int32 getFileType(FileTypeInfo* out) override;
        int32 setFileType(const FileTypeInfo* in) override;
        int32 makeUnique() override;
        int32 clone(IPath2** out) override;
        int32 appendExtension(bool replaceExisting) override;
        int32 getExtension(char* out) override;
        int32 getBaseName(char* out) override;

    private:
        FPath& path;
    };

    Interface interfacePart{*this};
};
