// skintool: tools for skin descriptions. "skintool dump <skin.xml>" prints the file's node tree;
// "skintool check <path>" loads a skin (an XML file or a skin archive) as the application does;
// "skintool write <path> <out.xml>" loads it the same way and writes it back as skin XML;
// "skintool render <skin> <template> <out.png> [condition...]" builds a template headless and
// writes its picture; "skintool pack <folder> <out.mrf>" packs a skin folder into a resource file.
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/ui/application/FController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FSkinDump.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntValue.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Returns 2 so that main can pass it straight on as the exit code for a wrong command line. A
// request for help prints to stdout instead and ignores this value.
int usage(std::FILE* out = stderr) {
    std::fprintf(out, "usage: skintool dump <skin.xml>\n"
                      "       skintool check <skin.xml or skin archive>\n"
                      "       skintool write <skin.xml or skin archive> <out.xml>\n"
                      "       skintool render <skin> <template> <out.png> [condition...]\n"
                      "       skintool pack <skin folder> <out.mrf>\n"
                      "  dump   prints the skin's node tree: one node per line, indented, with its type id,\n"
                      "         tag, name and attributes\n"
                      "  check  loads the skin with its includes and resources as the application does and\n"
                      "         prints \"ok\" with its template and resource counts, or the error and its position\n"
                      "  write  loads the skin as check does and writes it as skin XML to out.xml\n"
                      "  render builds the template in a window without a screen, with a value 0..100 for every\n"
                      "         name and itself for every sub-controller it asks for, the conditions named true,\n"
                      "         and writes the window as a PNG\n"
                      "  pack   writes the folder with its sub-folders as a resource file, the form a bundle\n"
                      "         loads its skin from\n");
    return 2;
}

// The skin loaded as the application loads it; false with the reason printed.
bool load(const char* file) {
    // Runs before the wizard is first asked for, so whatever it sets up is in place when the skin
    // is loaded.
    FPreInitializer::runAll();
    std::error_code error;
    // The path is made absolute first, so a skin given relative to the working directory works.
    // The overload with an error code does not throw for a system error.
    const std::string full = std::filesystem::absolute(file, error).string();
    UIWizard* wizard = UIWizard::getInstance();
    FNPath path(full.c_str(), FPath::kFile);
    const bool loaded = wizard->loadSkinFile(path);
    if (!loaded) {
        // A load can fail without an error text, so a general reason is given then rather than an
        // empty one.
        std::string reason =
            wizard->getErrorText().empty() ? "cannot read the skin or one of its includes" : wizard->getErrorText();
        if (!wizard->getErrorPosition().empty()) reason += " (" + wizard->getErrorPosition() + ")";
        std::fprintf(stderr, "skintool: %s: %s\n", file, reason.c_str());
    }
    return loaded;
}

// Exits with 0 only if both the load and the saving worked. A failed load has already printed its
// reason, so nothing more is said here.
int write(const char* file, const char* out) {
    const bool loaded = load(file);
    bool written = false;
    if (loaded) {
        std::error_code error;
        const std::string full = std::filesystem::absolute(out, error).string();
        written = UIWizard::getInstance()->getDescription().saveXml(FNPath(full.c_str(), FPath::kFile), nullptr);
        if (!written) std::fprintf(stderr, "skintool: cannot write %s\n", out);
    }
    // Done on both paths and after saving, because the description belongs to the wizard.
    UIWizard::deleteInstance();
    return written ? 0 : 1;
}

int pack(const char* folder, const char* out) {
    FPreInitializer::runAll();
    FResourceArchive::registerFileType();
    std::error_code error;
    const std::string source = std::filesystem::absolute(folder, error).string();
    // Checked before the old target is removed, so a mistyped folder name does not cost the user
    // an existing file.
    if (!std::filesystem::is_directory(source, error)) {
        std::fprintf(stderr, "skintool: no folder %s\n", folder);
        return 1;
    }
    const std::string target = std::filesystem::absolute(out, error).string();
    // The archive is built as a new file. The error code is ignored because a target that does not
    // exist yet is the usual case.
    std::filesystem::remove(target, error);
    FNPath sourcePath(source.c_str(), FPath::kFolder);
    FNPath targetPath(target.c_str(), FPath::kFile);
    auto* archive = new FResourceArchive(&targetPath);
    // Compression is not among the flags, so the entries are stored plain.
    const bool built = archive->build(&sourcePath, FResourceArchive::kIncludeSubFolders, nullptr, nullptr);
    archive->release();
    if (!built) std::fprintf(stderr, "skintool: cannot write %s\n", out);
    return built ? 0 : 1;
}

