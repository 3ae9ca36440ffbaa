/*
 * Connects pixel bitmaps with the registered picture handlers and the native file dialogs. Both
 * writers choose a handler by file type, may run its settings dialog, and then write; the file
 * version wraps the writing in a replacement of the target file. The choosers collect the table's
 * type objects into a list that does not own them and pass it to the file system's dialog.
 */
#include "framework/ui/drawing/UImageFile.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FPath.h"
#include "framework/files/FStream.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/drawing/UBitmapFileHandler.h"
#include "framework/ui/drawing/UGraphicFileHandler.h"
#include "framework/ui/drawing/UGraphicSettingsDialog.h"
#include "framework/ui/drawing/UImagePreview.h"

namespace {

UGraphicFileHandler* writerFor(const FFileType& type) {
    // The BMP handler stands in for a type that has none; the result is still null if that one is
    // not found either, so callers test it.
    UGraphicFileHandler* handler = findGraphicHandler(&type);
    return handler ? handler : findGraphicHandler(&UBitmapFileHandler::getFileType());
}

// Runs "Image Options" when the handler has settings; true when there are none or OK ended it.
bool settingsAccepted(UGraphicFileHandler* handler) {
    UView* settings = handler->getSettingsView();
    if (!settings) return true;
    // This reference is the one the dialog takes over. If the dialog cannot add the view, its
    // constructor releases it and the parent test below skips the second release.
    settings->addRef();
    auto* dialog = new UGraphicSettingsDialog(settings);
    // Keeps the dialog alive past runModal, so that the answer can still be read from it.
    dialog->addRef();
    dialog->runModal();
    const bool accepted = dialog->isAccepted();
    if (!dialog->isClosed()) dialog->close();
    // The settings view stays the handler's for the next export.
    if (settings->getParent()) {
        settings->getParent()->removeView(settings);
        settings->release();
    }
    dialog->release();
    return accepted;
}

bool writeWith(UGraphicFileHandler* handler, UDIBitmap* bitmap, FStream* stream, int32 option, bool tellFailure) {
    if (handler->writeBitmap(*bitmap, *stream, option)) return true;
    // Fetched right after the failed write, as the handler keeps only its last reason. It is shown
    // only when the caller asked for settings; other writes fail silently.
    const char* reason = handler->getErrorText();
    if (tellFailure && reason && reason[0]) UAlert::inform(reason);
    return false;
}

} // namespace

bool writeImage(UDIBitmap* bitmap, FStream* stream, bool askSettings, int32 option) {
    if (!bitmap || !stream) return false;
    UGraphicFileHandler* handler = writerFor(stream->getFileType());
    if (!handler) return false;
    if (askSettings && !settingsAccepted(handler)) return false;
    return writeWith(handler, bitmap, stream, option, askSettings);
}

bool writeImageFile(UDIBitmap* bitmap, FPath* path, bool askSettings, int32 option) {
    if (!bitmap || !path) return false;
    FFileType type(path->getFileType());
    UGraphicFileHandler* handler = writerFor(type);
    if (!handler) return false;
    if (askSettings && !settingsAccepted(handler)) return false;
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    FPath* pending = nullptr;
    FStream* stream = FFileReplacement::open(&fileSystem, path, pending, nullptr);
    if (!stream) return false;
    stream->setFileType(type);
    const bool written = writeWith(handler, bitmap, stream, option, askSettings);
    // The stream is closed even after a failed write, and a failed close counts as a failure too,
    // so finish is told of success only when both worked. The last test keeps the result false
    // after a failed write, whatever finish returns.
    const bool closed = fileSystem.closeStream(stream);
    return FFileReplacement::finish(&fileSystem, written && closed, path, pending) && written;
}

FPath* chooseImageFile(const char* title, bool withPreview) {
    CmLinkedList types;
    types.setOwnership(CmContainer::kNone);
    collectGraphicFileTypes(types, false);
    UImagePreview* preview = withPreview ? new UImagePreview(URect(0, 0, 200, 150)) : nullptr;
    // Every readable picture is what a picture chooser starts with.
    FPath* chosen = FNFileSystem::getNative().chooseFileToOpen(title, &types, UFileSelector::kAllReadable, nullptr,
                                                               preview, 0, 0);
    if (preview) preview->release();
    return chosen;
}

FPath* chooseImageSavePath(const char* title, FPath* startPath, CmObject* customView) {
    CmLinkedList types;
    types.setOwnership(CmContainer::kNone);
    collectGraphicFileTypes(types, true);
    // Stays -1 when BMP is not among the writable types; otherwise it is BMP's position in the
    // list, 0 when it comes first.
    int32 index = -1;
    for (int32 i = 0; i < types.getCount(); ++i)
        if (types.at(i)->isEqual(&UBitmapFileHandler::getFileType())) {
            index = i;
            break;
        }
    FPath* start = startPath && startPath->isKindOf("FNPath") ? startPath : nullptr;
    return FNFileSystem::getNative().chooseFileToSave(title, &types, int16(index), start, nullptr, customView, 0, 0);
}
