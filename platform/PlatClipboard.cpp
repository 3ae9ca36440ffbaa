/*
 * Keeps a process-wide map of clipboard flavours behind a mutex and mirrors its text to an
 * optional backend. Reads of Unicode text ask the backend first and fall back to the map only when
 * no other program owns the clipboard; other flavours come straight from the map. Text is held as
 * UTF-16 bytes and converted to UTF-8 for the plain-text calls and the backend. Backend calls are
 * made without the mutex held.
 */
#include "platform/PlatClipboard.h"

#include "platform/PlatText.h"

#include <atomic>
#include <map>
#include <mutex>

namespace plat {
namespace {

struct Scrap {
    std::mutex lock;
    std::map<ScrapFlavor, std::vector<std::uint8_t>> flavors;
};

Scrap& scrap() {
    static Scrap board;
    return board;
}

std::atomic<ScrapBackend*> installedBackend{nullptr};

// Strict conversions through the platform's text objects; false for bytes the encoding refuses.
bool utf8ToUnits(const char* bytes, std::size_t size, std::vector<std::uint8_t>& out) {
    UText* text = UText::createFromBytes(bytes, size, kEncodingUTF8);
    if (!text) return false;
    const auto* units = reinterpret_cast<const std::uint8_t*>(text->units());
    // Units are two bytes wide, so "hi" becomes 2 units and 4 bytes. A refused conversion returns
    // earlier and leaves out as it was.
    out.assign(units, units + text->length() * 2);
    text->release();
    return true;
}

bool unitsToUtf8(const std::vector<std::uint8_t>& bytes, std::string& out) {
    out.clear();
    UText* text = UText::createFromBytes(bytes.data(), bytes.size(), kEncodingUnicode);
    if (!text) return false;
    const bool done = text->getBytes(out, kEncodingUTF8);
    text->release();
    return done;
}

// The text another program offers, as 'utxt' bytes; false while this process owns the clipboard.
bool foreignUnits(std::vector<std::uint8_t>& out) {
    ScrapBackend* backend = installedBackend.load(std::memory_order_acquire);
    if (!backend || !backend->foreignOwner()) return false;
    std::string text;
    out.clear();
    // The result stays true even if the read or conversion fails: out is then empty, and callers
    // report no text instead of falling back to this process's older copy.
    if (backend->readForeign(text)) utf8ToUnits(text.data(), text.size(), out);
    return true;
}

void offerText(const std::vector<std::uint8_t>& units) {
    ScrapBackend* backend = installedBackend.load(std::memory_order_acquire);
    if (!backend) return;
    std::string text;
    // Units that are no valid UTF-16 (a lone surrogate) cannot be offered as UTF-8: nothing is.
    if (unitsToUtf8(units, text))
        backend->own(text);
    else
        backend->disown();
}

} // namespace

void clearScrap() {
    {
        Scrap& board = scrap();
        std::lock_guard<std::mutex> hold(board.lock);
        board.flavors.clear();
    }
    // Called after the block has released the lock, because the mutex is not recursive: a backend
    // that called scrapTakenByOtherProgram from here would otherwise deadlock.
    if (ScrapBackend* backend = installedBackend.load(std::memory_order_acquire)) backend->disown();
}

bool putScrapFlavor(ScrapFlavor flavor, const void* bytes, std::size_t size) {
    if (!bytes && size > 0) return false;
    std::vector<std::uint8_t> copy;
    try {
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        copy.assign(first, first + size);
    } catch (...) {
        return false;
    }
    std::vector<std::uint8_t> units;
    // Copied before the swap below, which leaves the flavour's previous bytes in copy.
    if (flavor == kScrapUnicodeText) units = copy;
    {
        Scrap& board = scrap();
        std::lock_guard<std::mutex> hold(board.lock);
        // Swapping keeps the byte copy outside the lock, and the replaced bytes are freed only
        // after it is released.
        board.flavors[flavor].swap(copy);
    }
    if (flavor == kScrapUnicodeText) offerText(units);
    return true;
}

bool getScrapFlavor(ScrapFlavor flavor, std::vector<std::uint8_t>& out) {
    out.clear();
    if (flavor == kScrapUnicodeText && foreignUnits(out)) return !out.empty();
    Scrap& board = scrap();
    std::lock_guard<std::mutex> hold(board.lock);
    const auto found = board.flavors.find(flavor);
    if (found == board.flavors.end()) return false;
    out = found->second;
    return true;
}

bool getScrapFlavorSize(ScrapFlavor flavor, std::size_t& size) {
    size = 0;
    std::vector<std::uint8_t> foreign;
    if (flavor == kScrapUnicodeText && foreignUnits(foreign)) {
        // The size counts UTF-16 bytes after conversion, matching what getScrapFlavor would
        // deliver, not the length of the backend's UTF-8.
        size = foreign.size();
        return size > 0;
    }
    Scrap& board = scrap();
    std::lock_guard<std::mutex> hold(board.lock);
    const auto found = board.flavors.find(flavor);
    if (found == board.flavors.end()) return false;
    size = found->second.size();
    return true;
}

void clearClipboard() {
    clearScrap();
}

bool setClipboardText(const char* bytes, std::size_t size) {
    if (!bytes) return false;
    std::vector<std::uint8_t> units;
    // Converting before the map is touched is what keeps the old content when the bytes are
    // refused.
    if (!utf8ToUnits(bytes, size, units)) return false;
    {
        Scrap& board = scrap();
        std::lock_guard<std::mutex> hold(board.lock);
        // Clearing and storing under one lock means no other thread finds the clipboard empty in
        // between.
        board.flavors.clear();
        board.flavors[kScrapUnicodeText] = units;
    }
    offerText(units);
    return true;
}

bool getClipboardText(std::string& out) {
    out.clear();
    std::vector<std::uint8_t> units;
    if (!getScrapFlavor(kScrapUnicodeText, units)) return false;
    return unitsToUtf8(units, out);
}

bool hasClipboardText() {
    std::size_t size = 0;
    return getScrapFlavorSize(kScrapUnicodeText, size);
}

void setScrapBackend(ScrapBackend* backend) {
    installedBackend.store(backend, std::memory_order_release);
}

ScrapBackend* scrapBackend() {
    return installedBackend.load(std::memory_order_acquire);
}

void scrapTakenByOtherProgram() {
    Scrap& board = scrap();
    std::lock_guard<std::mutex> hold(board.lock);
    // Only the map is emptied; unlike clearScrap, this does not tell the backend to disown.
    board.flavors.clear();
}

} // namespace plat