int check(const char* file) {
    const bool loaded = load(file);
    UIWizard* wizard = UIWizard::getInstance();
    if (loaded) {
        UIDescription& description = wizard->getDescription();
        // Loads the resources as well, but the result does not depend on them: the counts printed
        // next are those of the nodes in the tree.
        description.preloadResources();
        FSkinNode* root = description.getRoot();
        std::printf("ok: %d templates, %d resources\n", root->getTemplates()->countChildren(),
                    root->getResources()->countChildren());
    }
    // Comes after the printing, since the root node is part of the wizard's description.
    UIWizard::deleteInstance();
    if (!loaded) return 1;
    // Output is buffered, so a write error such as a full disk may show only at the flush; it then
    // turns the result into a failure.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The controller of a rendered template: a value of its own for every name asked, itself for
// every sub-controller asked (so scoped parts of a template show too), and the conditions named
// on the command line.
class RenderController : public FController {
public:
    explicit RenderController(std::set<std::string> conditions) : conditions(std::move(conditions)) {}
    ~RenderController() override {
        // Gives back the reference that each value was created with. The controller must therefore
        // outlive the views that were handed its values.
        for (auto& [name, value] : values)
            value->release();
    }
    CmObject* getValue(const char* name) override {
        if (!name || !*name) return nullptr;
        // The reference points into the map: an unknown name gets a null entry, which the next
        // line fills. Asking for the same name again returns the same object, so two controls with
        // one name move together.
        UIntValue*& value = values[name];
        if (!value) value = new UIntValue(0, 100);
        return value;
    }
    bool checkCondition(const char* name) override { return name && conditions.count(name); }
    // Since it answers with itself, a name inside a scoped part and the same name outside it share
    // one value.
    IController* getController(const char* name) override { return name && *name ? this : nullptr; }

private:
    std::set<std::string> conditions;
    std::map<std::string, UIntValue*> values;
};

int render(const char* file, const char* templateName, const char* out, std::set<std::string> conditions) {
    // Set before the initializers and the first display call, so all of them already run with it.
    setenv("SAMPLER_HEADLESS", "1", 1);
    FPreInitializer::runAll();
    FInitializer::runAll();
    UController application;
    plat::resetDisplays();
    auto* scheme = new UGrayScheme;
    scheme->loadThemeColors();
    scheme->loadThemeFonts();
    // Has to be in place before the skin is loaded, because a skin's scheme entries are applied to
    // the application scheme.
    UScheme::setApplicationScheme(scheme);
    // Starts as failure; writing the PNG is the one step that sets it to 0.
    int32 result = 1;
    UIWizard* wizard = UIWizard::getInstance();
    std::error_code error;
    FNPath path(std::filesystem::absolute(file, error).string().c_str(), FPath::kFile);
    RenderController controller({conditions});
    UView* view = nullptr;
    if (!wizard->loadSkinFile(path)) {
        std::fprintf(stderr, "skintool: %s: %s\n", file,
                     wizard->getErrorText().empty() ? "cannot read the skin" : wizard->getErrorText().c_str());
    } else if (!(view = wizard->createView(templateName, &controller))) {
        std::fprintf(stderr, "skintool: %s: no template %s\n", file, templateName);
    } else {
        // The window takes the size of the view, and without a title bar the picture has the
        // template's size too.
        const URect& frame = view->getFrame();
        auto* window =
            new UDocWindow(URect(0, 0, frame.getWidth(), frame.getHeight()), UWindow::kNoTitleBar, templateName);
        window->setBackground(UBrush(UColor(0xE8E8E8u)));
        window->addView(view);
        window->show();
        // The order matters: drawing is enabled, the whole area is marked for painting and the
        // updates paint it. Only then does the back buffer hold the picture that is read below.
        window->setDrawingSuspended(false);
        window->invalidateAll();
        plat::updateWindows();
        window->update(true);
        std::vector<std::uint8_t> bytes;
        int32 width = 0, height = 0;
        plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::WindowRef>(window->getNativeWindow())), bytes,
                                width, height);
        // A width of 0 means that no pixels were read, so nothing is written. A row takes four
        // bytes per pixel.
        if (width > 0 && plat::writePng(out, bytes.data(), width, height, width * 4))
            result = 0;
        else
            std::fprintf(stderr, "skintool: cannot write %s\n", out);
        // Closed while the wizard, the scheme and the controller still exist, since the views in
        // it were built from them.
        window->close();
    }
    UIWizard::deleteInstance();
    // The application scheme is cleared before the last reference held here is released, so it
    // does not point to a scheme that is gone.
    UScheme::setApplicationScheme(nullptr);
    scheme->release();
    return result;
}

} // namespace

// Each command is matched by its name and its argument count together, so "check" without a path
// matches none and ends in the usage text. The dump command is handled last, in this function
// itself, and needs neither the wizard nor the initializers.
int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        usage(stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "check") == 0) return check(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) return write(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "pack") == 0) return pack(argv[2], argv[3]);
    // Whatever follows the output path is a condition name. With exactly five arguments the range
    // is empty, and so is the set.
    if (argc >= 5 && std::strcmp(argv[1], "render") == 0)
        return render(argv[2], argv[3], argv[4], std::set<std::string>(argv + 5, argv + argc));
    if (argc != 3 || std::strcmp(argv[1], "dump") != 0) return usage();
    const char* file = argv[2];
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "skintool: cannot read %s\n", file);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    // The length is passed on as an int32, so a longer text is refused rather than cut by the
    // conversion. The stream test tells a read error from the normal end of the file.
    if (input.bad() || text.size() > 0x7FFFFFFF) {
        std::fprintf(stderr, "skintool: cannot read %s\n", file);
        return 1;
    }
    std::string out;
    // The string has two roles: it holds the dump on success and the error message on failure.
    if (!FSkinDump::dumpText(text.c_str(), int32(text.size()), out)) {
        std::fprintf(stderr, "skintool: %s: %s\n", file, out.c_str());
        return 1;
    }
    // Written by length and not as a C string, so the output does not stop at a zero byte.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
