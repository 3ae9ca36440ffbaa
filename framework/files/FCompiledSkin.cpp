#include "framework/files/FCompiledSkin.h"

#include "framework/files/FCompressionStream.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStreamProxy.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FTagNode.h"
#include "framework/ui/skin/UIDescription.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char* kCompiledSkinsFolder = "Compiled Skins";
// Larger cache files are not read.
constexpr int64 kMaxCompiledFileBytes = int64(1) << 30;

int32 readInt(FStream* stream) {
    int32 value = 0;
    if (!stream->readInt32(&value)) return 0;
    return value;
}

const FFileType& xmlSourceType() {
    static const FFileType type("XML File", nullptr, "xml", "xml", "text/xml");
    return type;
}

struct PathDeleter {
    void operator()(FPath* path) const { path->release(); }
};
using PathHolder = std::unique_ptr<FPath, PathDeleter>;

// A copy of the same kind of path.
PathHolder copyPath(const FPath& path) {
    return PathHolder(dynamic_cast<FPath*>(path.clone()));
}

struct DescriptionDeleter {
    void operator()(UIDescription* description) const { description->release(); }
};
using DescriptionHolder = std::unique_ptr<UIDescription, DescriptionDeleter>;

// The pixel buffer of a bitmap record in 64 bits, 0 when it is refused.
int64 bufferSize(UDIBitmap& bitmap) {
    const int64 size = int64(bitmap.getRowBytes()) * int64(bitmap.getHeight());
    return size > 0 && size <= kMaxCompiledBitmapBytes ? size : 0;
}

// The bytes the record asks for, before a bitmap is made: refuses sizes whose buffer would exceed
// the bound (also when width x height x row bytes overflows 32 bits).
bool acceptableSize(int32 width, int32 height) {
    if (width <= 0 || height <= 0 || width > UBitmap::kMaxSide || height > UBitmap::kMaxSide) return false;
    const int64 rowBytes = (int64(width) * 4 + 63) / 64 * 64;
    return rowBytes * int64(height) <= kMaxCompiledBitmapBytes;
}

} // namespace

uint32 hashSkinFolder(const char* folderText) {
    uint32 hash = 0;
    for (const char* c = folderText; c && *c; ++c)
        hash = uint32(int32(static_cast<signed char>(*c))) + 4u * hash + 5000u;
    return hash;
}

FNPath* compiledSkinPath(const FPath* source) {
    if (!source) return nullptr;
    FString folderText;
    source->getFolderText(folderText);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%08X_", hashSkinFolder(folderText.str()));
    FString fileName(prefix);
    fileName.append(source->getName().str());
    fileName.append(".compiled");
    // Named inside "Compiled Skins" also while that folder does not exist yet.
    FNPath folder(kCompiledSkinsFolder, 1, FPath::kFolder, nullptr, false);
    return new FNPath(fileName.str(), &folder, FPath::kFile);
}

bool saveCompiledSkin(UIDescription* description, const FPath* source) {
    if (!description || !source) return false;
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    // The folder is made on demand.
    FNPath folder(kCompiledSkinsFolder, 1, FPath::kFolder, nullptr, true);
    std::unique_ptr<FNPath> path(compiledSkinPath(source));
    FPath* pending = nullptr;
    FStream* stream = FFileReplacement::open(&fileSystem, path.get(), pending, nullptr);
    if (!stream) return false;
    const bool written = writeCompiledSkin(stream, description);
    const bool closed = fileSystem.closeStream(stream);
    return FFileReplacement::finish(&fileSystem, written && closed, path.get(), pending) && written && closed;
}

