/*
 * Drives the host view and the pieces around it: the drawing context, polygons, the scheme
 * lookups, the interface identifiers and the plug view that puts a view tree into a native window.
 * A client is handed over with setClient; the view then passes events to it, and the client draws
 * through a context that turns its calls into requests to a port. The recording port and the
 * client log what reaches them, so many checks compare an ordered list of texts. Clients live on
 * the stack, so a test clears or replaces them before it ends.
 */
#include "framework/ui/windows/UHostView.h"

#include "framework/ui/controls/tests/ControlBitmapTestSupport.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/files/FTypesRect.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/IPlugView.h"
#include "framework/ui/windows/UChildWindow.h"
#include "framework/ui/windows/UDrawContext.h"
#include "framework/ui/windows/UHostPlugView.h"
#include "framework/ui/windows/UHostPolygon.h"

#include <string>
#include <vector>

namespace {

// A port that logs the shapes it is asked for, then draws them.
class RecordingPort : public UDrawPort {
public:
    // The overrides write their log entry before calling the base class, so the log keeps the
    // order of the requests, and the drawing still takes place.
    explicit RecordingPort(UView* view) : UDrawPort(view) {}
    void fillRect(const FTypes::Rect& r) override {
        log.push_back("fillRect");
        UDrawPort::fillRect(r);
    }
    void frameRect(const FTypes::Rect& r) override {
        log.push_back("frameRect");
        UDrawPort::frameRect(r);
    }
    void fillEllipse(const FTypes::Rect& r) override {
        log.push_back("fillEllipse");
        UDrawPort::fillEllipse(r);
    }
    void frameEllipse(const FTypes::Rect& r) override {
        log.push_back("frameEllipse");
        UDrawPort::frameEllipse(r);
    }
    void fillPolygon(const UPolygon& p) override {
        log.push_back("fillPolygon");
        UDrawPort::fillPolygon(p);
    }
    void framePolygon(const UPolygon& p) override {
        log.push_back("framePolygon");
        UDrawPort::framePolygon(p);
    }
    void setFont(const UFont& font) override {
        log.push_back("setFont");
        UDrawPort::setFont(font);
    }
    bool drawBitmapBlended(UBitmap* bitmap, const FTypes::Rect& source, const FTypes::Rect& dest, uint8 alpha,
                           int16 mode) override {
        // The entry holds the alpha and the mode as numbers, as in "blend 255 6", so a test can
        // check what the context passed and not just that it blended.
        log.push_back("blend " + std::to_string(alpha) + " " + std::to_string(mode));
        return UDrawPort::drawBitmapBlended(bitmap, source, dest, alpha, mode);
    }
    std::vector<std::string> log;
};

// An IPolygon of another implementation.
class ForeignPolygon : public CmObject, public IPolygon {
public:
    CM_DELEGATE_REFCOUNT(CmObject)
    int32 queryInterface(const TUID iid, void** obj) override {
        // Answers IPolygon as a real polygon would, but the object is no UHostPolygon, which is
        // what the context has to notice.
        CM_QUERY_INTERFACE(iid, obj, IPolygon)
        return CmObject::queryInterface(iid, obj);
    }
    void addPoint(const FTypes::Point*) override {}
    void clear() override {}
};

// A client of the host view that answers IPlugView2 and logs what reaches it.
class Client : public CmObject, public IHostViewClient, public IPlugView2 {
public:
    CM_DELEGATE_REFCOUNT(CmObject)
    int32 queryInterface(const TUID iid, void** obj) override {
        // With plugView off, both plug-in interfaces fall through to CmObject, and the client
        // counts as one that only draws and takes clicks.
        if (plugView) {
            CM_QUERY_INTERFACE(iid, obj, IPlugView2)
            if (IPlugView::iid == iid) {
                // A successful query hands its caller a reference, so one is added here by hand
                // for the base interface IPlugView, which gets its own branch.
                addRef();
                *obj = static_cast<IPlugView*>(this);
                return kResultOk;
            }
        }
        return CmObject::queryInterface(iid, obj);
    }
    // The pointer a host view gets: the client's own interface.
    FUnknown* asClient() { return static_cast<IHostViewClient*>(this); }

