/*
 * Records how editing tools talk to their viewer, so that a test can press the mouse and then
 * check messages, manipulator states and selection changes. ToolFixture builds the controller,
 * unit, frame and window around a CanvasViewer, and use installs the tool under test with empty
 * records. The viewer answers hit tests from its rectangles and copies what it is told into public
 * lists, while interpretAnswer and answers let a test choose the replies. Calling forget between
 * steps separates the records of one press from the next.
 */
#pragma once

// The editing tools' test kit: a canvas viewer of named rectangles (snapping to a 10-pixel grid)
// that records what tools and manipulators tell it, inside an edit frame of an edit controller's
// window, pressed through the controls' mouse script.

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GEditController.h"
#include "framework/edit/GEditFrame.h"
#include "framework/edit/GEditUnitController.h"
#include "framework/edit/GManipulator.h"
#include "framework/edit/GSelection.h"
#include "framework/edit/GTool.h"
#include "framework/edit/GViewer.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UCursor.h"
#include "platform/PlatInput.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// One rectangle of the canvas.
class CanvasItem : public CmObject {
public:
    CanvasItem(const char* name, const URect& rect) : name(name), rect(rect) {}
    std::string name;
    URect rect;
};

// What an "Interpret" message carried: the action's name and its rectangles, points and flags.
struct Interpreted {
    std::string name;
    std::map<std::string, URect> rects;
    std::map<std::string, FTypes::Point> points;
    std::map<std::string, int64> ints;
    std::vector<std::string> objects;
};

// A viewer holding rectangles: objects are found where a rectangle contains the point or crosses
// the rectangle asked for; points snap to the nearest multiple of 10.
class CanvasViewer : public GViewer {
public:
    explicit CanvasViewer(const URect& frame) : GViewer(frame, nullptr) {}
    ~CanvasViewer() override {
        // Runs before the items member is destroyed, so the selection lets go of the rectangles
        // before the viewer releases them.
        if (GSelection* selected = selection) selected->removeAll();
    }

    CanvasItem* addItem(const char* name, const URect& rect) {
        // The items are reference counted, so the deleter calls release instead of delete. The
        // returned pointer is borrowed and stays valid when the vector grows, because just the
        // owning pointers move.
        items.emplace_back(new CanvasItem(name, rect), [](CanvasItem* item) { item->release(); });
        return items.back().get();
    }
    // With duplicate names the item added first is found. An unknown name gives null.
    CanvasItem* item(const std::string& name) const {
        for (const auto& each : items)
            if (each->name == name) return each.get();
        return nullptr;
    }

