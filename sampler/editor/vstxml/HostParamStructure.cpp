/*
 * Offers the parameter structure through the host class registry and the Vst interfaces. A hook
 * registers the class, load turns a location into the path of a description and reads it into a
 * fresh VSTParamStructure, and build walks that tree. During the walk a Builder on the stack
 * converts nodes and value types to their interfaces and passes them to the caller's builder.
 */
#include "sampler/editor/vstxml/HostParamStructure.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FHostClasses.h"
#include "sampler/editor/vstxml/VSTXmlNodes.h"

namespace {

FUnknown* createParamStructure() {
    return static_cast<Vst::IParamStructure*>(new HostParamStructure);
}

struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(Vst::IParamStructure::iid.getData(), createParamStructure); });
    }
} hostClassRegistration;

Vst::IXmlNode* nodeInterface(VSTXmlNodes::Node* node) {
    return node ? static_cast<Vst::IXmlNode*>(node) : nullptr;
}

} // namespace

void* HostParamStructure::Builder::addParameter(VSTXmlNodes::Param* param, int32 id, VSTXmlNodes::ValueType* valueType,
                                                void* parent) {
    // getValueType builds the value type on first use and keeps it, so the pointer stays owned by
    // the node.
    Vst::IValueType* type = valueType ? static_cast<Vst::IValueType*>(valueType->getValueType()) : nullptr;
    return outside ? outside->addParameter(nodeInterface(param), id, type, parent) : nullptr;
}

void* HostParamStructure::Builder::addGroup(VSTXmlNodes::Group* group, VSTXmlNodes::Template* groupTemplate,
                                            void* parent) {
    return outside ? outside->addGroup(nodeInterface(group), nodeInterface(groupTemplate), parent) : nullptr;
}

HostParamStructure::HostParamStructure(const HostParamStructure& other) : CmObject(other), Vst::IParamStructure() {
    if (other.structure) structure = static_cast<VSTParamStructure*>(other.structure->clone());
}

HostParamStructure::~HostParamStructure() {
    releaseObject(structure);
}

int32 HostParamStructure::queryInterface(const TUID iid, void** obj) {
    CM_QUERY_INTERFACE(iid, obj, Vst::IParamStructure)
    return CmObject::queryInterface(iid, obj);
}

const FFileType& HostParamStructure::getFileType() {
    static const FFileType type("VST Parameter XML", nullptr, "vstxml");
    return type;
}

int32 HostParamStructure::load(FUnknown* location, bool isBundle) {
    CmObject* object = CmObject::fromUnknown(location);
    // A location of another kind returns 2 and leaves the structure loaded before in place; a file
    // that does not load returns 1 and leaves an unloaded one.
    if (!object || !object->isKindOf("FNPath")) return 2;
    releaseObject(structure);
    structure = new VSTParamStructure;

    // Works on a copy, so the caller's path is not changed by the steps below.
    FNPath path(*static_cast<FNPath*>(object));
    if (isBundle) {
        // Read before descending, because descend moves the path away from the bundle's own name.
        const FString name = path.getName();
        path.descend("Contents", FPath::kFolder);
        path.descend("Resources", FPath::kFolder);
        path.descend(name.str(), FPath::kFile);
    }
    path.setFileType(getFileType());
    path.appendExtension(true);
    return structure->loadFile(&path) ? 0 : 1;
}

// A null outside still walks the tree and returns 0, with nothing handed over. Builder does not
// override reportWarning, so warnings about variables end there.
int32 HostParamStructure::build(Vst::IParamStructureBuilder* outside, void* parent) {
    if (!structure || !structure->isLoaded()) return 1;
    Builder builder(outside);
    return structure->build(&builder, parent) ? 0 : 1;
}
