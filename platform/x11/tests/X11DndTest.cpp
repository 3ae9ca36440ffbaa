// Drops from another X client: the test's second connection plays the dragging program.

#include "framework/object/CmString.h"
#include "framework/ui/application/UConverter.h"
#include "framework/ui/application/UDragPack.h"
#include "platform/PlatDrag.h"
#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/tests/X11ServerTestSupport.h"

#include <gtest/gtest.h>

// After the test framework, which Xlib's macros would break.
#include "platform/x11/X11Dnd.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace plat;

::Display* ours() {
    return static_cast<::Display*>(x11::display());
}

// One drop as the source offers it, a target and its raw bytes, with what the view must read from
// it. The flavor is compared for each item received, so the cases without items can leave it 0.
struct DropCase {
    const char* name;
    const char* target;
    std::string data;
    std::vector<std::string> items;
    FlavorType flavor;
    // The string flavour beside the Unicode one.
    std::vector<std::string> texts = {};
};

// The test framework finds this by overload and prints the case's name in place of its raw bytes.
void PrintTo(const DropCase& c, std::ostream* out) {
    *out << c.name;
}

// A window whose single view accepts drops and records what it hears, facing a peer client with a
// window of its own. The drop tests use the peer as source, the offer tests use it as drop site.
class X11DndFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The result is not used: the drags here run on client messages and injected events, not
        // on XTest.
        bool withXTest = false;
        const std::string why = x11test::openServer(peer, withXTest);
        if (!why.empty()) GTEST_SKIP() << why;
        mainQueue().flush();
        window = createWindow(kWindowDocument, 0, {100, 100, 300, 250});
        showWindow(window, true);
        NativeView* view = createView();
        view->frame = {0, 0, 200, 150};
        view->visible = true;
        addSubview(contentView(window), view);
        view->target->install({{kClassControl, kControlDragEnter},
                               {kClassControl, kControlDragWithin},
                               {kClassControl, kControlDragLeave},
                               {kClassControl, kControlDragReceive}},
                              [this](HandlerCall&, Event& event) {
                                  // The drag reference travels in the event as a 64-bit integer
                                  // and is turned back into a pointer. The handler only borrows it
                                  // and does not dispose of it.
                                  std::int64_t reference = 0;
                                  event.get(kParamDragRef, reference);
                                  auto* drag = reinterpret_cast<DragRef>(std::intptr_t(reference));
                                  kinds.push_back(event.getKind());
                                  if (event.getKind() == kControlDragEnter)
                                      event.setInt(kParamControlWouldAcceptDrop, 1);
                                  if (event.getKind() == kControlDragReceive) {
                                      std::uint16_t count = 0;
                                      countDragItems(drag, count);
                                      // Items and flavours are both counted from 1, so the flavour
                                      // asked for below is the item's first.
                                      for (std::uint16_t i = 1; i <= count; ++i) {
                                          DragItemRef item = 0;
                                          getDragItemReferenceNumber(drag, i, item);
                                          FlavorType type = 0;
                                          getFlavorType(drag, item, 1, type);
                                          flavors.push_back(type);
                                          std::vector<std::uint8_t> data;
                                          getFlavorData(drag, item, type, data);
                                          items.emplace_back(data.begin(), data.end());
                                          // The string flavour is optional: texts grows only where
                                          // it can be read, so a file drop leaves it empty.
                                          if (getFlavorData(drag, item, fourCC("TEXT"), data) == kNoErr)
                                              texts.emplace_back(data.begin(), data.end());
                                      }
                                  }
                                  return std::int32_t(kNoErr);
                              });
        // Never mapped. It gives the peer an identity, as the sender named in the messages and as
        // the owner of the selection.
        source = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 10, 10, 0, 0, 0);
        pass();
    }

    // After a skipped SetUp the window, the backend's display and the peer may each be missing,
    // hence the checks. The idle pass follows the disposal, and the queue is emptied so that no
    // event reaches the next test.
    void TearDown() override {
        if (window) disposeWindow(window);
        if (ours()) x11::runIdlePass();
        mainQueue().flush();
        if (peer) XCloseDisplay(peer);
    }

    void pass() { x11test::pass(peer); }

    // Atoms belong to the server, not to a connection, so these values can be compared with those
    // the backend sends.
    Atom atom(const char* name) { return XInternAtom(peer, name, False); }

    // Sends one drag message to the program's window. The first word names the source window,
    // which is where the answers go; the other four depend on the message type.
    void sendToSite(const char* type, long l1, long l2, long l3 = CurrentTime, long l4 = 0) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = Window(x11::windowId(window));
        message.xclient.message_type = atom(type);
        message.xclient.format = 32;
        message.xclient.data.l[0] = long(source);
        message.xclient.data.l[1] = l1;
        message.xclient.data.l[2] = l2;
        message.xclient.data.l[3] = l3;
        message.xclient.data.l[4] = l4;
        XSendEvent(peer, message.xclient.window, False, NoEventMask, &message);
        XFlush(peer);
    }

    // Runs passes until the peer gets an event of that type (a client message of that name
    // whose second word has the bits); false after 200 passes.
    bool peerReceives(int type, XEvent& out, const char* message = nullptr, long bits = 0) {
        // Events that do not match are read and dropped, so callers must wait for things in the
        // order they arrive. With bits 0 the last test holds for any second word.
        for (int i = 0; i < 200; ++i) {
            pass();
            while (XPending(peer) > 0) {
                XNextEvent(peer, &out);
                if (out.type != type) continue;
                if (!message) return true;
                if (out.xclient.message_type == atom(message) && (out.xclient.data.l[1] & bits) == bits) return true;
            }
        }
        return false;
    }

    ::Display* peer = nullptr;
    WindowRef window = nullptr;
    Window source = 0;
    std::vector<std::uint32_t> kinds;
    std::vector<std::string> items, texts;
    std::vector<FlavorType> flavors;
};

