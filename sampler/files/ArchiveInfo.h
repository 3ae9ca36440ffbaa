#pragma once

#include "framework/attributes/FXmlParser.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmTime.h"
#include "framework/object/CmUID.h"
#include "framework/object/FString.h"
#include "sampler/files/VsPatchCategory.h"

#include <memory>
#include <vector>

class FFileArchive;
class FPath;
class FResourceArchive;
class FStream;
class VstPath;

// A picture of an archive's description ("archive-image", "archive-icon"). Pictures are kept as
// decoded bitmaps once the drawing layer provides them; until then none is decoded, and
// descriptions carry their names only.
class ArchiveResource : public CmObject {
    CM_DECLARE_CLASS(ArchiveResource, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kFileExtension = ".png";

    explicit ArchiveResource(const char* name = nullptr);
    ArchiveResource(const ArchiveResource& other);
    ArchiveResource& operator=(const ArchiveResource&) = delete;
    ~ArchiveResource() override;
    CmObject* clone() const override { return new ArchiveResource(*this); }

    // The picture at the path inside the container, decoded; null when missing or undecodable.
    static ArchiveResource* newFromArchive(const char* pathInside, FResourceArchive* archive);
    // Writes the bitmap as the file at the path inside the container; false without one.
    bool saveToArchive(const char* pathInside, FFileArchive* archive) const;
    // The name followed by ".png".
    void getFileName(FString& out) const;

    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    FString name;
    // The decoded picture, held; null when none.
    CmObject* bitmap = nullptr;
};

// The description of a content archive: its names, maker, comment, web site, plug-in ID and the
// GUID that gives the archive its token, read from the "archive.xml" inside the container, kept
// in the stored list of archives and written into new archives.
class ArchiveInfo : public CmObject {
    CM_DECLARE_CLASS(ArchiveInfo, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kDescriptionFile = "archive.xml";
    static constexpr const char* kRootElement = "ArchiveInfo";
    static constexpr const char* kInfoElement = "info";
    static constexpr const char* kImageName = "archive-image";
    static constexpr const char* kIconName = "archive-icon";
    static constexpr const char* kNoName = "Noname";

    // Reads a program file's category pair: the file is given as an archive URL; false for a
    // file that is no program. Installed by the program layer; without it no category is found.
    using CategoryReader = bool (*)(const VstPath& url, VsPatchCategory& out);
    static inline CategoryReader categoryReader = nullptr;

    ArchiveInfo();
    // Every member; the copy gets its own category list and resources.
    ArchiveInfo(const ArchiveInfo& other);
    ArchiveInfo& operator=(const ArchiveInfo&) = delete;
    ~ArchiveInfo() override;
    CmObject* clone() const override { return new ArchiveInfo(*this); }

    // A GUID, a friendly name and a short name.
    virtual bool isValid() const;
    // The member of that name takes the text; "GUID" only in its braced form.
    virtual void setValue(const char* name, const char* text);
    // The member's text ("GUID" braced, "Path" the full path); "" for other names.
    virtual FString& getValue(FString& out, const char* name) const;

    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    // Holds the path (a reference); null clears it.
    void setPath(FPath* path);
    FPath* getPath() const { return Path; }
    // 32 upper-case hex digits, or the braced form.
    void getGuidText(FString& out, bool braced) const;
    // Takes over the caller's reference; with replace a resource of the same name goes first.
    void addResource(ArchiveResource* resource, bool replace);
    ArchiveResource* findResource(const char* name) const;
    CmObject* findBitmap(const char* name) const;
    int32 countResources() const { return resources.getCount(); }

    // Whether a program of the archive has the main category and, unless wanted.sub is
    // negative, the sub category. The list is gathered from the mounted archive on first use.
    bool hasCategory(VsPatchCategory wanted);
    void addCategory(VsPatchCategory category);
    const std::vector<VsPatchCategory>* getCategories() const { return categories.get(); }

    // A new description for a new archive whose path is set: names from the file name, a new
    // GUID, the user as maker.
    void initNewDescription();
    // The description in the container's "archive.xml", with its pictures; a new reference, or
    // null when the file is missing or no valid description.
    static ArchiveInfo* readDescription(FResourceArchive* archive);
    // A valid description read from the XML text of the stream; a new reference, or null.
    static ArchiveInfo* parseDescription(FStream* stream);
    // Writes "archive.xml" (stored uncompressed) and the pictures into the container.
    bool writeDescription(FFileArchive* archive) const;
    // The XML text of the description.
    bool writeXml(FStream* stream) const;

    CmTime modifiedTime;
    CmUID GUID;
    FString FriendlyName;
    FString ShortName;
    FString Manufacturer;
    FString Comment;
    FString Website;
    FString VstUniqueID;

private:
    void scanCategories();

    FPath* Path = nullptr;
    CmLinkedList resources;
    std::unique_ptr<std::vector<VsPatchCategory>> categories;
    // The list came from the stored list: no scan.
    bool categoriesStored = false;
};

// Reads "archive.xml": the "info" elements inside "ArchiveInfo" set the description's values.
class ArchiveInfoParser : public FXmlParser {
public:
    static constexpr int32 kTextBufferSize = 4096;

    // Without a description a new, empty one is made. Holds the description.
    ArchiveInfoParser(FStream* stream, ArchiveInfo* info);
    ~ArchiveInfoParser() override;

    ArchiveInfo* getInfo() const { return info; }

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override;

private:
    ArchiveInfo* info;
    bool inArchiveInfo = false;
};
