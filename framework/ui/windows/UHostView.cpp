/*
 * Stands between the view tree and a client object: events arriving at the view are translated and
 * passed to the client, and the client calls back through the host and scheme interfaces for
 * repainting, coordinates, colours, metrics and fonts. setClient() holds one reference to the
 * client. Drawing and mouse clicks call the client pointer directly, while the other events go
 * through withClient(), which asks for the plug-in view interface each time. The client's answers
 * use 0 for success or handled, so they are turned round where the view's own methods return true
 * or 1.
 */
#include "framework/ui/windows/UHostView.h"

#include "framework/files/FTypesRect.h"
#include "framework/files/IConsole.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/IPlugComponent.h"
#include "framework/ui/values/IPlugController.h"
#include "framework/ui/values/IPlugEditListener.h"
#include "framework/ui/values/IPlugView.h"
#include "framework/ui/values/IValue2.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UDrawContext.h"
#include "framework/ui/windows/UHostPolygon.h"

#include <new>

namespace {

// In the order the component GUI set defines them.
constexpr FUID kInterfaceIds[] = {
    IParameter::iid,
    IPlugController::iid,
    IPlugConditions::iid,
    IPlugSubControllers::iid,
    IPlugEditListener::iid,
    FUID(0x0466B782, 0xA08611D5, 0xBECC00A0, 0xC9A636BC),
    IPlugApply::iid,
    FUID(0x53D29FE8, 0xED00400B, 0x9E6D4DD8, 0x0444B116),
    IConsole::iid,
    IHostView::iid,
    IHostView2::iid,
    FUID(0x3FD38672, 0xA1AF419C, 0xAD4952AF, 0x0E5667E1),
    IScheme::iid,
    IDrawContext::iid,
    IPolygon::iid,
    IParameterListeners::iid,
    IParameterOptions::iid,
    IPlugFileAccess::iid,
    FUID(0x0466B783, 0xA08611D5, 0xBECC00A0, 0xC9A636BC),
    FUID(0x4B99140E, 0x67E44D4C, 0xA93F8F4F, 0xCEE79F70),
    IPlugViewFactory::iid,
    FUID(0xBA4A5357, 0x7FBD4845, 0xAC119E97, 0xFE77D756),
};

// The cast chooses the IPolygon base as the way to FUnknown, matching the identifier the function
// is registered under. A failed allocation gives null, not an exception.
FUnknown* createHostPolygon() {
    auto* polygon = new (std::nothrow) UHostPolygon;
    return polygon ? static_cast<IPolygon*>(polygon) : nullptr;
}

// As above, the pointer handed out is the IHostView part of the object, not its UView part.
FUnknown* createHostView() {
    auto* view = new (std::nothrow) UHostView;
    return view ? static_cast<IHostView*>(view) : nullptr;
}

// The global object's constructor runs during static initialization and just adds the hooks; the
// classes are registered when the hooks are called.
struct RegisterHostViewClasses {
    RegisterHostViewClasses() {
        FHostClasses::addRegistrationHook(&UHostView::registerPolygonClass);
        FHostClasses::addRegistrationHook(&UHostView::registerHostViewClass);
    }
} registerHostViewClasses;

// Asks the client for the interface, calls it and lets it go; the call's answer, or fallback
// when there is no client or it does not answer the interface.
template <class Interface, class Call> int32 withClient(FUnknown* client, int32 fallback, Call call) {
    if (!client) return fallback;
    void* found = nullptr;
    // A successful query brings a reference, which the release below gives back, so the call must
    // not keep the pointer. Callers choose the fallback to suit their result: 1 where a missing
    // client has to read as not handled, 0 where the answer is ignored.
    if (client->queryInterface(Interface::iid.getData(), &found) != kResultOk || !found) return fallback;
    auto* asked = static_cast<Interface*>(found);
    const int32 result = call(asked);
    asked->release();
    return result;
}

int32 modifierBits() {
    return UController::getCurrentModifiers();
}

FTypes::Rect toRect(const URect& r) {
    return FTypes::Rect(r.left, r.top, r.right, r.bottom);
}

} // namespace

UHostView::UHostView() : UView(URect()) {
    flags |= kOwnRightClick;
}

UHostView::UHostView(const UHostView& other)
    : UView(other), IHostView(), IHostView2(), IScheme(), client(other.client) {
    if (client) client->addRef();
}

UHostView::~UHostView() {
    setClient(nullptr);
}

