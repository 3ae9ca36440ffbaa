#pragma once

#include "sampler/editor/browser/FileNode.h"
#include "sampler/editor/browser/VstPatchNode.h"
#include "sampler/files/VstPath.h"

class FFileType;
class VstSampler;

// The file types the browser knows, in registration order, and the unknown type that a path gets
// when its content belies its extension.
struct VstFileTypes {
    static FFileType& bank();
    static FFileType& program();
    static FFileType& script();
    static FFileType& wave();
    static FFileType& aiff();
    static FFileType& aifc();
    static FFileType& rex();
    static FFileType& rex2();
    static FFileType& soundDesigner();
    static FFileType& unknown();

    // The checks of the node registry: accept the file as a node of that kind.
    static bool checkProgramFile(FPath* path);
    static bool checkBankFile(FPath* path);
    static bool checkScriptFile(FPath* path);
    // The detector of script files: "vst samples" at the start.
    static FFileType* detectScript(unsigned char* data, long count);
    // The start-up work of the hook "VstFileNode": detector, file types, node factories.
    static bool registerAll();
    // Takes the node factories out of the registry again (fixtures with types of their own).
    static void unregisterNodes();
};

// A file that holds programs: program, bank and kit-script files.
class VstFileNode : public FileNodeBase<VstPatchNode> {
    CM_DECLARE_CLASS(VstFileNode, VstPatchNode)
    CM_DECLARE_CLONE(VstFileNode)
public:
    VstFileNode(BrowserNode* parentNode, FPath* ownPath) : FileNodeBase(parentNode, ownPath) {}
    VstFileNode(const VstFileNode& other) = default;

    VstPath* getStoredPath() override { return &storedPath; }
    // Files without chunks to skim (scripts): imported into a scratch program, kept as the loaded
    // program until the next listing, whose folders and zones become the children.
    void getChildren(CmContainer& out) override;
    // Loads the file's programs into target.
    virtual bool loadInto(VstPath* file, VstSamplerPatch* target, VstSampler* sampler) { return false; }
    void setStoredPath(const char* text) { storedPath.setPath(text); }

    // Hides the children of program files (the content pop-up's tree).
    static void setProgramChildrenHidden(bool hidden);
    static bool areProgramChildrenHidden();

protected:
    VstPath storedPath;
};

// A program file (fxp), named without its extension.
class VstProgramNode : public VstFileNode {
    CM_DECLARE_CLASS(VstProgramNode, VstFileNode)
    CM_DECLARE_CLONE(VstProgramNode)
public:
    VstProgramNode(BrowserNode* parentNode, FPath* ownPath);
    VstProgramNode(const VstProgramNode& other) = default;

    bool hasChildren(bool foldersOnly) override;
    void getChildren(CmContainer& out) override;
    UBitmap* getIcon() override;
    const char* getTypeName() override { return "Korvel fxp"; }
    bool getInfo(FTypes::String& out) override;
    VstFileStream* openStream() override;
    bool importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) override;
    bool loadInto(VstPath* file, VstSamplerPatch* target, VstSampler* sampler) override;

    static BrowserNode* create(BrowserNode* parent, FPath* path) { return new VstProgramNode(parent, path); }

protected:
    bool answersCategory() const override { return true; }
};

// A bank file (fxb), named without its extension.
class VstBankNode : public VstFileNode {
    CM_DECLARE_CLASS(VstBankNode, VstFileNode)
    CM_DECLARE_CLONE(VstBankNode)
public:
    VstBankNode(BrowserNode* parentNode, FPath* ownPath);
    VstBankNode(const VstBankNode& other) = default;

    // The bank's programs.
    void getChildren(CmContainer& out) override;
    UBitmap* getIcon() override;
    const char* getTypeName() override { return "Korvel fxb"; }
    VstFileStream* openStream() override;
    // The bank replaces all programs; nothing else of the items is imported.
    bool importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) override;
    bool loadInto(VstPath* file, VstSamplerPatch* target, VstSampler* sampler) override;

    static BrowserNode* create(BrowserNode* parent, FPath* path) { return new VstBankNode(parent, path); }
};

// A drum-kit script (text file), under its full file name.
class QD7ScriptNode : public VstFileNode {
    CM_DECLARE_CLASS(QD7ScriptNode, VstFileNode)
    CM_DECLARE_CLONE(QD7ScriptNode)
public:
    QD7ScriptNode(BrowserNode* parentNode, FPath* ownPath) : VstFileNode(parentNode, ownPath) {}
    QD7ScriptNode(const QD7ScriptNode& other) = default;

    const char* getTypeName() override { return "QD7/QD5 Script"; }
    VstFileStream* openStream() override { return nullptr; }
    bool importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) override;
    bool loadInto(VstPath* file, VstSamplerPatch* target, VstSampler* sampler) override;

    static BrowserNode* create(BrowserNode* parent, FPath* path) { return new QD7ScriptNode(parent, path); }
};

// The import of audio-file, program-file and script nodes: every such node of items in one call,
// audio files first; the others go to rest.
bool importFileNodes(CmContainer* items, CmContainer* rest, ImportOptions* options);
