#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/plugin/VstPlugObject.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

class FPath;

// The path of the sampler's file layer: a POSIX path ("/a/b.wav") or a URL made of a scheme,
// "://", a host, '/' and a path ("archive://token/Piano/a.wav" names content inside a mounted
// archive). The text lives in one buffer of kBufferSize bytes; texts compare byte for byte.
// Questions that need the disk go through the installed DiskQueries, so that the plug-in file
// system can answer them for archives too.
//
// A text that does not fit the buffer (kBufferSize characters or more) is never cut: the
// operation that would store it leaves the path empty and answers false. Operations that write
// into a caller's char* expect room for kBufferSize bytes.
class VstPath : public VstPlugObject {
public:
    CM_DECLARE_CLASS(VstPath, VstPlugObject)

    static constexpr int32 kBufferSize = 1024;
    // The kinds getPathKind tells texts apart by.
    enum : int32 { kDosText = 1, kFileSpec = 2, kPosixText = 3 };
    // The older stored form starts with a file-specification record of this size: volume
    // (2 bytes), parent folder (4 bytes), name length and up to 63 name bytes.
    static constexpr int32 kFileSpecSize = 70;
    static constexpr int32 kFileSpecNameOffset = 6;
    static constexpr int32 kMaxFileSpecName = 63;

    // What a path asks of the disk. The plug-in file system installs its own answers (they know
    // mounted archives); until one is installed the native file is asked directly.
    class DiskQueries {
    public:
        virtual ~DiskQueries() = default;
        // The file or folder opens for reading.
        virtual bool exists(const VstPath& path);
        // True when a folder is there afterwards; a missing one is made with mode 0777.
        virtual bool createFolder(const VstPath& path);
        // The content modification in local time, seconds since 1 January 1904; 0 when unknown.
        virtual int64 getModificationTime(const VstPath& path);
    };
    // Null restores the native answers. Safe to call while other threads ask; the installed
    // object must outlive every question.
    static void setDiskQueries(DiskQueries* queries);
    static DiskQueries& getDiskQueries();

    // A null text gives the empty path; a text is stored with setPath.
    explicit VstPath(const char* text = nullptr);
    // Stores the other's text with setPath.
    VstPath(const VstPath& other);
    VstPath& operator=(const VstPath& other) { return assign(other); }
    ~VstPath() override;
    CmObject* clone() const override { return new VstPath(*this); }
    // Another path with an equal text.
    bool isEqual(const CmObject* other) const override;
    // Byte order of the texts; -1 for an object that is no path.
    int32 compare(const CmObject* other) const override;
    uint32 hash(uint32 modulus) const override;

    // Stores the text unchanged; null makes the path empty. False when the text does not fit.
    virtual bool setRawPath(const char* text);
    // The text into out, the empty text for an empty path; nothing for a null out.
    virtual void copyPath(char* out) const;
    // The text, null for an empty path without buffer.
    virtual const char* getPath() const { return text; }
    // Stores the text converted by kind: a POSIX text or URL unchanged, a DOS text without its
    // drive (or its two leading backslashes) and with '/' for '\'. This platform has no
    // file-specification records, so texts of that kind (relative or empty texts) are kept as
    // they are. Null makes the path empty. False when the result does not fit.
    virtual bool setPath(const char* text);
    // Both texts exist and are equal.
    virtual bool equals(const char* other) const;
    virtual bool isEmpty() const { return !text || !text[0]; }
    // The text behind the last '/' (empty for a folder path ending in '/'). Without a '/' out
    // becomes the empty text and the answer is false; an empty path without buffer leaves out
    // untouched.
    virtual bool getName(char* out) const;
    // The file name without folder and extension; a text without '/' is all name.
    std::string getBaseName() const;
    // Replaces everything behind the last '/'; false (unchanged) without a '/' or a name.
    virtual bool setName(const char* name);
    virtual void getPathText(char* out) const { copyPath(out); }
    // As setRawPath; false for null.
    virtual bool setPathText(const char* other);
    // Adds '/' unless the text ends with one, then the name; false for an empty path or name.
    virtual bool appendName(const char* name);
    // To the parent folder: /a/b/ and /a/b/c.wav give /a/, /a/b and /a give /, a/b/c gives a/.
    // Texts without '/', "/" itself and relative texts without a parent (a/) stay; then the
    // answer is false.
    virtual bool removeLastComponent();
    // folder, '/' (left out when the folder ends with one) and the old text, stored with setPath;
    // the folder alone for an empty path.
    virtual bool prependFolder(const char* folder);
    // Appends the name and '/', then asks the disk to make that folder: true when it is there.
    virtual bool createSubFolder(const char* name);
    virtual bool exists() const;
    // While the file exists, the last component becomes base, counter and extension
    // (loop.wav, loop1.wav, loop2.wav...). False for an empty path or when no free name fits.
    virtual bool makeUnique();
    // The last component becomes the first of base1.ext, base2.ext... below the limit that the
    // test takes. False, and the path empty, when none does or no such name fits.
    bool makeNumbered(const std::function<bool(const VstPath&)>& isFree, int32 limit = INT32_MAX);
    // Length of the text plus its terminator; kBufferSize without buffer.
    virtual int32 getBufferSize() const;
    // Seconds since 1904 of the last content change as an unsigned 32-bit count; 0 when the
    // path is empty or the disk knows none.
    virtual uint32 getModificationDate() const;
    // False when either path is empty.
    virtual bool isNewerThan(const VstPath& other) const;
    // The owner's list link; not owned.
    virtual VstPath* getNext() const { return next; }
    virtual VstPath* setNext(VstPath* link) {
        next = link;
        return this;
    }
    // Contains "://".
    virtual bool isUrl() const;
    // The URL parts: scheme before "://", host up to the next '/', URL path behind that '/'.
    // Each writes the empty text and answers false when the text has no such part, and answers
    // whether the part is non-empty otherwise.
    virtual bool getScheme(char* out) const;
    virtual bool getHost(char* out) const;
    virtual bool getUrlPath(char* out) const;
    // Scheme, "://", host, '/', URL path; false (unchanged) unless scheme and URL path are both
    // non-empty.
    virtual bool setHost(const char* host);

