/*
 * Exercises message-port URLs, a stream's link back to its URL, and the conversion between native
 * paths and file URLs. The handler tests register the protocol, let a URL find its handler and
 * open it, once against a loopback peer and once with nobody to answer. The conversion test swaps
 * its own converter in as the global instance and puts the previous one back.
 */
#include "framework/net/NUrlMsgHandler.h"

#include "framework/files/FNPath.h"
#include "framework/net/FUrl.h"
#include "framework/net/FUrlStream.h"
#include "framework/net/UrlFilters.h"
#include "framework/net/tests/NetTestSupport.h"
#include "framework/ui/application/UConverter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(NUrlMsgHandlerTest, MessagePortUrlsDefaultTo6991AndConnect) {
    NUrlMsgHandler::registerProtocol();
    FUrl parsed("mvmp://127.0.0.1");
    EXPECT_EQ(parsed.getPort(), 6991);
    EXPECT_STREQ(parsed.getHost().str(), "127.0.0.1");

    std::string received;
    // receiveAll returns once the connection ends, so received is filled in only after the handler
    // closes.
    auto peer = std::make_unique<LoopbackPeer>([&](int fd) { received = LoopbackPeer::receiveAll(fd); });
    FUrl url("mvmp", "127.0.0.1", peer->getPort(), "");
    ASSERT_TRUE(url.findHandler());
    FUrlHandler* handler = url.getHandler();
    FStream* stream = handler->getStream();
    ASSERT_NE(stream, nullptr) << "the stream is there before open";
    ASSERT_TRUE(handler->open());
    EXPECT_EQ(stream->writeString("ping", false), 4);
    EXPECT_TRUE(handler->close());
    EXPECT_EQ(handler->getStream(), stream) << "the stream stays for another open";
    IBStream* opened = nullptr;
    // The peer serves a single connection, so a second one can only wait in the listener's backlog
    // and adds nothing to received.
    EXPECT_EQ(url.getStream(&opened), 0);
    handler->close();
    // Destroying the peer joins its thread, which makes received complete and free to read here.
    peer.reset();
    EXPECT_EQ(received, "ping");
}

TEST(NUrlMsgHandlerTest, OpenFillsInTheDefaultPortAndFailsWithoutPeer) {
    NUrlMsgHandler::registerProtocol();
    // No LoopbackPeer is built here to start networking, so the test does it itself.
    NStream::startNetworking();
    FUrl url("mvmp", "", 0, "");
    ASSERT_TRUE(url.findHandler());
    EXPECT_FALSE(url.getHandler()->open());
    // The URL was made with port 0 and its open failed, yet the default port is expected in it.
    EXPECT_EQ(url.getPort(), 6991);
}

TEST(FUrlStreamTest, PointsBackAtItsUrl) {
    FUrl url("http://h/x");
    FUrlStream stream(&url);
    EXPECT_EQ(stream.getUrl(), &url);
    EXPECT_TRUE(stream.isKindOf("NStream"));
    std::unique_ptr<FUrlStream, void (*)(FUrlStream*)> copy(static_cast<FUrlStream*>(stream.clone()),
                                                            [](FUrlStream* s) { s->release(); });
    EXPECT_EQ(copy->getUrl(), &url);
    stream.setUrl(nullptr);
    EXPECT_EQ(stream.getUrl(), nullptr);
}

TEST(UrlFiltersTest, MapANativePathToAFileUrlAndBack) {
    UConverter* previous = UConverter::instance;
    UConverter converter;
    UConverter::instance = &converter;
    ASSERT_TRUE(registerUrlFilters());
    EXPECT_TRUE(registerUrlFilters()) << "once per converter";
    // The converter stands in for an object that is not a path, which no filter to FUrl may
    // accept.
    EXPECT_EQ(converter.findObjectFilter(&converter, "FUrl"), nullptr);

    FNPath path("/tmp/a b/c.wav", FPath::kFile);
    CmObject* converted = converter.convert(&path, "FUrl");
    ASSERT_NE(converted, nullptr);
    FUrl* url = static_cast<FUrl*>(converted);
    EXPECT_STREQ(url->getProtocol().str(), "file");
    // The file part drops the leading slash and escapes the space; the way back must restore both.
    EXPECT_STREQ(url->getFile().str(), "tmp/a%20b/c.wav");

    CmObject* back = converter.convert(url, "FNPath");
    ASSERT_NE(back, nullptr);
    FString text;
    static_cast<FNPath*>(back)->getFullPath(text);
    EXPECT_STREQ(text.str(), "/tmp/a b/c.wav");
    back->release();
    url->release();

    FUrl http("http://h/x");
    EXPECT_EQ(converter.convert(&http, "FNPath"), nullptr) << "only file URLs are paths";
    UConverter::instance = previous;
}
