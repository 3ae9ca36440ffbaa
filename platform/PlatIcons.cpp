/*
 * Finds or draws the icon for a folder, document, volume or path and paints it into a context.
 * Outside headless sessions a lookup first searches the icon theme directories for a PNG; when
 * that yields nothing, or the session is headless, it paints rectangles on a canvas of fixed size.
 * getIconForPath sorts a path into one of the three cases and hands it to the matching lookup.
 * Every successful lookup makes a new Icon, so the caller owns one reference and must release it.
 */
#include "platform/PlatIcons.h"

#include "platform/PlatGraphics.h"
#include "platform/PlatOpen.h"
#include "platform/PlatVolume.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace plat {

// The private destructor leaves this as the way an icon ends, so the pointer must not be used
// afterwards unless the caller holds another reference.
void Icon::release() {
    if (--refCount == 0) delete this;
}

Icon::Icon(std::string name, std::int32_t width, std::int32_t height, std::vector<std::uint8_t> pixels)
    : iconName(std::move(name)), iconWidth(width), iconHeight(height), iconPixels(std::move(pixels)) {}

namespace {

std::int32_t fileTypeLookups = 0;

struct Rgb {
    std::uint8_t r, g, b;
};

// A 128 x 128 canvas of opaque rectangles on a transparent ground.
class Canvas {
public:
    Canvas() : bytes(std::size_t(Icon::kBuiltInSize) * Icon::kBuiltInSize * 4, 0) {}
    // The right and bottom edges are exclusive and nothing is clipped, so coordinates must stay
    // within 0 to 128. Pixel (8, 24) starts at byte (24 * 128 + 8) * 4 = 12320.
    void fill(int left, int top, int right, int bottom, Rgb colour) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                std::uint8_t* p = &bytes[(std::size_t(y) * Icon::kBuiltInSize + std::size_t(x)) * 4];
                p[0] = 255;
                p[1] = colour.r;
                p[2] = colour.g;
                p[3] = colour.b;
            }
    }
    // Moves the pixels into the icon, so the canvas must not be filled again afterwards.
    Icon* make(std::string name) {
        return new Icon(std::move(name), Icon::kBuiltInSize, Icon::kBuiltInSize, std::move(bytes));
    }

private:
    std::vector<std::uint8_t> bytes;
};

// The same text always gives the same colour.
Rgb colourOf(const std::string& text) {
    // This is the 32-bit FNV-1a hash; its unsigned arithmetic wraps by design.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    // Seven bits of the hash per channel plus 64 keep each value between 64 and 191, so the colour
    // is neither near black nor near white.
    return {std::uint8_t(64 + (hash & 0x7F)), std::uint8_t(64 + ((hash >> 8) & 0x7F)),
            std::uint8_t(64 + ((hash >> 16) & 0x7F))};
}

Icon* builtInFolder(bool open) {
    Canvas canvas;
    canvas.fill(8, 24, 56, 36, {200, 160, 60});
    canvas.fill(8, 36, 120, 112, {220, 180, 80});
    // The lighter front must be painted after the body, because a later rectangle overwrites an
    // earlier one.
    if (open) canvas.fill(20, 56, 124, 112, {240, 205, 110});
    return canvas.make(open ? "folder.open" : "folder");
}

Icon* builtInDocument(const std::string& type) {
    Canvas canvas;
    canvas.fill(24, 8, 104, 120, {250, 250, 250});
    canvas.fill(24, 8, 104, 12, {90, 90, 90});
    canvas.fill(32, 80, 96, 108, colourOf(type));
    return canvas.make("document." + type);
}

Icon* builtInVolume(int kind) {
    Canvas canvas;
    canvas.fill(8, 40, 120, 96, {150, 150, 155});
    canvas.fill(16, 80, 112, 88, colourOf("volume." + std::to_string(kind)));
    return canvas.make("volume." + std::to_string(kind));
}

// The first PNG of the icon theme for one of the names, or null.
Icon* themeIcon(const std::string& label, std::initializer_list<const char*> names) {
    // The user's own directory goes in first, so its icons win over the system's.
    std::vector<std::string> bases;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
        bases.push_back(home);
    else if (const char* user = std::getenv("HOME"); user && *user)
        bases.push_back(std::string(user) + "/.local/share");
    std::string dirs = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    // Splits at the colons and skips empty parts: "/a::/b" gives "/a" and "/b". When no colon is
    // left, find answers npos, which min turns into the end of the text, and start then passes the
    // size and ends the loop.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start) bases.push_back(dirs.substr(start, end - start));
        start = end + 1;
    }
    // The nesting sets the preference: directory, theme, size, context, then name. A second name
    // at 128x128 therefore beats the first name at 256x256 within one theme.
    for (const std::string& base : bases)
        for (const char* theme : {"hicolor", "Adwaita", "gnome"})
            for (const char* size : {"128x128", "256x256", "96x96", "64x64", "48x48"})
                for (const char* context : {"places", "mimetypes", "devices", "status"})
                    for (const char* name : names) {
                        const std::string path =
                            base + "/icons/" + theme + "/" + size + "/" + context + "/" + name + ".png";
                        std::error_code error;
                        if (!std::filesystem::is_regular_file(path, error)) continue;
                        std::vector<std::uint8_t> bytes;
                        std::int32_t width = 0, height = 0;
                        // A file that cannot be read as PNG does not end the search. The icon
                        // keeps the size of the PNG, which need not be 128.
                        if (readPng(path, bytes, width, height))
                            return new Icon(label, width, height, std::move(bytes));
                    }
    return nullptr;
}

