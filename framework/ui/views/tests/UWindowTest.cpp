/*
 * Exercises windows on a platform layer whose state the tests can set and read: native creation,
 * geometry, painting, input, stored state, ownership and closing. A test builds a window through
 * the fixture, acts on it, and reads the outcome from the native window's fields, its backbuffer,
 * the counters of small test views or the message names a scripted controller has recorded.
 * Painting has two paths: a non-compositing window draws in update(), a compositing one waits for
 * the platform's first pass. Closing can give up the last reference, so tests that look at a
 * window afterwards take one of their own first.
 */
#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/application/UOnlineHelp.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/files/FNPath.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/views/IWindowShape.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "framework/ui/windows/ObjectCount.h"
#include "platform/PlatClock.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <string>
#include <vector>

namespace {

// Records the messages it is told and answers from a table.
struct ScriptedController : IController {
    CmObject* getValue(const char*) override { return nullptr; }
    // The name is recorded before the lookup, so messages without an entry in the table show up
    // too; those are answered with 0.
    int32 notify(FMessage* message) override {
        // A message may have a null name, from which a std::string must not be built, so it is
        // recorded as empty.
        const std::string name = message->getName().str() ? message->getName().str() : "";
        names.push_back(name);
        const auto found = answers.find(name);
        return found == answers.end() ? 0 : found->second;
    }
    std::vector<std::string> names;
    std::map<std::string, int32> answers;
};

// Fills its client area with its colour; stores and loads an integer "State".
class ColourView : public UView {
public:
    ColourView(const URect& frame, uint32 rgb) : UView(frame), rgb(rgb) {}
    // Fills the whole client area whatever part r asks for, and counts the call, so tests can tell
    // a redraw both by pixels and by number.
    bool draw(const URect& r) override {
        ++draws;
        {
            // The block ends the port before UView::draw runs. The fill has to come first, since
            // children are drawn on top of it.
            UDrawPort port(this);
            port.setBrush(UBrush(UColor(rgb)));
            URect all;
            getClientBounds(all);
            port.fillRect(all);
        }
        return UView::draw(r);
    }
    bool storeAttributes(FAttributes& a) override { return a.setInt("State", state); }
    bool loadAttributes(FAttributes& a) override {
        state = int32(a.getInt("State"));
        return true;
    }
    bool mouseDown(const UPoint&) override {
        ++downs;
        return answerDown;
    }
    // Context menu requests are counted and answered here, anything else goes to UView. An answer
    // of 0 lets the request travel on to the parent.
    int32 notify(FMessage* message) override {
        if (!message->hasName("ContextMenu")) return UView::notify(message);
        ++contextMenus;
        return contextAnswer;
    }
    int32 contextMenus = 0, contextAnswer = 0;
    uint32 rgb;
    int32 draws = 0, downs = 0, state = 0;
    bool answerDown = true;
};

struct Listener final : ICloseWindowNotification {
    virtual ~Listener() = default;
    void windowClosed(IWindow* window) override { told.push_back(window); }
    // Plain pointers without a reference, meant for comparing and counting.
    std::vector<IWindow*> told;
};

class UWindowTest : public ::testing::Test {
protected:
    // Displays and input belong to the process, and one test replaces the display list, so each
    // test starts from the defaults.
    UWindowTest() {
        plat::resetDisplays();
        plat::resetInput();
    }
    // These switches are static. Left on, they would lift the desktop limit, block painting or
    // make window creation fail in the next test.
    ~UWindowTest() override {
        UWindow::positionUnclamped = false;
        UWindow::setExclusiveRedraw(nullptr);
        plat::failWindowCreations(0);
    }
    // A document window with the scripted controller, not yet shown.
    UDocWindow* document(int32 style, const URect& frame = URect(100, 100, 400, 300), const char* name = "doc") {
        auto* window = new UDocWindow(frame, style, name);
        // The window talks to a member of the fixture, so it should be closed before the test
        // ends.
        window->setController(&scripted);
        return window;
    }
    // Null when the window has no native counterpart, as after a refused creation; tests that read
    // its fields need it to exist.
    static plat::WindowRef native(UWindow* window) { return static_cast<plat::WindowRef>(window->getNativeWindow()); }

