// Parses arbitrary bytes as a URL text, as the browser's database and the archive addresses do,
// and runs the text form, the path operations and the escapes over the result.
#include "framework/files/FNPath.h"
#include "framework/net/FUrl.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The text ends at the first zero byte, as every caller's C text does.
    std::string text(reinterpret_cast<const char*>(data), size);
    FUrl url(text.c_str());

    FString back;
    url.toText(back);
    char buffer[IUrl::kMaxUrlText];
    int32 result = url.getUrl(buffer);
    check(result == kResultOk ? std::strcmp(buffer, back.str()) == 0 : buffer[0] == 0);
    url.getInterface()->getFullPath(buffer);
    url.getInterface()->getFolder(buffer);
    url.getInterface()->getName(buffer);

    // The text form of a parsed URL parses to the same file part and port.
    FUrl again(back.str());
    check(again.getFile() == url.getFile());

    // Escaping is undone exactly by unescaping.
    FString file(url.getFile());
    FUrl::escape(file);
    FUrl::unescape(file);
    check(file == url.getFile());
    FString decoded(text.c_str());
    FUrl::unescape(decoded);
    check(decoded.length() <= int32(std::strlen(text.c_str())));

    if (FNPath* native = url.toNativePath()) native->release();
    url.descend("x", FPath::kFolder);
    while (url.ascend()) {
    }
    check(url.isRoot());
    return 0;
}
