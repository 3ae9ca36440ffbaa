/*
 * Supplies the base for filters that carry objects to and from streams, and one such filter for
 * text. The base refuses to read or write, so a subclass overrides each operation together with
 * its canRead or canWrite. Exporting chooses a path, opens a replacement file, lends its stream to
 * the filter for a single write and then finishes the replacement according to the result.
 */
#include "framework/ui/application/UFileFilter.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FPath.h"
#include "framework/files/FStream.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UConverter.h"
#include "framework/ui/application/UTranslator.h"

CM_IMPLEMENT_CLASS(UFileFilter, CmObject, 0)
CM_IMPLEMENT_CLASS(UTextFilter, UFileFilter, 0)

UFileFilter::UFileFilter(FStream* stream_, const char* name, const FFileType& type)
    : stream(stream_), fileType(type), className(name) {}

// The copy points to the same stream; a filter does not own its stream and never closes or deletes
// it.
UFileFilter::UFileFilter(const UFileFilter& other)
    : CmObject(other), stream(other.stream), fileType(other.fileType), className(other.className) {}

UFileFilter::~UFileFilter() = default;

bool UFileFilter::read(CmObject*) {
    return false;
}

bool UFileFilter::canRead() {
    return false;
}

bool UFileFilter::write(CmObject*) {
    return false;
}

bool UFileFilter::canWrite() {
    return false;
}

bool UFileFilter::handles(CmObject* object) {
    return object && object->isTypeOf(getHandledClassName());
}

FFileType& UFileFilter::getFileType() {
    return fileType;
}

const char* UFileFilter::getHandledClassName() const {
    return className.str();
}

void UFileFilter::setStream(FStream* next) {
    stream = next;
}

bool UFileFilter::exportToFile(CmObject* object, FPath* path) {
    // Asked first, so that the user is not made to choose a file for a filter that cannot write.
    if (!canWrite()) return false;
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    if (!fileSystem) return false;
    FString title(UTranslator::translate(kExportText));
    title.append(" ");
    title.append(fileType.getDescription());
    if (path) {
        // Balances the release at the end, which also gives up the path obtained from the file
        // dialog.
        path->addRef();
    } else if (fileSystem->isKindOf("FNFileSystem")) {
        path = static_cast<FNFileSystem*>(fileSystem)
                   ->selectSaveFileOfType(title.str(), &fileType, nullptr, nullptr, 0, nullptr);
    }
    // Without a path nothing was attempted, so this returns false with no alert.
    if (!path) return false;

    // The file the user chose stays as it was until the new one is complete.
    FPath* pending = nullptr;
    FStream* output = FFileReplacement::open(fileSystem, path, pending, nullptr);
    bool written = false;
    if (output) {
        // Filters are shared, so the stream set before the export is put back even when write
        // throws.
        FStream* previous = stream;
        setStream(output);
        try {
            written = write(object);
        } catch (...) {
            written = false;
        }
        setStream(previous);
        // The close stands first so that it runs after a failed write too; a failed close also
        // fails the export.
        written = fileSystem->closeStream(output) && written;
        // Called on failure as well, with written telling it which way to end the replacement.
        written = FFileReplacement::finish(fileSystem, written, path, pending);
    }
    if (!written) {
        FString message(UTranslator::translate(kCouldNotExportText));
        message.append(" ");
        message.append(path->getName());
        UAlert::inform(message.str());
    }
    path->release();
    return written;
}

// Starts without a stream; read and write answer false until setStream supplies one.
UTextFilter::UTextFilter() : UFileFilter(nullptr, "CmString", UConverter::textFileType) {}

UTextFilter::~UTextFilter() = default;

bool UTextFilter::read(CmObject* target) {
    if (!target || !target->isKindOf("CmString")) return false;
    FStream* input = getStream();
    if (!input) return false;
    auto* text = static_cast<CmString*>(target);
    char chunk[kChunkSize + 1];
    int32 count = 0;
    char c = 0;
    for (;;) {
        const bool more = input->readChar(&c);
        if (more) chunk[count++] = c;
        // Appends when the chunk is full or the stream ends with bytes left over: 300 bytes join
        // as 255 and 45. Exactly 255 join once, and the end then finds count at 0. An empty stream
        // appends nothing and still succeeds.
        if (count == kChunkSize || (!more && count > 0)) {
            // A chunk joins as a terminated text: a zero byte ends what it adds.
            chunk[count] = 0;
            text->append(chunk);
            count = 0;
        }
        if (!more) break;
    }
    return true;
}

bool UTextFilter::write(CmObject* object) {
    if (!object || !object->isKindOf("CmString")) return false;
    FStream* output = getStream();
    if (!output) return false;
    const auto* text = static_cast<CmString*>(object);
    const int32 length = text->length();
    // A short write counts as failure. An empty text skips this and yields just the zero byte,
    // while "abc" yields four bytes.
    if (length > 0 && output->write(text->getText(), length) != length) return false;
    const char zero = 0;
    return output->write(&zero, 1) == 1;
}