    plat::ScopedFakeClock clock{100000};
    UController controller;
    ScriptedController scripted;
};

// --- the native window ---

TEST_F(UWindowTest, EachKindGetsItsWindowClassWithTheAttributesOfThatClass) {
    UDocWindow* doc = document(UWindow::kResizable | UWindow::kCloseBox | UWindow::kCollapseBox);
    // kSizeGrip was not asked for: the resizable window adds it to its style, and the native
    // window gets a transparent grow box to match.
    EXPECT_EQ(doc->getStyle(), UWindow::kResizable | UWindow::kCloseBox | UWindow::kCollapseBox | UWindow::kSizeGrip);
    ASSERT_NE(native(doc), nullptr);
    EXPECT_EQ(native(doc)->kind, plat::kWindowDocument);
    EXPECT_EQ(native(doc)->attributes, plat::kAttrAsyncDrag | plat::kAttrCompositing | plat::kAttrResizable |
                                           plat::kAttrLiveResize | plat::kAttrCloseBox | plat::kAttrCollapseBox);
    EXPECT_NE(plat::growBoxView(native(doc)), nullptr);
    EXPECT_TRUE(plat::growBoxView(native(doc))->transparent);

    auto* panel = new UPanel(URect(0, 0, 100, 100), UWindow::kCloseBox, "panel");
    // Panels and dialogs are given their native window by an explicit call here, whereas the
    // document window above had one already.
    ASSERT_TRUE(panel->createNativeWindow());
    EXPECT_EQ(native(panel)->kind, plat::kWindowFloating);
    EXPECT_TRUE(native(panel)->attributes & plat::kAttrHideOnSuspend);

    auto* modal = new UModalDialog(URect(0, 0, 100, 100), UWindow::kCloseBox | UWindow::kCollapseBox, "modal");
    ASSERT_TRUE(modal->createNativeWindow());
    EXPECT_EQ(native(modal)->kind, plat::kWindowMovableModal);
    // Both boxes were requested in the style, but a movable modal window does not get them.
    EXPECT_FALSE(native(modal)->attributes & (plat::kAttrCloseBox | plat::kAttrCollapseBox));
    // Without a title bar the dialog is created as a document window, and modality, activation
    // scope and group are set separately to make it behave as a modal one.
    auto* frameless = new UModalDialog(URect(0, 0, 100, 100), UWindow::kNoTitleBar, "frameless");
    ASSERT_TRUE(frameless->createNativeWindow());
    EXPECT_EQ(native(frameless)->kind, plat::kWindowDocument);
    EXPECT_EQ(native(frameless)->modality, plat::kModalityAppModal);
    EXPECT_EQ(native(frameless)->activationScope, plat::kActivationAll);
    EXPECT_EQ(native(frameless)->group, plat::kWindowMovableModal);

    // Any other kind has no native window, and cannot be shown.
    auto* plain = new UWindow(URect(0, 0, 100, 100), 0, "plain");
    EXPECT_FALSE(plain->createNativeWindow());
    EXPECT_FALSE(plain->show());
    EXPECT_FALSE(plain->isShown());
    // Nor has a kind whose creation the platform refuses.
    plat::failWindowCreations(1);
    auto* refused = new UPanel(URect(0, 0, 100, 100), 0, "refused");
    // The planned failure leaves the object usable but without a native window: the pointer is
    // null and invalidate() answers false.
    EXPECT_FALSE(refused->createNativeWindow());
    EXPECT_EQ(refused->getNativeWindow(), nullptr);
    EXPECT_FALSE(refused->invalidate(URect(0, 0, 10, 10)));
    // The casts give the list one element type. Closing works for the windows without a native
    // counterpart too.
    for (UWindow* w : {static_cast<UWindow*>(doc), static_cast<UWindow*>(panel), static_cast<UWindow*>(modal),
                       static_cast<UWindow*>(frameless), plain, static_cast<UWindow*>(refused)})
        w->close();
}

TEST_F(UWindowTest, TheInterfaceAnswersForTheWindow) {
    UDocWindow* doc = document(UWindow::kZoomBox);
    void* answer = nullptr;
    ASSERT_EQ(doc->queryInterface(IWindow::iid.getData(), &answer), kResultOk);
    // The void pointer is cast to exactly the interface that was asked for, because its address
    // may differ from that of the document window.
    auto* face = static_cast<IWindow*>(answer);
    face->setTitle("Title");
    EXPECT_STREQ(face->getTitle(), "Title");
    EXPECT_STREQ(native(doc)->title.c_str(), "Title");
    face->setVisible(true);
    EXPECT_TRUE(doc->isShown());
    face->setWindowState(2);
    EXPECT_TRUE(doc->isMaximized());
    face->setWindowState(0);
    EXPECT_FALSE(doc->isMaximized());
    EXPECT_EQ(face->getControllerInterface("none"), nullptr);
    // Gives back the reference that queryInterface handed out.
    face->release();

    // A second window attached to the first is owned by it.
    UDocWindow* other = document(0, URect(0, 0, 100, 100), "other");
    other->attachToOwner(static_cast<IWindow*>(doc));
    EXPECT_EQ(other->getOwnerWindow(), doc);
    // Closes the attached window as well, since an owner takes its owned windows with it.
    doc->close();
}

TEST_F(UWindowTest, TheDrawingSuspenderPutsTheBitBackAndUpdatesOnlyWhenItWasClear) {
    UDocWindow* doc = document(0);
    // Clears the bit first, so that the outer suspender finds it clear and is the one to put it
    // back. The inner one finds it set and must leave it set.
    doc->setDrawingSuspended(false);
    {
        UDrawingSuspender outer(static_cast<UView*>(doc));
        EXPECT_TRUE(doc->isDrawingSuspended());
        { UDrawingSuspender inner(doc); }
        EXPECT_TRUE(doc->isDrawingSuspended());
    }
    EXPECT_FALSE(doc->isDrawingSuspended());
    // A null window is accepted, and the suspender then has nothing to do, neither here nor in its
    // destructor at the end of the test.
    UDrawingSuspender none(static_cast<UWindow*>(nullptr));
    doc->close();
}

// --- geometry ---

TEST_F(UWindowTest, SizesStayInTheLimitsAndTheDesktop) {
    UDocWindow* doc = document(UWindow::kResizable | UWindow::kNoTitleBar);
    // The limits rectangle holds the minimum size in left and top and the maximum in right and
    // bottom. Zeros are replaced by the smallest and largest sizes a window may have.
    doc->setSizeLimits(URect(0, 0, 0, 0));
    EXPECT_EQ(doc->getSizeLimits(), URect(80, 20, 10000, 10000));
    // The limits would allow 5000, so it is the desktop of 1280 x 1024 that cuts the size down.
    doc->setSize(UPoint(5000, 5000));
    UPoint size;
    doc->getSize(size);
    EXPECT_EQ(size, UPoint(1280, 1024));
    // With equal minimum and maximum nothing is left to resize: the native window loses its
    // resizable attribute and the current size is brought to 200 x 100 at once.
    doc->setSizeLimits(URect(200, 100, 200, 100));
    EXPECT_FALSE(native(doc)->attributes & plat::kAttrResizable);
    doc->getSize(size);
    EXPECT_EQ(size, UPoint(200, 100));
    // A negative size is raised to the minimum like any other that is too small.
    doc->setSize(UPoint(-5, -7));
    doc->getSize(size);
    EXPECT_EQ(size, UPoint(200, 100));
    doc->close();
}

TEST_F(UWindowTest, PositionsAreHeldOnTheDesktopUnlessUnclamped) {
    // A main display without menu bar, so that only the desktop rule acts.
    plat::setDisplays({{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}});
    UDocWindow* doc = document(UWindow::kNoTitleBar, URect(0, 0, 300, 200));
    doc->setPosition(UPoint(-2000, -2000));
    UPoint at;
    doc->getPosition(at);
    // Towards the top left the window is brought back entirely, unlike towards the bottom right,
    // where most of it may hang out.
    EXPECT_EQ(at, UPoint(0, 0));
    doc->setPosition(UPoint(5000, 5000));
    doc->getPosition(at);
    // The corner stops 50 short of the far edges: 1280 - 50 = 1230 and 1024 - 50 = 974.
    EXPECT_EQ(at, UPoint(1230, 974)) << "touching the inset area";
    // The flag lifts the limit for every window, and the fixture's destructor clears it again.
    UWindow::positionUnclamped = true;
    doc->setPosition(UPoint(-2000, -2000));
    doc->getPosition(at);
    EXPECT_EQ(at, UPoint(-2000, -2000));
    doc->close();
}

TEST_F(UWindowTest, ATitleBarUnderTheMenuBarComesDown) {
    UDocWindow* doc = document(0, URect(0, 0, 300, 200));
    doc->setPosition(UPoint(10, 0));
    // The structure region includes the title bar and now starts at 22, below the menu bar. The
    // frame covers the content alone and so starts another 22 lower, at 44.
    EXPECT_EQ(plat::getWindowBounds(native(doc), plat::kStructureRegion).top, 22);
    EXPECT_EQ(doc->getFrame().top, 44);
    doc->close();
}

TEST_F(UWindowTest, CascadingStepsFromTheOwnerAndWraps) {
    UDocWindow* owner = document(0, URect(100, 100, 400, 300), "owner");
    owner->setPosition(UPoint(100, 100));
    std::vector<UDocWindow*> owned;
    for (const char* name : {"first", "second", "third"}) {
        owned.push_back(document(0, URect(0, 50, 200, 150), name));
        ASSERT_TRUE(owner->addOwnedWindow(owned.back()));
    }
    owner->cascadeWindows(nullptr, nullptr);
    UPoint at;
    // Each window is placed 12 right and 24 down from the one before, beginning at the owner's
    // (100, 100). The window added last comes first, so index 2 lands on (112, 124) and index 0 on
    // (136, 172).
    for (auto [index, expected] : {std::pair{2, UPoint(112, 124)}, {1, UPoint(124, 148)}, {0, UPoint(136, 172)}}) {
        owned[size_t(index)]->getPosition(at);
        EXPECT_EQ(at, expected) << index;
    }
    // A filtered window stays; one that would pass the area's right edge starts again at its
    // left.
    owner->setPosition(UPoint(1100, 100));
    // The filter returns true for a window to leave out; the last argument reaches it as skipped.
    // The first window therefore keeps its earlier place.
    owner->cascadeWindows(
        nullptr, [](UView* view, void* skipped) { return view == skipped; }, owned[0]);
    owned[0]->getPosition(at);
    EXPECT_EQ(at, UPoint(136, 172));
    owned[2]->getPosition(at);
    // Next to the owner it would end at 1100 + 12 + 200 = 1312, past the desktop's 1280, so it
    // goes back to the left side.
    EXPECT_EQ(at.x, 24);
    owner->close();
}

// --- painting ---

class UWindowPaintTest : public UWindowTest {
protected:
    // A non-compositing window with a white background and two coloured children, one holding
    // a third.
    void SetUp() override {
        // The content is 100 x 80, and pixelAt() and the loops over the pixels count on that size.
        doc = document(UWindow::kNoCompositing | UWindow::kNoTitleBar, URect(100, 100, 200, 180));
        doc->setBackground(UBrush(UColor(0xFFFFFFu)));
        left = new ColourView(URect(10, 10, 40, 40), 0xFF0000u);
        right = new ColourView(URect(50, 10, 90, 70), 0x0000FFu);
        // The frame is relative to its parent, so in window coordinates this view covers x from 55
        // to 65 and y from 15 to 25. The point (56, 16) hits it, (60, 40) hits just the blue
        // parent.
        inner = new ColourView(URect(5, 5, 15, 15), 0x00FF00u);
        doc->addView(left);
        doc->addView(right);
        right->addView(inner);
        doc->show();
        // Showing the window leaves drawing suspended. update() would paint nothing until the bit
        // is cleared.
        doc->setDrawingSuspended(false);
    }
    void TearDown() override { doc->close(); }
    std::vector<uint8> pixels() {
        std::vector<uint8> bytes;
        int32 w = 0, h = 0;
        plat::readSurfacePixels(plat::windowBackbuffer(native(doc)), bytes, w, h);
        return bytes;
    }
    uint32 pixelAt(const std::vector<uint8>& bytes, int x, int y) const {
        // Rows of 100 pixels with 4 bytes each and no padding: pixel (20, 20) starts at byte (20 *
        // 100 + 20) * 4 = 8080.
        const uint8* p = &bytes[size_t((y * 100 + x) * 4)];
        return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
    }

