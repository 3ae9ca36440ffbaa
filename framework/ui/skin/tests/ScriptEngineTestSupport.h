#pragma once

// A small script engine for tests, registered as the "ScriptEngine" component. Its language:
// statements separated by ';' or line ends; `name = expr`, `expr.prop = expr`, `expr`,
// `return expr` and `fn name { statements }` (a function value under that name). Expressions
// are numbers, "texts", names (variables, globals, functions), `Class(args)` (a registered
// class), `function(args)` (a registered function, or log(x), which appends x to the log, and same(a, b), which logs
// whether two values are one object) and member chains `expr.prop` and `expr.method(args)`. A member answering "not
// handled" ends the run with an error; errors go to the error hook and to the log as "error: text".

#include "framework/foundation/FScriptClass.h"
#include "framework/foundation/IScriptEngine.h"

#include <string>
#include <vector>

namespace scripttest {

// Registers the component once; later calls do nothing.
void registerEngine();
// What scripts logged, in order; tests clear it.
std::vector<std::string>& log();
// The options record of the last compile, as the engine read it.
struct CompileSeen {
    bool hadOptions = false;
    uint32 size = 0;
    std::string sourceName;
};
CompileSeen& lastCompile();

} // namespace scripttest