    void draw(IDrawContext* context, const FTypes::Rect* update) override {
        log.push_back("draw");
        // Tests that only look at the log leave onDraw empty, and calling an empty std::function
        // would throw.
        if (onDraw) onDraw(context);
    }
    int32 onMouseDown(int32 x, int32 y, int32 modifiers) override {
        log.push_back("mouseDown " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(modifiers));
        return 0;
    }
    int32 attached(void* parent) override {
        // Logs only whether a parent was passed, since its address differs from run to run.
        log.push_back(parent ? "attached window" : "attached");
        return 0;
    }
    int32 removed() override {
        log.push_back("removed");
        return 0;
    }
    int32 idle() override {
        log.push_back("idle");
        return 0;
    }
    int32 onWheel(float distance) override {
        // Kept as a number and not logged, so a wheel turn leaves no entry in the log and can be
        // compared as a float.
        wheel = distance;
        return 0;
    }
    int32 onKeyDown(int8 character, uint8, uint8) override {
        log.push_back(std::string("keyDown ") + char(character));
        return 0;
    }
    int32 onSize(FTypes::Rect* size) override {
        log.push_back("size " + std::to_string(size->getWidth()) + "x" + std::to_string(size->getHeight()));
        return 0;
    }
    int32 onFocus(bool gained) override {
        log.push_back(gained ? "focus" : "unfocus");
        return 0;
    }
    // Reports the wanted rectangle; the host view takes its frame from it when the client is set.
    int32 getSize(FTypes::Rect* size) override {
        *size = wanted;
        return 0;
    }
    int32 setFrame(IPlugFrame*) override { return 0; }
    int32 onKeyUp(int8 character, uint8, uint8) override {
        log.push_back(std::string("keyUp ") + char(character));
        return 0;
    }

    // Set to false before setClient to act as a client without the plug-in view interfaces.
    bool plugView = true;
    FTypes::Rect wanted{0, 0, 0, 0};
    float wheel = 0;
    std::function<void(IDrawContext*)> onDraw;
    std::vector<std::string> log;
};

class UHostViewTest : public ControlFixture {
protected:
    // The registration has to run before a test asks FHostClasses to create an object by its
    // identifier.
    UHostViewTest() { FHostClasses::runRegistrationHooks(); }
};

// Reads the count through release, which returns what is left. The addRef comes first, so the
// probe cannot bring a live object to zero.
uint32 refCount(CmObject* object) {
    object->addRef();
    return object->release();
}

} // namespace

TEST_F(UHostViewTest, TheDrawingModesAndObjectArgumentsReachThePortAsTheContextAsks) {
    auto* view = new UView(URect(0, 0, 60, 40));
    showInWindow(view, URect(100, 100, 160, 140));
    RecordingPort port(view);
    UDrawContext context(&port);
    const FTypes::Rect r(5, 5, 30, 30);
    // The modes are separate cases and not flag bits: 2 fills and then frames, so that the outline
    // lies on top, while 3 draws nothing at all, like -1.
    const struct {
        int32 mode;
        std::vector<std::string> rect, ellipse;
    } modes[] = {
        {0, {"frameRect"}, {"frameEllipse"}},
        {1, {"fillRect"}, {"fillEllipse"}},
        {2, {"fillRect", "frameRect"}, {"fillEllipse", "frameEllipse"}},
        {3, {}, {}},
        {-1, {}, {}},
    };
    auto* polygon = new UHostPolygon;
    const FTypes::Point corner(1, 1);
    polygon->addPoint(&corner);
    for (const auto& row : modes) {
        SCOPED_TRACE(row.mode);
        port.log.clear();
        context.drawRect(&r, row.mode);
        EXPECT_EQ(port.log, row.rect);
        port.log.clear();
        context.drawEllipse(&r, row.mode);
        EXPECT_EQ(port.log, row.ellipse);
    }
    port.log.clear();
    context.drawPolygon(polygon, 2);
    EXPECT_EQ(port.log, (std::vector<std::string>{"fillPolygon", "framePolygon"}));

    // Objects of other kinds are ignored.
    port.log.clear();
    ForeignPolygon foreign;
    context.drawPolygon(&foreign, 1);
    context.drawPolygon(nullptr, 1);
    // The bitmap serves twice: here as an object of the wrong kind for a font, and further down as
    // the right kind for drawBitmap.
    auto* bitmap = new UBitmap(UPoint(8, 8));
    context.setFontObject(bitmap);
    context.setFontObject(nullptr);
    EXPECT_TRUE(port.log.empty());
    UFont font;
    context.setFontObject(&font);
    EXPECT_EQ(port.log, (std::vector<std::string>{"setFont"}));

    // The alpha of a blend is its low 8 bits.
    port.log.clear();
    const FTypes::Rect source(0, 0, 8, 8), destination(0, 0, 8, 8);
    // 0x1FF is 511; its low 8 bits are 0xFF, so the port sees 255.
    context.drawBitmap(bitmap, &source, &destination, 0x1FF);
    EXPECT_EQ(port.log, (std::vector<std::string>{"blend 255 6"}));
    // The log is not cleared in between: its size staying at 1 shows that this call never reached
    // the port.
    context.drawBitmap(&font, &source, &destination, 0x80);
    EXPECT_EQ(port.log.size(), 1u) << "a font is no bitmap";
    bitmap->release();
    polygon->release();

    void* asked = nullptr;
    EXPECT_EQ(context.queryInterface(IDrawContext::iid.getData(), &asked), kResultOk);
    EXPECT_EQ(asked, static_cast<IDrawContext*>(&context));
    // Gives back the reference that the successful query added; the context itself lives on the
    // stack.
    context.release();
}

