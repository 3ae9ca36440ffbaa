#pragma once

// The generic application's test kit: a small document class written by the binary object
// archive, an application over it that keeps the documents it opens, and a fixture with fresh
// folders, scripted dialogs and the opener's record.

#include "framework/edit/tests/PreferenceTestSupport.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GApplication.h"
#include "framework/edit/GDocument.h"
#include "framework/edit/GHTMLBrowser.h"
#include "framework/edit/GRecentDocumentPaths.h"
#include "framework/files/FArchive.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UFileSelector.h"
#include "platform/PlatOpen.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A document holding one text.
class TestDocument : public GDocument {
    CM_DECLARE_CLASS(TestDocument, GDocument)
    CM_DECLARE_CLASS_RECORD()
public:
    TestDocument() = default;
    explicit TestDocument(const char* content) : text(content) {}
    TestDocument(const TestDocument& other) : GDocument(other), text(other.text) {}
    ~TestDocument() override {
        if (path) path->release();
    }
    CmObject* clone() const override { return new TestDocument(*this); }

    bool isModified() override { return modified; }
    void markSaved() override {
        modified = false;
        saves++;
    }
    void setModified(bool state) override { modified = state; }
    void setPath(FPath* newPath) override {
        if (newPath) newPath->addRef();
        if (path) path->release();
        path = newPath;
    }
    FPath* getPath() override { return path; }
    void suggestPath(FNPath& out) override { out.setName("Untitled"); }
    void close() override { closed = true; }
    bool opened() override { return text != "reject"; }

    bool write(FArchive& archive) override {
        FStream* stream = archive.getStream();
        return stream && stream->writeSizedString(text.c_str());
    }
    bool read(FArchive& archive) override {
        FStream* stream = archive.getStream();
        char* read = stream ? stream->readSizedString() : nullptr;
        if (!read) return false;
        text = read;
        delete[] read;
        return true;
    }

    std::string text;
    bool modified = true;
    bool closed = false;
    int saves = 0;
    FPath* path = nullptr;
};

// Keeps what it opens; the front document is the active one.
class TestApplication : public GApplication {
public:
    explicit TestApplication(int32 mode) : GApplication(mode, "Tester", false) {}
    // The tests' documents are ".doc" files: a path of that kind is one this application opens.
    FFileType& getDocumentFileType() override {
        static FFileType type("Test Document", "TDOC", "doc");
        return type;
    }
    ~TestApplication() override {
        while (CmObject* document = const_cast<CmLinkedList&>(getDocuments()).removeFirst())
            document->release();
    }
    GDocument* newDocument(int32) override {
        auto* document = new TestDocument("new");
        addDocument(document);
        log.push_back("new");
        return document;
    }
    GDocument* openDocumentFile(FPath* path, bool reopen) override {
        log.push_back(path ? std::string("open ") + path->getName().str() : reopen ? "open default" : "open dialog");
        GDocument* document = GApplication::openDocumentFile(path, reopen);
        if (document && !getDocuments().containsPointer(document)) addDocument(document);
        return document;
    }
    GDocument* getActiveDocument() override {
        CmLinkedListNode* head = getDocuments().getHead();
        return head ? static_cast<GDocument*>(head->element) : nullptr;
    }
    void knobModeChanged(int32 mode) override { knobModes.push_back(mode); }
    std::vector<std::string> log;
    std::vector<int32> knobModes;
};

class ApplicationFixture : public PreferenceFixture {
protected:
    explicit ApplicationFixture(int32 mode = 0) : PreferenceFixture(mode) {
        std::filesystem::create_directories(root + "/docs");
        UFileSelector::clearAnswers();
        UFileSelector::clearRequests();
        UAlert::clearShownMessages();
        UAlert::clearScriptedAnswers();
        plat::clearOpenedUrls();
        recentDocumentPaths.getPaths().removeAll();
        recentDocumentPaths.setLimit(GRecentDocumentPaths::kDefaultLimit);
        FDefaultPool::getGlobal()->removeDefaults("Default Paths", 0);
        app = new TestApplication(mode);
    }
    ~ApplicationFixture() override {
        FMessenger::instance->cancelMessages(static_cast<CmObject*>(app), nullptr);
        // The application lets go of the global manager; the fixture keeps its own reference.
        if (gPreferenceManager == manager) manager->addRef();
        delete app;
        EXPECT_EQ(gPreferenceManager, nullptr);
        // A skip the dialogs asked for goes with this pass.
        FMessenger::instance->dispatch();
        recentDocumentPaths.getPaths().removeAll();
        UFileSelector::clearAnswers();
        UFileSelector::clearRequests();
        UAlert::clearScriptedAnswers();
        plat::clearOpenedUrls();
        if (gHTMLBrowser) GHTMLBrowser::terminate();
    }

    std::string at(const std::string& name) const { return root + "/docs/" + name; }
    // A document file written by the archive, as the application writes it.
    void writeDocument(const std::string& name, const char* text) {
        std::filesystem::create_directories(std::filesystem::path(at(name)).parent_path());
        FNPath path(at(name).c_str(), FPath::kFile);
        TestDocument document(text);
        document.setPath(&path);
        ASSERT_TRUE(app->saveDocument(&document, nullptr));
    }
    static std::string fileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TestDocument* document(int index) {
        return static_cast<TestDocument*>(const_cast<CmLinkedList&>(app->getDocuments()).at(index));
    }
    int32 perform(const char* category, const char* name, bool interpret = true) {
        GAction action(category, name);
        FMessage message(interpret ? "Interpret" : "CanInterpret");
        message.setObject(GAction::kActionArgument, &action, 0);
        return app->notify(&message);
    }
    void deliver() { FMessenger::instance->dispatch(); }

    TestApplication* app = nullptr;
};