    UDocWindow* doc = nullptr;
    ColourView *left = nullptr, *right = nullptr, *inner = nullptr;
};

TEST_F(UWindowPaintTest, AnUpdatePaintsOnlyTheInvalidatedChild) {
    doc->invalidateAll();
    doc->update(true);
    EXPECT_TRUE(doc->getState() & UWindow::kPainted);
    const std::vector<uint8> first = pixels();
    EXPECT_NE(pixelAt(first, 20, 20), pixelAt(first, 60, 40)) << "both children painted";
    EXPECT_NE(pixelAt(first, 56, 16), pixelAt(first, 60, 40)) << "the grandchild painted";

    // Changing the colour alone marks nothing; the invalidation after it is what brings the view
    // into the next update.
    left->rgb = 0x000000u;
    left->invalidateAll();
    const int32 rightDraws = right->draws;
    doc->update(true);
    // The neighbour was not invalidated, so it must not even be asked to draw.
    EXPECT_EQ(right->draws, rightDraws);
    const std::vector<uint8> second = pixels();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            // Right and bottom edges are exclusive, so the view owns the pixels 10 to 39. Every
            // pixel outside it, including the white background, has to be identical in both
            // pictures.
            const bool inLeft = x >= 10 && x < 40 && y >= 10 && y < 40;
            if (!inLeft) {
                ASSERT_EQ(pixelAt(first, x, y), pixelAt(second, x, y)) << x << "," << y;
            }
        }
    EXPECT_NE(pixelAt(first, 20, 20), pixelAt(second, 20, 20));

    // Nothing to update: painted without drawing.
    const int32 leftDraws = left->draws;
    doc->update(true);
    EXPECT_EQ(left->draws, leftDraws);
}

// A transparent window starts each pass from nothing: a view that moved leaves no trace where it
// was, by both the update and the draw-content path.
TEST_F(UWindowTest, ATransparentWindowsPassClearsWhatWasThere) {
    for (const bool update : {true, false}) {
        SCOPED_TRACE(update);
        UDocWindow* doc = document(UWindow::kNoCompositing | UWindow::kNoTitleBar | UWindow::kTransparentBackground,
                                   URect(100, 100, 200, 180));
        auto* ball = new ColourView(URect(10, 10, 30, 30), 0xFF0000u);
        doc->addView(ball);
        doc->show();
        doc->setDrawingSuspended(false);
        doc->invalidateAll();
        doc->update(true);
        // Reads the backbuffer anew on every call, because its contents change between the checks.
        // The first byte of a pixel is its alpha.
        auto alphaAt = [&](int x, int y) {
            std::vector<uint8> bytes;
            int32 w = 0, h = 0;
            plat::readSurfacePixels(plat::windowBackbuffer(native(doc)), bytes, w, h);
            return bytes[size_t((y * w + x) * 4)];
        };
        ASSERT_EQ(alphaAt(20, 20), 255);
        ball->setFrame(URect(50, 10, 70, 30), true);
        // Marks the whole content, so that the place the view left and the place it moved to are
        // both in the pass.
        doc->invalidate(URect(0, 0, 100, 80));
        if (update)
            doc->update(true);
        else
            doc->drawContent(URect(0, 0, 100, 80));
        // The point lay inside the old frame (10 to 30) and must be fully transparent again; (60,
        // 20) lies inside the new one (50 to 70).
        EXPECT_EQ(alphaAt(20, 20), 0);
        EXPECT_EQ(alphaAt(60, 20), 255);
        doc->close();
    }
}