    // kDosText: two leading backslashes, or a letter and ':'; kPosixText: a leading '/' or "://"
    // anywhere; kFileSpec: anything else (also null).
    static int32 getPathKind(const char* text);

    // Stores the other's text with setPath; returns the path.
    VstPath& assign(const VstPath& other);
    // Both have text and the texts are equal.
    bool operator==(const VstPath& other) const;
    bool operator!=(const VstPath& other) const { return !(*this == other); }
    // An FNPath gives its native text, any other FPath its full path; false for null or a text
    // that does not fit.
    bool setFromFPath(const FPath* path);

    // Stored form in files: the text and its terminating zero, no length in front (one zero byte
    // for an empty path). Stream is VstFileStream or any stream with read, write, seek and tell
    // of that shape. True when every byte was written.
    template <class Stream> bool writeToStream(Stream& stream) const {
        const int64 size = getStoredSize();
        return stream.write(text ? text : "", size) == size;
    }
    // Reads a stored path at the current position and leaves the stream right behind it. False
    // (path empty, stream where it was) when no complete stored path is there.
    template <class Stream> bool readFromStream(Stream& stream) {
        const int64 start = stream.tell();
        char block[kBufferSize];
        std::memset(block, 0, sizeof block);
        const int64 count = start < 0 ? -1 : stream.read(block, kBufferSize);
        const int64 consumed = takeStoredForm(block, count);
        if (consumed < 0) {
            if (start >= 0) stream.seek(start, 0);
            return false;
        }
        return stream.seek(start + consumed, 0) == start + consumed;
    }
    // Reads a fixed block of kBufferSize bytes holding a stored path; the stream stays behind
    // what was read. False (path empty) for a short block or one without a stored path.
    template <class Stream> bool readBlockFromStream(Stream& stream) {
        char block[kBufferSize];
        std::memset(block, 0, sizeof block);
        const int64 count = stream.read(block, kBufferSize);
        if (count != kBufferSize) {
            setRawPath(nullptr);
            return false;
        }
        return takeStoredForm(block, count) >= 0;
    }

    // The bytes of the stored form.
    int64 getStoredSize() const { return text ? int64(std::strlen(text)) + 1 : 1; }
    // Takes the stored path at the start of the first count bytes of block (count < 0: nothing
    // could be read) and answers how many bytes its stored form takes; -1 (path empty) when the
    // bytes hold no complete stored path. Texts of every kind are read up to their terminator;
    // an older record form (a record, then a terminated text) gives '/' and the record's name,
    // since records cannot be resolved on this platform.
    int64 takeStoredForm(const char* block, int64 count);

    // The standalone programs' names for the reference count: one more, and one less (the last
    // deletes the path).
    void retain() { addRef(); }
    // A word the path's holder keeps with it; a copy starts without one.
    intptr_t getUserData() const { return userData; }
    void setUserData(intptr_t value) { userData = value; }

private:
    // Stores exactly length bytes of source; refuses lengths that do not fit.
    bool store(const char* source, size_t length);

    char* text = nullptr;
    VstPath* next = nullptr;
    intptr_t userData = 0;
};

// A path that keeps its text exactly as it was handed over.
class VstUrl : public VstPath {
public:
    CM_DECLARE_CLASS(VstUrl, VstPath)

    explicit VstUrl(const char* url = nullptr);
    VstUrl(const VstUrl& other);
    VstUrl& operator=(const VstUrl& other) {
        assign(other);
        return *this;
    }
    ~VstUrl() override;
    CmObject* clone() const override { return new VstUrl(*this); }

    bool setPath(const char* url) override { return setRawPath(url); }
    bool isUrl() const override { return true; }
};

// Edits a file name in place: leading spaces, bytes below 0x20 and from 0x80 up, the characters
// / \ : * ? " > < | and the apostrophe become '_', and so do the dots of "." and "..". The name
// then holds no separator and names no folder above. True when anything changed.
bool makeLegalFileName(char* name);

// A new path of the folder the host reports as the plug-in's directory, with "Resources"
// appended; null when the host reports none or the path does not fit. The caller releases it.
VstPath* getResourcesFolder(const char* pluginDirectory);

// A new path of the sub-folder name (or, for a null name, productName) of the user's
// application-support folder, ending in '/', made when missing. Null for an empty name, a name
// of more than 63 bytes, or when the folder can be neither found nor made. The caller releases
// it.
VstPath* getApplicationSupportFolder(const char* productName, const char* name);