Icon* folderIcon(bool open) {
    if (!isHeadlessSession())
        if (Icon* found = open ? themeIcon("folder.open", {"folder-open", "folder-drag-accept"})
                               : themeIcon("folder", {"folder"}))
            return found;
    return builtInFolder(open);
}

} // namespace

Icon* getVolumeIcon(int kind) {
    const char* themeName = nullptr;
    switch (kind) {
    case 2:
        themeName = "drive-harddisk";
        break;
    case 4:
        themeName = "drive-removable-media";
        break;
    case 8:
        themeName = "media-optical";
        break;
    case 32:
        themeName = "network-server";
        break;
    // An unknown kind is refused before the theme is searched, so it has no built-in icon either.
    default:
        return nullptr;
    }
    if (!isHeadlessSession())
        if (Icon* found = themeIcon("volume." + std::to_string(kind), {themeName})) return found;
    return builtInVolume(kind);
}

Icon* getSystemIcon(std::uint32_t typeCode) {
    static const std::map<std::uint32_t, int> volumes = {
        {0x6864736B, 2}, {0x666C7079, 4}, {0x63646472, 8}, {0x73727672, 32}}; // hdsk flpy cddr srvr
    if (typeCode == 0x666C6472) return folderIcon(false);                     // fldr
    if (typeCode == 0x6F666C64) return folderIcon(true);                      // ofld
    const auto volume = volumes.find(typeCode);
    return volume == volumes.end() ? nullptr : getVolumeIcon(volume->second);
}

Icon* getFileTypeIcon(std::uint32_t macType, const char* extension) {
    std::string type;
    // The extension wins over the Mac type. It is lower-cased for ASCII letters, so "WAV" gives
    // "document.wav", while a Mac type keeps its case: 0x57415645 gives "document.WAVE".
    if (extension && *extension) {
        for (const char* c = extension; *c; ++c)
            type += char(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    } else if (macType != 0) {
        // Takes the highest byte first, so the text reads in the order of the four-character code.
        for (int shift = 24; shift >= 0; shift -= 8)
            type += char((macType >> shift) & 0xFF);
    }
    if (type.empty()) return nullptr;
    // Counts a lookup whether the theme or the built-in drawing serves it; a request with no type
    // has already left.
    ++fileTypeLookups;
    if (!isHeadlessSession())
        if (Icon* found = themeIcon("document." + type, {"text-x-generic", "application-octet-stream"})) return found;
    return builtInDocument(type);
}

Icon* getIconForPath(const char* path) {
    std::error_code error;
    if (!path || !*path || !std::filesystem::exists(path, error)) return nullptr;
    if (std::filesystem::is_directory(path, error)) {
        // Links are resolved before the comparison, so a link to a mount point gets the volume's
        // icon too. If resolving fails, no volume matches and the plain folder is used.
        const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
        for (const MountEntry& volume : listVolumes())
            if (!error && std::filesystem::path(volume.mountPoint) == real)
                if (Icon* icon = getVolumeIcon(classifyVolume(volume))) return icon;
        return folderIcon(false);
    }
    // The extension comes with its dot, which is skipped: "a.WAV" passes "WAV". A name without one
    // is looked up as "file".
    const std::string extension = std::filesystem::path(path).extension().string();
    return getFileTypeIcon(0, extension.empty() ? "file" : extension.c_str() + 1);
}

std::int32_t countFileTypeIconLookups() {
    return fileTypeLookups;
}

void plotIcon(Context& context, const GRect& rect, Icon* icon) {
    if (!icon || icon->width() <= 0 || icon->height() <= 0) return;
    // The icon's pixels are tightly packed with alpha first, hence the row length of width * 4 and
    // this alpha format.
    Image* image = Image::create(icon->width(), icon->height(), icon->width() * 4, AlphaInfo::kPremultipliedFirst,
                                 icon->pixels().data());
    if (!image) return;
    context.saveGState();
    context.drawImage(rect, image);
    context.restoreGState();
    image->release();
}

} // namespace plat
