#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The clipboard ("scrap"): data in flavours named by four-character codes, replaced as a whole
// by whoever copies. The process keeps it in memory, so plug-in instances, windows and tests of
// one process share it; under a window system a scrap backend also carries its text to and from
// other programs. Safe to use from any thread.
using ScrapFlavor = std::uint32_t;
// Unicode text: UTF-16 code units in host order, no terminator.
constexpr ScrapFlavor kScrapUnicodeText = 0x75747874; // 'utxt'
// A picture in any image format the putter chose.
constexpr ScrapFlavor kScrapPicture = 0x50494354; // 'PICT'

// The scrap holds nothing afterwards; a backend gives up the system clipboard.
void clearScrap();
// Adds or replaces one flavour, leaving the others; false (nothing changed) for null bytes with a
// size. A 'utxt' put also goes to the system clipboard when a backend carries it.
bool putScrapFlavor(ScrapFlavor flavor, const void* bytes, std::size_t size);
// Whether the flavour is there, and its size in bytes.
bool getScrapFlavorSize(ScrapFlavor flavor, std::size_t& size);
// A copy of the flavour's bytes; false (out empty) when it is not there.
bool getScrapFlavor(ScrapFlavor flavor, std::vector<std::uint8_t>& out);

// Plain text on the clipboard as UTF-8, kept as the 'utxt' flavour.
void clearClipboard();
// Replaces the clipboard's content by the text; false (clipboard unchanged) for null or bytes
// that are not UTF-8.
bool setClipboardText(const char* bytes, std::size_t size);
// The text on the clipboard; false (out empty) when it holds none or none that reads as UTF-8.
bool getClipboardText(std::string& out);
// The clipboard holds text, empty texts included.
bool hasClipboardText();

// A window system's clipboard shared with other programs. The scrap tells it of every text it
// takes and asks it for text while another program owns the clipboard. Called without the
// scrap's lock held, from the thread that uses the scrap.
class ScrapBackend {
public:
    virtual ~ScrapBackend() = default;
    // This process now offers the UTF-8 text to other programs.
    virtual void own(const std::string& utf8) = 0;
    // This process offers nothing any more.
    virtual void disown() = 0;
    // True with the text when another program owns the clipboard and gave its text; false when
    // this process owns it, nobody does, or the owner gave no text.
    virtual bool readForeign(std::string& utf8) = 0;
    // Another program owns the clipboard.
    virtual bool foreignOwner() = 0;
};
// Installs the backend (null: the scrap is the process's only); not owned.
void setScrapBackend(ScrapBackend* backend);
ScrapBackend* scrapBackend();
// Told by a backend when another program took the clipboard: the process's own flavours go.
void scrapTakenByOtherProgram();

} // namespace plat
