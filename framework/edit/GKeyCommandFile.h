#pragma once

class FFileType;
class FPath;
class FStream;
class GCommandManager;

// Key-command and macro files that move between installations: XML archives of the manager's
// settings form ("KeyCommands"), of its macros ("MacroCommands"), and, read only, the older
// line-based text form of key commands.

// "Key Commands File" (".key") and "Macro Commands File" (".mac").
const FFileType& getKeyCommandsFileType();
const FFileType& getMacroCommandsFileType();

// Lets the user choose a file and loads it; true when key commands or macros were loaded.
bool importKeyCommands(GCommandManager& manager);
// Lets the user choose where to write the key commands (or, with the macro type, the macros);
// the archive writer's answer.
bool exportKeyCommands(GCommandManager& manager);

// The same on a chosen path.
bool importKeyCommandsFile(GCommandManager& manager, FPath* path, bool macroType);
bool exportKeyCommandsFile(GCommandManager& manager, FPath* path, bool macroType);
// The text form from the stream's current position. Shows "This is not a key commands file!"
// or "Can not import this version of key commands file!" and answers false for a file it
// refuses; else true, also when no line names a known command.
bool readKeyCommandsText(GCommandManager& manager, FStream& stream);
