#include "framework/ui/application/UClipboard.h"

#include "framework/files/FMemoryStream.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UConverter.h"
#include "platform/PlatClipboard.h"
#include "platform/PlatText.h"

#include <cstring>
#include <vector>

CM_IMPLEMENT_CLASS(UClipboard, UDataPackage, 0)

UClipboard* UClipboard::instance = nullptr;

namespace {

struct ClipboardObject {
    UClipboard board;
    ClipboardObject() { UClipboard::instance = &board; }
    ~ClipboardObject() { UClipboard::instance = nullptr; }
};
ClipboardObject theClipboard;

plat::ScrapFlavor flavorOf(int32 kind) {
    switch (kind) {
    case UClipboard::kText:
    case UClipboard::kUnicodeText:
        return plat::kScrapUnicodeText;
    case UClipboard::kPicture:
        return plat::kScrapPicture;
    default:
        return 0;
    }
}

// The text as 'utxt' bytes; false for a text that is no valid UTF-8.
bool unicodeBytes(const FString& text, std::vector<uint16>& out) {
    plat::UText* unicode = text.toCFString(FString::kDefaultEncoding);
    if (!unicode) return false;
    const uint16* units = unicode->units();
    out.assign(units, units + unicode->length());
    unicode->release();
    return true;
}

} // namespace

UClipboard::~UClipboard() = default;

void UClipboard::removeAll() {
    plat::clearScrap();
    UDataPackage::removeAll();
}

bool UClipboard::add(CmObject* object) {
    if (object && UConverter::instance && UConverter::instance->canExport(object, &UConverter::textFileType)) {
        auto* stream = new FMemoryStream;
        stream->setFileType(UConverter::textFileType);
        if (UConverter::instance->exportObject(object, stream)) {
            // Measured within what was written: a filter need not end its text with a zero.
            const auto* data = reinterpret_cast<const char*>(stream->getData());
            const std::size_t size = data ? std::size_t(stream->getSize()) : 0;
            const std::size_t length = data ? strnlen(data, size) : 0;
            std::vector<uint16> units;
            if (length > 0 && unicodeBytes(FString(data, int32(length)), units) && !units.empty()) {
                plat::clearScrap();
                plat::putScrapFlavor(plat::kScrapUnicodeText, units.data(), units.size() * 2);
            }
        }
        stream->release();
    }
    return UDataPackage::add(object);
}

bool UClipboard::hasData(int32 kind) {
    const plat::ScrapFlavor flavor = flavorOf(kind);
    if (!flavor) return false;
    std::size_t size = 0;
    return plat::getScrapFlavorSize(flavor, size) && size > 0;
}

CmString* UClipboard::getText(int32 kind) {
    const plat::ScrapFlavor flavor = flavorOf(kind);
    if (!flavor) return nullptr;
    std::vector<uint8> bytes;
    if (!plat::getScrapFlavor(flavor, bytes) || flavor != plat::kScrapUnicodeText) return nullptr;
    return textFromUnicodeBytes(bytes.data(), bytes.size());
}

CmString* UClipboard::textFromUnicodeBytes(const void* bytes, std::size_t size) {
    if (!bytes || size == 0 || size % 2 != 0) return nullptr;
    std::vector<uint16> units(size / 2);
    std::memcpy(units.data(), bytes, size);
    std::size_t first = 0;
    if (units[0] == 0xFEFF) {
        first = 1;
    } else if (units[0] == 0xFFFE) {
        // A mark in the other byte order: every unit is turned round.
        for (uint16& unit : units)
            unit = uint16(unit << 8 | unit >> 8);
        first = 1;
    }
    plat::UText* unicode = plat::UText::createFromUnits(units.data() + first, units.size() - first);
    if (!unicode) return nullptr;
    auto* text = new CmString;
    const bool converted = text->fromCFString(unicode, FString::kDefaultEncoding);
    unicode->release();
    if (!converted) {
        text->release();
        return nullptr;
    }
    return text;
}

bool UClipboard::putData(CmObject* object, int32 kind) {
    const plat::ScrapFlavor flavor = flavorOf(kind);
    if (flavor != plat::kScrapUnicodeText || !object || !object->isKindOf("CmString")) return false;
    std::vector<uint16> units;
    if (!unicodeBytes(*static_cast<CmString*>(object), units)) return false;
    return plat::putScrapFlavor(plat::kScrapUnicodeText, units.data(), units.size() * 2);
}
