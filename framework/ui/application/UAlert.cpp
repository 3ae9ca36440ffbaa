/*
 * Shows modal alerts and hands back the number of the button pressed, 1 to 3 for the alerts drawn
 * here. UAlert's ask and inform pass calls from a worker thread to UThreadUI; otherwise showAlert
 * picks a platform dialog or, when a check box is wanted, a UAlert window. Such a window sends its
 * button and check box values to update, which writes through the caller's pointers, so these must
 * stay valid until runOwnAlert returns. UCustomAlert builds the same window, puts a view of its
 * own between message and buttons and runs it the same way. The message list is shared by all
 * threads under a mutex.
 */
#include "framework/ui/application/UAlert.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UCheckBox.h"
#include "framework/ui/controls/UTextView.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/drawing/UWrappedText.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UThreadUI.h"
#include "framework/ui/views/UTimer.h"
#include "platform/PlatAlerts.h"

#include <cstring>
#include <mutex>

bool UAlert::dialogFlag = false;

namespace UStandardTexts {
UTranslatableString yes{"Yes", false}, no{"No", false}, cancel{"Cancel", false}, ok{"OK", false},
    continueText{"Continue", false}, save{"Save", false}, apply{"Apply", false}, reset{"Reset", false},
    replace{"Replace", false}, deleteText{"Delete", false}, remove{"Remove", false}, selectAll{"Select All", false},
    selectNone{"Select None", false};
} // namespace UStandardTexts

namespace {

// The texts the alerts themselves compare with; apart from the standard button texts.
UTranslatableString okText{"OK", false};
UTranslatableString cancelText{"Cancel", false};
UTranslatableString dontSaveText{"Don't Save", false};
UTranslatableString dontShowText{"Do not show this message again", false};

struct Shown {
    std::mutex mutex;
    std::vector<std::string> messages;
};

Shown& shown() {
    // Created on first use, which makes it usable during static initialisation too; the language
    // guarantees that only one thread constructs it.
    static Shown record;
    return record;
}

void record(const char* message) {
    Shown& list = shown();
    std::lock_guard<std::mutex> hold(list.mutex);
    list.messages.emplace_back(message ? message : "");
}

bool sameText(const char* a, const char* b) {
    // Null equals nothing, not even another null, so an absent button is never taken for a
    // standard one.
    return a && b && std::strcmp(a, b) == 0;
}

// The wait cursor is off while an alert is up, and back on every way out.
class WaitCursorPause {
public:
    WaitCursorPause() : controller(UController::getController()) {
        // Remembers whether the cursor was on, so that a wait cursor that was off is not switched
        // on at the end.
        paused = controller && controller->isWaitCursor();
        if (paused) controller->setWaitCursor(false);
    }
    WaitCursorPause(const WaitCursorPause&) = delete;
    WaitCursorPause& operator=(const WaitCursorPause&) = delete;
    ~WaitCursorPause() {
        if (paused) controller->setWaitCursor(true);
    }

private:
    UController* controller;
    bool paused = false;
};

// The system alert runs a loop of its own: the idle timer keeps the idle step going meanwhile.
class IdleTimerUse {
public:
    IdleTimerUse() { UCarbonEventHandler::startIdleTimer(); }
    IdleTimerUse(const IdleTimerUse&) = delete;
    IdleTimerUse& operator=(const IdleTimerUse&) = delete;
    ~IdleTimerUse() { UCarbonEventHandler::stopIdleTimer(); }
};

int32 showStandardAlert(plat::AlertKind kind, const char* message, const char* first, const char* second,
                        const char* third) {
    plat::AlertParams params;
    params.kind = kind;
    params.message = message ? message : "";
    if (first) params.defaultText = first;
    if (second) params.cancelText = second;
    if (third) params.otherText = third;
    // Button numbers start at 1; 0 stands for no default button when the first text is absent.
    params.defaultButton = first ? 1 : 0;
    // With Yes, No and Cancel the cancel button is number 3; with OK and Cancel, or any third text
    // other than Cancel, it is number 2. The comparison uses the current text of cancelText, so
    // callers must pass the same wording.
    if (second) params.cancelButton = sameText(third, cancelText.getText()) ? 3 : 2;
    // Must come before the dialog, whose call does not return until the user has answered.
    UAlert::notifyUser();
    IdleTimerUse idle;
    return plat::runStandardAlert(params);
}

int32 showAlert(plat::AlertKind kind, const char* message, const char* first, const char* second, const char* third,
                bool* checkBox) {
    record(message);
    WaitCursorPause cursor;
    // A check box takes precedence over the platform dialogs, since only the window built here is
    // given one. The kind of alert is not passed on in this case.
    if (checkBox) {
        *checkBox = false;
        int32 result = 0;
        UAlert::runOwnAlert(new UAlert(&result, message ? message : "", first, second, third, checkBox, 0));
        return result;
    }
    // A second button reading "Don't Save" marks the question about unsaved changes. The
    // platform's save dialog then gets the message alone, without the caller's button texts.
    if (kind == plat::kAlertCaution && sameText(second, dontSaveText.getText())) {
        UAlert::notifyUser();
        return plat::runAskSaveDialog(message ? message : "");
    }
    return showStandardAlert(kind, message, first, second, third);
}

bool onWorkerThread() {
    UController* controller = UController::getController();
    // Without a controller the caller is treated as being on the main thread.
    return controller && !controller->isMainThread();
}

FUnknown* createAlert() {
    return &UAlertImp::getInstance();
}

// The constructor of the static object below runs at start-up and only hands over a hook; the
// class is registered when that hook is called.
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook([] { FHostClasses::registerClass(IAlert::iid.getData(), createAlert); });
    }
} hostClassRegistration;