TEST_F(UHostViewTest, APolygonClearedKeepsItsBoundsAndTheClassesAreMadeByIdentifier) {
    FUnknown* made = FHostClasses::createInstance(IPolygon::iid.getData());
    ASSERT_NE(made, nullptr);
    auto* polygon = static_cast<IPolygon*>(made);
    // Gets from the interface back to the implementing class, whose inner polygon the checks below
    // read.
    UHostPolygon* own = UHostPolygon::fromInterface(polygon);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isKindOf("UHostPolygon"));
    EXPECT_EQ(own->getPolygon().getCapacity(), 48);
    const FTypes::Point a(0, 0), b(40, 30), c(5, 5);
    polygon->addPoint(&a);
    polygon->addPoint(&b);
    // Clearing drops the points but not the bounds. With only (5, 5) added afterwards the right
    // edge is still 40, from the old point (40, 30).
    polygon->clear();
    polygon->addPoint(&c);
    // The count is one of coordinates, not of points, so one point makes 2.
    EXPECT_EQ(own->getPolygon().getCount(), 2) << "one point: its two coordinates";
    EXPECT_EQ(own->getPolygon().getBounds().right, 40) << "the bounds still hold the old points";
    auto* copy = static_cast<UHostPolygon*>(own->clone());
    EXPECT_EQ(copy->getPolygon().getCount(), 2);
    copy->release();
    polygon->release();

    FUnknown* host = FHostClasses::createInstance(IHostView::iid.getData());
    ASSERT_NE(host, nullptr);
    // The object was made as an IHostView, so the cast from FUnknown goes through that interface
    // before it reaches the class.
    auto* view = static_cast<UHostView*>(static_cast<IHostView*>(host));
    EXPECT_STREQ(view->getClassName(), "UHostView");
    EXPECT_TRUE(view->isKindOf("UView"));
    EXPECT_EQ(view->getFrame(), URect());
    void* asked = nullptr;
    // Asking for the scheme yields the same object under another interface, with a reference of
    // its own that is released separately from the host's.
    EXPECT_EQ(host->queryInterface(IScheme::iid.getData(), &asked), kResultOk);
    EXPECT_EQ(asked, static_cast<IScheme*>(view));
    static_cast<IScheme*>(asked)->release();
    host->release();
}

TEST_F(UHostViewTest, TheInterfaceIdentifiersAreStoredMostSignificantByteFirstInTheirOrder) {
    int32 count = 0;
    // The call also fills in count, which is checked before the table is indexed: the highest
    // index used below is 21.
    const FUID* ids = UHostView::getInterfaceIds(count);
    ASSERT_EQ(count, 22) << "with FUnknown, IPlugView and IPlugView2 defined elsewhere: 25";
    const struct {
        int32 index;
        uint8 first[4];
    } rows[] = {{0, {0x04, 0x66, 0xB7, 0x80}},  {8, {0xD2, 0xAA, 0x03, 0xD2}},  {9, {0xFE, 0x89, 0xF6, 0x5F}},
                {10, {0xD4, 0x7F, 0x07, 0x78}}, {11, {0x3F, 0xD3, 0x86, 0x72}}, {12, {0xA1, 0x42, 0xAC, 0xAC}},
                {13, {0x16, 0xF6, 0xC1, 0xB5}}, {14, {0x5C, 0x20, 0x84, 0x35}}, {21, {0xBA, 0x4A, 0x53, 0x57}}};
    // The rows pin the first four bytes at chosen places in the table, so a swapped byte order or
    // a moved entry among them shows up with its index in the trace.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ids[row.index].getData()[i], row.first[i]);
    }
    const uint8 hostView[16] = {0xFE, 0x89, 0xF6, 0x5F, 0xC2, 0x78, 0x40, 0x99,
                                0xAD, 0x9C, 0x94, 0x24, 0xA6, 0x1B, 0xC9, 0x38};
    // Compares the full 16 bytes, where the table above looks at the first four only.
    EXPECT_EQ(std::memcmp(IHostView::iid.getData(), hostView, 16), 0);
    const uint8 plugView2[16] = {0x69, 0xBB, 0x5D, 0xEC, 0xAC, 0xA8, 0x4A, 0xE3,
                                 0xAC, 0x55, 0x72, 0x63, 0x93, 0x97, 0xC6, 0x36};
    EXPECT_EQ(std::memcmp(IPlugView2::iid.getData(), plugView2, 16), 0);
}

