#pragma once

#include "framework/files/FPath.h"

#include <vector>

// A path of the disk: an FPath whose full text is a POSIX path. Folder and name hold the program's
// 8-bit text; only the native forms (getNativePath, setNativePath, file URLs) are the file
// system's UTF-8. Adds the application's base folders, remembered default paths, unique names,
// relative paths and the binary and attribute forms documents store paths in.
//
// The disk file system is case-sensitive: equality is exact, and order ignores case only to sort
// paths that differ in case alone next to each other.
class FNPath : public FPath {
    CM_DECLARE_CLASS(FNPath, FPath)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FNPath)
public:
    // Base folders of the application.
    enum : int32 { kPreferencesFolder = 1, kTemporaryFolder = 2, kContentsFolder = 3, kFourthFolder = 4 };
    // Every native text, with its terminator, fits into this many bytes.
    static constexpr int32 kMaxNativePath = 1024;
    static constexpr int32 kBinaryFormat = 2;
    static constexpr const char* kDefaultPathsGroup = "Default Paths";
    static constexpr const char* kUntitledText = "Untitled";

    // What a native path asks of the disk. The native file system installs its own answers (they
    // also know mounted archives); until one is installed the system is asked directly.
    class DiskQueries {
    public:
        virtual ~DiskQueries() = default;
        // The file can be opened for reading.
        virtual bool exists(FNPath& path);
        // The path names an existing folder; the path is then marked as a folder.
        virtual bool folderExists(FNPath& path);
        // Makes the folder (for a file path, the folder holding it) with every missing parent.
        virtual bool createFolder(FNPath& path);
        virtual bool isAbsolutePath(const FPath& path);
        virtual bool isRootText(const char* text);
        // Replaces '/', '*' and '?' (by replacement, '_' for 0) and cuts the name to 1024 bytes;
        // true when it changed.
        virtual bool makeValidName(FTypes::String& name, char replacement);
        // Replaces '*' and '?' in a folder text (by replacement; 'x' and 'S' for 0).
        virtual bool makeValidFolderText(FTypes::String& folder, char replacement);
        // The names of the folder's entries; false when the folder cannot be read.
        virtual bool listNames(FNPath& folder, std::vector<FString>& names);
        // The file type the content detectors find in the file's first bytes, or null.
        virtual FFileType* detectType(FNPath& path);
        // Package and invisible flags and the type code of an existing item; false when the
        // system knows nothing of it.
        virtual bool getItemFlags(FNPath& path, bool& isPackage, bool& isInvisible, bool& hasTypeCode, int32& typeCode);
        // The same for an item a folder listing has just found, whose existence and kind the
        // listing read.
        virtual bool getListedItemFlags(FNPath& path, bool& isPackage, bool& isInvisible, bool& hasTypeCode,
                                        int32& typeCode);
    };
    // The defaults store behind "Default Paths"; until the application's defaults exist there is
    // none, and default paths are neither stored nor found.
    class DefaultsStore {
    public:
        virtual ~DefaultsStore() = default;
        // Creates the group (with the version) when it is missing.
        virtual void setString(const char* group, int32 version, const char* key, const char* text) = 0;
        virtual bool getString(const char* group, const char* key, FTypes::String& out) = 0;
    };

    // Null restores the built-in answers. Set at start-up, before paths are used.
    static void setDiskQueries(DiskQueries* queries);
    static DiskQueries& getDiskQueries();
    static void setDefaultsStore(DefaultsStore* store);
    static DefaultsStore* getDefaultsStore();

    explicit FNPath(int16 kind = kFile);
    FNPath(const char* nativePath, int16 kind);
    // Inside the parent, whatever its kind.
    FNPath(const char* name, const FPath* parent, int16 kind);
    // The name inside a base folder (and its sub-folder, which may have several levels), created
    // with create. Building stops where a folder is missing, leaving the folder as far as it got
    // (ending in '/'); callers that need certainty test the folder afterwards. A name or
    // sub-folder with a ".." component would leave the base folder: the path stays empty.
    FNPath(const char* name, int32 baseFolder, int16 kind, const char* subFolder, bool create);
    // The relative form of target seen from base.
    FNPath(const FNPath* base, const FPath* target);
    FNPath(const FNPath& other);
    FNPath& operator=(const FNPath& other);
    // Name, kind, file type and folder; not the hidden flags and the volume reference.
    void assign(const FPath& other);

    bool operator==(const FNPath& other) const;
    bool operator!=(const FNPath& other) const { return !(*this == other); }

    bool isEqual(const CmObject* other) const override;
    // -1 for a missing or non-native other; else folders, then names, ignoring case, then exactly.
    int32 compare(const CmObject* other) const override;
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    bool makeUnique() override;
    void appendExtension(bool replaceExisting) override;
    void determineFileType(bool byContent) override;
    // The type by the name's extension alone (folders get none), without the flags the disk
    // keeps: what a folder listing starts an entry's type from.
    void determineFileTypeByName();
    bool isAbsolute() const override;
    bool isRootText(const char* text) const override;
    bool getFullPath(FTypes::String& out) const override;
    bool setFullPath(const char* text, int16 newKind) override;

    // Makes name and folder legal for the disk; true.
    virtual bool makeLegal(char replacement);
    // 0 when unknown.
    virtual int32 getVolumeReference() const { return volumeReference < 0 ? 0 : volumeReference; }
    // The full path in UTF-8 into out (kMaxNativePath bytes); the empty text and false when it
    // does not fit.
    virtual bool getNativePath(char* out) const;
    // Splits a UTF-8 POSIX path into folder and name; the kind stays. False for a null text.
    virtual bool setNativePath(const char* nativePath);

    void setVolumeReference(int32 reference) { volumeReference = reference; }
    // The native text into out, with the limit of getNativePath.
    bool getNativeText(FTypes::String& out) const;

    // Conversions between the program's 8-bit text and the file system's UTF-8, in place; false
    // (text unchanged) when the text cannot be converted.
    static bool toNativeText(FTypes::String& text);
    static bool fromNativeText(FTypes::String& text);

    // The file URL of the path (the item must exist); false otherwise.
    bool createCFURL(FTypes::String& url) const;
    // Takes the path of a file URL; false for other URLs.
    bool setCFURL(const char* url);

    // A file spec (volume reference, big-endian 16 bits; parent folder id, 32 bits; a Pascal
    // name of up to 63 bytes in the program's text). Only a volume's root folder (id 2) has an
    // id here. False, the path unchanged, for an unknown volume or folder and for a name that is
    // empty, "." or "..", or holds '/' or a zero byte.
    bool setFSSpec(const uint8* spec);

    // The full path under key in the group "Default Paths"; an empty key does nothing.
    void storeDefaultPath(const char* key) const;
    // Name and folder from the text stored under key; kind and hidden flags stay.
    bool restoreDefaultPath(const char* key);

    // The number of leading "../" groups of the folder.
    int32 countParentSteps() const;
    // This path becomes target's form relative to the folder path base; false (unchanged) unless
    // base is a folder path and target is absolute.
    bool makeRelative(const FNPath* base, const FPath* target);
    bool makeRelativeTo(const FNPath* base);
    // A new path: this relative path seen from base; null for an absolute path.
    FNPath* resolve(const FNPath* base) const;
    bool makeAbsolute(const FNPath* base);

private:
    // The type without the disk's flags; false for a folder, which gets none.
    bool determineTypeByName(bool byContent);
    void appendFolderSlash();
    bool itemExists();
    // A ".." component in the text.
    static bool hasParentStep(const char* text);

    int32 volumeReference = -1;
};
