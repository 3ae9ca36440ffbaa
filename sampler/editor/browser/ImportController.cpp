#include "sampler/editor/browser/ImportController.h"

#include "sampler/editor/browser/BrowserController.h"
#include "sampler/editor/browser/ICategoryNode.h"
#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/browser/VstPathFromFNPath.h"
#include "sampler/files/UDialogHook.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/model/VsPatchCategoryNames.h"
#include "sampler/model/VstProgramFile.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstMemoryStream.h"
#include "sampler/plugin/VstSampler.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kRepairTitle = "Repair FXP Files";
constexpr const char* kRepairWarning =
    "Repair will overwrite the selected FXP files and encode them to the current format of Korvel!\nThis means "
    "that they will not be loadable in previous version of Korvel (<3.1)\nDo you want to make a copy of them or "
    "continue?";
constexpr const char* kBackupPrefix = "old";
// The program file's header before its chunk size: magics, size, version, plug-in ID, format
// version, parameter count and the 28-byte name.
constexpr int64 kProgramHeaderSize = 7 * 4 + 28;

// The progress dialog of one bulk command, with its Cancel button.
class BulkProgress {
public:
    explicit BulkProgress(const char* title) : hook(title, title, 4) {
        hook.setCancelFlag(&cancelled);
        hook.beginProgress();
    }
    ~BulkProgress() { hook.endProgress(); }
    BulkProgress(const BulkProgress&) = delete;
    BulkProgress& operator=(const BulkProgress&) = delete;

    void show(const char* text) { hook.setText(text); }
    void show(FPath* path) {
        FTypes::String text;
        path->getFullPath(text);
        hook.setText(text.str());
    }
    bool isCancelled() const { return cancelled || hook.wasCancelled(); }

private:
    UDialogHook hook;
    bool cancelled = false;
};

bool isProgramFilePath(FPath* path) {
    return path && path->isFile() && path->getFileType().matches(VstFileTypes::program());
}

std::string fullPathOf(const FPath* path) {
    FTypes::String text;
    path->getFullPath(text);
    return text.str() ? text.str() : "";
}

// The program files below a native folder, breadth first (a folder's files in name order, then
// its sub-folders in name order). Linked folders and linked files are not followed, so a link
// cannot lead the walk out of the folder or round in a cycle.
template <class Visit> void walkProgramFiles(FNPath* folder, BulkProgress& progress, Visit visit) {
    namespace fs = std::filesystem;
    std::deque<fs::path> pending{fs::path(fullPathOf(folder))};
    while (!pending.empty() && !progress.isCancelled()) {
        const fs::path current = pending.front();
        pending.pop_front();
        FNPath shown(current.c_str(), FPath::kFolder);
        progress.show(&shown);
        std::vector<fs::path> files, folders;
        std::error_code error;
        for (fs::directory_iterator it(current, error), end; !error && it != end; it.increment(error)) {
            std::error_code kindError;
            const fs::file_status status = it->symlink_status(kindError);
            if (kindError || fs::is_symlink(status)) continue;
            if (fs::is_directory(status))
                folders.push_back(it->path());
            else if (fs::is_regular_file(status))
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        for (const fs::path& file : files) {
            if (progress.isCancelled()) return;
            FNPath path(file.c_str(), FPath::kFile);
            if (isProgramFilePath(&path)) visit(path);
        }
        for (const fs::path& sub : folders)
            pending.push_back(sub);
    }
}

// A file marked read-only stays as it is, also for a user whom the system would let write it.
bool isWritableFile(const std::string& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 && (status.st_mode & 0222) != 0 && ::access(file.c_str(), W_OK) == 0;
}

bool isFolderPath(FNPath* path) {
    return path && !path->isFile() && FNPath::getDiskQueries().folderExists(*path);
}

} // namespace

ImportController* ImportController::find(BrowserNode* node) {
    RootNode* root = node ? node->getRoot() : nullptr;
    CmObject* object = root ? root->getObject("ImportController") : nullptr;
    return object && object->isKindOf("ImportController") ? static_cast<ImportController*>(object) : nullptr;
}