// A filled client area with a dark frame and, when asked, a round mark in its middle.
class FramedView : public UView {
public:
    FramedView(const URect& frame, uint32 rgb, bool mark) : UView(frame), rgb(rgb), mark(mark) {}
    // The port is confined to the block so that it is finished before UView::draw brings in the
    // children, which have to end up above the fill and the frame.
    bool draw(const URect& r) override {
        {
            UDrawPort port(this);
            URect all;
            getClientBounds(all);
            port.setBrush(UBrush(UColor(rgb)));
            port.fillRect(all);
            port.setPen(UPen(UColor(0x202040u)));
            port.frameRect(all);
            if (mark) {
                port.setBrush(UBrush(UColor(0xF0C000u)));
                // Insetting the ellipse by 4 on each side keeps it clear of the frame line.
                port.fillEllipse(URect(all.left + 4, all.top + 4, all.right - 4, all.bottom - 4));
            }
        }
        return UView::draw(r);
    }
    uint32 rgb;
    bool mark;
};

// Window, two panes, a mark in one of them: the same picture by both paint paths.
TEST_F(UWindowTest, AThreeLevelTreeInADocumentWindowMatchesItsGoldenByBothPaintPaths) {
    for (const int32 style : {int32(UWindow::kNoCompositing | UWindow::kNoTitleBar), int32(UWindow::kNoTitleBar)}) {
        SCOPED_TRACE(style);
        UDocWindow* doc = document(style, URect(100, 100, 260, 220));
        doc->setBackground(UBrush(UColor(0xE8E8E8u)));
        auto* left = new FramedView(URect(8, 8, 72, 112), 0x4070C0u, false);
        auto* right = new FramedView(URect(80, 8, 152, 112), 0xFFFFFFu, false);
        right->addView(new FramedView(URect(10, 20, 62, 72), 0x40A040u, true));
        doc->addView(left);
        doc->addView(right);
        doc->show();
        doc->invalidateAll();
        // A non-compositing window is painted by its own update() once drawing is no longer
        // suspended; the compositing one is drawn by the platform's pass, which lifts the
        // suspension itself.
        if (style & UWindow::kNoCompositing) {
            doc->setDrawingSuspended(false);
            doc->update(true);
        } else {
            plat::updateWindows();
        }
        std::vector<uint8> bytes;
        int32 w = 0, h = 0;
        plat::readSurfacePixels(plat::windowBackbuffer(native(doc)), bytes, w, h);
        // 260 - 100 = 160 and 220 - 100 = 120. A wrong size would make the comparison of pixels
        // meaningless, hence the asserts.
        ASSERT_EQ(w, 160);
        ASSERT_EQ(h, 120);
        // Both styles are compared with the same stored picture, which ties the two paint paths to
        // one result. The last argument is the length of a row in bytes.
        EXPECT_TRUE(golden::matchesGolden("window-three-level-tree", bytes.data(), w, h, w * 4));
        doc->close();
    }
}

TEST_F(UWindowTest, ACompositingWindowMarksItsRootViewAndTheRenderRedrawsTheChild) {
    UDocWindow* window = document(UWindow::kNoTitleBar, URect(100, 100, 200, 200));
    auto* child = new ColourView(URect(10, 10, 30, 30), 0xFF0000u);
    window->addView(child);
    window->show();
    EXPECT_TRUE(window->isDrawingSuspended()) << "until the platform first draws it";
    // Still suspended, so even an immediate update leaves the child undrawn.
    window->update(true);
    EXPECT_EQ(child->draws, 0);
    // The platform's pass draws the marked area and ends the suspension.
    window->invalidateAll();
    plat::updateWindows();
    EXPECT_FALSE(window->isDrawingSuspended());
    EXPECT_EQ(child->draws, 1);
    // After the platform's first pass, update() is enough to redraw what was marked.
    child->invalidateAll();
    window->update(true);
    EXPECT_EQ(child->draws, 2);
    window->update(true);
    EXPECT_EQ(child->draws, 2) << "drawn once";
    child->invalidateAll();
    // The rectangle is in the child's own coordinates and covers all of its 20 x 20, so the mark
    // just made is cancelled and nothing is left to draw.
    child->validate(URect(0, 0, 20, 20));
    window->update(true);
    EXPECT_EQ(child->draws, 2) << "validated again";
    window->close();
}

TEST_F(UWindowPaintTest, NothingPaintsWhileSuspendedOrWhileAnotherWindowRedrawsExclusively) {
    doc->invalidateAll();
    doc->setDrawingSuspended(true);
    doc->update(true);
    EXPECT_EQ(left->draws, 0);
    doc->setDrawingSuspended(false);

    UDocWindow* other = document(0, URect(0, 0, 50, 50), "other");
    UWindow::setExclusiveRedraw(other);
    // While another window has exclusive redraw, the mark itself is refused, not just the
    // painting.
    EXPECT_FALSE(doc->invalidate(URect(0, 0, 10, 10)));
    doc->update(true);
    EXPECT_EQ(left->draws, 0);
    UWindow::setExclusiveRedraw(nullptr);
    // With both blocks gone the next update draws the view once, although the test has not marked
    // it again since the start.
    doc->update(true);
    EXPECT_EQ(left->draws, 1);
    other->close();
}

TEST_F(UWindowPaintTest, TheFirstPaintFocusesTheFirstFocusableViewUnlessTheStyleSaysNot) {
    // Has to be set before the first paint, since that is when the window looks for a view to
    // focus. The left view did not ask for focus and is passed over.
    right->setWantsFocus(true);
    EXPECT_EQ(doc->getFocusView(), nullptr);
    doc->invalidateAll();
    doc->update(true);
    EXPECT_EQ(doc->getFocusView(), right);

    UDocWindow* quiet = document(UWindow::kNoCompositing | UWindow::kNoFocusOnSelect, URect(0, 0, 60, 60), "quiet");
    auto* field = new ColourView(URect(0, 0, 20, 20), 0);
    field->setWantsFocus(true);
    quiet->addView(field);
    quiet->show();
    quiet->setDrawingSuspended(false);
    quiet->update(true);
    // The view is as focusable as the one above; kNoFocusOnSelect is what keeps the first paint
    // from choosing it.
    EXPECT_EQ(quiet->getFocusView(), nullptr);
    quiet->close();
}

