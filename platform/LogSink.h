#pragma once
// Two streams of text. The runtime's diagnostics (bad art, missing labels, refused addresses: warnings and
// errors) go to the installed sink, else to stderr; tests install a sink to read them. The game's debug log
// goes to the debug sink only (the host's --log file) and is dropped without one, so the terminal only
// ever shows what is wrong.
#include <functional>
#include <string>

namespace rt {

void logLine(const std::string& line);
using LogSink = std::function<void(const std::string&)>;
void setLogSink(LogSink sink);  // empty restores stderr

void debugLine(const std::string& line);
void setDebugSink(LogSink sink);  // empty drops the debug log

// stderr with repeats folded: the first of equal lines is printed, the later ones are only counted.
void printOnce(const std::string& line);
// For each line printed more than once, says on stderr how often it came; then forgets the counts.
// Runs at exit too.
void reportRepeats();

// Writes `bytes` to the file `path` (made or replaced); a failure is logged with the file and the reason,
// the line starting with `who`.
bool writeFileReported(const std::string& who, const std::string& path, const std::string& bytes);
// The line of a file that could not be written: "WHO: cannot write 'PATH': WHY".
void logWriteFailure(const std::string& who, const std::string& path, const std::string& why);

// Outside text made safe for one log line: control characters become \xHH escapes.
std::string printable(const std::string& text);
// An outside name (a file, a folder, an argument) as a message shows it: printable, between single quotes.
std::string quotedName(const std::string& name);

}  // namespace rt
