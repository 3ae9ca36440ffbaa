#include "framework/net/NStream.h"

#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FCondition.h"
#include "framework/net/NServer.h"
#include "framework/net/NSocket.h"
#include "framework/net/tests/NetTestSupport.h"
#include "platform/PlatResolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A stream connected to a peer that sends the bytes and closes.
struct SentBytes {
    explicit SentBytes(std::string bytes) : peer([bytes](int fd) { LoopbackPeer::sendAll(fd, bytes); }) {
        EXPECT_TRUE(stream.connect("127.0.0.1", peer.getPort(), 6));
    }
    LoopbackPeer peer;
    NStream stream;
};

} // namespace

TEST(NStreamTest, ReadLineEndsAtLineFeedZeroOrTheEndOfTheConnection) {
    struct Case {
        std::string bytes;
        const char* line;
        int32 answer;
    };
    const std::vector<Case> cases = {
        {"a\r\n", "a", 1},  {"\r\n", "", 0},       {"\n", "", 0},       {"ab", "ab", 2},
        {"", "", -1},       {"x\ry\n", "x\ry", 3}, {"ab\r", "ab\r", 3}, {std::string("ab\0cd\n", 6), "ab", 2},
        {"a\n\nb", "a", 1},
    };
    for (const Case& c : cases) {
        SentBytes sent(c.bytes);
        FString line("old");
        EXPECT_EQ(sent.stream.readLine(line), c.answer) << testing::PrintToString(c.bytes);
        EXPECT_STREQ(line.str(), c.line) << testing::PrintToString(c.bytes);
    }
}

TEST(NStreamTest, ReadLineFailsOnALineLongerThanTheLimit) {
    SentBytes sent(std::string(NStream::kMaxLineLength + 10, 'x') + "\n");
    FString line;
    EXPECT_EQ(sent.stream.readLine(line), -1);
    SentBytes atLimit(std::string(NStream::kMaxLineLength, 'y') + "\r\n");
    EXPECT_EQ(atLimit.stream.readLine(line), NStream::kMaxLineLength);
}

TEST(NStreamTest, ReadBytesAnswersWhatCameBeforeTheEnd) {
    SentBytes sent("abcd");
    EXPECT_EQ(sent.stream.tellBytes(), 0);
    char buffer[10] = {};
    EXPECT_EQ(sent.stream.readBytes(buffer, 10), 4);
    EXPECT_EQ(std::string(buffer), "abcd");
    EXPECT_EQ(sent.stream.tellBytes(), 4);
    sent.stream.rewind();
    EXPECT_EQ(sent.stream.tellBytes(), 0);
}

TEST(NStreamTest, TypedValuesTravelMostSignificantByteFirstAndTheTeeSeesThem) {
    std::string received;
    {
        LoopbackPeer peer([&](int fd) { received = LoopbackPeer::receiveAll(fd); });
        NStream stream;
        ASSERT_TRUE(stream.connect("127.0.0.1", peer.getPort(), 6));
        FMemoryStream* tee = new FMemoryStream;
        stream.setTee(tee);
        EXPECT_TRUE(stream.writeInt32(0x01020304));
        EXPECT_EQ(stream.tellBytes(), 0) << "only reads count";
        EXPECT_EQ(tee->tell(), 4);
        stream.removeTee();
        tee->release();
        stream.close();
    }
    EXPECT_EQ(received, std::string("\x01\x02\x03\x04", 4));
}

TEST(NStreamTest, ConnectKnowsBothEndsAndLooksUpOnlyNames) {
    plat::TableResolver table;
    table.add("peer.test", {"127.0.0.1"});
    plat::ScopedResolver scoped(table);
    LoopbackPeer peer([](int) {}, 2);
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", peer.getPort(), 6));
    EXPECT_EQ(table.lookups(), 0) << "a dotted address needs no lookup";
    EXPECT_TRUE(stream.isConnected());
    EXPECT_STREQ(stream.getRemoteAddress().str(), "127.0.0.1");
    EXPECT_EQ(stream.getRemotePort(), peer.getPort());
    EXPECT_STREQ(stream.getLocalAddress().str(), "127.0.0.1");
    EXPECT_NE(stream.getLocalPort(), 0);
    EXPECT_TRUE(stream.close());
    EXPECT_FALSE(stream.isConnected());

    EXPECT_TRUE(stream.connect("PEER.test", peer.getPort(), 6));
    EXPECT_EQ(table.lookups(), 1);
    EXPECT_FALSE(stream.connect("nowhere.test", peer.getPort(), 6));
}

TEST(NStreamTest, ConnectToAClosedPortFails) {
    uint16 port = 0;
    {
        NServer server(0, 6);
        ASSERT_TRUE(server.listen(1));
        port = uint16(server.getLocalPort());
    }
    NStream::startNetworking();
    NStream stream;
    EXPECT_FALSE(stream.connect("127.0.0.1", port, 6));
    EXPECT_FALSE(stream.isConnected());
    char c = 0;
    EXPECT_EQ(stream.readBytes(&c, 1), 0);
}