class X11DndTest : public X11DndFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(X11DndTest, ADropOfTheSecondClientReachesTheViewWithItsItems) {
    const DropCase& c = GetParam();
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* aware = nullptr;
    XGetWindowProperty(peer, Window(x11::windowId(window)), atom("XdndAware"), 0, 1, False, XA_ATOM, &actual, &format,
                       &count, &after, &aware);
    ASSERT_NE(aware, nullptr);
    // Xlib hands out format 32 data as an array of longs, which is why the value can be read as an
    // Atom.
    EXPECT_EQ(*reinterpret_cast<Atom*>(aware), 5u);
    XFree(aware);

    // Ownership comes before the first message, because the site fetches the data by converting
    // this selection and the server passes the request to its owner.
    XSetSelectionOwner(peer, atom("XdndSelection"), source, CurrentTime);
    // The version sits in the top byte: 5 shifted by 24 is 0x05000000. The low bit stays 0, so the
    // types are in the message itself, and the default third word, 0, reads as no second type.
    sendToSite("XdndEnter", 5L << 24, long(atom(c.target)));
    // The root position is packed as x in the high 16 bits and y in the low ones, so 150, 150
    // becomes 9830550. It falls inside the window created at 100, 100.
    sendToSite("XdndPosition", 0, 150L << 16 | 150L, CurrentTime, long(atom("XdndActionCopy")));

    XEvent request;
    // The request has to come while the drag is still hovering, as the drop has not been sent yet.
    ASSERT_TRUE(peerReceives(SelectionRequest, request));
    EXPECT_EQ(request.xselectionrequest.target, atom(c.target));
    // The bytes go into the requestor's property before the notify is sent, so the site finds them
    // when it hears of them.
    XChangeProperty(peer, request.xselectionrequest.requestor, request.xselectionrequest.property,
                    request.xselectionrequest.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(c.data.data()), int(c.data.size()));
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = request.xselectionrequest.requestor;
    notify.xselection.selection = request.xselectionrequest.selection;
    notify.xselection.target = request.xselectionrequest.target;
    notify.xselection.property = request.xselectionrequest.property;
    notify.xselection.time = request.xselectionrequest.time;
    XSendEvent(peer, notify.xselection.requestor, False, NoEventMask, &notify);
    XFlush(peer);

    XEvent status;
    // Answers come before the data too, refusing until it is there.
    ASSERT_TRUE(peerReceives(ClientMessage, status, "XdndStatus", 1));

    sendToSite("XdndDrop", 0, CurrentTime);
    XEvent finished;
    ASSERT_TRUE(peerReceives(ClientMessage, finished, "XdndFinished"));
    EXPECT_EQ(finished.xclient.data.l[1] & 1, 1);
    // Data without a usable item is no refusal: NoList must also be accepted, received and
    // finished, with items left empty.
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), kControlDragEnter);
    EXPECT_EQ(kinds.back(), kControlDragReceive);
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(texts, c.texts);
    for (FlavorType type : flavors)
        EXPECT_EQ(type, c.flavor);
}

