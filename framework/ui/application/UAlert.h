#pragma once

#include "framework/foundation/FUID.h"
#include "framework/foundation/FUnknown.h"
#include "framework/object/CmObject.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/values/UValueContainer.h"
#include "framework/ui/views/UPanel.h"

#include <string>
#include <vector>

// The alert service other modules reach as a host class.
class IAlert : public FUnknown {
public:
    virtual int32 inform(const char* message, const char* first, const char* second, const char* third) = 0;
    virtual int32 ask(const char* message, const char* first, const char* second, const char* third,
                      bool* checkBox) = 0;

    static constexpr FUID iid{0xC0FD6F81, 0x9CA111D5, 0xBECC00A0, 0xC9A636BC};

protected:
    ~IAlert() = default;
};

// The one way the system shows a message or asks a simple question, answered by the number of
// the button pressed (1 default, 2, 3), 0 when none was. As a rule the platform's standard alert;
// with a check box target an alert window of the toolkit's own, laid out from the dialog scheme.
// Worker threads are answered through the main thread.
class UAlert : public UModalDialog {
    CM_DECLARE_CLASS(UAlert, UModalDialog)
    CM_DECLARE_CLONE(UAlert)
public:
    enum : int32 { kCheckBoxTag = 4, kIconSize = 64 };

    // A question (caution alert). A second text reading "Don't Save" asks to save changes
    // instead: 1 save, 2 don't save, 3 cancel. A check box target starts false.
    static int32 ask(const char* message, const char* firstButton = nullptr, const char* secondButton = nullptr,
                     const char* thirdButton = nullptr, bool* checkBox = nullptr);
    // A message (note alert); the first button reads "OK" when none is given.
    static int32 inform(const char* message, const char* firstButton = nullptr, const char* secondButton = nullptr,
                        const char* thirdButton = nullptr, bool* checkBox = nullptr);

    // The own alert window: the texts are held, not copied; a null first text reads "OK". The
    // result starts at 0 and receives the tag of the button pressed.
    UAlert(int32* result, const char* message, const char* firstButton, const char* secondButton,
           const char* thirdButton, bool* checkBox, int32 style);
    UAlert(const UAlert& other);
    UAlert& operator=(const UAlert&) = delete;
    // The check box writes its state at every change; a button pressed writes its tag and closes.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;

    // The view holding the message's text view (the window's second child).
    UView* getTextArea() const { return textArea; }

    // Asks for the user's attention while the program is in the background, for one second.
    static void notifyUser();
    static void setDialogFlag(bool state) { dialogFlag = state; }
    static bool getDialogFlag() { return dialogFlag; }
    // Runs an own alert modally with the dialog flag and the idle step blocked; releases it.
    static void runOwnAlert(UAlert* alert);

    // The messages of the alerts shown so far, oldest first.
    static std::vector<std::string> getShownMessages();
    static void clearShownMessages();

    // Headless: the buttons pressed on the next standard alerts, in order (1 the first button, ...).
    static void scriptAnswers(const std::vector<int32>& buttons);
    static void clearScriptedAnswers();

private:
    int32* result = nullptr;
    const char* message = nullptr;
    const char* buttonTexts[3] = {};
    int32 buttonWidths[3] = {};
    bool* checkBox = nullptr;
    UView* textArea = nullptr;

    static bool dialogFlag;
};

// An own alert with a view of the caller's, or one built from a skin template, between the
// message and the buttons. The view finds its values here by name.
class UCustomAlert : public UValueContainer {
public:
    explicit UCustomAlert(UView* contents);
    UCustomAlert(const char* skinText, const char* templateName);
    UCustomAlert(const UCustomAlert&) = delete;
    UCustomAlert& operator=(const UCustomAlert&) = delete;
    ~UCustomAlert() override;

    int32 ask(const char* message, const char* first, const char* second, const char* third, bool* checkBox);
    int32 inform(const char* message, const char* first, const char* second, const char* third);
    int32 run(int32* result, const char* message, const char* first, const char* second, const char* third,
              bool* checkBox);

    void setWindowStyle(int32 style) { windowStyle = style; }
    // The alert while run is under way, else null.
    UAlert* getRunningAlert() const { return runningAlert; }

private:
    void insertContents(UAlert* alert, UView* view, const char* message);

    UAlert* runningAlert = nullptr;
    UView* contents = nullptr;
    const char* skinText = nullptr;
    const char* templateName = nullptr;
    int32 windowStyle = 0;
};

// Ends the attention request when its one-second timer fires.
class StopNotification : public CmObject {
    CM_DECLARE_CLASS(StopNotification, CmObject)
    CM_DECLARE_CLONE(StopNotification)
public:
    StopNotification() = default;
    StopNotification(const StopNotification& other) : CmObject(other) {}
    StopNotification& operator=(const StopNotification&) = delete;
    // "Timer": the request removed, the timer destroyed; 1.
    int32 notify(FMessage* message) override;

    static StopNotification& getInstance();
};

// The alerts as the host class IAlert; one static instance, never counted.
class UAlertImp : public IAlert {
public:
    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    int32 inform(const char* message, const char* first, const char* second, const char* third) override {
        return UAlert::inform(message, first, second, third);
    }
    int32 ask(const char* message, const char* first, const char* second, const char* third, bool* checkBox) override {
        return UAlert::ask(message, first, second, third, checkBox);
    }

    static UAlertImp& getInstance();

private:
    UAlertImp() = default;
    virtual ~UAlertImp() = default;
};

// The standard button texts every dialog of the system offers.
namespace UStandardTexts {
extern UTranslatableString yes, no, cancel, ok, continueText, save, apply, reset, replace, deleteText, remove,
    selectAll, selectNone;
} // namespace UStandardTexts
