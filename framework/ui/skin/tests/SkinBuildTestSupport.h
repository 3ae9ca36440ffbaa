#pragma once

// Building skin templates in tests: a recording controller with sub-controllers and a fixture
// whose private skin builder holds the texts a test adds.

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/skin/UIWizard.h"

#include <map>
#include <string>

// The controls' recording controller, answering sub-controllers by name.
class SkinRecorder : public ControlRecorder {
public:
    IController* getController(const char* name) override {
        log.push_back(std::string("controller ") + (name ? name : ""));
        const auto found = name ? subs.find(name) : subs.end();
        return found == subs.end() ? nullptr : found->second;
    }
    void templateCreated(UView*, FViewNode* node) override {
        log.push_back(std::string("templateCreated ") + (node ? node->getName().str() : ""));
    }
    std::map<std::string, IController*> subs;
};

class SkinBuildFixture : public ControlFixture {
protected:
    SkinBuildFixture() : wizard(false) {}

    // The text's templates join the builder's description.
    void add(const std::string& text) { ASSERT_TRUE(wizard.addDescriptionText(text.c_str())) << text; }
    // The template built with the recorder; the fixture releases it.
    UView* build(const char* name, IController* with = nullptr) {
        UView* view = wizard.createView(name, with ? with : &controller);
        if (view) built.push_back(view);
        return view;
    }
    ~SkinBuildFixture() override {
        for (UView* view : built)
            if (!view->getParent()) view->release();
    }
    // The child views' names in order.
    static std::string names(const UView* view) {
        std::string out;
        for (int32 i = 0; i < view->countChildren(); ++i)
            out += (i ? " " : "") +
                   std::string(view->getChild(i)->getName().str() ? view->getChild(i)->getName().str() : "");
        return out;
    }

    UIWizard wizard;
    SkinRecorder controller;
    std::vector<UView*> built;
};