// The comment line of the list is skipped and %20 stays encoded. In Utf8Text the bytes C3 A9 are
// the character E9, so the item is the four bytes 68 00 E9 00, low byte first, and the string
// flavour keeps the UTF-8. The explicit length 4 is needed because a literal with zeros would be
// cut at the first. A lone E9 is not UTF-8 and gives no item.
INSTANTIATE_TEST_SUITE_P(
    UriListAndText, X11DndTest,
    ::testing::Values(
        DropCase{"TwoFiles",
                 "text/uri-list",
                 "# two files\r\nfile:///tmp/a.wav\r\nfile:///tmp/b%20c.aif\r\n",
                 {"file:///tmp/a.wav", "file:///tmp/b%20c.aif"},
                 fourCC("furl")},
        DropCase{"NoList", "text/uri-list", "no list at all", {}, 0},
        DropCase{"Utf8Text", "UTF8_STRING", "h\xC3\xA9", {std::string("h\0\xE9\0", 4)}, fourCC("utxt"), {"h\xC3\xA9"}},
        DropCase{"PlainText", "text/plain", "hi", {std::string("h\0i\0", 4)}, fourCC("utxt"), {"hi"}},
        DropCase{"PlainTextNoUtf8", "text/plain", "h\xE9", {}, 0}),
    [](const ::testing::TestParamInfo<DropCase>& param) { return std::string(param.param.name); });

// A drag made here of a string: its text is promised as the program's string flavour, UTF-8
// ended by a zero, written by the send-data procedure when asked.
DragRef stringDrag(const std::string& text) {
    // The caller disposes of the drag. Null data makes both flavours promises, and DATA is marked
    // as for the sender only, so it must not turn up in the offered text.
    DragRef drag = newDrag();
    addDragItemFlavor(drag, 0, fourCC("DATA"), nullptr, 0, kFlavorSenderOnly);
    addDragItemFlavor(drag, 0, fourCC("TEXT"), nullptr, 0, 0);
    // The text is captured by value, because the procedure is called after this function has
    // returned.
    setDragSendProc(drag, [text](FlavorType type, DragItemRef item, DragRef from) {
        // The size counts the ending zero: the three bytes of h and C3 A9 are handed over as four.
        const std::string bytes = text + '\0';
        return setDragItemFlavorData(from, item, type, bytes.data(), bytes.size());
    });
    return drag;
}

TEST(X11DndSourceTest, TheTextOfADragIsItsUnicodeOrElseItsPromisedStringUpToTheZero) {
    DragRef plain = stringDrag("h\xC3\xA9");
    EXPECT_EQ(x11::DndSource::textOf(plain), "h\xC3\xA9");
    disposeDrag(plain);
    // Text that is no UTF-8 is not offered.
    DragRef bad = stringDrag("\xFF\xFE");
    EXPECT_EQ(x11::DndSource::textOf(bad), "");
    disposeDrag(bad);
    DragRef unicode = newDrag();
    addDragItemFlavor(unicode, 0, fourCC("utxt"), "h\0i\0", 4, 0);
    addDragItemFlavor(unicode, 0, fourCC("TEXT"), "other", 5, 0);
    // Both flavours are present and differ, so the result hi shows that the Unicode one wins over
    // the string.
    EXPECT_EQ(x11::DndSource::textOf(unicode), "hi");
    disposeDrag(unicode);
    DragRef none = newDrag();
    addDragItemFlavor(none, 0, fourCC("DATA"), nullptr, 0, kFlavorSenderOnly);
    EXPECT_EQ(x11::DndSource::textOf(none), "");
    disposeDrag(none);
}

// The whole way: the string's promised text comes from the converter's text filter.
TEST(X11DndSourceTest, AStringDraggedHereIsOfferedAsItsUtf8Text) {
    ASSERT_NE(UConverter::instance, nullptr);
    ASSERT_TRUE(UConverter::registerTextFilter());
    // The characters take two and three bytes in UTF-8, so a conversion that handled only ASCII or
    // Latin-1 would show.
    auto* text = new CmString("h\xC3\xA9 \xE3\x81\x82");
    UDragPack pack(text, nullptr, 0);
    text->release();
    EXPECT_EQ(x11::DndSource::textOf(pack.getNativeDrag()), "h\xC3\xA9 \xE3\x81\x82");
}