TEST(NStreamTest, ShutdownFromAnotherThreadBreaksABlockedRead) {
    FCondition done;
    LoopbackPeer peer([&](int fd) { done.wait(); });
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", peer.getPort(), 6));
    std::atomic<int32> answer{99};
    std::thread reader([&] {
        FString line;
        answer = stream.readLine(line);
    });
    stream.shutdown();
    reader.join();
    EXPECT_EQ(answer.load(), -1);
    EXPECT_TRUE(stream.isShutDown());
    done.signal();
}

TEST(NStreamTest, APeerClosingDuringAWriteRaisesNoSignal) {
    LoopbackPeer peer([](int fd) {});
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", peer.getPort(), 6));
    const std::vector<char> block(1 << 20, 'z');
    int64 written = 0;
    // The peer has closed; the writes soon fail instead of raising SIGPIPE.
    for (int i = 0; i < 64 && written >= 0; i++) {
        const int64 n = stream.writeBytes(block.data(), int64(block.size()));
        if (n != int64(block.size())) {
            written = -1;
            break;
        }
    }
    EXPECT_EQ(written, -1);
}

TEST(NStreamTest, AReadTimesOutWhenALimitIsSet) {
    FCondition done;
    LoopbackPeer peer([&](int fd) { done.wait(); });
    NStream stream;
    stream.setTimeout(50);
    ASSERT_TRUE(stream.connect("127.0.0.1", peer.getPort(), 6));
    FString line;
    EXPECT_EQ(stream.readLine(line), -1);
    done.signal();
}

TEST(NSocketTest, WaitTellsReadyFromNotReady) {
    FCondition sent;
    FCondition done;
    LoopbackPeer peer([&](int fd) {
        sent.wait();
        LoopbackPeer::sendAll(fd, "x");
        done.wait();
    });
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", peer.getPort(), 6));
    NSocket* socket = stream.getSocket();
    EXPECT_FALSE(socket->wait(NSocket::kWaitRead, -1)) << "nothing to read yet";
    EXPECT_TRUE(socket->wait(NSocket::kWaitWrite, -1));
    EXPECT_TRUE(socket->wait(7, -1)) << "another kind is always ready";
    sent.signal();
    EXPECT_TRUE(socket->wait(NSocket::kWaitRead, 0));
    done.signal();
}

TEST(NSocketTest, WaitCountsItsLimitInMilliseconds) {
    // A lower bound only: a limit taken as microseconds would end at once.
    FCondition done;
    LoopbackPeer peer([&](int fd) { done.wait(); });
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", peer.getPort(), 6));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(stream.getSocket()->wait(NSocket::kWaitRead, 1500));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 1400);
    done.signal();
}

TEST(NSocketTest, ClonesShareTheDescriptorAndCloseIsOnce) {
    NSocket socket;
    EXPECT_FALSE(socket.isValid());
    EXPECT_EQ(socket.setNonBlocking(true), 0) << "only the wish is recorded";
    EXPECT_EQ(socket.changeNonBlocking(true), -1);
    ASSERT_EQ(socket.create(2, 2, 17), 0);
    EXPECT_TRUE(socket.isNonBlocking());
    NSocket* copy = static_cast<NSocket*>(socket.clone());
    EXPECT_EQ(copy->getDescriptor(), socket.getDescriptor());
    EXPECT_EQ(copy->close(), 0);
    EXPECT_TRUE(socket.isClosed());
    EXPECT_EQ(socket.close(), 0);
    copy->release();
    EXPECT_EQ(socket.create(99, 1, 0), NSocket::kErrorCreate);
    uint32 ip = 0;
    uint16 port = 5;
    NSocket none;
    EXPECT_EQ(none.getPeerAddress(ip, port), NSocket::kErrorAddress);
    EXPECT_EQ(port, 0);
}

TEST(NServerTest, AcceptsConnectionsUntilClosedFromAnotherThread) {
    NStream::startNetworking();
    NServer server(0, 6);
    uint32 loopback = 0;
    plat::parseDottedAddress("127.0.0.1", loopback);
    server.setBindAddress(loopback);
    ASSERT_TRUE(server.listen(5));
    EXPECT_EQ(server.getState(), NServer::kListening);
    const int32 port = server.getLocalPort();
    ASSERT_GT(port, 0);

    NStream client;
    ASSERT_TRUE(client.connect("127.0.0.1", uint16(port), 6));
    NStream* accepted = server.accept();
    ASSERT_NE(accepted, nullptr);
    EXPECT_STREQ(accepted->getRemoteAddress().str(), "127.0.0.1");
    EXPECT_EQ(accepted->getRemotePort(), client.getLocalPort());
    EXPECT_EQ(client.writeString("hi\n", false), 3);
    FString line;
    EXPECT_EQ(accepted->readLine(line), 2);
    accepted->release();

    NStream* late = reinterpret_cast<NStream*>(1);
    std::thread acceptor([&] { late = server.accept(); });
    server.close();
    acceptor.join();
    EXPECT_EQ(late, nullptr);
    EXPECT_EQ(server.getState(), NServer::kClosed);
}