const FUID* UHostView::getInterfaceIds(int32& count) {
    count = int32(std::size(kInterfaceIds));
    return kInterfaceIds;
}

void UHostView::registerPolygonClass() {
    FHostClasses::registerClass(IPolygon::iid.getData(), &createHostPolygon);
}

void UHostView::registerHostViewClass() {
    FHostClasses::registerClass(IHostView::iid.getData(), &createHostView);
}

int32 UHostView::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IHostView)
    CM_QUERY_INTERFACE(iid, obj, IHostView2)
    CM_QUERY_INTERFACE(iid, obj, IScheme)
    return CmObject::queryInterface(iid, obj);
}

// --- the client ---

void UHostView::setClient(FUnknown* next) {
    // Setting the same client again has to stop here: the release below comes before the addRef
    // and could otherwise drop its last reference.
    if (next == client) return;
    if (client) client->release();
    client = next;
    if (client) client->addRef();
    // Idle calls are wanted just while there is a client to pass them to.
    setWantsIdle(client != nullptr);
    withClient<IPlugView2>(client, 0, [this](IPlugView2* view) {
        // Starts empty because getSize()'s answer is not tested: a client that writes nothing
        // leaves the view with an empty frame, and one that writes {0, 0, 300, 200} makes it 300
        // by 200.
        FTypes::Rect size(0, 0, 0, 0);
        view->getSize(&size);
        // Taken as it is: no layout, no invalidation.
        frame = URect(size.left, size.top, size.right, size.bottom);
        // The frame was assigned directly, so the client rectangle, which redraw() reads, has to
        // be brought into line by hand.
        updateClientRect();
        return 0;
    });
}

// --- drawing ---

bool UHostView::draw(const URect& updateRect) {
    if (client) {
        // Port and context live on the stack, so the client may use the context only during this
        // call. The client draws before UView::draw(), whose output therefore lands on top.
        UDrawPort port(this);
        UDrawContext context(&port);
        const FTypes::Rect area = toRect(updateRect);
        // The client's draw follows its FUnknown operations: the host view calls it on the
        // client pointer it was given.
        static_cast<IHostViewClient*>(client)->draw(&context, &area);
    }
    return UView::draw(updateRect);
}

bool UHostView::redraw(const URect& rect) {
    // Nothing is drawn here directly: the area is marked and the window is asked to update.
    // Without a window the area just stays marked.
    invalidate(rect);
    if (UWindow* window = getWindow()) window->update(true);
    return true;
}

void UHostView::invalidate(const FTypes::Rect* rect) {
    if (rect)
        UView::invalidate(URect(rect->left, rect->top, rect->right, rect->bottom));
    else
        invalidateAll();
}

void UHostView::redraw(const FTypes::Rect* rect) {
    // No rectangle means the whole client area in local coordinates, so a client rectangle of (20,
    // 10, 120, 60) becomes (0, 0, 100, 50).
    const URect area = rect ? URect(rect->left, rect->top, rect->right, rect->bottom)
                            : URect(0, 0, clientRect.getWidth(), clientRect.getHeight());
    redraw(area);
}

// --- events ---

int32 UHostView::notify(FMessage* message) {
    if (message && message->getName().compare("Wheel") == 0) {
        const float distance = float(message->getInt("Distance"));
        // The fallback of 1 sends the message on to UView when there is no client or it has no
        // IPlugView. An answer of 0 from the client turns into 1, the message's own sign for
        // handled.
        const int32 result =
            withClient<IPlugView>(client, 1, [distance](IPlugView* view) { return view->onWheel(distance); });
        if (result == 0) return 1;
    }
    return UView::notify(message);
}

bool UHostView::mouseDown(const UPoint& where) {
    if (UView::mouseDown(where)) return true;
    if (!client) return false;
    // An answer of 0 means the client took the click and becomes true.
    return static_cast<IHostViewClient*>(client)->onMouseDown(where.x, where.y, modifierBits()) == 0;
}

bool UHostView::keyDown(const UKeyCode& key) {
    // With the fallback of 1, a key is reported as not taken when nobody can be asked.
    return withClient<IPlugView>(client, 1, [&key](IPlugView* view) {
               return view->onKeyDown(int8(key.character), key.virtualKey, key.modifiers);
           }) == 0;
}

