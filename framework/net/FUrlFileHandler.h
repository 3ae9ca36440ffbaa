#pragma once

#include "framework/net/FUrlHandler.h"

// The handler of "file" URLs: opens the file the URL names for reading through the process-wide
// file system.
class FUrlFileHandler : public FUrlHandler {
    CM_DECLARE_CLASS(FUrlFileHandler, FUrlHandler)
public:
    explicit FUrlFileHandler(FUrl* url = nullptr) : FUrlHandler(url) {}
    FUrlFileHandler(const FUrlFileHandler& other) = default;
    FUrlFileHandler& operator=(const FUrlFileHandler&) = delete;

    CmObject* clone() const override { return new FUrlFileHandler(*this); }

    // Opens the file anew (a stream held from an earlier open goes first); the content length
    // becomes the file's size.
    bool open() override;
    // Gives the stream back to the file system; false without a stream or when closing failed.
    // The stream is gone either way.
    bool close() override;
    int64 getContentLength() override { return contentLength; }

    // Adds the registry entry of "file" (default port 0) once; the start-up hook
    // "FUrlFileHandler" calls it.
    static bool registerProtocol();
    static FUrlHandler* create(FUrl* url);

private:
    int64 contentLength = 0;
};