// A page that leaves the window takes its focus along: shown again, or replaced by views made where
// the old ones were, it shows no ring the user did not give.
TEST_F(UWindowPaintTest, AFocusInsideARemovedViewIsForgotten) {
    inner->setWantsFocus(true);
    left->setWantsFocus(true);
    // The first round removes the parent of the focused view, the second the focused view itself;
    // either way the window must let go of the focus.
    for (UView* removed : {static_cast<UView*>(right), static_cast<UView*>(inner)}) {
        SCOPED_TRACE(removed == right ? "its page" : "itself");
        doc->setFocusView(inner);
        if (UController* app = UController::getController()) app->activateFocus(doc);
        ASSERT_EQ(doc->getFocusView(), inner);
        // The parent is read before the removal, which would cut the link to it.
        UView* from = removed->getParent();
        ASSERT_TRUE(from->removeView(removed));
        // Putting the view back must not revive its old focus, which is what the next check looks
        // at.
        from->addView(removed);
        EXPECT_EQ(doc->getFocusView(), nullptr);
        // Another view keeps its focus when a sibling leaves.
        doc->setFocusView(left);
        ASSERT_TRUE(from->removeView(removed));
        EXPECT_EQ(doc->getFocusView(), left);
        // The tree has to be whole again, because the second round works inside the view that the
        // first one removed.
        from->addView(removed);
    }
}

TEST_F(UWindowPaintTest, AppearanceSettings) {
    // Values outside 0 to 1 are brought to the nearer end.
    doc->setOpacity(5.0f);
    EXPECT_EQ(doc->getOpacity(), 1.0f);
    doc->setOpacity(-1.0f);
    EXPECT_EQ(doc->getOpacity(), 0.0f);
    // NaN compares false with everything, so limits alone would not catch it; it counts as fully
    // opaque.
    doc->setOpacity(std::nanf(""));
    EXPECT_EQ(doc->getOpacity(), 1.0f);
    EXPECT_EQ(native(doc)->alpha, 1.0f);

    auto* shape = new UWindowShape;
    doc->setShape(shape);
    EXPECT_EQ(shape->getAppliedCount(), 1);
    doc->setSize(UPoint(150, 90));
    EXPECT_EQ(shape->getSizedCount(), 1);
    // This counter is shared by all shapes, so the test compares the difference and not the
    // absolute value.
    const int32 standard = UWindowShape::countStandardApplied();
    doc->setShape(nullptr);
    EXPECT_EQ(UWindowShape::countStandardApplied(), standard + 1) << "the standard form comes back";
    // The window dropped its reference when the shape was replaced; this one dates from the
    // creation.
    shape->release();
}

TEST_F(UWindowPaintTest, ComplexShapesLayTheirPartsOutAgainstTheWindow) {
    // Objects of other tests may still be alive, so later counts are compared with this starting
    // number.
    const int32 live = getObjectCount();
    auto* bitmap = new UBitmap(UPoint(12, 8));
    auto* shape = new UComplexWindowShape;
    EXPECT_FALSE(shape->addArea(nullptr, 0, nullptr));
    const UPoint inset(-20, 5), corner(1, 2);
    // The added shape passes to the complex one: the test does not release it, and the last count
    // shows that it is freed along with its owner.
    EXPECT_TRUE(shape->addArea(new UWindowShape(bitmap, UColor(0xFF00FFu)), UComplexWindowShape::kAttachRight, &inset));
    EXPECT_TRUE(shape->addArea(new UWindowShape(bitmap, UColor(0xFF00FFu)), 0xF00, &corner));
    EXPECT_TRUE(shape->addArea(new UWindowShape(URect(0, 0, 4, 4)), UComplexWindowShape::kAttachBottom, nullptr));
    // The shapes hold the bitmap themselves, so its size can still be read after this release.
    bitmap->release();
    EXPECT_EQ(getObjectCount(), live + 4) << "one for every shape object";
    // Attached to the right, the x offset counts from the right edge: 100 - 20 = 80. After the
    // sizes 300 and 150 below it becomes 280 and 130.
    EXPECT_EQ(shape->getPosition(0), UPoint(80, 5)) << "against 100 x 100 before it is applied";
    EXPECT_EQ(shape->getPosition(2), UPoint(0, 100));
    EXPECT_EQ(shape->getShape(0)->getBitmapSize(), UPoint(12, 8));
    // The shape is not set yet, so this size takes effect on its layout when setShape() runs.
    doc->setSize(UPoint(300, 200));
    const int32 standard = UWindowShape::countStandardApplied();
    doc->setShape(shape);
    EXPECT_EQ(shape->getPosition(0), UPoint(280, 5));
    // The offset (1, 2) was first laid out against 100 x 100, giving (101, 102), and the later
    // size does not move it.
    EXPECT_EQ(shape->getPosition(1), UPoint(101, 102)) << "attached left and top too: those edges stay";
    EXPECT_EQ(shape->getPosition(2), UPoint(0, 200));
    doc->setSize(UPoint(150, 90));
    EXPECT_EQ(shape->getPosition(0), UPoint(130, 5)) << "resizing lays the areas out again";
    EXPECT_EQ(UWindowShape::countStandardApplied(), standard) << "rect and bitmap outlines are not the standard one";
    EXPECT_EQ(shape->getShape(3), nullptr);

    // Both kinds answer their interfaces with a reference of their own, and nothing else.
    void* answer = nullptr;
    EXPECT_EQ(shape->queryInterface(IWindowShape::iid.getData(), &answer), kResultOk);
    EXPECT_EQ(answer, static_cast<IWindowShape*>(shape));
    // The query added a third reference; release() returns what remains after it has been given
    // back.
    EXPECT_EQ(shape->release(), 2u) << "the window's and ours";
    EXPECT_EQ(shape->getShape(0)->queryInterface(FUnknown::iid.getData(), &answer), kResultOk);
    // One reference is left, the one that the complex shape holds on its area.
    EXPECT_EQ(shape->getShape(0)->release(), 1u);
    constexpr FUID other{1, 2, 3, 4};
    EXPECT_EQ(shape->queryInterface(other.getData(), &answer), kNoInterface);
    // A failed query also clears the result, so the pointer of the previous query cannot be used
    // by mistake.
    EXPECT_EQ(answer, nullptr);
    doc->setShape(nullptr);
    EXPECT_EQ(getObjectCount(), live + 4) << "our reference holds it";
    EXPECT_EQ(shape->release(), 0u);
    EXPECT_EQ(getObjectCount(), live) << "the areas go with it";
}

// --- input ---

