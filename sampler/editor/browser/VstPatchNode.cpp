/*
 * Lets browser nodes stand for programs and folders whose content is a loaded program or a chunk
 * inside a file. A node that lacks a stream or stored path asks its parent, and so on up to a file
 * node that answers for itself. getLoadedProgram reads the chunk at chunkOffset on first use and
 * keeps the result, and importItems copies such programs into the sampler. The category is cached
 * in the node too, and setting it also updates the loaded program and the file.
 */
#include "sampler/editor/browser/VstPatchNode.h"

#include "sampler/editor/browser/VstPathFromFNPath.h"
#include "sampler/editor/plugin-ui/KorvelScheme.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/model/VstProgramFile.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"

#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSampler.h"

#include "framework/files/FPath.h"
#include "framework/object/CmContainer.h"
#include "framework/ui/application/UAlert.h"

#include <memory>

VstPatchNode::VstPatchNode(BrowserNode* parentNode, const char* text) : BrowserNode(parentNode, text) {}

// A null program gives a node with an empty name and nothing loaded. Otherwise the node takes its
// own reference and the caller keeps the one it had.
VstPatchNode::VstPatchNode(BrowserNode* parentNode, VstSamplerPatch* program)
    : BrowserNode(parentNode, program ? program->getName() : "") {
    setLoadedProgram(program);
}

VstPatchNode::VstPatchNode(const VstPatchNode& other)
    : BrowserNode(other), IImportItem(), ICategoryNode(), IProgramItem(), category(other.category),
      subCategory(other.subCategory), chunkOffset(other.chunkOffset) {
    // The copy shares the loaded program instead of duplicating it, and gets a reference of its
    // own for its destructor to release.
    setLoadedProgram(other.loadedProgram);
}

VstPatchNode::~VstPatchNode() {
    releaseObject(loadedProgram);
}

// The category interface is given out only where answersCategory agrees, as it does for program
// files. Elsewhere the request falls through to BrowserNode like one for an interface not handled
// here.
int32 VstPatchNode::queryInterface(const TUID iid, void** obj) {
    if (obj) {
        CM_QUERY_INTERFACE(iid, obj, IImportItem)
        CM_QUERY_INTERFACE(iid, obj, IProgramItem)
        if (answersCategory()) CM_QUERY_INTERFACE(iid, obj, ICategoryNode)
    }
    return BrowserNode::queryInterface(iid, obj);
}

void VstPatchNode::setLoadedProgram(VstSamplerPatch* program) {
    // Taken before the old reference is released, so that setting the same program again cannot
    // destroy it in between.
    if (program) program->incRef();
    releaseObject(loadedProgram);
    loadedProgram = program;
}

// Counts the unbroken run of patch nodes above this one. File nodes are patch nodes as well, so a
// folder directly under a program file has depth 1 and one inside it depth 2.
int32 VstPatchNode::getPatchDepth() const {
    int32 depth = 0;
    for (BrowserNode* node = parent; node && node->isKindOf("VstPatchNode"); node = node->getParent())
        depth++;
    return depth;
}

UBitmap* VstPatchNode::getIcon() {
    static const char* const kFolderIcons[] = {"folderIcon5", "folderIcon1", "folderIcon2", "folderIcon3",
                                               "folderIcon4"};
    const int32 depth = getPatchDepth();
    // Depths 1 to 4 pick the icon of the same number; 0 and anything deeper share the first entry,
    // "folderIcon5".
    return KorvelSkinBitmaps::get(kFolderIcons[depth >= 1 && depth <= 4 ? depth : 0]);
}

VstPath* VstPatchNode::getStoredPath() {
    return parent && parent->isKindOf("VstPatchNode") ? static_cast<VstPatchNode*>(parent)->getStoredPath() : nullptr;
}

VstFileStream* VstPatchNode::openStream() {
    // The chain ends at a file node, which opens its own file, or with null at a parent of another
    // kind. Whoever receives the stream has to close and delete it.
    return parent && parent->isKindOf("VstPatchNode") ? static_cast<VstPatchNode*>(parent)->openStream() : nullptr;
}

bool VstPatchNode::getCategory(VsPatchCategory& pair) {
    // The main category doubles as the mark for "not read yet", so the pair counts as cached once
    // it differs from that value.
    if (category != kCategoryUnread) {
        pair.main = category;
        pair.sub = subCategory;
        return true;
    }
    if (loadedProgram) {
        // Fills the caller's pair and the cache in one go; a loaded program saves opening the
        // file.
        pair.main = category = loadedProgram->getMainCategory();
        pair.sub = subCategory = loadedProgram->getSubCategory();
        return true;
    }
    FPath* file = getPath();
    if (!file) return false;
    VstPathFromFNPath native(file);
    VsPatchCategory read;
    // A failed read stays unread, so that every later call fails the same way.
    if (!programFileCategory(&native, read, false, nullptr)) return false;
    pair = read;
    category = read.main;
    subCategory = read.sub;
    return true;
}

bool VstPatchNode::setCategory(const VsPatchCategory& pair) {
    // Node and loaded program take the new category before the file is tried, so they keep it even
    // when the method returns false.
    category = pair.main;
    subCategory = pair.sub;
    if (loadedProgram) loadedProgram->setCategory(pair.main, pair.sub);
    FPath* file = getPath();
    if (!file) return false;
    VstPathFromFNPath native(file);
    // programFileCategory fills this argument when it reads, so it needs a copy that may be
    // changed.
    VsPatchCategory stored = pair;
    return programFileCategory(&native, stored, true, nullptr);
}

