// Reads arbitrary bytes as an HTTP response's status line and headers, split into lines as the
// network stream's line reader splits them.
#include "framework/net/FUrlHttpHandler.h"
#include "framework/net/NStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t position = 0;
    auto readLine = [&](FTypes::String& line) -> int32 {
        line.assign("");
        if (position >= size) return -1;
        std::string text;
        bool ended = false;
        while (position < size) {
            const char c = char(data[position++]);
            if (c == '\n' || c == 0) {
                ended = c == '\n';
                break;
            }
            if (text.size() > size_t(NStream::kMaxLineLength)) return -2;
            text.push_back(c);
        }
        if (ended && !text.empty() && text.back() == '\r') text.pop_back();
        line.assign(text.c_str(), int32(text.size()));
        return int32(text.size());
    };
    FUrlHttpHandler::Response response;
    FString headers;
    FUrlHttpHandler::readResponse(readLine, response, headers);
    return 0;
}
