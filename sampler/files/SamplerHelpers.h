#pragma once

#include "framework/foundation/FTypes.h"

class IVstCopyProgress;
class VstPath;

// Small routines the sampler shares across its engine, data model and editor: note names, byte
// sizes and version texts, the clipboard's text, opening web pages and the documentation, the
// preferences folder, free space, deleting and copying files, heap and clock. Note numbers are
// MIDI notes 0..127 with the octave note / 12 - 2, so note 60 is C3. Texts are 8-bit.

// --- note names ---

// Room that getNoteName needs for any int.
constexpr int32 kNoteNameSize = 16;

// "?" for a negative note; otherwise the name of note % 12 ("C ", "C#", ... "A#" and "B", every
// name two characters but "B") and the octave as "%2d": note 60 gives "C  3", note 71 "B 3".
void getNoteName(int32 note, char* out);
// A typed note: a letter a-g (any other first character counts as B, the German H), blanks, one
// accidental '#' or 'b', blanks, then an octave digit 0-8 or -1 / -2 (none: octave 0); or a note
// number of up to three digits. The note, or -1 for an empty text, a number above 127 or a
// number holding a non-digit.
int32 parseNoteName(const char* text);
// The note a file name carries: with numeric, the first run of digits (1..127); otherwise the
// first letter that is followed by an octave (directly, after a blank, after an accidental, or
// between two '_'), as "Piano_C3.wav" gives 60. -1 when there is none.
int32 parseNoteInName(const char* text, bool numeric);

// --- text and numbers ---

// Room that formatByteSize needs.
constexpr int32 kByteSizeTextSize = 32;

// "%d Bytes", "%d KB" or "%d MB" of the value divided by 1024 while above 1024 (rounded half
// up), or "%.2f GB" after three divisions: 1536 gives "2 KB". Negative and non-finite counts
// read as 0.
void formatByteSize(char* out, double bytes);
// "major.minor.release.build", with " Alpha", " Beta", " RC" or " PreRelease" for stages 1 to 4,
// cut to size. False (out empty where there is room) for a stage outside 0..4.
bool formatVersion(int32 major, int32 minor, int32 release, int32 build, int32 stage, char* out, int32 size);
// Stage in bits 29-31, major in 24-28, minor in 16-23, release in 8-15, build in 0-7; each value
// is masked to its bits.
uint32 packVersion(int32 major, int32 minor, int32 release, int32 build, int32 stage);

// --- clipboard ---

void clearClipboard();
// Replaces the clipboard's content by the text (without terminator); false for a null or empty
// text.
bool putClipboardText(const char* text);
// A copy of the clipboard's text at out (release it with std::free) and its length; 0 with out
// null when the clipboard holds no text or the copy cannot be made.
int32 getClipboardText(char** out);
// The clipboard holds text to paste.
bool hasClipboardText();

// --- files and URLs ---

// Opens a web page or document with the desktop's opener.
bool openURL(const char* url);
// Opens the file the path names (an absolute native path; '\' read as '/') through its file
// URL, escaped so that any name arrives intact.
bool openFileURL(const VstPath* path);
// Opens Documentation/<language folder>/fileName in the program's Contents folder; the folder
// is "deu", "fra", "ita", "esp", "dut" or "eng" by the user's language when language is null.
// A missing document is looked for in "eng", then directly in Documentation.
bool openDocumentation(const char* fileName, const char* language);
// The preferences folder's path ending in '/' into out (size bytes); false when there is none
// or it does not fit.
bool getPreferencesFolderPath(char* out, int32 size);
// Free bytes of the volume that holds the path; on failure 2147483647 and false.
bool getVolumeFreeBytes(const VstPath* path, int64* out);
// Removes the file; true on success.
bool deleteFile(const VstPath* path);
// Copies through the plug-in file system (so into and out of mounted archives).
bool copyVstFile(const VstPath* source, const VstPath* destination, int32 flags, IVstCopyProgress* progress);
// Nothing that a write would go through stands at the path (not followed): it is missing, or a
// folder where folder is asked for, else a plain file with no other name. A link, a FIFO, a
// device or a file that also has a name elsewhere is in the way. Paths of archives are free.
bool isFreeToWrite(const VstPath* path, bool folder);

// --- memory and time ---

// The heap gives freed memory back by itself here; nothing to compact.
void compactMemory();
// A steady clock in nanoseconds.
double getUpTimeNanoseconds();
