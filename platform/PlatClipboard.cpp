#include "platform/PlatClipboard.h"

#include <mutex>

namespace plat {
namespace {

struct Clipboard {
    std::mutex lock;
    bool holdsText = false;
    std::string text;
};

Clipboard& clipboard() {
    static Clipboard board;
    return board;
}

} // namespace

void clearClipboard() {
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> hold(board.lock);
    board.holdsText = false;
    board.text.clear();
}

bool setClipboardText(const char* bytes, std::size_t size) {
    if (!bytes) return false;
    std::string copy(bytes, size);
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> hold(board.lock);
    board.text.swap(copy);
    board.holdsText = true;
    return true;
}

bool getClipboardText(std::string& out) {
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> hold(board.lock);
    out = board.holdsText ? board.text : std::string();
    return board.holdsText;
}

bool hasClipboardText() {
    Clipboard& board = clipboard();
    std::lock_guard<std::mutex> hold(board.lock);
    return board.holdsText;
}

} // namespace plat
