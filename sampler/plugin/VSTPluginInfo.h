#pragma once

#include "framework/foundation/FUID.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

#include <string>

class FFileSystem;
class FPath;

// The description of a plug-in edition, "vstpluginfo.xml" in its skin package: unique ID and
// names, skin define, help file, output configuration and names, master tune centre, default
// category, MIDI controller reception, class identifiers and the web links of a menu. One
// module-wide instance exists; the edition fills it at start-up and reads it afterwards.
class VSTPluginInfo : public CmObject {
public:
    CM_DECLARE_CLASS(VSTPluginInfo, CmObject)
    CM_DECLARE_CLASS_RECORD()

    static constexpr const char* kFileName = "vstpluginfo.xml";
    static constexpr const char* kRootElement = "VSTPluginInfo";

    // A titled address for the edition's web menu.
    class WebLink : public CmObject {
    public:
        static constexpr const char* kClassName = "VSTPluginInfo::WebLink";
        static bool isKindOfName(const char* name);
        const char* getClassName() const override { return kClassName; }
        bool isTypeOf(const char* name) const override;
        bool isKindOf(const char* name) const override { return isKindOfName(name); }
        static FClass* getStaticClassInfo();
        FClass* getClassInfo() const override { return getStaticClassInfo(); }
        CmObject* clone() const override { return new WebLink(*this); }

        bool storeAttributes(FAttributes& attributes) override;
        bool loadAttributes(FAttributes& attributes) override;

        FString title;
        FString url;
    };

    VSTPluginInfo();
    VSTPluginInfo(const VSTPluginInfo& other);
    VSTPluginInfo& operator=(const VSTPluginInfo&) = delete;
    CmObject* clone() const override { return new VSTPluginInfo(*this); }

    // The module's description, cleared at load.
    static VSTPluginInfo& getGlobal();

    // Every field back to its default, the lists emptied.
    void clear();
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    // "vstpluginfo.xml" at the root, else in folder (or, without folder, in the first root folder
    // that holds one); true when it was found and read.
    bool loadFromFileSystem(FFileSystem* fileSystem, const char* folder);
    // The skin package at the path, opened as a file system; false when it is none.
    bool loadFromSkin(const FPath* skin, const char* folder);

    // kind 0 mono, 1 stereo, 2 surround; whether the name is not empty.
    bool getOutputName(int32 kind, int32 index, std::string& name) const;
    // The first link titled so, or null.
    WebLink* findLink(const char* title) const;

    int32 uniqueID = 0;
    FString effectName;
    FString effectAppName;
    FString skinDefine;
    FString helpFileName;
    int32 numMonoOutputs = -1;
    int32 numStereoOutputs = -1;
    int32 num51Outputs = -1;
    double masterTuneCenterHz = 440.0;
    int32 defaultCategory = -1;
    int32 receiveMidiCC = 1;
    FUID classID;
    FUID editorClassID;
    FString menuTitle;
    CmLinkedList links;
    CmLinkedList monoOutputNames;
    CmLinkedList stereoOutputNames;
    CmLinkedList surroundOutputNames;
};
