/*
 * Tokenizes script text and runs it by walking the token list with a recursive-descent
 * interpreter, without building a syntax tree. compile() tokenizes and makes a pass with run off
 * to check syntax, then stores the tokens under a handle; execute() walks them again with run on.
 * A function definition stores a copy of its body's tokens, which callFunction() later runs the
 * same way. Variables, functions and registered classes belong to one engine, while the log and
 * the last-compile record are shared by the whole process. Script failures travel as ScriptError
 * up to guarded(), which reports them and turns them into a result code.
 */
#include "framework/ui/skin/tests/ScriptEngineTestSupport.h"

#include "framework/foundation/FComponentDescription.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FScriptContext.h"
#include "framework/foundation/FScriptObject.h"
#include "framework/foundation/FTaggedValue.h"
#include "framework/object/CmObject.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

namespace scripttest {

// A function-local static, so the entries of all engines land in one list and stay there between
// tests until cleared.
std::vector<std::string>& log() {
    static std::vector<std::string> entries;
    return entries;
}

CompileSeen& lastCompile() {
    static CompileSeen seen;
    return seen;
}

namespace {

// The text of a kText token excludes its quotes; kPunct holds one character, with a line end
// stored as ";".
struct Token {
    enum Kind { kName, kNumber, kText, kPunct, kEnd } kind;
    std::string text;
};

// Thrown by the tokenizer and the interpreter, and caught in Engine::guarded().
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The list ends with a kEnd token, even for empty input, and Interpreter::peek() relies on that.
std::vector<Token> tokenize(const char* text, int32 length) {
    std::vector<Token> out;
    int32 i = 0;
    while (i < length) {
        const char c = text[i];
        // A line end becomes a separator wherever it stands outside quotes, so an argument list
        // can't run over two lines.
        if (c == '\n' || c == ';') {
            out.push_back({Token::kPunct, ";"});
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const int32 start = i;
            while (i < length && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            out.push_back({Token::kName, std::string(text + start, size_t(i - start))});
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            const int32 start = i;
            // Letters are taken in as well, so that 0x1F stays one token; primary() converts it
            // later.
            while (i < length && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '.'))
                ++i;
            out.push_back({Token::kNumber, std::string(text + start, size_t(i - start))});
        } else if (c == '"') {
            // The start lies after the opening quote. There are no escapes: a backslash is kept as
            // it is, and the next quote ends the text.
            const int32 start = ++i;
            while (i < length && text[i] != '"')
                ++i;
            if (i >= length) throw ScriptError("unterminated text");
            out.push_back({Token::kText, std::string(text + start, size_t(i - start))});
            ++i;
        } else if (std::strchr(".(),={}-", c)) {
            out.push_back({Token::kPunct, std::string(1, c)});
            ++i;
        } else {
            throw ScriptError(std::string("unexpected '") + c + "'");
        }
    }
    out.push_back({Token::kEnd, ""});
    return out;
}

// Returns a borrowed pointer, or null if the value holds no script object. The reference gained
// from queryInterface is dropped at once, so the pointer is good only while something else,
// normally the value, holds the object.
IScriptObject* scriptObject(const FTaggedValue& value) {
    if ((value.getType() & 0xF) != FTaggedValue::kObject || !value.getObject()) return nullptr;
    void* asked = nullptr;
    if (value.getObject()->queryInterface(IScriptObject::iid.getData(), &asked) != kResultOk || !asked) return nullptr;
    auto* object = static_cast<IScriptObject*>(asked);
    object->release();
    return object;
}

// Gives the text that log(x) records. The mask separates the basic kind from the flag bits. With
// %g, the float 2.0 is logged as "2", just like the integer 2, and 0.5 as "0.5".
std::string describe(const FTaggedValue& value) {
    switch (value.getType() & 0xF) {
    case FTaggedValue::kInteger:
        return std::to_string(value.getInt());
    case FTaggedValue::kFloat: {
        char text[64];
        std::snprintf(text, sizeof(text), "%g", value.getFloat());
        return text;
    }
    case FTaggedValue::kString:
        return value.getString() ? value.getString() : "";
    case FTaggedValue::kObject: {
        IScriptObject* object = scriptObject(value);
        return object && object->getScriptClass() ? std::string("<") + object->getScriptClass()->name + ">" : "<?>";
    }
    default:
        return value.getType() & FTaggedValue::kFunction ? "fn" : "none";
    }
}

class Engine;

// One pass over a token list; with run off it only checks the syntax.
class Interpreter {
public:
    // Keeps references to the engine and the tokens, so both must outlive the interpreter; callers
    // that run code pass a local copy of the tokens.
    Interpreter(Engine& engine, const std::vector<Token>& tokens, bool run)
        : engine(engine), tokens(tokens), run(run) {}
    // The value of a return statement, else empty.
    FTaggedValue statements(bool nested);

private:
    // Looking past the end gives the last token. With three tokens, at 2 and ahead 1, the index is
    // min(3, 2) = 2, the kEnd token.
    const Token& peek(size_t ahead = 0) const { return tokens[std::min(at + ahead, tokens.size() - 1)]; }
    // Moves on only if the punctuation matches, so callers can try one alternative after another.
    bool accept(const char* punct) {
        if (peek().kind == Token::kPunct && peek().text == punct) {
            ++at;
            return true;
        }
        return false;
    }
    void expect(const char* punct) {
        if (!accept(punct)) throw ScriptError(std::string("expected '") + punct + "'");
    }
    std::string name() {
        if (peek().kind != Token::kName) throw ScriptError("expected a name");
        return tokens[at++].text;
    }
    std::vector<FTaggedValue> arguments();
    FTaggedValue primary();
    // The flag allows `expr.prop = expr`; it is set just for an expression that stands as a
    // statement.
    FTaggedValue expression(bool statement);

