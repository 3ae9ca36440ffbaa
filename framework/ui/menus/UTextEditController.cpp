/*
 * Ties two switch values, a file dialog and a scrolled text viewer to one counted stream. A switch
 * turned on arrives in update, which leads to a dialog and then either to setStream with the newly
 * opened file or to saveTo with the current stream. setStream swaps the references, points the
 * viewer at the new stream and renames the window. The viewer exists from createView on; a stream
 * set before that is kept and handed over when the viewer is made.
 */
#include "framework/ui/menus/UTextEditController.h"

#include "framework/files/FFileStream.h"
#include "framework/files/FFileSystem.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FPath.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UTextStreamViewer.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/UWindow.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32 kOpenReadMode = 5;
constexpr int32 kCreateWriteMode = 7;
constexpr int32 kCopyBlock = 1024;
constexpr int32 kScrollStyle = 0x93;

FFileType& textFileType() {
    // Allocated once and never freed, because the controllers' type lists hold plain pointers to
    // it.
    static FFileType* type = new FFileType("Text File", "TXT", "txt", "txt");
    return *type;
}

FFileSystem* fileSystem() {
    return FNFileSystem::getGlobalOrNative();
}

// The chosen path of a file dialog of that mode, with a reference for the caller; null when
// cancelled.
FPath* choosePath(int32 mode, const char* title, CmLinkedList& types) {
    return UFileSelector::choose(mode, title, types.getCount() ? &types : nullptr, nullptr);
}

} // namespace

UTextEditController::UTextEditController(FStream* given) : stream(given) {
    // The controller holds its own reference until the destructor or setStream gives it back, so
    // the caller may release its own.
    if (stream) stream->addRef();
    addBoolValue(this, kOpenFile, "openFile");
    addBoolValue(this, kSaveFile, "saveFile");
    fileTypes.add(&textFileType());
}

UTextEditController::UTextEditController(const UTextEditController& other)
    : UValueContainer(other), CmObject(other), stream(other.stream), viewer(other.viewer) {
    if (stream) stream->addRef();
    for (int32 i = 0; i < other.fileTypes.getCount(); ++i)
        fileTypes.add(other.fileTypes.at(i));
}

UTextEditController::~UTextEditController() {
    releaseObject(stream);
}

void UTextEditController::addFileType(FFileType* type) {
    if (type) fileTypes.add(type);
}

void UTextEditController::setStream(FStream* newStream) {
    // Taken before the old reference goes: if the same stream is set again and this was its last
    // reference, the other order would destroy it.
    if (newStream) newStream->addRef();
    releaseObject(stream);
    stream = newStream;
    if (viewer) viewer->setStream(stream);
    updateTitle(nullptr);
}

void UTextEditController::updateTitle(const char* text) {
    UDesktop* desktop = UDesktop::getDesktop();
    UWindow* window = desktop ? desktop->findWindowByController(this) : nullptr;
    // Without a window for this controller there is nothing to name. A stream given that early
    // gets its title when "Before Open" arrives.
    if (!window) return;
    std::string title = text ? text : "";
    if (!text) {
        auto* file = dynamic_cast<FFileStream*>(stream);
        // A null stream, or one that is not a file stream, fails the cast and ends as "Untitled".
        if (file && file->getPath())
            title = file->getPath()->getName().str() ? file->getPath()->getName().str() : "";
        else
            title = "Untitled";
    }
    window->setName(title.c_str());
}

int32 UTextEditController::notify(FMessage* message) {
    if (message && message->getName() == "Before Open") {
        updateTitle(nullptr);
        return 1;
    }
    return 0;
}

UView* UTextEditController::createView(FViewNode* description, UIDescription*) {
    if (!description || !(description->getName() == kViewName)) return nullptr;
    const URect frame = description->getRect();
    // The viewer starts at 0,0 with the frame's size, since the scroll view around it carries the
    // frame's position.
    viewer = new UTextStreamViewer(URect(0, 0, frame.getWidth(), frame.getHeight()), stream);
    return new UScrollView(frame, kScrollStyle, viewer, 0);
}

void UTextEditController::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    // A switch that goes to 1 and back to 0 reports twice; the drop to 0 is ignored so that one
    // click opens one dialog.
    if (!value || value->getValue() < 1) return;
    if (value->getTag() == kOpenFile)
        openFile();
    else if (value->getTag() == kSaveFile)
        saveFile();
}

void UTextEditController::openFile() {
    FPath* path = choosePath(UFileSelector::kOpen, UTranslator::translate("Open File"), fileTypes);
    if (!path) return;
    int32 error = 0;
    FStream* opened = fileSystem()->openRead(path, kOpenReadMode, &error);
    path->release();
    // A failed open leaves the old stream, the viewer and the title as they were.
    if (!opened) return;
    setStream(opened);
    // setStream took its own reference, so the one that came from openRead is given back here.
    opened->release();
}

void UTextEditController::saveFile() {
    if (!stream) return;
    FPath* path = choosePath(UFileSelector::kSave, UTranslator::translate("Save File"), fileTypes);
    if (!path) return;
    // The title follows only a save that wrote the whole stream.
    if (saveTo(path)) updateTitle(path->getName().str());
    path->release();
}

namespace {

// Copies the whole stream from its start into the open file, which it releases; true when every
// byte was written.
bool copyStream(FStream& source, FStream* out) {
    if (!out) return false;
    // The viewer reads from this same stream, so its position is put back after the copy.
    const int64 keep = source.tell();
    source.seek(0, 0);
    std::vector<char> block(kCopyBlock);
    bool complete = true;
    for (;;) {
        // A block that is not full marks the end. 2500 bytes arrive as 1024, 1024 and 452, and the
        // third read ends the loop; 2048 bytes need a third read, which yields 0 and writes
        // nothing.
        const int64 got = source.read(block.data(), kCopyBlock);
        if (got > 0 && out->write(block.data(), got) != got) {
            complete = false;
            break;
        }
        if (got < kCopyBlock) break;
    }
    // Flushed before the error check, so that a failure in bytes still held back counts against
    // the copy too.
    out->flush();
    if (out->hasError()) complete = false;
    out->release();
    source.seek(keep, 0);
    return complete;
}

} // namespace

bool UTextEditController::saveTo(FPath* path) {
    if (!stream || !path) return false;
    FFileSystem* files = fileSystem();
    FTypes::String native;
    std::error_code ignored;
    // The error-code overloads keep a failed query from throwing. A name that does not exist yet
    // counts as not special and takes the replacement route, like a regular file.
    const bool special = path->getFullPath(native) && native.str() && std::filesystem::exists(native.str(), ignored) &&
                         !std::filesystem::is_regular_file(native.str(), ignored);
    int32 error = 0;
    // A device or other special file is written in place; it is never replaced.
    if (special) return copyStream(*stream, files->openWrite(path, kCreateWriteMode, &error));
    // The stream may be the very file saved onto: the copy goes beside it and then replaces it.
    FPath* pending = nullptr;
    // The copy has released the temporary file by the time this returns, so it is no longer held
    // here when finish puts it in place.
    const bool written = copyStream(*stream, FFileReplacement::open(files, path, pending, &error));
    // A null pending path means there is no temporary file to finish. Otherwise finish runs after
    // a failed copy as well, and learns of the failure from the written flag.
    return pending && FFileReplacement::finish(files, written, path, pending);
}
