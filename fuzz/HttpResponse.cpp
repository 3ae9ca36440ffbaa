// Reads arbitrary bytes as an HTTP response, as the client reads one from its connection: the
// status line and headers line by line, then the body as its framing says (up to its length, or
// chunked).
#include "framework/net/FUrlHttpHandler.h"
#include "framework/net/FUrlStream.h"
#include "framework/net/NSocket.h"

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A URL stream over one end of a socket pair, whose other end holds the whole response.
class PairStream : public FUrlStream {
public:
    explicit PairStream(int fd) {
        setSocket(new NSocket(fd));
        connected = true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Within what the pair holds before a write would wait.
    if (size > (1u << 16)) return 0;
    NStream::startNetworking();
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 0;
    for (size_t done = 0; done < size;) {
        const ssize_t sent = send(ends[0], data + done, size - done, MSG_NOSIGNAL);
        if (sent <= 0) break;
        done += size_t(sent);
    }
    close(ends[0]);
    auto* stream = new PairStream(ends[1]);
    FUrlHttpHandler::Response response;
    FString headers;
    FUrlHttpHandler::readResponse(
        [stream](FTypes::String& line) { return FUrlHttpHandler::readHeaderLine(*stream, line); }, response, headers);
    if (!response.failed && response.complete) {
        if (response.chunked)
            stream->frameBody(FUrlStream::Body::kChunked);
        else if (response.hasLength)
            stream->frameBody(FUrlStream::Body::kLength, response.contentLength);
        char buffer[509];
        while (stream->read(buffer, sizeof buffer) > 0) {
        }
    }
    stream->release();
    return 0;
}
