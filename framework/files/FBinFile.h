#pragma once

class CmObject;
class FFileType;

// "bin" files of the binary object archive: an object's own data (no class header; whoever loads
// it knows the class) under a caller's name with the extension "bin" in the application's
// preferences folder (base folder 1), with a default copy read from the bundle's Contents folder
// (base folder 3). Names are plain file names: null, empty names and names holding '/' or a ".."
// step are refused.
//
// A save never loses the previous file: the new data goes to a temporary file beside it, reaches
// the disk, and only then takes the old file's place.

// The object reads itself from the file of base folder 1, else of base folder 3.
bool loadObjectFromBinFile(const char* name, CmObject* object);
bool saveObjectToBinFile(const char* name, CmObject* object);
// The file in base folder 1.
bool binFileExists(const char* name);
bool removeBinFile(const char* name);

// "Morvantic BIN File", Mac type "DATA", extension "bin".
const FFileType& getBinFileType();