// One drag made here and what a foreign site gets from it. The drag is given as a function because
// the cases are built outside the test body, while each test needs a fresh drag that it can
// dispose of.
struct OfferCase {
    const char* name;
    std::function<DragRef()> make;
    // What the site asks for and what it reads.
    const char* readAs;
    std::string data;
    std::vector<std::string> offered;
};

void PrintTo(const OfferCase& c, std::ostream* out) {
    *out << c.name;
}

class X11DndOfferTest : public X11DndFixture, public ::testing::WithParamInterface<OfferCase> {};

// The second client is the drop site: a drag made here leaves the program's window and is
// dropped on it; the site reads the data after the drag ended here.
TEST_P(X11DndOfferTest, ADragMadeHereIsDroppedOnTheSecondClientInTheTargetItAsks) {
    const OfferCase& c = GetParam();
    // Covers 700 to 900 by 100 to 300, beside the program's window, so the points 750, 150 and
    // 760, 160 used below are on the site.
    const Window site = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 700, 100, 200, 200, 0, 0, 0);
    // An Atom has the size of a long, which is the unit Xlib expects for format 32 data.
    const Atom version = 5;
    XChangeProperty(peer, site, atom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XMapWindow(peer, site);
    XSync(peer, False);
    pass();

    DragRef drag = c.make();
    // An image over the pointer, which must not hide the site from the drag.
    std::vector<std::uint8_t> red(10 * 8 * 4);
    // Alpha is the first byte of each pixel and red the second; setting both to 0xFF makes the 10
    // by 8 image opaque red.
    for (size_t i = 0; i < red.size(); i += 4)
        red[i] = red[i + 1] = 0xFF;
    Image* image = Image::create(10, 8, 40, AlphaInfo::kPremultipliedFirst, red.data());
    // The offset centres the image on the pointer: at 750, 150 its corner is at 745, 146, as
    // checked below.
    setDragImage(drag, image, {-5, -4});
    image->release();
    // The pointer starts over the program's own window, so the injected move is what takes the
    // drag out of it.
    setGlobalMouse(150, 150);
    inject::mouseDragged(750, 150);
    std::vector<std::string> heard, offered;
    Window dragger = 0;
    bool released = false;
    int waited = 0;
    XWindowAttributes shown{};
    // trackDrag() does not return before the drag ends, so the site has to be played from inside
    // its passes: this hook reads the peer's messages, answers them and finally lets the button
    // go.
    setDragPassHook([&](DragRef) {
        // The image window exists only during the drag, so its attributes are copied at each pass
        // and the last ones remain for the checks.
        if (const Window id = Window(x11::dragImageWindowId())) XGetWindowAttributes(peer, id, &shown);
        XSync(peer, False);
        while (XPending(peer) > 0) {
            XEvent event;
            XNextEvent(peer, &event);
            if (event.type != ClientMessage) continue;
            char* name = XGetAtomName(peer, event.xclient.message_type);
            heard.push_back(name);
            XFree(name);
            dragger = Window(event.xclient.data.l[0]);
            if (heard.back() == "XdndEnter") {
                EXPECT_EQ(event.xclient.data.l[1] & 1, 0) << "three types or fewer go in the message";
                // The message has three slots for types, the words 2 to 4; unused ones are zero
                // and skipped.
                for (int i = 2; i < 5; ++i)
                    if (Atom type = Atom(event.xclient.data.l[i])) {
                        char* typeName = XGetAtomName(peer, type);
                        offered.push_back(typeName);
                        XFree(typeName);
                    }
            }
            // Each position gets an answer, as a drop site owes one. The second word 1 accepts,
            // the rectangle words stay zero, and the last names the action.
            if (heard.back() == "XdndPosition") {
                XEvent status{};
                status.xclient.type = ClientMessage;
                status.xclient.window = dragger;
                status.xclient.message_type = atom("XdndStatus");
                status.xclient.format = 32;
                status.xclient.data.l[0] = long(site);
                status.xclient.data.l[1] = 1;
                status.xclient.data.l[4] = long(atom("XdndActionCopy"));
                XSendEvent(peer, dragger, False, NoEventMask, &status);
                XFlush(peer);
            }
        }
        // Released once the site's answer had a pass to arrive.
        if (!released && std::count(heard.begin(), heard.end(), "XdndPosition") > 0 && heard.size() < 10 &&
            ++waited > 3) {
            // The counter runs only once a position was heard, so the release comes at the fourth
            // such pass.
            inject::mouseUp(760, 160);
            released = true;
        }
        return true;
    });
    EXPECT_EQ(trackDrag(drag), kNoErr);
    // The hook refers to locals of this test, so it is removed before they go.
    setDragPassHook(nullptr);
    disposeDrag(drag);
    EXPECT_EQ(x11::dragImageWindowId(), 0u);
    // Override redirect keeps a window manager from moving or framing the image, which the exact
    // position below depends on.
    EXPECT_TRUE(shown.override_redirect);
    EXPECT_EQ(shown.map_state, IsViewable);
    EXPECT_EQ(shown.width, 10);
    EXPECT_EQ(shown.height, 8);
    EXPECT_EQ(shown.x, 745);
    EXPECT_EQ(shown.y, 146);

    // The drop arrives; the data is read after the drag has gone here.
    XEvent event;
    // Stops at the drop and leaves later events queued for peerReceives().
    bool dropped = false;
    for (int i = 0; i < 200 && !dropped; ++i) {
        pass();
        while (!dropped && XPending(peer) > 0) {
            XNextEvent(peer, &event);
            dropped = event.type == ClientMessage && event.xclient.message_type == atom("XdndDrop");
        }
    }
    ASSERT_TRUE(dropped);
    // The drag was disposed of above, so the answer has to come from data the backend kept for
    // itself.
    XConvertSelection(peer, atom("XdndSelection"), atom(c.readAs), atom("GOT"), site, CurrentTime);
    XFlush(peer);
    XEvent notify;
    ASSERT_TRUE(peerReceives(SelectionNotify, notify));
    // A notify without a property is a refusal, which would leave nothing to read below.
    ASSERT_NE(notify.xselection.property, None);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in units of four bytes, so 1024 allows 4096 bytes. The property is
    // deleted once read, and for 8-bit data count is the number of bytes.
    XGetWindowProperty(peer, site, atom("GOT"), 0, 1024, True, AnyPropertyType, &actual, &format, &count, &after,
                       &data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), c.data);
    XFree(data);
    EXPECT_EQ(heard.front(), "XdndEnter");
    EXPECT_EQ(offered, c.offered);
    XDestroyWindow(peer, site);
}

