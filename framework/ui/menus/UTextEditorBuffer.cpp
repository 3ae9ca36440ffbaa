/*
 * Moves an editor's text between the byte block, the view showing it, archives and attribute
 * trees. Both ways of storing pull the view's text in first, and reading an archive pushes the
 * loaded text out to the view. The caret travels separately: syncFromView fetches it, while
 * takeViewText brings the text alone.
 */
#include "framework/ui/menus/UTextEditorBuffer.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/ui/menus/UTextEditorView.h"

#include <cstring>

CM_IMPLEMENT_CLASS(UTextEditorBuffer, CmBuffer, 0)

void UTextEditorBuffer::takeViewText() {
    if (view) view->getText(*this);
}

void UTextEditorBuffer::updateView() {
    if (!view) return;
    // Goes through a string because the raw bytes may lack the terminator that the view's setText
    // relies on.
    FTypes::String text;
    getText(text);
    view->setText(text.str());
}

void UTextEditorBuffer::syncFromView() {
    if (!view) return;
    takeViewText();
    cursor = view->getCursor();
}

void UTextEditorBuffer::getText(FTypes::String& out) const {
    const uint32 filled = getFillSize();
    const uint8* bytes = getData();
    if (!bytes || filled == 0) {
        out.assign("");
        return;
    }
    // Loaded bytes need not carry their terminator: never read past the filled part.
    const void* zero = std::memchr(bytes, 0, filled);
    // Filled bytes "abc", 0, "xy" give length 3; the three bytes "abc" with no zero give 3 as
    // well.
    const uint32 length = zero ? uint32(static_cast<const uint8*>(zero) - bytes) : filled;
    out.assign(FTypes::String(reinterpret_cast<const char*>(bytes), int32(length)));
}

void UTextEditorBuffer::setText(const char* text) {
    if (!text) text = "";
    // The text must not point into this buffer, whose block is resized and cleared before the
    // bytes are copied. "abc" ends up as 4 filled bytes.
    const uint32 length = uint32(std::strlen(text));
    // Exactly the text and its terminator: the stored form writes the whole block.
    setSize(length + 1);
    clear();
    put(text, length);
    put(uint8(0));
}

bool UTextEditorBuffer::write(FArchive& archive) {
    takeViewText();
    if (!CmBuffer::write(archive)) return false;
    FStream* stream = archive.getStream();
    // The first failed write skips the rest, and finishMembers carries the outcome into the status
    // returned below.
    archive.finishMembers(stream->writeInt32(cursor) && stream->writeInt32(0) && stream->writeInt32(0));
    return archive.getStatus() == FArchive::kStatusOk;
}

bool UTextEditorBuffer::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    CmBuffer incoming;
    int32 storedCursor = 0, reserved = 0;
    // A truncated archive leaves the buffer as it was and says so.
    const bool ok = stream && incoming.read(archive) && stream->readInt32(&storedCursor) &&
                    stream->readInt32(&reserved) && stream->readInt32(&reserved);
    if (!ok) {
        archive.finishMembers(false);
        return false;
    }
    take(incoming);
    cursor = storedCursor;
    // Without this the view would keep its old text, and the next takeViewText would overwrite
    // what was just loaded.
    updateView();
    return true;
}

bool UTextEditorBuffer::storeAttributes(FAttributes& attributes) {
    takeViewText();
    // A copy: the tree may be written out after the buffer changed or went.
    attributes.setBinary(kDataAttribute, getData(), getFillSize(), true);
    attributes.setInt(kCursorAttribute, int64(cursor));
    return true;
}

bool UTextEditorBuffer::loadAttributes(FAttributes& attributes) {
    const uint32 n = attributes.getBinarySize(kDataAttribute);
    if (n > 0) {
        CmBuffer incoming(n);
        // The size is checked before copying, so a block that could not be allocated is never
        // written to and the present text stays.
        if (incoming.getSize() == n && attributes.copyBinary(kDataAttribute, incoming.getData(), n)) {
            // Copying straight into the block does not move the fill count, so it is set by hand.
            incoming.setFillSize(n);
            take(incoming);
        }
    }
    int32 storedCursor = 0;
    if (attributes.getInt(kCursorAttribute, storedCursor)) cursor = storedCursor;
    return true;
}