TEST_F(UWindowPaintTest, RightClicksAskTheControllerThenTheViewsFlag) {
    // The answer 1 means that the controller has dealt with the click, so the view beneath sees no
    // mouse-down.
    scripted.answers["RightMouseClick"] = 1;
    controller.setMouseButtons(4);
    EXPECT_TRUE(doc->mouseDown(UPoint(20, 20)));
    EXPECT_EQ(left->downs, 0);
    EXPECT_EQ(scripted.names.back(), "RightMouseClick");

    // A view that takes right clicks gets the ordinary mouse-down.
    left->setFlag(UView::kOwnRightClick, true);
    scripted.names.clear();
    EXPECT_TRUE(doc->mouseDown(UPoint(20, 20)));
    EXPECT_EQ(left->downs, 1);
    EXPECT_TRUE(scripted.names.empty());

    // Any other answer opens the context menu for the deepest view, which can take it.
    left->setFlag(UView::kOwnRightClick, false);
    scripted.answers["RightMouseClick"] = 0;
    inner->contextAnswer = 1;
    // This point lies in the innermost view. It accepts the request, so its parent is not offered
    // the menu.
    EXPECT_TRUE(doc->mouseDown(UPoint(56, 16)));
    EXPECT_EQ(inner->contextMenus, 1);
    EXPECT_EQ(right->contextMenus, 0);
    EXPECT_EQ(scripted.names.back(), "RightMouseClick");
    inner->contextAnswer = 0;
    // With nobody accepting, the request climbs to the parent, which is why its count goes to 1,
    // and the click is reported as not taken.
    EXPECT_FALSE(doc->mouseDown(UPoint(56, 16))) << "an empty menu shows nothing";
    EXPECT_EQ(right->contextMenus, 1) << "offered up the chain";

    // The left button reaches the frontmost view; one that answers false passes it on.
    controller.setMouseButtons(1);
    EXPECT_TRUE(doc->mouseDown(UPoint(60, 20)));
    // Both views cover the point, but exactly one of them may get the click, because a view that
    // answers true ends the search.
    EXPECT_EQ(right->downs + inner->downs, 1);
}

TEST_F(UWindowPaintTest, F1OpensTheHelpTopicUnlessControlIsHeld) {
    auto* help = new UOnlineHelp;
    UOnlineHelp::setGlobal(help);
    // The global slot keeps its own reference, so the one from the creation can go.
    help->release();
    doc->setHelpTopic("Window Help");
    // The list of shown topics is static and may hold entries already, so the test measures how
    // far it grows.
    const size_t before = UOnlineHelp::getShownTopics().size();
    EXPECT_FALSE(doc->keyDown(UKeyCode(0, 40, UKeyCode::kControl)));
    EXPECT_EQ(UOnlineHelp::getShownTopics().size(), before);
    EXPECT_TRUE(doc->keyDown(UKeyCode(0, 40, 0)));
    // Shift, option and command together do not stand in the way; control alone does.
    EXPECT_TRUE(doc->keyDown(UKeyCode(0, 40, UKeyCode::kShift | UKeyCode::kOption | UKeyCode::kCommand)));
    ASSERT_EQ(UOnlineHelp::getShownTopics().size(), before + 2);
    EXPECT_EQ(UOnlineHelp::getShownTopics().back(), "Window Help");
    UOnlineHelp::setGlobal(nullptr);
    EXPECT_FALSE(doc->keyDown(UKeyCode(0, 40, 0))) << "no online help";
}

// --- lifecycle and stored state ---

TEST_F(UWindowTest, StoredStateIsWrittenOnCloseAndTakenBackOnTheFirstShowOnly) {
    // The three remember bits cover size, position and view states. Opacity is stored because of
    // the transparent and menu style bits together.
    constexpr int32 kStyle = UWindow::kRememberSize | UWindow::kRememberPosition | UWindow::kRememberViews |
                             UWindow::kTransparent | UWindow::kMenuStyle | UWindow::kResizable | UWindow::kNoTitleBar;
    auto make = [&](int32 states) {
        UDocWindow* window = document(kStyle, URect(100, 100, 400, 300), "stored");
        window->setStorageName("StoredStateTest");
        auto* a = new ColourView(URect(0, 0, 10, 10), 0);
        auto* box = new UView(URect(20, 0, 60, 40));
        auto* b = new ColourView(URect(0, 0, 10, 10), 0);
        a->setFlag(UView::kStoresState, true);
        b->setFlag(UView::kStoresState, true);
        // Consecutive numbers tell the two views apart, so swapped states would be noticed. The
        // second window starts with 0 and 1, and 10 and 11 can then have come only from the store.
        a->state = states;
        b->state = states + 1;
        window->addView(box);
        box->addView(b);
        window->addView(a);
        return std::tuple{window, a, b};
    };
    auto [first, a1, b1] = make(10);
    first->show();
    // The changes are made after the first show, since that is when stored values would be applied
    // over them. Closing then writes them out.
    first->setSize(UPoint(250, 150));
    first->setPosition(UPoint(300, 200));
    first->setOpacity(0.5f);
    first->close();
    // The last argument asks for an existing group without creating one, so a non-null result
    // shows that closing has written it.
    FDefaults* group = FDefaultPool::getGlobal()->getDefaults("StoredStateTest", 0, false);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->getObject("Size", "UPoint"), nullptr);
    EXPECT_NE(group->getObject("Location", "UPoint"), nullptr);
    EXPECT_NE(group->getObject("Subviews", "FAttributes"), nullptr);
    double stored = 0;
    EXPECT_TRUE(group->getFloat("Opacity", stored));
    EXPECT_FLOAT_EQ(float(stored), 0.5f);

    auto [second, a2, b2] = make(0);
    second->show();
    UPoint at, size;
    second->getPosition(at);
    second->getSize(size);
    EXPECT_EQ(at, UPoint(300, 200));
    EXPECT_EQ(size, UPoint(250, 150));
    EXPECT_FLOAT_EQ(second->getOpacity(), 0.5f);
    // Breadth first: the window's own child a before b inside the box.
    EXPECT_EQ(a2->state, 10);
    EXPECT_EQ(b2->state, 11);
    second->hide();
    // Moves the window while it is hidden, so that a second restore would be visible as a jump
    // back to (300, 200).
    second->setPosition(UPoint(500, 500));
    second->show();
    second->getPosition(at);
    EXPECT_EQ(at, UPoint(500, 500)) << "restored on the first show only";
    second->setMaximized(true);
    second->close();
    // The first window had stored its view states here; closing the maximized one has taken the
    // entry out of the group.
    EXPECT_EQ(group->getObject("Subviews"), nullptr) << "closed while maximized";
}

