#pragma once

#include "framework/object/CmObject.h"

#include <string>
#include <vector>

class BrowserController;
class BrowserNode;
class CmContainer;
class FPath;
class VstPath;
class VstSampler;

// The import page's controller, kept by its browser root as the attribute "ImportController":
// the nodes of that tree find the sampler they preview and import into through it.
class ImportController : public CmObject {
    CM_DECLARE_CLASS(ImportController, CmObject)
public:
    // Region XML files above this size are not read.
    static constexpr long long kMaxXmlFileSize = 32ll * 1024 * 1024;

    explicit ImportController(VstSampler* owner) : sampler(owner) {}
    ImportController(const ImportController&) = delete;
    ImportController& operator=(const ImportController&) = delete;
    CmObject* clone() const override { return nullptr; }

    VstSampler* getSampler() const { return sampler; }
    // The page re-reads the information of its current sample.
    virtual void refreshSampleInfo() {}

    // The page whose rows the bulk commands re-read; not owned, may be null.
    void setPage(BrowserController* browserPage) { page = browserPage; }

    // "Repair FXP Files": each selected program file, and each one below a selected folder, is
    // saved again in the current format, after a backup copy when the user asks for one. A file
    // whose backup cannot be written, or that cannot be written itself, is left as it is and
    // named in an alert at the end. Answers the number of files repaired.
    int32 repairFxpFiles(CmContainer* selection);
    // "Convert XML Files to FXP Files": region XML files the user picks become program files
    // beside them; answers the number written.
    int32 convertXmlFiles();
    // "Assign to Category": pair is category and sub-category; answers the number of files and
    // rows written.
    int32 assignCategory(CmContainer* selection, const short pair[2]);

    // The rows the last bulk command re-read (tests).
    const std::vector<BrowserNode*>& getChangedRows() const { return changedRows; }

    // The backup path of a program file: "old" + its name (no second prefix), made unique beside
    // it. A new path for the caller.
    static FPath* backupPathFor(FPath* file);
    // Loads the program file into a scratch program and writes it back in place, in the current
    // format. False leaves the file as it was.
    static bool resaveProgramFile(VstSampler* sampler, const VstPath* file);

    // The controller of the node's root, or null.
    static ImportController* find(BrowserNode* node);

private:
    void rereadChangedRows();

    VstSampler* sampler;
    BrowserController* page = nullptr;
    std::vector<BrowserNode*> changedRows;
};
