#pragma once

#include "sampler/editor/browser/BrowserNode.h"
#include "sampler/editor/browser/ICategoryNode.h"
#include "sampler/editor/browser/IImportItem.h"
#include "sampler/editor/browser/IProgramItem.h"

class VstFileStream;
class VstPath;
class VstSamplerPatch;

// A program or folder inside a program or bank file. It holds the program once read, and caches
// its category.
class VstPatchNode : public BrowserNode, public IImportItem, public ICategoryNode, public IProgramItem {
    CM_DECLARE_CLASS(VstPatchNode, BrowserNode)
    CM_DECLARE_CLONE(VstPatchNode)
public:
    static constexpr int16 kCategoryUnread = -100;

    VstPatchNode(BrowserNode* parentNode, const char* name);
    // Takes the program's name and a reference to it.
    VstPatchNode(BrowserNode* parentNode, VstSamplerPatch* program);
    VstPatchNode(const VstPatchNode& other);
    VstPatchNode& operator=(const VstPatchNode&) = delete;
    ~VstPatchNode() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    UBitmap* getIcon() override;
    const char* getTypeName() override { return "Program"; }

    virtual VstPath* getStoredPath();
    virtual VstFileStream* openStream();

    bool getCategory(VsPatchCategory& category) override;
    bool setCategory(const VsPatchCategory& category) override;
    // The pair as known from elsewhere (the content database); the file stays as it is.
    void setCachedCategory(int16 main, int16 sub) {
        category = main;
        subCategory = sub;
    }
    bool importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) override;

    // The zones (by the index loading gives them) and folders of the chunk, skimmed.
    void getChildren(CmContainer& out) override;
    // The program the node stands for, read from its file on first use; null when it cannot be.
    VstSamplerPatch* getLoadedProgram();
    // Takes a reference to the program and drops the one held before.
    void setLoadedProgram(VstSamplerPatch* program);
    int32 getChunkOffset() const { return chunkOffset; }
    void setChunkOffset(int32 offset) { chunkOffset = offset; }
    // The consecutive patch nodes above this one.
    int32 getPatchDepth() const;

protected:
    // Whether queryInterface hands out the category interface.
    virtual bool answersCategory() const { return false; }

    VstSamplerPatch* loadedProgram = nullptr;
    int16 category = kCategoryUnread;
    int16 subCategory = 0;
    int32 chunkOffset = 0;
};

// A program inside a bank file.
class VstPatchProgramNode : public VstPatchNode {
    CM_DECLARE_CLASS(VstPatchProgramNode, VstPatchNode)
    CM_DECLARE_CLONE(VstPatchProgramNode)
public:
    using VstPatchNode::VstPatchNode;
    VstPatchProgramNode(const VstPatchProgramNode& other) = default;

    UBitmap* getIcon() override;

protected:
    bool answersCategory() const override { return true; }
};