    CmObject* findObjectAt(const UPoint& where) override {
        // Searches from the last item added to the first, so where rectangles overlap the later
        // one is hit, as if it lay on top.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if ((*it)->rect.pointInside(where)) return it->get();
        return nullptr;
    }
    // Returns true even when nothing crosses the rectangle: an empty result is still an answer.
    // The counter and lastQuery let a test check how often and where a tool searched.
    bool findObjectsInRect(const URect& rect, CmLinkedList& out) override {
        ++rectQueries;
        lastQuery = rect;
        for (const auto& each : items) {
            URect crossing;
            if (rect.intersection(each->rect, crossing)) out.add(each.get());
        }
        return true;
    }
    bool getObjectRect(CmObject* object, URect& out) override {
        for (const auto& each : items)
            if (each.get() == object) {
                out = each->rect;
                return true;
            }
        return false;
    }
    // Selected objects that are not on the canvas are skipped. If none is left, the result is
    // false and out keeps its old value.
    bool getSelectionRect(GSelection* selected, URect& out) override {
        bool any = false;
        CmIterator* it = selected->newIterator();
        while (CmObject* object = it->next()) {
            URect rect;
            if (!getObjectRect(object, rect)) continue;
            // The first rectangle replaces whatever the caller left in out, and later ones extend
            // it.
            if (any)
                out.join(rect);
            else
                out = rect;
            any = true;
        }
        delete it;
        return any;
    }
    bool adjustPoint(UPoint& point, CmObject* source) override {
        // Integer division cuts towards zero, so half a step is added away from zero first: 14
        // becomes 19 / 10 * 10 = 10, 15 becomes 20, and -15 becomes -20 / 10 * 10 = -20.
        auto snap = [](int32 v) { return (v >= 0 ? v + 5 : v - 5) / 10 * 10; };
        point.x = snap(point.x);
        point.y = snap(point.y);
        return true;
    }
    void selectionWillChange(GSelection*) override { log.push_back("will"); }
    void selectionChanged(GSelection*) override { log.push_back("changed"); }
    // A dash means that the viewer was told of no object, while an empty hit means it has not been
    // told anything since forget.
    void setHitObject(CmObject* object) override { hit = object ? static_cast<CanvasItem*>(object)->name : "-"; }
    // Adds to states and statePoints together, as manipulatorTracked does, so equal indexes belong
    // to the same call. The lists do not show which of the two methods was called.
    void manipulatorChanged(GManipulator* manipulator, const UPoint& where) override {
        current = manipulator;
        states.push_back(manipulator->getState());
        statePoints.push_back(where);
    }
    void manipulatorTracked(GManipulator* manipulator, const UPoint& where) override {
        current = manipulator;
        states.push_back(manipulator->getState());
        statePoints.push_back(where);
    }
    int32 notify(FMessage* message) override {
        // The name is stored before anything else because the lookup in answers below reads it
        // back from the end of the list.
        messages.push_back(message->getName().str() ? message->getName().str() : "");
        if (message->hasName("ToolConfigure")) configuredTags.push_back(int32(message->getInt("OptionTag")));
        // An "Interpret" message that carries an action returns interpretAnswer at once, so an
        // entry for it in answers has no effect. Without an action it is treated like other
        // messages.
        if (message->hasName("Interpret"))
            if (auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument))) {
                Interpreted got;
                got.name = action->getName().str();
                for (const char* key : {"NewSize", "OldSize", "MaxSize"})
                    if (auto* rect = dynamic_cast<URect*>(action->getObject(key))) got.rects[key] = *rect;
                for (const char* key : {"Start", "End"})
                    if (auto* point = dynamic_cast<UPoint*>(action->getObject(key))) got.points[key] = *point;
                for (const char* key : {"Alternative", "No Snapping", "Common Position", "SizeSelection"})
                    if (int64 value = action->getInt(key)) got.ints[key] = value;
                if (auto* object = dynamic_cast<CanvasItem*>(action->getObject("Object")))
                    got.objects.push_back(object->name);
                if (action->getObject("Additional Objects")) got.objects.push_back("+additional");
                interpreted.push_back(got);
                // The new reference is taken before the old one is dropped, because the same
                // action may arrive twice and releasing it first could destroy it.
                action->addRef();
                releaseObject(kept);
                kept = action;
                return interpretAnswer;
            }
        if (auto found = answers.find(messages.back()); found != answers.end()) return found->second;
        return GViewer::notify(message);
    }

    // The names of the selected rectangles in selection order.
    std::vector<std::string> selected() {
        std::vector<std::string> out;
        CmIterator* it = getSelection()->newIterator();
        while (CmObject* object = it->next())
            out.push_back(static_cast<CanvasItem*>(object)->name);
        delete it;
        return out;
    }
    // The names must belong to added items, since item returns null for others. Changes reported
    // by the selection land in log, so call forget afterwards if they should not count.
    void select(const std::vector<const char*>& names) {
        getSelection()->removeAll();
        for (const char* name : names)
            getSelection()->add(item(name));
    }
    // Clears the records and gives up the kept action, but leaves the items, the scripted answers
    // and lastQuery as they are.
    void forget() {
        log.clear();
        states.clear();
        statePoints.clear();
        messages.clear();
        interpreted.clear();
        configuredTags.clear();
        rectQueries = 0;
        hit.clear();
        current = nullptr;
        releaseObject(kept);
        kept = nullptr;
    }

    std::vector<std::unique_ptr<CanvasItem, void (*)(CanvasItem*)>> items;
    std::vector<std::string> log;
    std::vector<int32> states;
    std::vector<UPoint> statePoints;
    std::vector<std::string> messages;
    std::vector<Interpreted> interpreted;
    std::vector<int32> configuredTags;
    // The last interpreted action, held with a reference of its own. The viewer's destructor does
    // not release it, so forget has to run before the viewer goes.
    GAction* kept = nullptr;
    // The manipulator of the press running now (told at each state change).
    GManipulator* current = nullptr;
    int32 interpretAnswer = 1;
    // Answers to messages by name.
    std::map<std::string, int32> answers;
    int32 rectQueries = 0;
    URect lastQuery;
    std::string hit;
};

// An edit controller with one unit whose frame holds a canvas viewer of 300 x 200 in a shown
// window; rectangles a (20, 20, 60, 60), b (100, 20, 140, 60), c (20, 100, 60, 140).
class ToolFixture : public ControlFixture {
protected:
    ToolFixture() {
        editController = new GEditController;
        unit = new GEditUnitController;
        editController->addUnit(unit);
        frameView = new GEditFrame(URect(0, 0, 300, 200), unit);
        canvas = new CanvasViewer(URect(0, 0, 300, 200));
        canvas->setViewerFlag(GViewer::kViewerTakesUnitTool, true);
        frameView->addView(canvas);
        window = showInWindow(frameView, URect(100, 100, 400, 300));
        window->setController(editController);
        canvas->addItem("a", URect(20, 20, 60, 60));
        canvas->addItem("b", URect(100, 20, 140, 60));
        canvas->addItem("c", URect(20, 100, 60, 140));
    }
    ~ToolFixture() override {
        // The kept action and the tool are given up while the canvas still exists, since closing
        // the windows may destroy it.
        canvas->forget();
        canvas->setTool(nullptr);
        for (UWindow* each : windows)
            each->close();
        windows.clear();
        // Delivers messages still waiting after the windows have closed, while the edit controller
        // they may concern is still held.
        if (FMessenger::instance) FMessenger::instance->dispatch();
        editController->release();
        GEditModifierPool& pool = GEditModifierPool::getModifierPool();
        // The modifier pool is shared by the whole process, so sets left behind would reach the
        // next test. The inner loop repeats the search until no set of that name remains.
        for (const char* name : {GTool::kDragDropGroup, GTool::kSelectToolGroup, "Size Objects"})
            while (GEditModifiers* set = pool.find(name))
                pool.remove(set);
    }

    // Installs a tool in the canvas the way the unit does (the fixture keeps no reference).
    template <class Tool> Tool* use(Tool* tool) {
        // The canvas must hold the tool before the caller's reference is released. The returned
        // pointer is borrowed and is good while the tool stays installed. The final forget drops
        // whatever the installation recorded.
        canvas->setTool(tool);
        tool->release();
        canvas->forget();
        return tool;
    }

    GEditController* editController = nullptr;
    GEditUnitController* unit = nullptr;
    GEditFrame* frameView = nullptr;
    CanvasViewer* canvas = nullptr;
    UDocWindow* window = nullptr;
};