TEST_F(UWindowTest, StoredValuesOfTheWrongKindOrOutOfRangeChangeNothing) {
    // Here the group is created, so that unsuitable values are in place before the window looks
    // for them: a string and an object where points belong, a point where a list belongs, and an
    // opacity above 1.
    FDefaults* group = FDefaultPool::getGlobal()->getDefaults("WrongKindTest", 0, true);
    group->setString("Size", "big");
    group->setObject("Location", new FAttributes);
    group->setObject("Subviews", new UPoint(1, 2));
    group->setFloat("Opacity", 5.0);
    UDocWindow* window = document(UWindow::kRememberSize | UWindow::kRememberPosition | UWindow::kRememberViews |
                                      UWindow::kTransparent | UWindow::kMenuStyle | UWindow::kNoTitleBar,
                                  URect(100, 100, 400, 300));
    // The name has to be known before show(), because the first show is what reads the group.
    window->setStorageName("WrongKindTest");
    window->addView(new UView(URect(0, 0, 10, 10)));
    window->show();
    EXPECT_EQ(window->getFrame(), URect(100, 100, 400, 300));
    EXPECT_EQ(window->getOpacity(), 1.0f);
    window->close();

    // An opacity without the menu bit is neither stored nor restored.
    UDocWindow* plain = document(UWindow::kTransparent, URect(100, 100, 200, 200));
    plain->setStorageName("NoOpacityTest");
    plain->show();
    plain->setOpacity(0.25f);
    plain->close();
    FDefaults* none = FDefaultPool::getGlobal()->getDefaults("NoOpacityTest", 0, false);
    double value = 0;
    // Either there is no group at all or it lacks the entry. The null test comes first and guards
    // the call behind it.
    EXPECT_TRUE(!none || !none->getFloat("Opacity", value));
}

TEST_F(UWindowTest, AListWithFewerStatesLeavesTheLastViewsAlone) {
    UDocWindow* window = document(UWindow::kRememberViews, URect(100, 100, 300, 300));
    std::vector<ColourView*> views;
    for (int i = 0; i < 3; ++i) {
        views.push_back(new ColourView(URect(0, 0, 10, 10), 0));
        views.back()->setFlag(UView::kStoresState, true);
        // A marker that differs from the stored 1 and 2, so an untouched view can be recognised.
        views.back()->state = 7;
        window->addView(views.back());
    }
    FAttributes attributes;
    // The count promises three states, while the list below supplies two. Restoring must go by
    // what is really there.
    attributes.setInt("NumStorageViews", 3);
    for (int i = 0; i < 2; ++i) {
        auto* list = new FAttributes;
        list->setInt("State", i + 1);
        // Both lists are queued under the same name, and their order decides which view gets which
        // state.
        attributes.queueAttributes("SubViews", list);
    }
    // Running out of states is no failure: the call still succeeds and the third view keeps its 7.
    EXPECT_TRUE(window->restoreSubviewStates(&attributes));
    EXPECT_EQ(views[0]->state, 1);
    EXPECT_EQ(views[1]->state, 2);
    EXPECT_EQ(views[2]->state, 7);
    window->close();
}

TEST_F(UWindowTest, TheLifecycleTellsTheControllerInOrder) {
    UDocWindow* window = document(UWindow::kNoTitleBar);
    window->show();
    window->activate();
    window->setName("renamed");
    // An answer of -1 refuses the close, and the window stays open; 0 lets it proceed.
    scripted.answers["MsgCloseRequest"] = -1;
    EXPECT_FALSE(window->requestClose());
    EXPECT_FALSE(window->isClosed());
    scripted.answers["MsgCloseRequest"] = 0;
    Listener listener;
    window->addListener(&listener);
    // Without this reference the window could be gone when isClosed() and the second close() are
    // called.
    window->addRef();
    EXPECT_TRUE(window->requestClose());
    EXPECT_TRUE(window->isClosed());
    // Closing again does nothing more: the listener is told once, and the list below has a single
    // Before Close.
    window->close();
    ASSERT_EQ(listener.told.size(), 1u) << "told once";
    EXPECT_EQ(listener.told[0], static_cast<IWindow*>(window));
    std::vector<std::string> seen = scripted.names;
    // Activation messages are taken out, as neither their number nor their place is part of this
    // check.
    std::erase(seen, "MsgWindowOnActivate");
    // Two close requests appear, the refused one and the accepted one. MsgWindowTitle comes from
    // the renaming.
    EXPECT_EQ(seen, (std::vector<std::string>{"Before Open", "MsgWindowTitle", "MsgCloseRequest", "MsgCloseRequest",
                                              "Before Close"}));
    window->release();
}

TEST_F(UWindowTest, RequestCloseAsksTheOwnedWindowsFirstAndStopsAtARefusal) {
    UDocWindow* owner = document(0, URect(100, 100, 300, 300), "owner");
    UDocWindow* first = document(0, URect(0, 0, 100, 100), "first");
    UDocWindow* second = document(0, URect(0, 0, 100, 100), "second");
    ScriptedController refusing;
    refusing.answers["MsgCloseRequest"] = -1;
    // The second window gets a controller of its own, so that it can refuse while the first
    // agrees.
    second->setController(&refusing);
    owner->addOwnedWindow(first);
    owner->addOwnedWindow(second);
    // The first window is closed by a request that fails as a whole, so it needs a reference to be
    // examined afterwards.
    first->addRef();
    EXPECT_FALSE(owner->requestClose());
    EXPECT_TRUE(first->isClosed());
    EXPECT_FALSE(second->isClosed());
    EXPECT_FALSE(owner->isClosed());
    // What was closed before the refusal stays closed and has left the list; the refusing window
    // is still in it.
    EXPECT_EQ(owner->getOwnedWindows()->getCount(), 1);
    first->release();
    // An empty table answers 0, so the same request now goes through and closes the remaining
    // window and the owner.
    refusing.answers.clear();
    EXPECT_TRUE(owner->requestClose());
}

TEST_F(UWindowTest, OwnershipCyclesAreRefusedAndADestroyedOwnerClosesItsWindows) {
    UDocWindow* a = document(0, URect(0, 0, 100, 100), "a");
    UDocWindow* b = document(0, URect(0, 0, 100, 100), "b");
    UDocWindow* c = document(0, URect(0, 0, 100, 100), "c");
    EXPECT_TRUE(a->addOwnedWindow(b));
    EXPECT_TRUE(b->addOwnedWindow(c));
    // The check follows the whole chain: a owns b and b owns c, so neither b nor c may own a, and
    // no window may own itself.
    EXPECT_FALSE(b->addOwnedWindow(a));
    EXPECT_FALSE(c->addOwnedWindow(a));
    EXPECT_FALSE(a->addOwnedWindow(a));
    EXPECT_EQ(a->getOwnerWindow(), nullptr);
    // Moving a window to another owner takes it out of the first list.
    EXPECT_TRUE(a->addOwnedWindow(c));
    // A window has one owner at a time, so the new owner's list gains it and the old one's loses
    // it.
    EXPECT_EQ(b->getOwnedWindows()->getCount(), 0);
    b->addRef();
    c->addRef();
    // Closes both windows it owns; the two references taken above keep them readable for the
    // checks.
    a->close();
    EXPECT_TRUE(b->isClosed());
    EXPECT_TRUE(c->isClosed());
    b->release();
    c->release();

    // An owner released while windows are listed closes them instead of releasing them.
    auto* owner = new UPanel(URect(0, 0, 100, 100), 0, "owner");
    UDocWindow* kept = document(0, URect(0, 0, 100, 100), "kept");
    owner->addOwnedWindow(kept);
    kept->addRef();
    // The owner goes by its last release, without close() being called on it. The owned window is
    // nevertheless properly closed and also taken out of the desktop's document plane.
    owner->release();
    EXPECT_TRUE(kept->isClosed());
    EXPECT_EQ(UDesktop::getDesktop()->getDocumentPlane()->containsWindow(kept), false);
    kept->release();
}

