#pragma once

#include "framework/net/FUrlHandler.h"

class NStream;

// The handler of "mvmp" URLs, the message ports of the LAN messenger: a TCP connection to the
// URL's host and port (6991 when the URL names none). Its stream lives as long as the handler,
// so the handler can open again after close.
class NUrlMsgHandler : public FUrlHandler {
    CM_DECLARE_CLASS(NUrlMsgHandler, FUrlHandler)
public:
    static constexpr uint16 kDefaultPort = 6991;

    explicit NUrlMsgHandler(FUrl* url = nullptr);
    NUrlMsgHandler(const NUrlMsgHandler& other) = default;
    NUrlMsgHandler& operator=(const NUrlMsgHandler&) = delete;
    CmObject* clone() const override { return new NUrlMsgHandler(*this); }

    // Connects the stream; the connect result.
    bool open() override;
    // Closes the stream, which stays for another open.
    bool close() override;
    // Breaks a blocked transfer.
    void abort() override;
    NStream* getNetStream() const;

    // Adds the registry entry of "mvmp" once; the start-up hook "NUrlMsgHandler" calls it.
    static bool registerProtocol();
    static FUrlHandler* create(FUrl* url);
};
