#pragma once

#include "framework/foundation/FTypes.h"

#include <string>

class CmObject;
class FAttributes;
class FPath;
class FStream;

// Settings files: attribute trees kept as XML archives under a caller's name with the extension
// "xml" in the application's preferences folder (base folder 1), with the default copy read from
// the bundle's Contents folder (base folder 3) where the preferences hold none. Names are plain
// file names: null, empty names and names holding '/' or a ".." step are refused.
//
// A save never loses the previous file: the new text goes to a temporary file beside it, reaches
// the disk, and only then takes the old file's place. A file that is a symbolic link stays one:
// the file the link leads to is replaced.

// The file from base folder 1, else from base folder 3; null when neither opens.
FStream* openXmlFileForReading(const char* name);
// A stream for the new content of the file; pendingPath receives the temporary file's path, which
// finishXmlFileWrite takes. With confirm the user is asked before an existing file is replaced
// (null when the answer is no).
FStream* openXmlFileForWriting(const char* name, bool confirm, FPath*& pendingPath);
// After the stream has been closed: with success the new content replaces the file, else it is
// discarded and the old file stays. Answers whether the file holds the new content.
bool finishXmlFileWrite(bool success, const char* name, FPath*& pendingPath);

bool loadAttributesFromXmlFile(const char* name, const char* rootName, FAttributes& attributes);
// The object loads itself only from a file that was read in full; else it is not touched.
bool loadObjectFromXmlFile(const char* name, const char* rootName, CmObject* object);
bool saveAttributesToXmlFile(const char* name, const char* rootName, FAttributes& attributes, bool confirm);
bool saveObjectToXmlFile(const char* name, const char* rootName, CmObject* object, bool confirm);
// The file in base folder 1.
bool xmlFileExists(const char* name);
// The native path of the file in base folder 1; empty for a name that is no plain file name.
std::string xmlFileLocation(const char* name);
// Removes the temporary files that saves cut short (a killed program) left in base folder 1;
// those of a save that may still be under way stay. Answers how many went.
int32 removeStaleXmlTemporaries();
bool removeXmlFile(const char* name);