TEST(NServerTest, ListenOnAPortInUseFails) {
    NServer first(0, 6);
    ASSERT_TRUE(first.listen(1));
    NServer second(first.getLocalPort(), 6);
    EXPECT_FALSE(second.listen(1));
    EXPECT_EQ(second.getState(), NServer::kBinding);
}

TEST(NBroadcastStreamTest, DatagramsReachTheReceiverAndEachSideIgnoresTheOtherDirection) {
    NStream::startNetworking();
    NBroadcastStream receiver(NBroadcastStream::kReceiver);
    ASSERT_TRUE(receiver.open(0));
    const uint16 port = receiver.getLocalPort();
    ASSERT_NE(port, 0);
    EXPECT_EQ(receiver.writeBytes("x", 1), 0);

    NBroadcastStream sender(NBroadcastStream::kSender);
    ASSERT_TRUE(sender.open(port));
    uint32 loopback = 0;
    plat::parseDottedAddress("127.0.0.1", loopback);
    sender.setTarget(loopback);
    char buffer[16] = {};
    EXPECT_EQ(sender.readBytes(buffer, sizeof buffer), 0);
    EXPECT_EQ(sender.writeBytes("hello", 6), 6);
    EXPECT_EQ(receiver.readBytes(buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_STREQ(receiver.getRemoteAddress().str(), "127.0.0.1");
    FString line;
    EXPECT_EQ(receiver.readLine(line), 0);
    EXPECT_TRUE(receiver.close());
}

TEST(NBroadcastStreamTest, ClosingFromAnotherThreadEndsAWaitingRead) {
    NStream::startNetworking();
    NBroadcastStream receiver(NBroadcastStream::kReceiver);
    ASSERT_TRUE(receiver.open(0));
    int64 got = -1;
    std::thread reader([&] {
        char buffer[16];
        got = receiver.readBytes(buffer, sizeof buffer);
    });
    receiver.shutdown();
    reader.join();
    EXPECT_EQ(got, 0);
}

TEST(NUDPStreamTest, ConnectedDatagramsGoToThePeer) {
    NStream::startNetworking();
    NBroadcastStream receiver(NBroadcastStream::kReceiver);
    ASSERT_TRUE(receiver.open(0));
    NUDPStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", receiver.getLocalPort(), 17));
    EXPECT_EQ(stream.writeBytes("dgram", 5), 5);
    char buffer[16] = {};
    EXPECT_EQ(receiver.readBytes(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "dgram");
    EXPECT_EQ(receiver.getRemotePort(), stream.getLocalPort());
}

// A peer that sends a byte at a time, each well within the time-out, is held to the deadline
// for all of them together; a connect that never gets an answer ends at it too.
TEST(NStreamTest, TheDeadlineBoundsEveryTransferTogether) {
    std::atomic<bool> done{false};
    LoopbackPeer drip([&](int fd) {
        while (!done.load() && plat::socketSend(fd, "x", 1) == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", drip.getPort(), 6));
    stream.setTimeout(2000);
    stream.setDeadline(200);
    char buffer[1000];
    const int64 got = stream.readBytes(buffer, sizeof buffer);
    EXPECT_GT(got, 0);
    EXPECT_LT(got, int64(sizeof buffer));
    FString line;
    EXPECT_EQ(stream.readLine(line), -1) << "nothing more once the deadline passed";
    stream.setDeadline(0);
    EXPECT_EQ(stream.readBytes(buffer, 3), 3) << "without the deadline the time-out alone holds";
    done = true;

    SilentPort silent;
    NStream unanswered;
    unanswered.setDeadline(200);
    EXPECT_FALSE(unanswered.connect("127.0.0.1", silent.getPort(), 6));
}

TEST(NStreamTest, AShutdownBreaksAConnectUnderWay) {
    SilentPort silent;
    NStream stream;
    stream.setTimeout(30000);
    FCondition finished;
    bool connected = true;
    std::thread connecting([&] {
        connected = stream.connect("127.0.0.1", silent.getPort(), 6);
        finished.signal();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stream.shutdown();
    // Far less than the time-out: the connect ended because of the shutdown.
    EXPECT_TRUE(finished.wait(10000));
    connecting.join();
    EXPECT_FALSE(connected);
}