UIDescription* loadCompiledSkin(const FPath* source, bool headerOnly) {
    if (!source) return nullptr;
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    PathHolder sourceCopy = copyPath(*source);
    std::unique_ptr<FNPath> path(compiledSkinPath(source));
    if (!sourceCopy || !path) return nullptr;
    FPath& sourcePath = *sourceCopy;
    if (!fileSystem.exists(&sourcePath) || !fileSystem.exists(path.get())) return nullptr;
    CmTime cacheTime;
    CmTime sourceTime;
    if (!fileSystem.getTimes(path.get(), &cacheTime, nullptr) ||
        !fileSystem.getTimes(&sourcePath, &sourceTime, nullptr))
        return nullptr;
    if (cacheTime < sourceTime) return nullptr;
    FStream* file = fileSystem.openRead(path.get(), FFileSystem::kModeRead, nullptr);
    if (!file) return nullptr;
    // Read whole in one block and parsed from memory: the records are many small fields.
    std::vector<char> bytes;
    const int64 size = fileSystem.getSize(path.get());
    if (size > 0 && size <= kMaxCompiledFileBytes) {
        bytes.resize(size_t(size));
        if (file->read(bytes.data(), size) != size) bytes.clear();
    }
    fileSystem.closeStream(file);
    if (bytes.empty()) return nullptr;
    FMemoryStream memory(bytes.data(), int32(bytes.size()));
    FStream* stream = &memory;
    FCompiledSkinReader reader;
    reader.stream = stream;
    if (sourcePath.getFileType().matches(xmlSourceType())) {
        reader.hasTime = true;
        reader.cacheTime = cacheTime;
        reader.source = &sourcePath;
    }
    return readCompiledSkin(reader, headerOnly);
}

bool writeCompiledSkin(FStream* stream, UIDescription* description) {
    if (!stream || !description) return false;
    bool ok = stream->writeInt32(kCompiledSkinMagic) && stream->writeInt32(kCompiledSkinVersion);
    ok = FString(UTranslator::get().getLanguageCode()).writeStream(*stream) && ok;
    description->loadResourcesForCache();
    FSkinNode* root = description->getRoot();

    FTagNode* header = root->getHeader();
    if (header->countChildren() == 0) {
        ok = stream->writeInt32(0) && ok;
    } else {
        ok = stream->writeInt32(kCompiledHeaderTag) && ok;
        ok = writeSkinNode(stream, header) && ok;
    }
    FTagNode* resources = root->getResources();
    if (resources->countChildren() == 0) {
        ok = stream->writeInt32(0) && ok;
    } else {
        ok = stream->writeInt32(kCompiledResourcesTag) && stream->writeInt32(resources->countChildren()) && ok;
        for (int32 i = 0; i < resources->countChildren(); ++i)
            ok = writeSkinNode(stream, resources->getChild(i)) && ok;
    }
    if (!description->hasScheme()) {
        ok = stream->writeInt32(0) && ok;
    } else {
        ok = stream->writeInt32(kCompiledSchemeTag) && ok;
        ok = writeSkinNode(stream, root->getScheme()) && ok;
    }
    FTagNode* templates = root->getTemplates();
    if (templates->countChildren() == 0) {
        ok = stream->writeInt32(0) && ok;
    } else {
        ok = stream->writeInt32(kCompiledTemplatesTag) && stream->writeInt32(templates->countChildren()) && ok;
        for (int32 i = 0; i < templates->countChildren(); ++i)
            ok = writeSkinNode(stream, templates->getChild(i)) && ok;
    }
    if (FTagNode* scripts = root->peekScripts(); scripts && scripts->countChildren() > 0) {
        ok = stream->writeInt32(kCompiledScriptsTag) && stream->writeInt32(scripts->countChildren()) && ok;
        for (int32 i = 0; i < scripts->countChildren(); ++i)
            ok = writeSkinNode(stream, scripts->getChild(i)) && ok;
    }
    stream->flush();
    return ok && !stream->hasError();
}

