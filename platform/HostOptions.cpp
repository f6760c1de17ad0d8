/*
 * Turns the command line and the input script into one checked HostOptions value, and tells
 * whether the files it names collide. parseHostOptions collects the flags first, then reads and
 * parses the input script, and last compares the output frames with the frame limit; the first
 * error ends the parse and comes back as text in the result. parseInputScript sorts its events by
 * frame, the order that HostScript::beforeTick relies on. outputClash works on finished options:
 * it resolves each name to a file identity and compares them in pairs. setHostOptions stores one
 * value for the whole process, which hostOptions reads.
 */
#include "platform/HostOptions.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Events.h"
#include "platform/LogSink.h"

namespace rt {

namespace {

// The parser does not read this text, so a new option has to be added both here and in
// parseHostOptions.
const char* const kUsage =
    "usage: zuvoz [options]\n"
    "  --headless               run without a window or audio device\n"
    "  --frames N               stop after N frames\n"
    "  --input FILE             scripted input: lines 'FRAME tap X Y', 'FRAME down X Y', 'FRAME up X Y',\n"
    "                           'FRAME key NAME', 'FRAME back', 'FRAME deactivate', 'FRAME activate'\n"
    "                           (stage coordinates; # starts a comment)\n"
    "  --screenshot FRAME:FILE  write a PNG of the stage after FRAME is drawn (repeatable)\n"
    "  --dump-tree FRAME:FILE   write the display tree as JSON after FRAME (repeatable)\n"
    "  --storage DIR            storage root (saved game, settings)\n"
    "  --param KEY=VALUE        loader parameter (repeatable)\n"
    "  --log FILE               turn the debug log on and write it to FILE\n"
    "  --seed N                 random seed\n"
    "  --art DIR                art folder\n"
    "  --audio FILE             with --headless: write what the game plays to FILE (WAV, 16-bit stereo,\n"
    "                           44.1 kHz, mixed frame by frame at game time)\n"
    "  --help                   show this text\n";

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a byte
// above 127 gives where char is signed.
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The whole text has to be digits: from_chars stops at the first other character, so "12x" leaves
// p before the end and is refused. A sign, a leading space, an empty text and a number beyond 64
// bits give nothing too.
std::optional<uint64_t> parseCount(const std::string& text) {
    uint64_t v = 0;
    auto end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    return v;
}

// Reads a number with a point whatever the locale is, and allows a minus sign, so points left of
// or above the stage origin can be scripted.
std::optional<double> parseCoordinate(const std::string& text) {
    double v = 0;
    auto end = text.data() + text.size();
    // Both 1e-400 and 1e400 come back as out of range here, with v left alone. The strtod call
    // below tells them apart: it gives 0 for the first and infinity for the second.
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // A number too small for a double is as good as 0; one too large is refused.
    if (!text.empty() && ec == std::errc::result_out_of_range && p == end && std::strtod(text.c_str(), nullptr) == 0)
        return 0.0;
    // from_chars also accepts "inf" and "nan", so the finite check is what keeps them out of the
    // events.
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "FRAME:FILE" with FRAME >= 1.
std::optional<FrameOutput> parseFrameOutput(const std::string& text) {
    // The split is at the first colon, so a file name may hold more of them: "12:a:b.png" gives
    // frame 12 and the file "a:b.png".
    auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    auto frame = parseCount(text.substr(0, colon));
    std::string file = text.substr(colon + 1);
    if (!frame || *frame == 0 || file.empty()) return std::nullopt;
    return FrameOutput{*frame, file};
}

// An input script is a few lines a frame: one far larger (or endless, like a device) is no script.
constexpr size_t kMaxInputBytes = size_t{4} << 20;

// The text of the input file, or nothing with `why`.
std::optional<std::string> readInputFile(const std::string& path, std::string& why) {
    std::error_code ec;
    // A folder is ruled out first because opening one as a stream can succeed on some systems and
    // fail only at the read, with a less useful reason.
    if (std::filesystem::is_directory(path, ec)) {
        why = "is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    // The last, short read sets the fail state but still counts its bytes in gcount, and the
    // second condition keeps them. A file of 70000 bytes arrives as 65536, then 4464, and the next
    // round with gcount 0 ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Checked after each block, so an endless source is dropped at most one buffer past the
        // limit instead of filling the memory.
        if (text.size() > kMaxInputBytes) {
            why = "holds more than " + std::to_string(kMaxInputBytes) + " bytes";
            return std::nullopt;
        }
    }
    // Reaching the end of the file also ends the loop with a failed stream; bad() singles out a
    // real read error, so that a text cut short is not taken for the whole script.
    if (in.bad()) {
        why = "read failed";
        return std::nullopt;
    }
    return text;
}

// Made on first use, so it does not depend on the order in which static objects of different files
// are set up.
HostOptions& currentOptions() {
    static HostOptions options;
    return options;
}

}  // namespace

// Takes the maximum over all three lists, since the outputs stay in command-line order and are not
// sorted by frame.
uint64_t HostOptions::lastScheduledFrame() const {
    uint64_t last = 0;
    for (const auto& e : input) last = std::max(last, e.frame);
    for (const auto& o : screenshots) last = std::max(last, o.frame);
    for (const auto& o : treeDumps) last = std::max(last, o.frame);
    return last;
}

const char* usageText() { return kUsage; }

int keyCodeForName(const std::string& name) {
    // Names of more than one character are looked up here. An unknown name answers 0, so no entry
    // may have the code 0.
    static const std::map<std::string, int> named = {
        {"CONTROL", keys::Control}, {"ESCAPE", keys::Escape}, {"ENTER", keys::Enter}, {"SPACE", keys::Space},
        {"SHIFT", keys::Shift},     {"ALT", keys::Alt},       {"TAB", keys::Tab},     {"LEFT", keys::Left},
        {"UP", keys::Up},           {"RIGHT", keys::Right},   {"DOWN", keys::Down},
    };
    std::string upper = name;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A single letter or digit is its own key code in ASCII: "a" becomes 'A' and gives 65, "7"
    // gives 55.
    if (upper.size() == 1 && ((upper[0] >= 'A' && upper[0] <= 'Z') || (upper[0] >= '0' && upper[0] <= '9')))
        return upper[0];
    auto it = named.find(upper);
    return it == named.end() ? 0 : it->second;
}

// Stops at the first bad line and returns nothing, so a caller never gets part of a script. An
// empty text is valid and gives an empty list.
std::optional<std::vector<ScriptedInput>> parseInputScript(const std::string& text, const std::string& source,
                                                           std::string& error) {
    std::vector<ScriptedInput> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Holds line and number by reference, so the message shows the line being read when it is
    // called.
    auto fail = [&](const std::string& why) {
        error = printable(source + ":" + std::to_string(number) + ": " + why + ": '" + line + "'");
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        // getline removes only the newline; the carriage return of a file with Windows line ends
        // is dropped here so that it does not show up in the error text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        // A word starting with # comments out the rest of the line.
        for (std::string word; words >> word && word[0] != '#';) w.push_back(word);
        // Blank and comment-only lines are skipped after they were counted, which keeps the line
        // numbers in errors equal to those in an editor.
        if (w.empty()) continue;

        ScriptedInput e;
        auto frame = parseCount(w[0]);
        if (!frame || *frame == 0) return fail("the frame must be a whole number from 1");
        e.frame = *frame;
        if (w.size() < 2) return fail("an event is missing after the frame");
        const std::string verb = lower(w[1]);
        if (verb == "tap" || verb == "down" || verb == "up") {
            e.type = verb == "tap" ? ScriptedInput::Type::Tap
                   : verb == "down" ? ScriptedInput::Type::Down : ScriptedInput::Type::Up;
            // Counts the frame and the verb too, and comments are already gone: "5 tap 10 20 #
            // door" leaves four words and passes.
            if (w.size() != 4) return fail("'" + verb + "' takes X and Y");
            auto x = parseCoordinate(w[2]);
            auto y = parseCoordinate(w[3]);
            if (!x || !y) return fail("X and Y must be numbers");
            e.x = *x;
            e.y = *y;
        } else if (verb == "key") {
            if (w.size() != 3) return fail("'key' takes one key name");
            e.type = ScriptedInput::Type::Key;
            e.keyCode = keyCodeForName(w[2]);
            if (e.keyCode == 0) return fail("unknown key name '" + w[2] + "'");
        } else if (verb == "back" || verb == "deactivate" || verb == "activate") {
            if (w.size() != 2) return fail("'" + verb + "' takes nothing after it");
            e.type = verb == "back" ? ScriptedInput::Type::Back
                   : verb == "deactivate" ? ScriptedInput::Type::Deactivate : ScriptedInput::Type::Activate;
        } else {
            return fail("unknown event '" + w[1] + "' (tap, down, up, key, back, deactivate or activate)");
        }
        events.push_back(e);
    }
    // Lines may come in any frame order. The sort is stable because events of one frame must keep
    // their file order: a down written before an up must reach the stage first.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
    return events;
}

HostOptionsResult parseHostOptions(const std::vector<std::string>& args) {
    HostOptionsResult result;
    HostOptions& o = result.options;
    // Returns a copy of the result with the error set; the options parsed up to then stay in it,
    // so callers have to check ok() before they use them.
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    bool seenFrames = false, seenInput = false, seenStorage = false, seenLog = false, seenSeed = false,
         seenArt = false, seenAudio = false;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") { o.headless = true; continue; }
        if (a == "--help" || a == "-h") { o.help = true; continue; }

        // The gate for options that take a value: a name missing here is refused as unknown before
        // the branches below are reached.
        static const std::vector<std::string> withValue = {"--frames", "--input", "--screenshot", "--dump-tree",
                                                           "--storage", "--param", "--log", "--seed", "--art",
                                                           "--audio"};
        if (std::find(withValue.begin(), withValue.end(), a) == withValue.end())
            return fail("unknown argument " + quotedName(a));
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // Takes the next argument whatever it looks like, and moves i past it so that the loop
        // does not read it as an option.
        const std::string& v = args[++i];
        // Answers true on the first call for a flag and false after that. A separate flag is
        // needed because the stored value cannot always tell: "--frames 0" is a value that was
        // given.
        auto once = [&](bool& seen) {
            bool first = !seen;
            seen = true;
            return first;
        };

        if (a == "--frames") {
            if (!once(seenFrames)) return fail("--frames given twice");
            auto n = parseCount(v);
            if (!n) return fail("--frames needs a whole number, got " + quotedName(v));
            o.frames = *n;
        } else if (a == "--seed") {
            if (!once(seenSeed)) return fail("--seed given twice");
            auto n = parseCount(v);
            if (!n) return fail("--seed needs a whole number, got " + quotedName(v));
            o.seed = *n;
        } else if (a == "--screenshot" || a == "--dump-tree") {
            auto out = parseFrameOutput(v);
            if (!out) return fail(a + " needs FRAME:FILE with FRAME from 1, got " + quotedName(v));
            (a == "--screenshot" ? o.screenshots : o.treeDumps).push_back(*out);
        } else if (a == "--param") {
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return fail("--param needs KEY=VALUE, got " + quotedName(v));
            // Only the first '=' splits, so "k=a=b" stores "a=b" under "k", and "k=" stores an
            // empty value. A key given again replaces the earlier value.
            o.params[v.substr(0, eq)] = v.substr(eq + 1);
        } else {
            // Built anew for each use because it points at the flags and options of this call.
            // at() finds its key as long as each name in withValue has either a branch above or an
            // entry here.
            const std::map<std::string, std::pair<bool*, std::string*>> texts = {
                {"--input", {&seenInput, &o.inputFile}}, {"--storage", {&seenStorage, &o.storageDir}},
                {"--log", {&seenLog, &o.logFile}},       {"--art", {&seenArt, &o.artDir}},
                {"--audio", {&seenAudio, &o.audioFile}}};
            auto [seen, text] = texts.at(a);
            if (!once(*seen)) return fail(a + " given twice");
            if (v.empty()) return fail(a + " needs a non-empty value");
            *text = v;
        }
    }

