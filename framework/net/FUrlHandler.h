#pragma once

#include "framework/object/CmObject.h"

class FStream;
class FUrl;

// Turns a URL into bytes for one protocol. The URL owns its handler and the handler only points
// back at it; the stream the handler opens belongs to the handler.
class FUrlHandler : public CmObject {
    CM_DECLARE_CLASS(FUrlHandler, CmObject)
public:
    explicit FUrlHandler(FUrl* url) : url(url) {}
    // The copy serves the same URL and holds a reference of its own on the same stream.
    FUrlHandler(const FUrlHandler& other);
    FUrlHandler& operator=(const FUrlHandler&) = delete;
    ~FUrlHandler() override;

    // Every handler class copies itself through its copy constructor.
    CmObject* clone() const override = 0;

    // Connects or opens; true on success.
    virtual bool open() = 0;
    // Finishes the transfer and drops the stream.
    virtual bool close() = 0;
    // Wakes a blocking transfer; nothing to do for a handler without one.
    virtual void abort() {}
    virtual FStream* getStream() { return stream; }
    // The byte count announced for the resource; 0 when unknown.
    virtual int64 getContentLength() { return 0; }

    FUrl* getUrl() const { return url; }

protected:
    // Holds the stream (taking over the caller's reference) in place of the current one.
    void setStream(FStream* newStream);

    FUrl* url;
    FStream* stream = nullptr;
};