UIDescription* readCompiledSkin(FCompiledSkinReader& reader, bool headerOnly) {
    FStream* stream = reader.stream;
    if (!stream) return nullptr;
    if (readInt(stream) != kCompiledSkinMagic || readInt(stream) != kCompiledSkinVersion) return nullptr;
    FString language;
    if (!language.readStream(*stream)) return nullptr;
    if (language.compare(UTranslator::get().getLanguageCode(), 0) != 0) return nullptr;

    DescriptionHolder description(new UIDescription);
    FSkinNode* root = description->getRoot();
    reader.depth = 0;
    if (readInt(stream) == kCompiledHeaderTag) {
        FTagNode* header = readSkinNode(reader);
        if (!header) return nullptr;
        root->setHeader(header);
        if (reader.hasTime && reader.source) {
            for (int32 i = 0; i < header->countChildren(); ++i) {
                const FTagNode* child = header->getChild(i);
                if (child->getType() == FTagNode::kInclude && isIncludeNewer(reader, child->getName().str()))
                    return nullptr;
            }
        }
    }
    if (headerOnly) return description.release();

    // Each section has its own tag; any other value (0 for an empty section) leaves it empty.
    if (readInt(stream) == kCompiledResourcesTag) {
        const int32 count = readInt(stream);
        FTagNode* resources = root->getResources();
        for (int32 i = 0; i < count; ++i) {
            FTagNode* node = readSkinNode(reader);
            if (!node) return nullptr;
            if (!resources->addChild(node)) {
                delete node;
                return nullptr;
            }
        }
    }
    if (readInt(stream) == kCompiledSchemeTag) {
        FTagNode* scheme = readSkinNode(reader);
        if (!scheme) return nullptr;
        root->setScheme(scheme);
        UScheme* applied = UScheme::getApplicationScheme();
        auto* section = dynamic_cast<FSchemeNode*>(root->getScheme());
        if (applied && section) {
            applied->reset();
            applied->readSkinScheme(section);
        }
    }
    if (readInt(stream) == kCompiledTemplatesTag) {
        const int32 count = readInt(stream);
        FTagNode* templates = root->getTemplates();
        for (int32 i = 0; i < count; ++i) {
            FTagNode* node = readSkinNode(reader);
            if (!node) return nullptr;
            if (!templates->addChild(node)) {
                delete node;
                return nullptr;
            }
        }
    }
    // The scripts section is optional: the end of the file, or anything else, means none.
    if (readInt(stream) == kCompiledScriptsTag) {
        const int32 count = readInt(stream);
        FTagNode* scripts = root->getScripts();
        for (int32 i = 0; i < count; ++i) {
            FTagNode* node = readSkinNode(reader);
            if (!node) return nullptr;
            if (!scripts->addChild(node)) {
                delete node;
                return nullptr;
            }
        }
    }
    return description.release();
}

bool writeSkinNode(FStream* stream, const FTagNode* node) {
    if (!stream || !node) return false;
    bool ok = stream->writeInt32(kCompiledNodeTag) && stream->writeInt32(node->getType());
    ok = node->writeStream(*stream) && ok;
    ok = stream->writeInt32(node->countChildren()) && ok;
    for (int32 i = 0; i < node->countChildren(); ++i)
        ok = writeSkinNode(stream, node->getChild(i)) && ok;
    return ok;
}

FTagNode* readSkinNode(FCompiledSkinReader& reader) {
    FStream* stream = reader.stream;
    if (!stream || reader.depth >= kMaxCompiledNodeDepth) return nullptr;
    if (readInt(stream) != kCompiledNodeTag) return nullptr;
    int32 type = 0;
    if (!stream->readInt32(&type)) return nullptr;
    std::unique_ptr<FTagNode> node(FTagNode::createNode(type));
    if (!node || !node->readStream(*stream)) return nullptr;
    int32 count = 0;
    if (!stream->readInt32(&count) || count < 0) return nullptr;
    ++reader.depth;
    for (int32 i = 0; i < count; ++i) {
        FTagNode* child = readSkinNode(reader);
        if (!child) break;
        if (!node->addChild(child)) {
            delete child;
            break;
        }
    }
    --reader.depth;
    if (node->countChildren() != count) return nullptr;
    return node.release();
}

bool isIncludeNewer(FCompiledSkinReader& reader, const char* name) {
    if (!reader.source || !name || !*name) return false;
    PathHolder included = copyPath(*reader.source);
    if (!included) return false;
    included->setName(name);
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    if (!fileSystem.exists(included.get())) return false;
    CmTime modified;
    if (!fileSystem.getTimes(included.get(), &modified, nullptr)) return false;
    return modified > reader.cacheTime;
}

bool readColor(FStream* stream, UColor& color) {
    uint16 parts[3] = {0, 0, 0};
    for (uint16& part : parts)
        if (!stream->readInt16u(&part)) part = 0;
    color.setComponents(parts[0], parts[1], parts[2]);
    return true;
}