    Engine& engine;
    const std::vector<Token>& tokens;
    size_t at = 0;
    // While off, names aren't looked up and nothing is called or stored. statements() also turns
    // it off for a while to skip over a function body.
    bool run;
};

// Holds its own copy of the tokens, so it outlasts the script that defined it.
struct Function {
    std::vector<Token> body;
};

class Engine final : public IScriptEngineContext {
public:
    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    virtual ~Engine() = default;

    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++references; }
    uint32 release() override {
        if (--references == 0) {
            delete this;
            return 0;
        }
        return references;
    }
    void setOwner(FScriptContext* value) override { owner = value; }
    FScriptContext* getOwner() override { return owner; }
    void setErrorHook(IScriptErrorHook* value) override { hook = value; }
    // Reports without throwing, so a script whose native function calls this carries on.
    int32 raiseError(const char* text, int32) override {
        report(text ? text : "");
        return kResultOk;
    }
    // Keeps the pointer and not a copy, so the record must outlive the engine's use of it. A
    // second class of the same name replaces the first.
    int32 registerClass(const FScriptClass* record) override {
        if (!record) return kInvalidArgument;
        classes[record->name] = record;
        return kResultOk;
    }
    int32 setGlobal(const char* name, IScriptObject* object) override {
        if (!name || !object) return kInvalidArgument;
        variables[name].adopt(FTaggedValue(static_cast<FUnknown*>(object), true));
        return kResultOk;
    }
    int32 registerFunction(const char* name, FScriptFunction function, int32, int32) override {
        if (!name || !function) return kInvalidArgument;
        natives[name] = function;
        return kResultOk;
    }
    // Script functions take no parameters, so the arguments are ignored. An unknown handle gives
    // kResultFalse without a report.
    int32 callFunction(int32, int32 handle, const FScriptArgs&, FTaggedValue& result) override {
        auto found = functions.find(handle);
        if (found == functions.end()) return kResultFalse;
        const std::vector<Token> body = found->second.body; // the call may redefine it
        return guarded([&] {
            FTaggedValue value = Interpreter(*this, body, true).statements(false);
            // Texts come back as an engine allocates them, for the receiver to free.
            if ((value.getType() & 0xF) == FTaggedValue::kString)
                result.adopt(FTaggedValue::allocatedText(value.getString()));
            else
                result.adopt(std::move(value));
        });
    }
    // Checks syntax only: an unknown variable or function passes here and fails in execute(). On
    // failure the handle is left unwritten and no script is stored.
    int32 compile(int32* handle, const char* text, int32 length, int32, void* options) override {
        CompileSeen& seen = lastCompile();
        // Reset before the argument checks, so even a refused call leaves its own record and
        // nothing from an earlier one.
        seen = CompileSeen();
        if (options) {
            // The caller tells the record's size; read no more of it than that.
            const auto* record = static_cast<const FScriptCompileOptions*>(options);
            seen.hadOptions = true;
            seen.size = record->size;
            if (record->size >= sizeof(FScriptCompileOptions) && record->sourceName)
                seen.sourceName = record->sourceName;
        }
        if (!handle || !text || length < 0) return kInvalidArgument;
        std::vector<Token> tokens;
        const int32 answer = guarded([&] {
            tokens = tokenize(text, length);
            Interpreter(*this, tokens, false).statements(false);
        });
        if (answer != kResultOk) return answer;
        // The first script gets handle 1. Freeing a script doesn't lower the counter, so its
        // handle isn't handed out again.
        scripts[++lastHandle] = std::move(tokens);
        *handle = lastHandle;
        return kResultOk;
    }
    int32 execute(int32 handle, FTaggedValue* result) override {
        auto found = scripts.find(handle);
        if (found == scripts.end()) return kResultFalse;
        // A copy, because a native function called by the script may free this handle while the
        // interpreter still refers to the tokens.
        const std::vector<Token> tokens = found->second;
        return guarded([&] {
            FTaggedValue value = Interpreter(*this, tokens, true).statements(false);
            if (result) result->adopt(std::move(value));
        });
    }
    // Functions the script defined stay callable, since they hold their own tokens. An unknown
    // handle is ignored.
    void free(int32 handle) override { scripts.erase(handle); }

