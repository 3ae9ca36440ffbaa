#pragma once

#include "sampler/editor/vstxml/VSTParamStructure.h"
#include "sampler/editor/vstxml/VstXmlInterfaces.h"

class FFileType;

// The parameter structure as other components get it from the host classes: loads the
// description of a plug-in bundle and walks it for their builder.
class HostParamStructure : public CmObject, public Vst::IParamStructure {
    CM_DECLARE_CLASS(HostParamStructure, CmObject)
    CM_DECLARE_CLONE(HostParamStructure)
public:
    // Forwards a walk to an outside builder, with the nodes' and value types' interfaces.
    class Builder : public IVSTParamBuilder {
    public:
        explicit Builder(Vst::IParamStructureBuilder* outside) : outside(outside) {}
        void* addParameter(VSTXmlNodes::Param* param, int32 id, VSTXmlNodes::ValueType* valueType,
                           void* parent) override;
        void* addGroup(VSTXmlNodes::Group* group, VSTXmlNodes::Template* groupTemplate, void* parent) override;

    private:
        Vst::IParamStructureBuilder* outside;
    };

    HostParamStructure() = default;
    HostParamStructure(const HostParamStructure& other);
    ~HostParamStructure() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    // location is an FNPath: the bundle (its Contents/Resources/<name>.vstxml) or the file beside
    // it with the extension "vstxml".
    int32 load(FUnknown* location, bool isBundle) override;
    int32 build(Vst::IParamStructureBuilder* builder, void* parent) override;

    VSTParamStructure* getStructure() const { return structure; }
    // "VST Parameter XML", "vstxml".
    static const FFileType& getFileType();

private:
    VSTParamStructure* structure = nullptr;
};