UBitmap* VstPatchProgramNode::getIcon() {
    return KorvelSkinBitmaps::get("icon.fxp");
}

// Each program read from a file goes into the target, then into the slot after it; with
// intoNewFolder each into a folder of its own.
bool VstPatchNode::importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) {
    if (!items || !options || !options->sampler) return false;
    VstSampler* sampler = options->sampler;
    VstSamplerPatch* target = options->targetPatch;
    bool stepping = true;
    if (!target) {
        VstSamplerPatch* program = sampler->getCurrentProgram();
        // A selected folder is looked for only when the program itself is not selected. If one is
        // found it becomes the target and stepping is off, so later programs get new folders
        // beside it instead of the following slots.
        VstSamplerPatch* folder = program && !program->isSelected() ? program->findSelectedFolder() : nullptr;
        target = folder ? folder : program;
        stepping = folder == nullptr;
    }
    if (!target) return false;
    bool first = true;
    std::unique_ptr<CmIterator> iterator(items->newIterator());
    while (iterator && !iterator->isDone()) {
        CmObject* element = iterator->next();
        if (!element) continue;
        if (!element->isKindOf("VstPatchNode")) {
            if (rest) rest->add(element);
            continue;
        }
        VstSamplerPatch* loaded = static_cast<VstPatchNode*>(element)->getLoadedProgram();
        if (!loaded) continue;
        VstSamplerPatch* destination = target;
        // For programs A, B and C: with intoNewFolder each gets a new folder inside the target;
        // with a selected folder A goes into it and B and C into new folders next to it; otherwise
        // they fill the target and the two slots after it.
        if (options->intoNewFolder)
            destination = target->addFolder();
        else if (!first && !stepping)
            destination = target->getParent() ? target->getParent()->addFolder() : nullptr;
        first = false;
        // Stops the whole import; programs copied before this one stay.
        if (!destination) {
            UAlert::inform("No more Korvel programs available!");
            return false;
        }
        if (options->merge) {
            destination->copyContent(loaded, false);
        } else {
            // Replaces the destination's content, where the merge above adds to it. If that is the
            // program being edited, the editor has to be told.
            destination->copyFrom(loaded);
            if (destination == sampler->getCurrentProgram() && sampler->getSamplerEditor())
                sampler->getSamplerEditor()->samplerChanged(1000);
        }
        destination->loadSamples(false, false);
        sampler->patchChanged(destination, true);
        if (!stepping || options->intoNewFolder) continue;
        VstSamplerPatch* parentNode = destination->getParent();
        VstSamplerPatch* next = parentNode ? parentNode->getNextChild(destination) : nullptr;
        if (!next) {
            // Only when another program waits for a slot.
            bool more = false;
            // Uses up the same iterator, which is fine as both outcomes return. On the last slot a
            // single program ends with true, while a second loadable one brings the alert and
            // false. Foreign items met on the way still go to rest.
            while (!iterator->isDone() && !more) {
                CmObject* left = iterator->next();
                if (left && left->isKindOf("VstPatchNode") && static_cast<VstPatchNode*>(left)->getLoadedProgram())
                    more = true;
                else if (left && !left->isKindOf("VstPatchNode") && rest)
                    rest->add(left);
            }
            if (!more) return true;
            UAlert::inform("No more Korvel programs available!");
            return false;
        }
        target = next;
    }
    return true;
}

VstSamplerPatch* VstPatchNode::getLoadedProgram() {
    // The node keeps the reference, so a caller that stores the pointer must add its own. A failed
    // load is not remembered and is tried again on the next call.
    if (loadedProgram) return loadedProgram;
    ImportController* controller = ImportController::find(this);
    VstSampler* sampler = controller ? controller->getSampler() : nullptr;
    if (!sampler) return nullptr;
    VstFileStream* stream = openStream();
    if (!stream) return nullptr;
    // Reads only if the stream really arrived at the chunk; the offset counts from the start of
    // the file.
    if (stream->seek(chunkOffset, 0) == chunkOffset) {
        // The reference that comes with new becomes the node's. Going through setLoadedProgram
        // here would add a second one that nobody releases.
        auto* program = new VstSamplerPatch(sampler, nullptr, nullptr);
        if (program->readFromStream(stream))
            loadedProgram = program;
        else
            program->release();
    }
    // The editor checks the program's samples as a load does: the stored path first, so that
    // samples are looked for where the file was written.
    IVsEditor* editor = sampler->getSamplerEditor();
    if (loadedProgram && editor) {
        VstSamplesPool* pool = sampler->getSamplesPool();
        // The loaded program belongs to no slot, so the pool is pointed at it for the search and
        // set back to null afterwards.
        if (pool) pool->setScope(loadedProgram);
        const VstPath* stored = getStoredPath();
        const char* storedText = stored ? stored->getPath() : nullptr;
        if (storedText && *storedText && sampler->getRememberedFile())
            sampler->getRememberedFile()->setPath(storedText);
        editor->offerSampleSearch(stream->getPath().getPath(), 1);
        if (pool) pool->setScope(nullptr);
    }
    // Closed only now because the search above takes the file's path from the stream.
    stream->close();
    delete stream;
    return loadedProgram;
}
