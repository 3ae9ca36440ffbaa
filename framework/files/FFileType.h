#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class FStream;
struct FileTypeInfo;

// A kind of file by every identifier platforms use for it: Mac type code, DOS and Unix
// extensions, two MIME types and a description for users. Two process-wide registries live with
// the class: the known file types and the content detectors that recognise a type from the first
// bytes of a file.
class FFileType : public CmObject {
    CM_DECLARE_CLASS(FFileType, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FFileType)
public:
    // Recognises a file type from the first bytes of a file; returns a type it keeps alive, or null.
    using Detector = FFileType* (*)(unsigned char* data, long count);

    FFileType() = default;
    // Texts may be null; macType is null or four characters. Extensions and MIME types are
    // lower-cased.
    FFileType(const char* description, const char* macType, const char* dosExtension,
              const char* unixExtension = nullptr, const char* mimeType = nullptr, const char* mimeType2 = nullptr);
    explicit FFileType(int32 macType);
    FFileType(const FFileType& other);
    FFileType& operator=(const FFileType& other);
    void assign(const FFileType& other) { *this = other; }

    const FString& getExtension() const { return dosExtension; }
    const FString& getUnixExtension() const { return unixExtension; }
    const FString& getMimeType() const { return mimeType; }
    const FString& getMimeType2() const { return mimeType2; }
    const FString& getDescription() const { return description; }
    int32 getMacType() const { return macType; }

    void setMacType(int32 type) { macType = type; }
    void setDescription(const char* text) { description.assign(text); }
    void setDosType(const char* extension);
    void setUnixType(const char* extension);
    void setMimeTypes(const char* type, const char* type2);
    void clear();
    bool isSet() const;

    // True when any identifier is set on both sides and equal, MIME types also crosswise.
    bool matches(const FFileType& other) const;

    void toInfo(FileTypeInfo* info) const;
    void fromInfo(const FileTypeInfo* info);

    bool isEqual(const CmObject* other) const override;
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // Attribute form: "MacType", "DosType", "UnixType" and "Name" (the description), each only
    // when set; texts are copied into the set. Neither MIME type is stored. Always true.
    bool storeAttributes(FAttributes& attributes) override;
    // Each of those members that is present replaces its part as stored (not lower-cased); the
    // others keep their values. Always true.
    bool loadAttributes(FAttributes& attributes) override;

    static void registerFileType(FFileType* type);
    static void registerDetector(Detector detector);
    static FFileType* findType(const char* text);
    // How many types have been registered: what findType finds changes only with it.
    static int32 getRegisteredCount();
    static FFileType* detect(FStream* stream);

    // A Mac type code from up to four characters, the first one most significant.
    static int32 makeMacType(const char* text);

private:
    int32 macType = 0;
    FString dosExtension;
    FString unixExtension;
    FString mimeType;
    FString mimeType2;
    FString description;
};
