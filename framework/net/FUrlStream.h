#pragma once

#include "framework/net/NStream.h"

class FUrl;

// The network stream of a URL's handler, pointing back at the URL it serves (not owned).
class FUrlStream : public NStream {
    CM_DECLARE_CLASS(FUrlStream, NStream)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FUrlStream)
public:
    explicit FUrlStream(FUrl* url = nullptr) : url(url) {}
    FUrlStream(const FUrlStream& other) = default;

    FUrl* getUrl() const { return url; }
    void setUrl(FUrl* newUrl) { url = newUrl; }

private:
    FUrl* url;
};