// The number of items so far serves as the reference of the next, 0 and then 1, so each file
// becomes an item of its own and not a second flavour of the first.
DragRef twoFiles() {
    DragRef drag = newDrag();
    for (const char* uri : {"file:///tmp/a.wav", "file:///tmp/b%20c.aif"})
        addDragItemFlavor(drag, DragItemRef(drag->items.size()), fourCC("furl"), uri, std::strlen(uri), 0);
    return drag;
}

// The order counts: the offered list is compared as a whole with the types in the enter message.
const std::vector<std::string> kTextTargets = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};

// The three string cases expect the same three bytes whatever target is asked for, without the
// zero that ends the promised string. The file list has a line end after each entry, the last
// included.
INSTANTIATE_TEST_SUITE_P(FilesAndStrings, X11DndOfferTest,
                         ::testing::Values(OfferCase{"TwoFiles",
                                                     twoFiles,
                                                     "text/uri-list",
                                                     "file:///tmp/a.wav\r\nfile:///tmp/b%20c.aif\r\n",
                                                     {"text/uri-list"}},
                                           OfferCase{"StringAsCharsetText", [] { return stringDrag("h\xC3\xA9"); },
                                                     "text/plain;charset=utf-8", "h\xC3\xA9", kTextTargets},
                                           OfferCase{"StringAsUtf8String", [] { return stringDrag("h\xC3\xA9"); },
                                                     "UTF8_STRING", "h\xC3\xA9", kTextTargets},
                                           OfferCase{"StringAsPlainText", [] { return stringDrag("h\xC3\xA9"); },
                                                     "text/plain", "h\xC3\xA9", kTextTargets}),
                         [](const ::testing::TestParamInfo<OfferCase>& param) {
                             // The framework takes only letters, digits and underscores in these
                             // names, and each must be unique within the suite.
                             return std::string(param.param.name);
                         });

} // namespace