bool UHostView::keyUp(const UKeyCode& key) {
    // Key releases and focus changes need IPlugView2; a client that answers just IPlugView gets
    // key presses but none of these.
    return withClient<IPlugView2>(client, 1, [&key](IPlugView2* view) {
               return view->onKeyUp(int8(key.character), key.virtualKey, key.modifiers);
           }) == 0;
}

void UHostView::focusGained() {
    withClient<IPlugView2>(client, 0, [](IPlugView2* view) { return view->onFocus(true); });
}

void UHostView::focusLost() {
    withClient<IPlugView2>(client, 0, [](IPlugView2* view) { return view->onFocus(false); });
}

void UHostView::idle(const int32&) {
    // The time is not passed on, as the client's idle() takes no argument.
    withClient<IPlugView>(client, 0, [](IPlugView* view) { return view->idle(); });
}

bool UHostView::sizeChanged(const URect& oldClientRect) {
    UView::sizeChanged(oldClientRect);
    // The client gets the frame as it stands, not moved to the origin: a 100 by 50 view at (20,
    // 10) sends {20, 10, 120, 60}. It is a copy, so changes the client makes to it do not reach
    // the view.
    FTypes::Rect size = toRect(frame);
    withClient<IPlugView>(client, 0, [&size](IPlugView* view) { return view->onSize(&size); });
    return true;
}

bool UHostView::removed(UView* parent) {
    // The base class goes first here and last in attached(), so the client's removed() comes after
    // the view's own handling and its attached() before it.
    UView::removed(parent);
    withClient<IPlugView>(client, 0, [](IPlugView* view) { return view->removed(); });
    return true;
}

bool UHostView::attached(UView* parent) {
    UWindow* window = getWindow();
    // The client receives the window's native handle as its parent, or null when the view is in no
    // window.
    void* native = window ? window->getNativeWindow() : nullptr;
    withClient<IPlugView>(client, 0, [native](IPlugView* view) { return view->attached(native); });
    return UView::attached(parent);
}

// --- IHostView ---

void UHostView::getMouseButtons(int32* buttons) {
    if (buttons) *buttons = UView::getMouseButtons();
}

void UHostView::getMousePosition(int32* x, int32* y) {
    UPoint where;
    UView::getMousePosition(where);
    // Either pointer may be null when the caller wants one coordinate.
    if (x) *x = where.x;
    if (y) *y = where.y;
}

void UHostView::getScheme(IScheme** scheme) {
    // Handed out without a reference: the scheme is this very object, so the caller must not
    // release it or use it after the host view has gone.
    if (scheme) *scheme = static_cast<IScheme*>(this);
}

// --- IHostView2 ---

int32 UHostView::localToWindow(FTypes::Point* point) {
    if (!point) return kInvalidArgument;
    // Converted in a UPoint and written back over the caller's point, which serves as both input
    // and output.
    UPoint p(point->x, point->y);
    UView::localToWindow(p);
    *point = FTypes::Point(p.x, p.y);
    return 0;
}

int32 UHostView::localToGlobal(FTypes::Point* point) {
    if (!point) return kInvalidArgument;
    UPoint p(point->x, point->y);
    UView::localToGlobal(p);
    *point = FTypes::Point(p.x, p.y);
    return 0;
}

// --- IScheme ---

int32 UHostView::getColor(const char* name, int32* color) {
    UScheme* scheme = UView::getScheme();
    UColor found;
    // A missing scheme, a null or empty name and an unknown name all answer 1 and leave the
    // caller's colour untouched.
    if (!scheme || !name || !*name || !scheme->findColor(name, found)) return 1;
    if (color) *color = int32(found.getRGB());
    return 0;
}

int32 UHostView::getMetric(const char* name, int32* metric) {
    UScheme* scheme = UView::getScheme();
    // A null or empty name becomes index -1, so it fails through the same test as an unknown one.
    const int32 index = name && *name ? UScheme::findMetricIndex(name) : -1;
    if (!scheme || index < 0) return 1;
    if (metric) *metric = scheme->getMetric(index);
    return 0;
}

int32 UHostView::getFont(const char* name, FUnknown** font) {
    UScheme* scheme = UView::getScheme();
    const int32 index = name && *name ? UScheme::findFontIndex(name) : -1;
    if (!scheme || index < 0) {
        // Unlike the colour and metric calls, a failure here clears the output, so the caller
        // never keeps a stale pointer.
        if (font) *font = nullptr;
        return 1;
    }
    // The font is the scheme's own object, lent without a reference.
    if (font) *font = const_cast<UFont*>(&scheme->getFont(index));
    return 0;
}