FPath* ImportController::backupPathFor(FPath* file) {
    if (!file) return nullptr;
    auto* backup = static_cast<FPath*>(file->clone());
    const char* name = file->getName().str() ? file->getName().str() : "";
    if (strncasecmp(name, kBackupPrefix, std::strlen(kBackupPrefix)) != 0)
        backup->setName((std::string(kBackupPrefix) + name).c_str());
    backup->makeUnique();
    return backup;
}

bool ImportController::resaveProgramFile(VstSampler* sampler, const VstPath* file) {
    if (!sampler || !file || !sampler->isReadableFile(file, false)) return false;
    std::vector<uint8> chunk;
    {
        VstFileStream stream(file);
        if (!stream.open(VstFileStream::kModeRead)) return false;
        stream.setByteSwap(true);
        int32 size = 0;
        bool ok = stream.seek(kProgramHeaderSize, 0) == kProgramHeaderSize && stream.readInt32(size) && size > 0 &&
                  size <= stream.getSize() - stream.tell();
        if (ok) {
            chunk.resize(size_t(size));
            ok = stream.readBytes(chunk.data(), size);
        }
        stream.close();
        if (!ok) return false;
    }
    auto* program = new VstSamplerPatch(sampler, nullptr, nullptr);
    VstMemoryStream memory(chunk.data(), int64(chunk.size()));
    memory.setByteSwap(true);
    const bool ok = sampler->readProgramChunk(&memory, program, false) != 0 && sampler->saveProgramFile(file, program);
    program->release();
    return ok;
}

void ImportController::rereadChangedRows() {
    if (!page || changedRows.empty()) return;
    for (BrowserNode* row : changedRows)
        page->updateNode(row);
    page->filterChanged(true);
}

int32 ImportController::repairFxpFiles(CmContainer* selection) {
    changedRows.clear();
    if (!selection || selection->isEmpty()) return 0;
    const int32 answer = UAlert::ask(kRepairWarning, "Make Copy", "Continue", "Cancel");
    if (answer != 1 && answer != 2) return 0;
    const bool makeCopy = answer == 1;
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    std::vector<std::string> failed;
    int32 repaired = 0;

    // Backs up (when asked) and rewrites one file; a file without its backup, or one that may not
    // be written, stays as it is.
    auto repairFile = [&](FPath* file) {
        const std::string text = fullPathOf(file);
        if (!isWritableFile(text)) {
            failed.push_back(text);
            return false;
        }
        if (makeCopy) {
            FPath* backup = backupPathFor(file);
            int32 error = 0;
            // The answer is the destination itself.
            const bool copied = fileSystem && fileSystem->copy(file, backup, nullptr, &error) != nullptr;
            releaseObject(backup);
            if (!copied) {
                failed.push_back(text);
                return false;
            }
        }
        VstPathFromFNPath vstPath(file);
        if (!resaveProgramFile(sampler, &vstPath)) {
            failed.push_back(text);
            return false;
        }
        ++repaired;
        return true;
    };

    {
        BulkProgress progress(kRepairTitle);
        for (int32 i = 0; i < selection->getCount() && !progress.isCancelled(); ++i) {
            auto* row = dynamic_cast<BrowserNode*>(selection->at(i));
            FNPath* path = row ? BrowserNode::getNativePath(row) : nullptr;
            if (!path) continue;
            if (isProgramFilePath(path)) {
                progress.show(row->getName().str());
                if (repairFile(path)) changedRows.push_back(row);
            } else if (isFolderPath(path)) {
                CmLinkedList files;
                files.setOwnership(CmContainer::kOwning);
                walkProgramFiles(path, progress, [&files](FNPath& file) { files.add(file.clone()); });
                int32 done = 0;
                for (int32 f = 0; f < files.getCount() && !progress.isCancelled(); ++f) {
                    auto* file = static_cast<FPath*>(files.at(f));
                    progress.show(file);
                    if (repairFile(file)) ++done;
                }
                files.removeAll();
                if (done > 0) changedRows.push_back(row);
            }
        }
    }
    rereadChangedRows();
    if (!failed.empty()) {
        std::string message = "These files were not repaired and are unchanged:";
        for (const std::string& each : failed)
            message += "\n" + each;
        UAlert::inform(message.c_str());
    }
    return repaired;
}

