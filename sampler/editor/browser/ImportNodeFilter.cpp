/*
 * Decides which nodes the import page shows in two stages, file type first and program category
 * second. Apart from bank programs, nodes without a file pass before the category is looked at,
 * and a bank passes as soon as its type is enabled.
 */
#include "sampler/editor/browser/ImportNodeFilter.h"

#include "sampler/editor/browser/ArchiveRoot.h"
#include "sampler/editor/browser/BrowserNode.h"
#include "sampler/editor/browser/ICategoryNode.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/files/VsPatchCategory.h"

#include "framework/files/FPath.h"

bool ImportNodeFilter::accept(BrowserNode* node) {
    if (!node) return false;
    FPath* path = node->getPath();
    const bool programInBank = node->isTypeOf("VstPatchProgramNode");
    // A bank program is held to the type test even when its path is not a file; one without a path
    // goes straight on to the category.
    if ((path && path->isFile()) || (programInBank && path)) {
        if (!isTypeEnabled(&path->getFileType())) return false;
        if (path->getFileType().matches(VstFileTypes::bank())) return true;
    } else if (!programInBank) {
        return true;
    }
    if (category < 0) return true;
    if (node->isTypeOf("ArchiveRoot")) {
        VsPatchCategory wanted;
        wanted.main = category;
        wanted.sub = subCategory;
        return static_cast<ArchiveRoot*>(node)->hasCategory(wanted);
    }
    ICategoryNode* categoryNode = nullptr;
    if (node->queryInterface(ICategoryNode::iid.getData(), reinterpret_cast<void**>(&categoryNode)) != kResultOk ||
        !categoryNode)
        return false;
    VsPatchCategory pair;
    const bool read = categoryNode->getCategory(pair);
    categoryNode->release();
    // With category 3 and subCategory -1, a program of 3/7 passes and one of 4/7 does not; a node
    // whose category cannot be read fails.
    return read && pair.main == category && (subCategory < 0 || pair.sub == subCategory);
}

void ImportNodeFilter::setCategory(int16 main, int16 sub) {
    category = main;
    subCategory = sub;
    changed(kChanged);
}

void ImportNodeFilter::setSubCategory(int16 sub) {
    subCategory = sub;
    changed(kChanged);
}
