#pragma once

#include "sampler/editor/vstxml/VSTParamStructure.h"

#include <string>

class UMenu;

// Makes the quick controls' parameter menu from the bundle's "userparams.vstxml": groups become
// submenus, parameters items tagged with their ids.
class VsParamMenuBuilder : public IVSTParamBuilder {
public:
    void* addParameter(VSTXmlNodes::Param* param, int32 id, VSTXmlNodes::ValueType* valueType, void* parent) override;
    void* addGroup(VSTXmlNodes::Group* group, VSTXmlNodes::Template* groupTemplate, void* parent) override;
};

// The process-wide holder of the parameter menu, shared by every quick-controls page: the
// description is read once, for the menu, and let go of afterwards.
class VsParamInformer : public CmObject {
    CM_DECLARE_CLASS(VsParamInformer, CmObject)
public:
    static constexpr int32 kNotAssignedTag = 10000;

    // The instance with a reference for the caller, made when there is none.
    static VsParamInformer* acquire();
    // The instance without reference; null when none lives.
    static VsParamInformer* peek();
    CmObject* clone() const override { return nullptr; }

    // Made on the first call: "Not assigned", a separator, then the description's parameters;
    // empty when the description is missing or does not read.
    UMenu* getMenu();
    bool loadStructure();
    void releaseStructure();

    // "Contents/Resources/userparams.vstxml" of the program's bundle.
    static FString getDescriptionPath();
    // The bundle's description as the zone-parameter table gives it: every used zone parameter
    // (0 to 256) with its quick-control target as id, names sharing a first word with at least
    // two others grouped under it; then the program effects' targets (355 to 411 without 403)
    // and the zone's four MIDI controllers (413 to 416).
    static std::string makeDescription();

private:
    VsParamInformer() = default;
    ~VsParamInformer() override;

    VSTParamStructure* structure = nullptr;
    UMenu* menu = nullptr;
};