TEST_F(UHostViewTest, TheClientIsKeptOnceSizesTheViewAndStopsTheIdleCallsWhenCleared) {
    auto* root = new UView(URect(0, 0, 300, 300));
    // Lies outside the client's rectangle and must keep its own frame when the host view takes on
    // a new size.
    auto* sibling = new UView(URect(200, 200, 250, 250));
    root->addView(sibling);
    auto* view = new UHostView;
    root->addView(view);
    showInWindow(root, URect(100, 100, 400, 400));
    Client client;
    // Becomes the view's frame as it stands; the client area starts at zero, so it is 110 - 10 =
    // 100 wide and 220 - 20 = 200 high.
    client.wanted = FTypes::Rect(10, 20, 110, 220);
    const uint32 before = refCount(&client);
    view->setClient(client.asClient());
    // Exactly one reference remains, even though this client also answers the plug-in view
    // interfaces. A reference left over from such a query would show here.
    EXPECT_EQ(refCount(&client), before + 1);
    view->setClient(client.asClient());
    EXPECT_EQ(refCount(&client), before + 1) << "the same client again changes nothing";
    EXPECT_EQ(view->getFrame(), URect(10, 20, 110, 220));
    EXPECT_EQ(view->getClientRect(), URect(0, 0, 100, 200));
    EXPECT_EQ(sibling->getFrame(), URect(200, 200, 250, 250));
    // Taken while the client is set, so that clearing it must lower the count by exactly one.
    const int32 idleViews = controller.countIdleViews();
    EXPECT_GE(idleViews, 1);
    view->setClient(nullptr);
    EXPECT_EQ(refCount(&client), before);
    EXPECT_EQ(controller.countIdleViews(), idleViews - 1) << "no more idle calls";
    // Clearing again finds no client, so there is nothing left to release.
    view->setClient(nullptr);
}