bool writeColor(FStream* stream, const UColor& color) {
    return stream->writeInt16u(color.red) && stream->writeInt16u(color.green) && stream->writeInt16u(color.blue);
}

bool readRect(FStream* stream, URect& rect) {
    rect.left = readInt(stream);
    rect.top = readInt(stream);
    rect.right = readInt(stream);
    rect.bottom = readInt(stream);
    return true;
}

bool writeRect(FStream* stream, const URect& rect) {
    return stream->writeInt32(rect.left) && stream->writeInt32(rect.top) && stream->writeInt32(rect.right) &&
           stream->writeInt32(rect.bottom);
}

bool readPoint(FStream* stream, UPoint& point) {
    point.x = readInt(stream);
    point.y = readInt(stream);
    return true;
}

bool writePoint(FStream* stream, const UPoint& point) {
    return stream->writeInt32(point.x) && stream->writeInt32(point.y);
}

bool writeBitmap(FStream* stream, UDIBitmap* bitmap, float compression) {
    if (!stream || !bitmap) return false;
    const int64 size = bufferSize(*bitmap);
    if (size <= 0 || !bitmap->getBuffer()) return false;
    bool ok = stream->writeInt32(bitmap->getWidth()) && stream->writeInt32(bitmap->getHeight()) &&
              stream->writeInt32(bitmap->getBitDepth());
    const int64 lengthAt = stream->tell();
    ok = stream->writeInt32(0) && ok;
    bool compressed = false;
    if (compression > 0) {
        auto* packer = new FCompressionStream(stream, nullptr);
        if (packer->beginCompression(compression)) {
            ok = stream->writeInt8u(1) && ok;
            ok = packer->write(bitmap->getBuffer(), size) == size && ok;
            ok = packer->endCompression() && ok;
            compressed = true;
        }
        packer->release();
    }
    if (!compressed) {
        ok = stream->writeInt8u(0) && ok;
        ok = stream->write(bitmap->getBuffer(), size) == size && ok;
    }
    const int64 end = stream->tell();
    if (lengthAt < 0 || end < lengthAt + 5) return false;
    const int64 length = end - lengthAt - 5;
    if (length > INT32_MAX) return false;
    ok = stream->seek(lengthAt, 0) == lengthAt && ok;
    ok = stream->writeInt32(int32(length)) && ok;
    ok = stream->seek(end, 0) == end && ok;
    return ok;
}

UDIBitmap* readBitmap(FStream* stream) {
    if (!stream) return nullptr;
    const int32 width = readInt(stream);
    const int32 height = readInt(stream);
    const int32 depth = readInt(stream);
    const int32 length = readInt(stream);
    uint8 flag = 0;
    if (!stream->readInt8u(&flag)) return nullptr;
    if (!acceptableSize(width, height) || length < 0) return nullptr;
    auto* bitmap = new UDIBitmap(UPoint(width, height), depth);
    const int64 size = bufferSize(*bitmap);
    uint8* pixels = bitmap->getBuffer();
    if (!pixels || size <= 0) {
        bitmap->release();
        return nullptr;
    }
    bool ok = false;
    if (flag != 0) {
        // Expanded straight into the pixel buffer, so that a record that would unpack beyond it
        // is refused without holding more than the buffer.
        const int64 start = stream->tell();
        auto* window = new FStreamProxy(stream, start, length, 0);
        auto* unpacker = new FCompressionStream(window, nullptr);
        if (unpacker->beginDecompression(-1)) {
            int64 got = 0;
            while (got < size) {
                const int64 n = unpacker->read(pixels + got, size - got);
                if (n <= 0) break;
                got += n;
            }
            uint8 extra = 0;
            ok = got > 0 && unpacker->isValid() && (got < size || unpacker->read(&extra, 1) == 0);
        }
        unpacker->release();
        window->release();
        ok = stream->seek(start + length, 0) == start + length && ok;
    } else if (length <= size) {
        ok = stream->read(pixels, length) == length;
    }
    if (!ok) {
        bitmap->release();
        return nullptr;
    }
    return bitmap;
}
