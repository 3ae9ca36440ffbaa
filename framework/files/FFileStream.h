#pragma once

#include "framework/files/FStream.h"

#include <cstdio>

class FPath;
class UProgressHook;

// The byte stream over one open file of the disk. The native file system makes it, gives it the
// path and opens the file either as a buffered standard-I/O handle or as an unbuffered system
// descriptor; a stream with neither is closed and answers every operation with its "no file"
// result. Buffered failures record the first system error number until clearError.
class FFileStream : public FStream {
    CM_DECLARE_CLASS(FFileStream, FStream)
    CM_DECLARE_CLASS_RECORD()
public:
    // File result codes, shared with the native file system.
    enum : int32 {
        kNoError = 0,
        kOtherError = -2000,
        kIOError = -2001,
        kNotFound = -2002,
        kNameTooLong = -2003,
        kDiskFull = -2004,
        kNotPermitted = -2006
    };
    // Answers the native file system uses to word an error code as a text for the user.
    using ErrorTextProvider = void (*)(int32 code, FTypes::String& out);

    explicit FFileStream(int32 openFlags = 0);
    FFileStream(const FFileStream&) = delete;
    FFileStream& operator=(const FFileStream&) = delete;
    // Closes what is open and releases the path.
    ~FFileStream() override;

    FSTREAM_USING_BASE_NAMES(FStream)

    // An open handle cannot be shared and is not reopened behind the owner's back: no copies.
    CmObject* clone() const override { return nullptr; }

    void rewind() override;
    void flush() override;
    bool isValid() override { return isOpen(); }
    void attachProgress(UProgressHook* hook) override { progress = hook; }

    int64 read(void* buffer, int64 count) override;
    int64 write(const void* data, int64 count) override;
    int64 seek(int64 offset, int32 mode) override;
    int64 tell() override;

    FPath* getPath() const { return path; }
    // Stores the path as it is: the caller hands over one reference.
    void setPath(FPath* newPath) { path = newPath; }
    int32 getOpenFlags() const { return openFlags; }

    // The handles the native file system opens and closes. Attaching takes over the handle;
    // detaching hands it back without closing it.
    FILE* getFile() const { return file; }
    void setFile(FILE* handle);
    int32 getDescriptor() const { return descriptor; }
    void setDescriptor(int32 fd);
    // Closes the handle and the descriptor; false when closing reported an error (recorded).
    bool close();
    // Keeps large reads from crowding the system's file cache (descriptor streams). There is no
    // per-descriptor switch here: the cached pages are dropped and the data marked as read once.
    // False for buffered and closed streams, or when the system refuses the hint.
    bool avoidCaching();

    bool isOpen() const { return file || descriptor != -1; }
    bool isEndOfFile();
    // The file's size; the position is unchanged afterwards. 0 when closed.
    int64 getSize();
    // Sets the file's length; buffered output is flushed first so that it cannot extend the file
    // again later.
    bool truncate(int64 length);

    // The recorded system error number (raw) or its file result code.
    int32 getError(bool raw) const { return raw ? error : getResultCode(error); }
    void getErrorText(FTypes::String& out) const;
    bool hasError() const override { return error != 0; }
    // Keeps an earlier error.
    void setError(int32 e) {
        if (e != 0 && error == 0) error = e;
    }
    void clearError();
    // Buffered streams: the system's message of the current error number after the prefix, on
    // the standard error output.
    void printError(const char* prefix);

    // The file result code of a system error number.
    static int32 getResultCode(int32 errorNumber);
    // The text for a result code or system error number; the native file system installs its
    // translated words, until then the built-in English ones answer.
    static void describeError(int32 code, FTypes::String& out);
    // The built-in English text, whatever provider is installed.
    static void describeBuiltInError(int32 code, FTypes::String& out);
    static void setErrorTextProvider(ErrorTextProvider provider);

private:
    // Standard I/O needs a positioning call between output and input.
    void switchDirection(int32 op);
    void moveProgress(int64 delta);

    FPath* path = nullptr;
    int32 openFlags;
    int32 error = 0;
    FILE* file = nullptr;
    int32 lastOp = -1;
    int32 descriptor = -1;
    UProgressHook* progress = nullptr;
};
