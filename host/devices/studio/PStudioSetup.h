#pragma once

#include "framework/files/FMemoryStream.h"
#include "framework/object/CmArray.h"
#include "framework/object/FString.h"
#include "framework/ui/views/IWindow.h"
#include "framework/ui/windows/UWindowFactory.h"

class FArchive;
class FAttributes;
class PDevice;
class UView;

// One device class of the stored device list: its category and class name.
class PStudioSetupItem : public CmObject {
    CM_DECLARE_CLASS(PStudioSetupItem, CmObject)
    CM_DECLARE_CLONE(PStudioSetupItem)
public:
    PStudioSetupItem() = default;
    PStudioSetupItem(const char* category, const char* name) : category(category), name(name) {}
    PStudioSetupItem(const PStudioSetupItem& other) : CmObject(other), category(other.category), name(other.name) {}

    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    FString category;
    FString name;
};

// Which device classes the studio holds, kept in the defaults store under "Studio"/"DeviceList".
class PStudioSetup : public CmObject {
    CM_DECLARE_CLASS(PStudioSetup, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kDevices = "Devices";
    // A stored list longer than this is cut.
    static constexpr int32 kMaxItems = 10000;

    PStudioSetup();
    PStudioSetup(const PStudioSetup& other);
    PStudioSetup& operator=(const PStudioSetup&) = delete;
    CmObject* clone() const override { return new PStudioSetup(*this); }

    // Takes over the reference.
    void addItem(PStudioSetupItem* item) { items.add(item); }
    bool removeItem(PStudioSetupItem* item);
    int32 countItems() const { return items.getCount(); }
    PStudioSetupItem* getItem(int32 index) const { return static_cast<PStudioSetupItem*>(items.at(index)); }

    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
    // A stored list of objects whose texts are device classes; the archive's status.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override { return true; }

private:
    CmArray items{0, 10};
};

// The stored state of a device that is not there, kept to be written again or given to the
// device when it comes: the attribute form or the archive form.
class PMissingDeviceData : public CmObject {
    CM_DECLARE_CLASS(PMissingDeviceData, CmObject)
public:
    // Takes a reference to the attributes.
    PMissingDeviceData(const char* name, FAttributes* attributes);
    // Copies the stream's bytes.
    PMissingDeviceData(const char* name, FMemoryStream& stream);
    PMissingDeviceData(const PMissingDeviceData&) = delete;
    PMissingDeviceData& operator=(const PMissingDeviceData&) = delete;
    ~PMissingDeviceData() override;
    CmObject* clone() const override { return nullptr; }

    // False unless the device carries the record's node name.
    bool applyTo(PDevice* device);
    // The name and the stream, as the studio's archive form has them; nothing for a record of
    // the attribute form.
    bool writeTo(FArchive& archive);

    const FString& getName() const { return name; }
    FAttributes* getAttributes() const { return attributes; }
    FMemoryStream& getData() { return data; }

private:
    FString name;
    FMemoryStream data;
    FAttributes* attributes = nullptr;
};

// Makes one device window of the studio, and stands for it in the window manager. It hears of
// its window's closing and forgets the window then.
class PPanelMaker : public UWindowFactory, public ICloseWindowNotification {
    CM_DECLARE_CLASS(PPanelMaker, UWindowFactory)
public:
    using CreateFunction = UView* (*)(int32 id);

    PPanelMaker(const char* name, int32 id, CreateFunction create, bool translateTitle);
    ~PPanelMaker() override;
    CmObject* clone() const override { return nullptr; }

    // By name.
    int32 compare(const CmObject* other) const override;
    void update(CmObject* sender, int32 message) override;

    const char* getID() override { return name.str(); }
    bool ownsWindow(UWindow* window) override;
    bool isManaged(UWindow* window, int32 context) override { return true; }
    UWindow* newWindow(int32 context) override;

    // Keeps the content it made, as a dependent of it, and the window that shows it.
    void setWindow(UView* view, UWindow* shownIn);
    UView* getWindow() const { return window; }
    // The window the content sits in (the content itself when it is a window), null for none.
    UWindow* getShownWindow() const { return shown; }
    void windowClosed(IWindow* closed) override;
    // Closes the window of the content.
    void closeWindow();

    FString name;
    int32 id;
    CreateFunction create;
    bool translateTitle;

private:
    void forget();

    UView* window = nullptr;
    UWindow* shown = nullptr;
};

// Lets the window manager bring back the panel strip.
class PPanelStripFactory : public UWindowFactory {
    CM_DECLARE_CLASS(PPanelStripFactory, UWindowFactory)
public:
    PPanelStripFactory() = default;
    CmObject* clone() const override { return nullptr; }

    const char* getID() override { return "PPanelStrip"; }
    bool ownsWindow(UWindow* window) override;
    bool isManaged(UWindow* window, int32 context) override { return ownsWindow(window); }
    UWindow* newWindow(int32 context) override;
};