TEST_F(UHostViewTest, EventsReachTheClientUnlessAChildTakesTheClick) {
    auto* root = new UView(URect(0, 0, 300, 300));
    auto* view = new UHostView;
    view->setFrame(URect(0, 0, 200, 200), false);
    root->addView(view);
    // A child that takes clicks.
    struct Taker : UView {
        using UView::UView;
        bool mouseDown(const UPoint&) override { return true; }
    };
    // Covers the corner up to 50, 50. The click at (10, 10) lands on it and must not show in the
    // client's log, whereas (100, 120) lies outside and does.
    view->addView(new Taker(URect(0, 0, 50, 50)));
    showInWindow(root, URect(100, 100, 400, 400));
    Client client;
    client.wanted = FTypes::Rect(0, 0, 200, 200);
    view->setClient(client.asClient());
    // Drops whatever setting the client logged, so the list below starts with the first event.
    client.log.clear();
    // The modifiers come from the controller and appear as the last number of "mouseDown 100,120
    // 1".
    controller.setModifiers(1);
    EXPECT_TRUE(view->mouseDown(UPoint(100, 120)));
    EXPECT_TRUE(view->mouseDown(UPoint(10, 10))) << "the child's";
    EXPECT_TRUE(view->keyDown(UKeyCode('a', 0, 0)));
    EXPECT_TRUE(view->keyUp(UKeyCode('a', 0, 0)));
    view->focusGained();
    view->focusLost();
    const int32 now = 0;
    view->idle(now);
    // Resizing is reported to the client too, as "size 150x120", the last entry of the expected
    // list.
    view->setFrame(URect(0, 0, 150, 120), true);
    FMessage wheel("Wheel");
    // The message carries the distance as an integer; the client receives it as the float -3.
    wheel.setInt("Distance", -3);
    EXPECT_EQ(view->notify(&wheel), 1);
    EXPECT_FLOAT_EQ(client.wheel, -3.0f);
    EXPECT_EQ(client.log, (std::vector<std::string>{"mouseDown 100,120 1", "keyDown a", "keyUp a", "focus", "unfocus",
                                                    "idle", "size 150x120"}));
    client.log.clear();
    // Removing leaves the view alive in the caller's hands, so it can be added again below. The
    // client hears of both steps, and of the second one with a window, since the root is still in
    // one.
    root->removeView(view);
    EXPECT_EQ(client.log, (std::vector<std::string>{"removed"}));
    client.log.clear();
    root->addView(view);
    EXPECT_EQ(client.log, (std::vector<std::string>{"attached window"}));

    // A client without the plug-in view interfaces gets only draws and clicks.
    Client plain;
    plain.plugView = false;
    // Replaces the first client, so the view no longer refers to it when it leaves the stack.
    view->setClient(plain.asClient());
    EXPECT_FALSE(view->keyDown(UKeyCode('a', 0, 0)));
    // A result of 0 means the wheel was not taken, against the 1 that the plug-in view client got
    // for the same message.
    EXPECT_EQ(view->notify(&wheel), 0);
    EXPECT_TRUE(view->mouseDown(UPoint(100, 120)));
    view->setClient(nullptr);
    EXPECT_FALSE(view->mouseDown(UPoint(100, 120))) << "no client";
}

TEST_F(UHostViewTest, TheSchemeAnswersNamesWithoutAddingReferences) {
    auto* view = new UHostView;
    view->setFrame(URect(0, 0, 10, 10), false);
    showInWindow(view);
    // The extra reference is matched by the release at the end of the test.
    view->addRef();
    const uint32 before = refCount(view);
    IScheme* scheme = nullptr;
    view->getScheme(&scheme);
    ASSERT_EQ(scheme, static_cast<IScheme*>(view));
    // The scheme is the view itself, handed out without a reference, so the caller must not
    // release it.
    EXPECT_EQ(refCount(view), before);
    // A pointer that is neither null nor valid, used only to show that a failed font lookup
    // overwrites it with null.
    FUnknown* font = reinterpret_cast<FUnknown*>(1);
    EXPECT_EQ(scheme->getFont("no such font", &font), 1);
    EXPECT_EQ(font, nullptr);
    font = reinterpret_cast<FUnknown*>(1);
    EXPECT_EQ(scheme->getFont("", &font), 1);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(scheme->getFont(nullptr, &font), 1);
    int32 color = 77;
    EXPECT_EQ(scheme->getColor("no such colour", &color), 1);
    EXPECT_EQ(scheme->getColor(nullptr, &color), 1);
    // Unlike the font, a colour or a metric that is not found leaves the caller's variable alone:
    // 77 and 5 are still there.
    EXPECT_EQ(color, 77);
    int32 metric = 5;
    EXPECT_EQ(scheme->getMetric(nullptr, &metric), 1);
    EXPECT_EQ(metric, 5);
    // The name is taken from the scheme by index, so the test needs no font name of its own.
    const char* fontName = UScheme::getFontName(0);
    ASSERT_NE(fontName, nullptr);
    EXPECT_EQ(scheme->getFont(fontName, &font), 0);
    EXPECT_TRUE(CmObject::fromUnknown(font)->isKindOf("UFont"));
    const char* metricName = UScheme::getMetricName(12);
    ASSERT_NE(metricName, nullptr);
    EXPECT_EQ(scheme->getMetric(metricName, &metric), 0);
    // The lookup by name and the one by index must lead to the same metric.
    EXPECT_EQ(metric, UScheme::getCurrentScheme()->getMetric(12));
    view->release();
}