int32 ImportController::convertXmlFiles() {
    changedRows.clear();
    FNFileSystem* fileSystem = static_cast<FNFileSystem*>(FNFileSystem::getGlobal());
    if (!fileSystem || !fileSystem->isKindOf("FNFileSystem")) return 0;
    FFileType xmlType("Korvel XML File", ".XML", "xml", "xml", "", "");
    CmLinkedList types;
    types.setOwnership(CmContainer::kOwning);
    types.add(xmlType.clone());
    CmLinkedList chosen;
    if (fileSystem->selectFiles(kRepairTitle, &chosen, &types, 0, nullptr, nullptr, 0, nullptr) <= 0) return 0;
    static FFileType programType("KorvelPlayer Effect Program", "AFxP", "fxp", "fxp",
                                 "application/x-vnd.Morvantic-vst-effect-program", "");
    auto* program = new VstSamplerPatch(sampler, nullptr, nullptr);
    int32 written = 0;
    for (int32 i = 0; i < chosen.getCount(); ++i) {
        auto* path = dynamic_cast<FPath*>(chosen.at(i));
        if (!path) continue;
        program->clear(false);
        int32 error = 0;
        FStream* stream = fileSystem->openRead(path, 0, &error);
        if (!stream) continue;
        const int64 size = stream->seek(0, 2) >= 0 ? stream->tell() : -1;
        stream->seek(0, 0);
        std::vector<char> text;
        bool read = false;
        if (size > 0 && size <= kMaxXmlFileSize) {
            text.assign(size_t(size) + 10, '\0');
            read = stream->read(text.data(), size) == size;
        }
        fileSystem->closeStream(stream);
        if (!read || !program->importRegionXml(text.data(), int32(size), nullptr, false)) continue;
        auto* target = static_cast<FPath*>(path->clone());
        target->setFileType(programType);
        target->appendExtension(true);
        target->makeUnique();
        VstPathFromFNPath vstPath(target);
        if (sampler && sampler->saveProgramFile(&vstPath, program)) ++written;
        target->release();
    }
    program->release();
    chosen.removeAll();
    return written;
}

int32 ImportController::assignCategory(CmContainer* selection, const short pair[2]) {
    changedRows.clear();
    if (!selection || !pair) return 0;
    VsPatchCategory category;
    category.main = pair[0];
    category.sub = pair[1];
    const char* main = getMainCategoryName(category, false);
    const char* sub = getSubCategoryName(category, false);
    char title[512];
    std::snprintf(title, sizeof title, "Assigning FXP Files to Category: %s - %s", main ? main : "", sub ? sub : "");
    int32 written = 0;
    {
        BulkProgress progress(title);
        for (int32 i = 0; i < selection->getCount() && !progress.isCancelled(); ++i) {
            auto* row = dynamic_cast<BrowserNode*>(selection->at(i));
            if (!row) continue;
            ICategoryNode* categoryNode = nullptr;
            if (row->queryInterface(ICategoryNode::iid.getData(), reinterpret_cast<void**>(&categoryNode)) ==
                    kResultOk &&
                categoryNode) {
                progress.show(row->getName().str());
                if (categoryNode->setCategory(category)) ++written;
                categoryNode->release();
                changedRows.push_back(row);
                continue;
            }
            FNPath* path = BrowserNode::getNativePath(row);
            if (!isFolderPath(path)) continue;
            int32 done = 0;
            walkProgramFiles(path, progress, [&](FNPath& file) {
                progress.show(&file);
                VstPathFromFNPath vstPath(&file);
                VsPatchCategory value = category;
                if (programFileCategory(&vstPath, value, true, sampler)) ++done;
            });
            written += done;
            if (done > 0) changedRows.push_back(row);
        }
    }
    rereadChangedRows();
    return written;
}