TEST_F(UWindowTest, MaximizingAHiddenWindowZoomsAtTheNextShow) {
    UDocWindow* window = document(UWindow::kZoomBox);
    window->setMaximized(true);
    // The window reports the state as soon as it is set, while the native window is zoomed only
    // when it is shown.
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(native(window)->zoomed);
    window->show();
    EXPECT_TRUE(native(window)->zoomed);
    EXPECT_TRUE(window->isMaximized());
    // On a visible window the change reaches the native window immediately.
    window->setMaximized(false);
    EXPECT_FALSE(window->isMaximized());
    EXPECT_FALSE(native(window)->zoomed);
    window->close();
}

TEST_F(UWindowTest, MinimizingWithoutCollapseBoxHidesAndRestoringRestoresOwnedWindows) {
    UDocWindow* owner = document(0, URect(100, 100, 300, 300), "owner");
    UDocWindow* owned = document(0, URect(0, 0, 100, 100), "owned");
    owner->addOwnedWindow(owned);
    owner->show();
    owned->show();
    // The style has no collapse box, so the window is hidden to minimize it, and isMinimized()
    // keeps the fact that this was no ordinary hide.
    owner->setMinimized(true);
    EXPECT_TRUE(owner->isMinimized());
    EXPECT_FALSE(owner->isShown());
    // Minimized in its own right while the owner is down, and yet brought back together with it.
    owned->setMinimized(true);
    owner->setMinimized(false);
    EXPECT_FALSE(owner->isMinimized());
    EXPECT_TRUE(owner->isShown());
    EXPECT_FALSE(owned->isMinimized()) << "restored with its owner";
    EXPECT_TRUE(owned->isShown());
    owner->close();
}

TEST_F(UWindowTest, MessagesRouteToTheWindowTheFocusControllerTheController) {
    UDocWindow* window = document(0);
    ScriptedController focus;
    focus.answers["Custom"] = 3;
    FMessage custom("Custom");
    scripted.answers["Custom"] = 5;
    // No focus controller is set, so the message goes through to the window's controller, which
    // answers 5.
    EXPECT_EQ(window->notify(&custom), 5);
    window->setFocusController(&focus);
    EXPECT_EQ(scripted.names.back(), "Custom");
    EXPECT_EQ(focus.names.back(), "SetControllerFocus");
    // The focus controller now answers first, and its 3 wins over the 5 of the window's
    // controller.
    EXPECT_EQ(window->notify(&custom), 3);
    // Taking the focus controller away tells it so and hands the controller focus back to the
    // window's own controller, which gets SetControllerFocus.
    window->setFocusController(nullptr);
    EXPECT_EQ(focus.names.back(), "ResetControllerFocus");
    EXPECT_EQ(scripted.names.back(), "SetControllerFocus");
    FMessage redraw("redrawWindow");
    // The window handles this message itself; neither table has an entry for it, so the 1 cannot
    // come from a controller.
    EXPECT_EQ(window->notify(&redraw), 1);
    FMessage select("MenuSelect");
    EXPECT_EQ(window->notify(&select), -1) << "not a windows-menu entry";
    window->close();
}

TEST_F(UWindowTest, OwnedWindowsHaveAWindowsMenuEntryAndTheProxyFileIsTheWindows) {
    auto* bar = new UMenuBar;
    ASSERT_TRUE(bar->createWindowsMenu());
    // The bar has to be in place before windows are owned, because addOwnedWindow() is what adds
    // the menu entry.
    controller.setMenuBar(bar);
    UDocWindow* owner = document(0, URect(100, 100, 300, 300), "owner");
    UDocWindow* owned = document(0, URect(0, 0, 100, 100), "owned");
    owner->addOwnedWindow(owned);
    EXPECT_TRUE(bar->listsWindow(owned));
    // Renaming must reach the entry that already exists, as the title check below shows.
    owned->setName("renamed");
    UMenuItem* entry = bar->getWindowsMenu()->findItemByTag(UMenuBar::kTagWindowEntry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getTarget(), owned);
    EXPECT_STREQ(entry->getTitle(), "  renamed") << "owned windows are indented";
    // Removing the window from its owner ends the listing but does not close it, which is why it
    // is closed separately at the end.
    owner->removeOwnedWindow(owned);
    EXPECT_FALSE(bar->listsWindow(owned));

    FNPath path("/tmp/proxy.txt", FPath::kFile);
    owner->setProxyFile(&path);
    EXPECT_EQ(native(owner)->proxyPath, "/tmp/proxy.txt");
    // A null file clears the path that was set on the native window.
    owner->setProxyFile(nullptr);
    EXPECT_TRUE(native(owner)->proxyPath.empty());
    owned->close();
    owner->close();
}

TEST_F(UWindowTest, CloseAndRequestCloseDuringAModalLoop) {
    UDocWindow* window = document(0);
    auto* dialog = new UModalDialog(URect(0, 0, 100, 100), 0, "dialog");
    bool refused = false, allowed = false;
    // The hook runs inside runModal(), the one moment when the modal loop is active. Its results
    // are kept in variables outside, so if it never ran, both would stay false and the test would
    // fail.
    plat::setModalLoopHook([&](plat::WindowRef) {
        refused = !window->requestClose() && !window->isClosed();
        UWindow::closeDuringModal = true;
        // Keeps the window alive long enough to ask isClosed() after the request has succeeded.
        window->addRef();
        allowed = window->requestClose() && window->isClosed();
        window->release();
        // The switch is static and the fixture does not reset it, so it is cleared here.
        UWindow::closeDuringModal = false;
        // Closing the dialog ends its loop, so that runModal() can return.
        dialog->close();
    });
    dialog->runModal();
    // The hook refers to local variables of this test and must not stay installed after it.
    plat::setModalLoopHook(nullptr);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(allowed);
}

} // namespace