TEST_F(UHostViewTest, AClientDrawsThroughTheContext) {
    auto* view = new UHostView;
    view->setFrame(URect(0, 0, 120, 80), false);
    auto* window = showInWindow(view, URect(100, 100, 220, 180));
    // Four bands of 4 rows.
    UDIBitmap* bitmap = makeStrip(16, 4, 4);
    Client client;
    // The same size as the frame, so setting the client does not resize the view and the picture
    // stays 120 by 80.
    client.wanted = FTypes::Rect(0, 0, 120, 80);
    client.onDraw = [bitmap](IDrawContext* context) {
        const FTypes::Rect all(0, 0, 120, 80);
        context->setBrush(0xFFFFFF, 1.0f);
        // Mode 1 over the whole area gives a white ground, so the picture does not depend on what
        // was there before.
        context->drawRect(&all, 1);
        // The pen is set once and not changed again, so it stays in place for the framed box and
        // polygon further down.
        context->setPen(0x2040C0, 2, 1.0f);
        const FTypes::Point from(4, 70), to(60, 4);
        context->drawLine(&from, &to);
        context->setBrush(0xE08020, 1.0f);
        const FTypes::Rect box(10, 10, 50, 40);
        context->drawRect(&box, 2);
        const FTypes::Rect oval(60, 10, 110, 40);
        context->drawEllipse(&oval, 1);
        // Made by identifier, as a plug-in would do it, and released once it has been drawn.
        FUnknown* made = FHostClasses::createInstance(IPolygon::iid.getData());
        auto* polygon = static_cast<IPolygon*>(made);
        for (const FTypes::Point p : {FTypes::Point(70, 70), FTypes::Point(90, 50), FTypes::Point(110, 70)})
            polygon->addPoint(&p);
        context->setBrush(0x30A040, 1.0f);
        context->drawPolygon(polygon, 2);
        polygon->release();
        context->setFont(nullptr, 12, 1, 1.0f);
        context->setTextColor(0x000000);
        const FTypes::Rect text(10, 44, 70, 60);
        context->drawString("Host", &text, 1, 0);
        // Source and destination are both 16 by 16, so the strip is drawn without scaling.
        const FTypes::Rect source(0, 0, 16, 16), destination(92, 4, 108, 20);
        context->drawBitmap(bitmap, &source, &destination, 0xFF);
    };
    view->setClient(client.asClient());
    EXPECT_TRUE(matchesGolden("host-view-client", window));
    // Must come before the bitmap is released, since onDraw still holds its bare pointer and
    // another draw would use it.
    view->setClient(nullptr);
    bitmap->release();
}

TEST_F(UHostViewTest, APlugViewAttachesToTheHostsWindowAndIsRemoved) {
    auto* host = plat::createWindow(plat::kWindowDocument, plat::kAttrCompositing, {100, 100, 500, 400});
    plat::showWindow(host, true);
    auto* tree = new UView(URect(0, 0, 200, 120));
    auto* plugView = new UHostPlugView(tree);
    // The plug view keeps its own reference, so the tree stays valid for the checks below.
    tree->release();
    // 4 is the refusal seen throughout this test: removing when not attached, or attaching twice.
    // 0 is success.
    EXPECT_EQ(plugView->removed(), 4) << "not attached";
    EXPECT_EQ(plugView->attached(host), 0);
    UChildWindow* window = plugView->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getNativeWindow(), host);
    // Masks out the one style bit that is allowed to differ and expects no other to be set.
    EXPECT_EQ(window->getStyle() & ~UChildWindow::kNotComposited, 0);
    EXPECT_EQ(tree->getParent(), window);
    EXPECT_EQ(tree->getAttachment(), uint32(UView::kAttachMask));
    EXPECT_TRUE(window->isShown());
    EXPECT_EQ(plugView->attached(host), 4) << "already attached";
    FTypes::Rect size(0, 0, 240, 150);
    EXPECT_EQ(plugView->onSize(&size), 0);
    EXPECT_EQ(window->getClientRect(), URect(0, 0, 240, 150));
    EXPECT_EQ(plugView->removed(), 0);
    EXPECT_EQ(plugView->getWindow(), nullptr);
    // Removal takes the tree out of the window but does not end it, so it can be attached a second
    // time.
    EXPECT_EQ(tree->getParent(), nullptr);
    EXPECT_EQ(plugView->removed(), 4);
    // Attached again, and let go while attached.
    EXPECT_EQ(plugView->attached(host), 0);
    // The last reference goes while attached, so the destructor has to take the window away; the
    // host's content view must be left without subviews.
    plugView->release();
    EXPECT_TRUE(plat::contentView(host)->subviews.empty());
    plat::disposeWindow(host);

    UHostPlugView empty(nullptr);
    EXPECT_EQ(empty.attached(host), 4);
}
