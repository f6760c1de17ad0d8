#pragma once
// The program's command line and the scripted-input file, shared by both hosts and the tests:
//   zuvoz [--headless] [--frames N] [--input FILE] [--screenshot FRAME:FILE]... [--dump-tree FRAME:FILE]...
//         [--storage DIR] [--param KEY=VALUE]... [--log FILE] [--seed N] [--art DIR] [--audio FILE]
// Frames are counted from 1: frame N is the N-th tick of the run.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rt {

// One line of an --input file, delivered before the tick of its frame.
struct ScriptedInput {
    enum class Type { Tap, Down, Up, Key, Back, Deactivate, Activate };
    uint64_t frame = 1;
    Type type = Type::Tap;
    double x = 0, y = 0;  // stage coordinates (Tap, Down, Up)
    int keyCode = 0;      // Key
};

// An output written after the render of a frame (a screenshot or a display-tree dump).
struct FrameOutput {
    uint64_t frame = 1;
    std::string file;
};

struct HostOptions {
    bool headless = false;
    bool help = false;
    std::optional<uint64_t> frames;          // stop after this many ticks
    std::string inputFile;
    std::vector<ScriptedInput> input;        // read from inputFile, sorted by frame (stable)
    std::vector<FrameOutput> screenshots;    // PNG
    std::vector<FrameOutput> treeDumps;      // JSON
    std::string storageDir;                  // empty: the host's default root
    std::map<std::string, std::string> params;  // for the loader information
    std::string logFile;                     // empty: the game's debug log stays off
    std::optional<uint64_t> seed;            // empty: 1 headless, from the clock in the window
    std::string artDir;                      // empty: see defaultArtDir()
    std::string audioFile;                   // headless only: what the game plays, as a WAV file

    // The last frame that the script needs (input or outputs), 0 when nothing is scheduled.
    uint64_t lastScheduledFrame() const;
};

struct HostOptionsResult {
    HostOptions options;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Reads the --input file. On error names the bad argument
// (or the input file's line); the caller prints usageText() and exits with code 2.
HostOptionsResult parseHostOptions(const std::vector<std::string>& args);
HostOptionsResult parseHostOptions(int argc, char** argv);
const char* usageText();

// Parses the text of an --input file: one event a line, `FRAME tap X Y`, `FRAME down X Y`, `FRAME up X Y`,
// `FRAME key NAME`, `FRAME back`, `FRAME deactivate`, `FRAME activate` (the application loses or
// regains the foreground, as when the window loses focus); a word starting with # begins a comment up to the end of the line. On error the message
// names the line number ("input.txt:3: ...") and nothing is returned.
std::optional<std::vector<ScriptedInput>> parseInputScript(const std::string& text, const std::string& source,
                                                           std::string& error);

// Key codes by name: CONTROL 17, ESCAPE 27, ENTER 13, SPACE 32, SHIFT 16, ALT 18, TAB 9, LEFT/UP/RIGHT/DOWN
// 37-40, letters A-Z 65-90, digits 0-9 48-57 (names are not case-sensitive). 0 when unknown.
int keyCodeForName(const std::string& name);

// Two outputs of the run (--audio, --log, --screenshot, --dump-tree) that name one file, or an output that
// names the --input file, compared as files (a link, also one whose target is not made yet, a hard link or
// another spelling of the same path; a file not made yet by its folder and name): the line that names
// them, else an empty text. Each would spoil the other.
std::string outputClash(const HostOptions& options);

// The art folder when --art is not given: `compiledIn` when it is a directory, else "art" beside the
// running program.
std::string defaultArtDir(const std::string& compiledIn);

// The options of this run, kept for the parts that start later (the shell reads --log and --param).
const HostOptions& hostOptions();
void setHostOptions(HostOptions options);

}  // namespace rt