// The alert's icon: the caution or stop sign.
class UAlertIcon : public UView {
public:
    UAlertIcon(const URect& frame, bool caution) : UView(frame, caution ? "caut" : "stop"), caution(caution) {}
    CmObject* clone() const override { return new UAlertIcon(*this); }
    bool draw(const URect& updateRect) override {
        UDrawPort port(this);
        URect bounds;
        getClientBounds(bounds);
        port.setBrush(UBrush(UColor(caution ? 0xF0C000u : 0xD02020u)));
        port.fillEllipse(bounds);
        return UView::draw(updateRect);
    }

private:
    bool caution;
};

// Text width + 20, rounded up to the margin and at least the button width.
int32 buttonWidth(const UFont& font, const char* text, int32 margin, int32 minimum) {
    int32 width = measureStringWidth(font, text) + 20;
    // Avoids a division by zero below; the minimum is not applied in this case.
    if (margin <= 0) return width;
    // Rounds up to a multiple of the margin: a text of 63 gives 83 after the addition and, with a
    // margin of 10, becomes 90.
    width = (width + margin - 1) / margin * margin;
    return std::max(width, minimum);
}

// The widest line of the message's first 1023 characters.
int32 widestLine(const UFont& font, const char* message) {
    const std::string head = std::string(message).substr(0, 1023);
    int32 widest = 0;
    size_t start = 0;
    // The comparison includes the size so that the last line is measured even when it is empty.
    // For a text of 5 characters with a line feed at index 2, the lines start at 0 and 3, and
    // start then becomes 6 and ends the loop.
    while (start <= head.size()) {
        size_t end = head.find('\n', start);
        if (end == std::string::npos) end = head.size();
        widest = std::max(widest, measureStringWidth(font, head.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return widest;
}

} // namespace

// The frame given to the base class is provisional; the real one follows from the texts and the
// scheme's metrics. A null first text becomes "OK", so there is always a first button text, while
// the second and third may be absent.
UAlert::UAlert(int32* resultTarget, const char* text, const char* first, const char* second, const char* third,
               bool* checkBoxTarget, int32 windowStyle)
    : UModalDialog(URect(150, 150, 450, 300), windowStyle | 0x20F2, nullptr), result(resultTarget),
      message(text ? text : ""), buttonTexts{first ? first : okText.getText(), second, third},
      checkBox(checkBoxTarget) {
    UScheme* scheme = getScheme();
    const UFont& font = scheme->getFont(0);
    const int32 m = scheme->getMetric(UScheme::findMetricIndex("margin"));
    const int32 b = 2 * m;
    const int32 buttonHeight = scheme->getMetric(UScheme::findMetricIndex("buttonheight"));
    const int32 minimumButton = scheme->getMetric(UScheme::findMetricIndex("buttonwidth"));
    const int32 checkBoxHeight = scheme->getMetric(UScheme::findMetricIndex("checkboxheight"));

    // The value found in *result chooses the icon, nonzero for caution and 0 for stop, so it has
    // to be read before the next line sets it to 0.
    addView(new UAlertIcon(URect(b, b, b + kIconSize, b + kIconSize), result && *result != 0));
    if (result) *result = 0;

    int32 total = 0;
    for (int32 i = 0; i < 3; ++i)
        if (buttonTexts[i]) total += buttonWidths[i] = buttonWidth(font, buttonTexts[i], m, minimumButton);
    total = std::max(total, 350);
    // Width of the text area: wide enough for the longest line but capped at 450, unless the
    // buttons need more. With b at 20 and buttons totalling 350, a line of 200 gives 350 and a
    // line of 600 gives 450; buttons totalling 480 give 480.
    const int32 f = std::max(std::min(3 * b + widestLine(font, message), 450), total);
    const int32 g = getWrappedTextHeight(message, f - 10, font);
    const int32 h = std::max(3 * b + g, int32(kIconSize));

    // The three gaps are left of the icon, between icon and text, and right of the text. The
    // height likewise has gaps above the text, above the buttons and below them.
    const int32 width = 3 * b + f + kIconSize;
    const int32 height = 3 * b + h + buttonHeight + (checkBox ? b / 2 + checkBoxHeight : 0);
    URect frame(150, 150, 150 + width, 150 + height);
    if (UDesktop* desktop = UDesktop::getDesktop()) desktop->centerOnMainScreen(frame);
    // The final size is set before the views that are attached to the window's edges are added, so
    // this change does not shift them.
    setFrame(frame, false);

    textArea = new UView(URect(2 * b + kIconSize, b, 2 * b + kIconSize + f, b + h), "text area");
    textArea->setAttachment(kAttachLeft | kAttachRight);
    auto* textView = new UTextView(URect(0, 0, f - b, h - 2 * b), message, UTextView::kLeft | UTextView::kTop);
    textView->setFont(font);
    textView->setAttachment(kAttachMask);
    textArea->addView(textView);
    addView(textArea);

    if (checkBox) {
        auto* value = new UValue;
        // Changes of the value arrive in update, which tells the check box from the buttons by
        // this tag; it must therefore differ from 1, 2 and 3.
        value->setController(this, kCheckBoxTag, false);
        const int32 top = textArea->getFrame().bottom + b / 2;
        auto* box = new UCheckBox(URect(textArea->getFrame().left, top, width - b, top + checkBoxHeight), value,
                                  dontShowText.getText());
        // Gives up the creator's reference; from here on the value depends on the control for its
        // life.
        value->release();
        box->setAttachment(kAttachBottom);
        addView(box);
    }

    int32 right = width - b;
    int32 lefts[3] = {};
    // Places the buttons from the right edge inwards, so the third is rightmost and an absent one
    // leaves no gap. With a width of 500, b at 20 and two buttons of 90 and 80, the second starts
    // at 400 and the first at 290.
    for (int32 i = 2; i >= 0; --i) {
        if (!buttonTexts[i]) continue;
        lefts[i] = right - buttonWidths[i];
        right = lefts[i] - b;
    }
    for (int32 i = 0; i < 3; ++i) {
        if (!buttonTexts[i]) continue;
        auto* value = new UValue;
        // The tag is the button number that update stores as the answer.
        value->setController(this, i + 1, false);
        UView* button =
            scheme->createControl(0, URect(lefts[i], height - b - buttonHeight, lefts[i] + buttonWidths[i], height - b),
                                  1, value, buttonTexts[i]);
        value->release();
        if (!button) continue;
        button->setAttachment(kAttachRight | kAttachBottom);
        addView(button);
        if (i == 0) {
            setDefaultButton(button);
            setFocusView(button);
            if (UController* controller = UController::getController()) controller->setFocus(button);
        }
    }
    setAttachment(kAttachMask);
}

// The copy writes to the same result and check box targets as the original. It builds no icon,
// text or button views.
UAlert::UAlert(const UAlert& other)
    : UModalDialog(other.getFrame(), other.getStyle(), other.getName().str()), result(other.result),
      message(other.message), buttonTexts{other.buttonTexts[0], other.buttonTexts[1], other.buttonTexts[2]},
      buttonWidths{other.buttonWidths[0], other.buttonWidths[1], other.buttonWidths[2]}, checkBox(other.checkBox) {}

void UAlert::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    if (value->getTag() == kCheckBoxTag) {
        if (checkBox) *checkBox = value->getValue() != 0;
        return;
    }
    // A value of 0 is a button going back to rest, not a press.
    if (value->getValue() == 0) return;
    // Stored before closing, as close ends the dialog. If the window is closed in another way, the
    // result stays 0.
    if (result) *result = value->getTag();
    close();
}

// Takes over the caller's newly made alert: closing drops one reference and the end of Run the
// other, so the caller must not use the pointer afterwards.
void UAlert::runOwnAlert(UAlert* alert) {
    // The idle lock and the alert are given back on every way out of the modal run.
    struct Run {
        // Has to be declared before blocked, whose initialiser uses it; members are initialised in
        // the order of declaration.
        UController* controller = UController::getController();
        UAlert* alert;
        bool blocked = controller ? controller->blockIdle(true) : false;
        explicit Run(UAlert* running) : alert(running) {
            // Closing drops the window's own reference; this one keeps it until the end.
            alert->addRef();
        }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        ~Run() {
            if (!alert->isClosed()) alert->close();
            // Gives back the value that blockIdle(true) returned instead of plain false, so an
            // alert run inside another does not lift the outer one's lock.
            if (controller) controller->blockIdle(blocked);
            alert->release();
        }
    } run(alert);
    alert->UWindow::setDialogFlag(dialogFlag);
    alert->runModal();
}

int32 UAlert::ask(const char* message, const char* firstButton, const char* secondButton, const char* thirdButton,
                  bool* checkBox) {
    if (onWorkerThread())
        return UThreadUI::alert(UThreadUI::kAsk, message, firstButton, secondButton, thirdButton, checkBox);
    return showAlert(plat::kAlertCaution, message, firstButton, secondButton, thirdButton, checkBox);
}

int32 UAlert::inform(const char* message, const char* firstButton, const char* secondButton, const char* thirdButton,
                     bool* checkBox) {
    if (onWorkerThread())
        return UThreadUI::alert(UThreadUI::kInform, message, firstButton, secondButton, thirdButton, nullptr);
    // Replacing a null first text here also gives showStandardAlert a default button, which a null
    // text in ask does not.
    return showAlert(plat::kAlertNote, message, firstButton ? firstButton : okText.getText(), secondButton, thirdButton,
                     checkBox);
}

// Does nothing while the program is in front. Otherwise the request for attention is ended by
// StopNotification when its timer fires; without a controller no timer is made.
void UAlert::notifyUser() {
    if (plat::isFrontProcess()) return;
    plat::requestAttention();
    if (UController* controller = UController::getController())
        controller->createTimer(&StopNotification::getInstance(), 0, 1000);
}

std::vector<std::string> UAlert::getShownMessages() {
    Shown& list = shown();
    std::lock_guard<std::mutex> hold(list.mutex);
    // The copy is made while the lock is still held, so the caller can read it while other threads
    // add messages.
    return list.messages;
}

void UAlert::clearShownMessages() {
    Shown& list = shown();
    std::lock_guard<std::mutex> hold(list.mutex);
    list.messages.clear();
}

StopNotification& StopNotification::getInstance() {
    // Being static, the timer's target exists for as long as a timer may still call it.
    static StopNotification instance;
    return instance;
}

int32 StopNotification::notify(FMessage* message) {
    if (!message || !message->hasName("Timer")) return 0;
    plat::cancelAttention();
    auto* timer = static_cast<UTimer*>(message->getObject("Timer"));
    UController* controller = UController::getController();
    // Destroying the timer on its first message makes it fire just once. The message has been
    // checked to be named "Timer", and the timer object is stored in it under the same name.
    if (controller && timer) controller->destroyTimer(timer);
    return 1;
}

UAlertImp& UAlertImp::getInstance() {
    static UAlertImp instance;
    return instance;
}

// Answers only for IAlert and clears *obj for any other identifier. The object handed out is the
// one static instance, and no reference is counted here.
int32 UAlertImp::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IAlert::iid == iid) {
        *obj = static_cast<IAlert*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

void UAlert::scriptAnswers(const std::vector<int32>& buttons) {
    // The answers are queued in the order given, one for each entry.
    for (int32 button : buttons)
        plat::pushAlertAnswer(plat::AlertAnswer{plat::AlertAnswer::kButton, button});
}

void UAlert::clearScriptedAnswers() {
    plat::clearAlertAnswers();
}

UCustomAlert::UCustomAlert(UView* view) : contents(view) {
    // This reference lasts as long as the UCustomAlert does; run takes a further one for each
    // window it shows.
    if (contents) contents->addRef();
}

// Nothing is built yet: each run makes a new view from the description text.
UCustomAlert::UCustomAlert(const char* skin, const char* name) : skinText(skin), templateName(name) {}

UCustomAlert::~UCustomAlert() {
    if (contents) contents->release();
}

int32 UCustomAlert::ask(const char* message, const char* first, const char* second, const char* third, bool* checkBox) {
    int32 result = 0;
    return run(&result, message, first, second, third, checkBox);
}

int32 UCustomAlert::inform(const char* message, const char* first, const char* second, const char* third) {
    int32 result = 0;
    return run(&result, message, first, second, third, nullptr);
}

// Takes over one reference on the view: it goes to the alert with addView, or is released here
// when there is no button or text area to arrange it with. The scheme decides the class of the
// buttons, so both names are collected.
void UCustomAlert::insertContents(UAlert* alert, UView* view, const char* message) {
    CmArray buttons;
    alert->collectViews("UTextSwitch", &buttons, true);
    alert->collectViews("UTextButton", &buttons, true);
    UView* textArea = alert->getTextArea();
    if (buttons.getCount() == 0 || !textArea || !view) {
        if (view) view->release();
        return;
    }
    UScheme* scheme = alert->getScheme();
    const int32 d = scheme ? scheme->getMetric(UScheme::findMetricIndex("margin")) : 0;
    const int32 v = view->getFrame().getHeight();
    // The buttons' old top is where the view will go, so it is read before they are moved.
    int32 top = static_cast<UView*>(buttons.at(0))->getFrame().top;
    for (int32 i = 0; i < buttons.getCount(); ++i) {
        auto* button = static_cast<UView*>(buttons.at(i));
        URect frame = button->getFrame();
        // Makes room for the view and one margin: with a view of 60 and a margin of 10, buttons at
        // 200 move to 270 and the view fills 200 to 260.
        frame.offsetBy(0, d + v);
        button->setFrame(frame, false);
    }
    if (!message || !*message) {
        textArea->hide();
        // Without a message the view takes the place of the hidden text area instead of standing
        // below it.
        top = textArea->getFrame().top;
    }
    URect frame = view->getFrame();
    const int32 width = std::max(frame.getWidth(), textArea->getFrame().getWidth());
    frame = URect(textArea->getFrame().left, top, textArea->getFrame().left + width, top + v);
    view->setFrame(frame, false);
    alert->addView(view);
    // The buttons are attached to the bottom edge and already stand where they belong; laying out
    // the children while the window is resized would move them a second time.
    alert->setChildLayoutSuspended(true);
    alert->sizeToFit(d, d);
    alert->setChildLayoutSuspended(false);
}

// Builds and shows the window on the calling thread, without the hand-over to UThreadUI that
// UAlert's ask and inform make.
int32 UCustomAlert::run(int32* result, const char* message, const char* first, const char* second, const char* third,
                        bool* checkBox) {
    int32 own = 0;
    if (!result) result = &own;
    auto* alert = new UAlert(result, message ? message : "", first, second, third, checkBox, windowStyle);
    runningAlert = alert;
    UView* view = nullptr;
    if (contents) {
        view = contents;
        // insertContents uses up a reference, so one is added to keep contents for the next run.
        view->addRef();
    } else if (skinText && templateName) {
        UIWizard wizard(false);
        if (wizard.addDescriptionText(skinText)) view = wizard.createView(templateName, this);
    }
    if (view) insertContents(alert, view, message);
    // Set after the view has been inserted, so that the enlarged size becomes the smallest one
    // allowed.
    alert->setSizeLimits(URect(alert->getWidth(), alert->getHeight(), INT32_MAX, INT32_MAX));
    record(message);
    WaitCursorPause cursor;
    struct Clear {
        UAlert*& field;
        // The alert may be gone once runOwnAlert returns, so the field is cleared on every way out
        // and does not keep a dead pointer.
        ~Clear() { field = nullptr; }
    } clear{runningAlert};
    UAlert::runOwnAlert(alert);
    return *result;
}