    // Runs the body and maps a ScriptError to kResultFalse after reporting it. Other exceptions
    // pass through to the caller.
    template <class Body> int32 guarded(Body body) {
        try {
            body();
            return kResultOk;
        } catch (const ScriptError& error) {
            report(error.what());
            return kResultFalse;
        }
    }
    void report(const std::string& text) {
        log().push_back("error: " + text);
        // The record points into the text, so the hook must copy whatever it wants to keep after
        // the call.
        if (hook) hook->reportError(nullptr, ScriptErrorRecord{1, text.c_str(), "test", 0, nullptr});
    }

    // Starts at 1: whoever creates the engine holds the first reference.
    uint32 references = 1;
    FScriptContext* owner = nullptr;
    IScriptErrorHook* hook = nullptr;
    std::map<std::string, const FScriptClass*> classes;
    std::map<std::string, FScriptFunction> natives;
    // Globals, script variables and function values share this one name space, and they persist
    // from one run to the next.
    std::map<std::string, FTaggedValue> variables;
    // Redefining a function adds an entry under a new number, so a function value saved earlier
    // still runs the old body.
    std::map<int32, Function> functions;
    std::map<int32, std::vector<Token>> scripts;
    int32 lastHandle = 0;
    int32 lastFunction = 0;
};

const FScriptProperty* findProperty(const FScriptClass* record, const std::string& name) {
    // A null record ends the loop at once, so callers may pass the class of an object that has
    // none.
    for (int32 i = 0; record && i < record->propertyCount; ++i)
        if (record->properties[i].name && name == record->properties[i].name) return &record->properties[i];
    return nullptr;
}

const FScriptMethod* findMethod(const FScriptClass* record, const std::string& name) {
    for (int32 i = 0; record && i < record->methodCount; ++i)
        if (record->methods[i].name && name == record->methods[i].name) return &record->methods[i];
    return nullptr;
}

// When nested, stops before the closing brace and leaves it for the caller to consume. At the top
// level a stray brace is a syntax error.
FTaggedValue Interpreter::statements(bool nested) {
    FTaggedValue result;
    while (peek().kind != Token::kEnd && !(nested && peek().kind == Token::kPunct && peek().text == "}")) {
        if (accept(";")) continue;
        // Tested before the assignment case, which makes fn a reserved word: `fn = 1` fails with
        // "expected a name".
        if (peek().kind == Token::kName && peek().text == "fn") {
            ++at;
            const std::string fname = name();
            expect("{");
            const size_t start = at;
            const bool wasRunning = run;
            // The body is walked with run off just to find its closing brace and check its syntax;
            // it takes effect when called.
            run = false;
            statements(true);
            run = wasRunning;
            expect("}");
            if (run) {
                Function function;
                // expect() has already stepped past the brace, so at - 1 is the brace itself and
                // stays out. In `fn f { g() }` start is 3 and at is 7, so tokens 3 to 5, `g ( )`,
                // are copied.
                function.body.assign(tokens.begin() + long(start), tokens.begin() + long(at - 1));
                // The copy needs its own end mark, because the statement loop and peek() depend on
                // it.
                function.body.push_back({Token::kEnd, ""});
                engine.functions[++engine.lastFunction] = std::move(function);
                engine.variables[fname].adopt(FTaggedValue::function(engine.lastFunction));
            }
        } else if (peek().kind == Token::kName && peek().text == "return") {
            ++at;
            // A bare return yields the empty value.
            if (peek().kind != Token::kEnd &&
                !(peek().kind == Token::kPunct && (peek().text == ";" || peek().text == "}"))) {
                FTaggedValue value = expression(false);
                if (run) result.adopt(std::move(value));
            }
            // A checking pass goes on after a return, so that later statements are checked too and
            // a function body is followed to its brace.
            if (run) return result;
        } else if (peek().kind == Token::kName && peek(1).kind == Token::kPunct && peek(1).text == "=") {
            // Reached only when "=" directly follows the name; `a.b = 1` has "." there and goes to
            // expression(true).
            const std::string variable = name();
            expect("=");
            FTaggedValue value = expression(false);
            if (run) engine.variables[variable] = value;
        } else {
            expression(true);
        }
    }
    return result;
}

std::vector<FTaggedValue> Interpreter::arguments() {
    std::vector<FTaggedValue> out;
    expect("(");
    if (accept(")")) return out;
    // A comma must be followed by another expression, so `f(1,)` is an error.
    do {
        FTaggedValue value = expression(false);
        out.emplace_back();
        out.back().adopt(std::move(value));
    } while (accept(","));
    expect(")");
    return out;
}

// Parses a number, text, parenthesized expression, call or variable. A minus sign is accepted only
// before a number, so `-x` is refused.
FTaggedValue Interpreter::primary() {
    FTaggedValue out;
    const bool negative = accept("-");
    if (peek().kind == Token::kNumber) {
        const std::string text = tokens[at++].text;
        // The dot decides the type: 2 is an integer and 2.0 a float. Base 0 lets strtoll read the
        // prefix, so -0x1F gives -31.
        if (text.find('.') != std::string::npos)
            out.adopt(FTaggedValue((negative ? -1.0 : 1.0) * std::strtod(text.c_str(), nullptr)));
        else
            out.adopt(FTaggedValue(int64((negative ? -1 : 1) * std::strtoll(text.c_str(), nullptr, 0))));
        return out;
    }
    if (negative) throw ScriptError("expected a number");
    if (peek().kind == Token::kText) {
        out = FTaggedValue(tokens[at++].text.c_str(), false); // an owned copy
        return out;
    }
    if (accept("(")) {
        out.adopt(expression(false));
        expect(")");
        return out;
    }
    const std::string word = name();
    if (peek().kind == Token::kPunct && peek().text == "(") {
        std::vector<FTaggedValue> args = arguments();
        // The arguments have been parsed by now, so a checking pass can stop before looking up the
        // name.
        if (!run) return out;
        const FScriptArgs passed{int32(args.size()), args.data(), &engine};
        // Lookup order is same, log, registered functions, then classes; an earlier match hides a
        // later one. Variables aren't searched, so a function defined with fn runs through
        // callFunction(), not by `f()`.
        if (word == "same") {
            // Compares script-object pointers, so two equal numbers are logged as "different".
            const bool same =
                args.size() == 2 && scriptObject(args[0]) && scriptObject(args[0]) == scriptObject(args[1]);
            log().push_back(same ? "same" : "different");
            return out;
        }
        if (word == "log") {
            // Adds one entry per argument: log(1, "a") adds two.
            for (const FTaggedValue& value : args)
                log().push_back(describe(value));
            return out;
        }
        if (auto native = engine.natives.find(word); native != engine.natives.end()) {
            if (native->second(passed, out) != 0) throw ScriptError(word + " failed");
            return out;
        }
        if (auto made = engine.classes.find(word); made != engine.classes.end()) {
            IScriptObject* object = made->second->create ? made->second->create(passed) : nullptr;
            if (!object) throw ScriptError(word + " not made");
            out.adopt(FTaggedValue(static_cast<FUnknown*>(object), true));
            return out;
        }
        throw ScriptError("no function " + word);
    }
    if (!run) return out;
    // Uses find(), since operator[] would create the missing variable instead of letting the error
    // be raised.
    auto found = engine.variables.find(word);
    if (found == engine.variables.end()) throw ScriptError("unknown " + word);
    out = found->second;
    return out;
}

// Follows a member chain from left to right, with value holding the object reached so far. For
// `a.b.c` it reads b from a, then c from that result. A checking pass moves through the same
// tokens with an empty value.
FTaggedValue Interpreter::expression(bool statement) {
    FTaggedValue value = primary();
    while (accept(".")) {
        const std::string member = name();
        // Borrowed from value, so value must not be replaced while object is still in use.
        IScriptObject* object = run ? scriptObject(value) : nullptr;
        if (run && !object) throw ScriptError("not an object before ." + member);
        const FScriptClass* record = object ? object->getScriptClass() : nullptr;
        if (peek().kind == Token::kPunct && peek().text == "(") {
            std::vector<FTaggedValue> args = arguments();
            if (!run) continue;
            const FScriptMethod* method = findMethod(record, member);
            if (!method) throw ScriptError("no method " + member);
            // Object arguments go in as their script-object interfaces.
            std::vector<FTaggedValue> passedValues;
            for (FTaggedValue& arg : args) {
                passedValues.emplace_back();
                if (IScriptObject* argument = scriptObject(arg))
                    passedValues.back().adopt(FTaggedValue(static_cast<FUnknown*>(argument), false));
                else
                    passedValues.back().adopt(FTaggedValue(arg));
            }
            FTaggedValue result;
            const FScriptArgs passed{int32(passedValues.size()), passedValues.data(), &engine};
            // Overwriting value below may drop the last other reference to the object, so one is
            // held across the call. The keep value takes it over before the answer is tested, so
            // it is released on failure too.
            object->addRef();
            // Ids are passed as int8, so those in the class record must lie between -128 and 127.
            const int32 answer = object->invokeMethod(int8(method->id), passed, result);
            FTaggedValue keep; // the object lives as long as the result may point into it
            keep.adopt(FTaggedValue(static_cast<FUnknown*>(object), true));
            // record can't be null here, because findMethod() found a method in it.
            if (answer != 0) throw ScriptError(std::string(record->name) + "." + member + " failed");
            value = result;
            continue;
        }
        if (statement && accept("=")) {
            // Evaluated before the property is looked up, so the right side's calls take effect
            // even if the property is missing. Since it isn't a statement, `a.b = c.d = 1` is a
            // syntax error.
            FTaggedValue assigned = expression(false);
            if (!run) return value;
            const FScriptProperty* property = findProperty(record, member);
            if (!property) throw ScriptError("no property " + member);
            if (object->setProperty(int8(property->id), assigned) != 0)
                throw ScriptError(std::string(record->name) + "." + member + " not set");
            return value;
        }
        if (!run) continue;
        const FScriptProperty* property = findProperty(record, member);
        if (!property) throw ScriptError("no property " + member);
        FTaggedValue result;
        if (object->getProperty(int8(property->id), result) != 0)
            throw ScriptError(std::string(record->name) + "." + member + " failed");
        value = result;
    }
    return value;
}

// The component: each context is an engine of its own.
class EngineFactory : public CmObject, public IScriptEngine {
public:
    int32 queryInterface(const TUID iid, void** obj) override {
        CM_QUERY_INTERFACE(iid, obj, IScriptEngine)
        return CmObject::queryInterface(iid, obj);
    }
    CM_DELEGATE_REFCOUNT(CmObject)
    CmObject* clone() const override { return nullptr; }
    int32 initialize(FUnknown*) override { return kResultOk; }
    // The new engine's initial reference passes to the caller, who ends its life with release().
    int32 createContext(IScriptEngineContext** out, int32) override {
        *out = new Engine;
        return kResultOk;
    }
};

CmObject* makeFactory(CmObject*, FComponentDescription*) {
    return new EngineFactory;
}

} // namespace

void registerEngine() {
    // The static's initializer runs on the first call only, which is what keeps the registration
    // from being repeated.
    static const bool done = [] {
        FComponentRegistry::getGlobal()->addComponent(
            new FComponentDescription("ScriptEngine", "Test", FComponentDescription::kAnyNumber, makeFactory, nullptr));
        return true;
    }();
    (void)done;
}

} // namespace scripttest
