#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class Context;
struct GRect;

// Icons of files, folders and volumes. Headless sessions (SAMPLER_HEADLESS=1) get deterministic
// built-in icons of 128 x 128 pixels; otherwise a PNG of the freedesktop icon theme is taken when
// one is found (XDG_DATA_HOME and XDG_DATA_DIRS, themes "hicolor", "Adwaita", "gnome"), else the
// built-in one. Counted; born with one reference.
class Icon {
public:
    static constexpr std::int32_t kBuiltInSize = 128;

    Icon(std::string name, std::int32_t width, std::int32_t height, std::vector<std::uint8_t> pixels);
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;

    // What the icon shows ("folder", "document.wav", "volume.2", ...), for checks.
    const std::string& name() const { return iconName; }
    std::int32_t width() const { return iconWidth; }
    std::int32_t height() const { return iconHeight; }
    // Premultiplied A,R,G,B, rows of width x 4 bytes.
    const std::vector<std::uint8_t>& pixels() const { return iconPixels; }

    void retain() { ++refCount; }
    void release();
    std::int32_t getRefCount() const { return refCount; }

private:
    ~Icon() = default;

    std::string iconName;
    std::int32_t iconWidth;
    std::int32_t iconHeight;
    std::vector<std::uint8_t> iconPixels;
    std::int32_t refCount = 1;
};

// System icons by four-character type: 'fldr' folder, 'ofld' open folder, 'hdsk' hard disk,
// 'flpy' removable disk, 'cddr' optical disc, 'srvr' network volume; null for other types.
Icon* getSystemIcon(std::uint32_t typeCode);
// The icon of a volume kind of the file system (2, 4, 8, 32); null for other kinds.
Icon* getVolumeIcon(int kind);
// A document icon for a file type by Mac type or extension; null when both are empty.
Icon* getFileTypeIcon(std::uint32_t macType, const char* extension);
// The icon of an existing item: a volume's for a mount point, the folder's for a folder, the
// document icon of its extension for a file; null when the item does not exist.
Icon* getIconForPath(const char* path);
// File-type icon lookups made so far (tests check the callers' caching).
std::int32_t countFileTypeIconLookups();

// Draws the icon scaled into the rect of the context.
void plotIcon(Context& context, const GRect& rect, Icon* icon);

} // namespace plat