    // Done after the loop, so --headless may stand before or after --audio.
    if (!o.audioFile.empty() && !o.headless) return fail("--audio needs --headless");
    if (!o.inputFile.empty()) {
        std::string why;
        auto text = readInputFile(o.inputFile, why);
        if (!text) return fail("cannot read the input file " + quotedName(o.inputFile) + ": " + why);
        std::string error;
        auto events = parseInputScript(*text, o.inputFile, error);
        if (!events) return fail(error);
        o.input = std::move(*events);
    }
    // This also waits for the whole command line, as --frames may come last. With --frames 10 an
    // output at frame 10 passes and one at 11 is refused, since that frame would never be drawn.
    if (o.frames) {
        for (const auto* outputs : {&o.screenshots, &o.treeDumps})
            for (const auto& out : *outputs)
                if (out.frame > *o.frames)
                    return fail("output " + quotedName(out.file) + " at frame " + std::to_string(out.frame) +
                                " comes after the last frame (" + std::to_string(*o.frames) + ")");
    }
    return result;
}

HostOptionsResult parseHostOptions(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseHostOptions(args);
}

namespace {

// Links followed at most on the way to a file, as the system follows them; more is a loop.
constexpr int kMostLinks = 40;

// A file that the command line names, as the file system knows it.
struct FileIdentity {
    std::optional<std::pair<dev_t, ino_t>> made;  // a file that exists: its hard links share it
    std::filesystem::path path;                 // where opening the name lands, the file made yet or not
};

// Links are followed also to a target not made yet, each relative to its own folder's real path, so that a
// dangling link names the file that writing through it would make.
FileIdentity identify(const std::string& file) {
    namespace fs = std::filesystem;
    // Two views of one file are kept: device and inode, which exist only once the file does, and a
    // resolved path, which also works for a file still to be made.
    FileIdentity identity;
    if (struct stat status {}; ::stat(file.c_str(), &status) == 0) identity.made.emplace(status.st_dev, status.st_ino);
    std::error_code ec;
    fs::path path = fs::absolute(file, ec);
    if (ec) path = file;
    // Each round resolves the folder and then follows one link in the last part of the name. If
    // /w/out.png links to shots/a.png, the first round gives /w/shots/a.png, and the second finds
    // no link there and stops, even when a.png does not exist yet.
    for (int links = 0;; ++links) {
        const fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
        if (ec) break;  // a folder that cannot be looked into: the name as it is spelt
        path = folder / path.filename();
        if (links == kMostLinks || !fs::is_symlink(fs::symlink_status(path, ec))) break;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = folder / target;  // an absolute target replaces the folder
    }
    identity.path = path.lexically_normal();
    return identity;
}

// The check of a.made keeps two files not made yet from matching just because both lack an inode;
// those are compared by path alone.
bool sameFile(const FileIdentity& a, const FileIdentity& b) { return (a.made && a.made == b.made) || a.path == b.path; }

}  // namespace

std::string outputClash(const HostOptions& options) {
    struct Named {
        std::string given;  // how the command line gave it
        FileIdentity file;
    };
    std::vector<Named> files;  // the input first, then the outputs
    auto add = [&files](std::string given, const std::string& file) { files.push_back({std::move(given), identify(file)}); };
    if (!options.inputFile.empty()) add("--input " + quotedName(options.inputFile), options.inputFile);
    // 1 when there is an input file, else 0, so an index below it means the input.
    const size_t firstOutput = files.size();
    if (!options.audioFile.empty()) add("--audio " + quotedName(options.audioFile), options.audioFile);
    if (!options.logFile.empty()) add("--log " + quotedName(options.logFile), options.logFile);
    for (const auto& [flag, list] : {std::pair{"--screenshot ", &options.screenshots},
                                     std::pair{"--dump-tree ", &options.treeDumps}})
        for (const FrameOutput& out : *list) add(flag + std::to_string(out.frame) + ":" + quotedName(out.file), out.file);
    // Compares each pair once. The input comes first in the list, so it can only be files[i], and
    // the message can then name files[j] as the one that writes over it.
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if (sameFile(files[i].file, files[j].file))
                return i < firstOutput ? files[j].given + " would write over " + files[i].given
                                       : files[i].given + " and " + files[j].given + " write the same file";
    return "";
}

std::string defaultArtDir(const std::string& compiledIn) {
    std::error_code ec;
    if (!compiledIn.empty() && std::filesystem::is_directory(compiledIn, ec)) return compiledIn;
    // The link that Linux keeps to the running program. A successful call clears ec, so an error
    // from the folder check above does not carry over; without the link the answer is "art" in the
    // working folder.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "art";
    return (exe.parent_path() / "art").string();
}

const HostOptions& hostOptions() { return currentOptions(); }
// Replaces the contents of the one stored value, so references handed out earlier by hostOptions()
// stay valid and show the new options.
void setHostOptions(HostOptions options) { currentOptions() = std::move(options); }

}  // namespace rt
