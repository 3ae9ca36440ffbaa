// Takes arbitrary bytes as what another X client hands over: the selection of a drop (a URI list
// or text) and the clipboard's text, whole or in the pieces of an incremental transfer, as UTF-8
// or Latin-1; then reads it on as the program does, through the drag packages and the clipboard.
// The first byte chooses the target and the transfer, the second the size of the pieces.
#include "framework/object/CmString.h"
#include "framework/ui/application/UClipboard.h"
#include "framework/ui/application/UDragPack.h"
#include "platform/PlatClipboard.h"
#include "platform/PlatDrag.h"
#include "platform/x11/X11Transfer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace plat;

// Another program owning the clipboard, offering the text the transfer brought.
class ForeignClipboard final : public ScrapBackend {
public:
    void own(const std::string&) override {}
    void disown() override {}
    bool readForeign(std::string& utf8) override {
        utf8 = text;
        return offered;
    }
    bool foreignOwner() override { return true; }

    std::string text;
    bool offered = false;
};

// The transfer's data, whole (pieces of 0) or in pieces; false when it was refused as too large.
bool transfer(const std::string& data, size_t pieceSize, size_t limit, std::string& out) {
    if (pieceSize == 0) {
        out = data;
        return true;
    }
    x11::IncrementalTransfer incoming(limit);
    incoming.begin();
    for (size_t at = 0;; at += pieceSize) {
        const std::string piece = at < data.size() ? data.substr(at, pieceSize) : std::string();
        switch (incoming.add(piece)) {
        case x11::IncrementalTransfer::kMore:
            continue;
        case x11::IncrementalTransfer::kTooLarge:
            if (data.size() <= limit) __builtin_trap();
            return false;
        case x11::IncrementalTransfer::kComplete:
            if (incoming.data() != data) __builtin_trap();
            out = incoming.data();
            return true;
        }
    }
}

void readDrop(const std::string& text, bool uriList) {
    DragRef drag = newDrag();
    drag->foreign = true;
    x11::addDroppedData(drag, text, uriList);
    std::vector<std::uint8_t> units;
    // A text taken is offered back as it came.
    if (!uriList && getFlavorData(drag, 1, fourCC("utxt"), units) == kNoErr && x11::utf16ToUtf8(units) != text)
        __builtin_trap();
    auto* pack = new UDragPack(drag);
    for (int32_t i = -1; i <= pack->countDragItems(); ++i)
        if (CmObject* object = pack->readItem(i)) object->release();
    pack->release();
    disposeDrag(drag);
}

void readClipboard(const std::string& text, bool complete) {
    static ForeignClipboard foreign;
    foreign.text = text;
    foreign.offered = complete;
    setScrapBackend(&foreign);
    releaseObject(UClipboard::getText(UClipboard::kUnicodeText));
    releaseObject(UClipboard::getText(UClipboard::kText));
    std::string utf8;
    getClipboardText(utf8);
    setScrapBackend(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    const bool uriList = data[0] & 1;
    const bool latin1 = data[0] & 2;
    // A small limit as well as the clipboard's own, so that refused transfers are reached.
    const size_t limit = (data[0] & 4) ? 512 : 64u * 1024 * 1024;
    const size_t pieceSize = data[1];
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::string received;
    const bool complete = transfer(bytes, pieceSize, limit, received);
    const std::string text = x11::selectionText(received, latin1);
    std::vector<char16_t> units;
    if (latin1 && !x11::utf8ToUtf16(text, units)) __builtin_trap();
    readDrop(text, uriList);
    readClipboard(text, complete);
    return 0;
}
