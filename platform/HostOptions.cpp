#include "platform/HostOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Events.h"

namespace rt {

namespace {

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
    "  --help                   show this text\n";

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::optional<uint64_t> parseCount(const std::string& text) {
    uint64_t v = 0;
    auto end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    return v;
}

std::optional<double> parseCoordinate(const std::string& text) {
    double v = 0;
    auto end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "FRAME:FILE" with FRAME >= 1.
std::optional<FrameOutput> parseFrameOutput(const std::string& text) {
    auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    auto frame = parseCount(text.substr(0, colon));
    std::string file = text.substr(colon + 1);
    if (!frame || *frame == 0 || file.empty()) return std::nullopt;
    return FrameOutput{*frame, file};
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

HostOptions& currentOptions() {
    static HostOptions options;
    return options;
}

}  // namespace

uint64_t HostOptions::lastScheduledFrame() const {
    uint64_t last = 0;
    for (const auto& e : input) last = std::max(last, e.frame);
    for (const auto& o : screenshots) last = std::max(last, o.frame);
    for (const auto& o : treeDumps) last = std::max(last, o.frame);
    return last;
}

const char* usageText() { return kUsage; }

int keyCodeForName(const std::string& name) {
    static const std::map<std::string, int> named = {
        {"CONTROL", keys::Control}, {"ESCAPE", keys::Escape}, {"ENTER", keys::Enter}, {"SPACE", keys::Space},
        {"SHIFT", keys::Shift},     {"ALT", keys::Alt},       {"TAB", keys::Tab},     {"LEFT", keys::Left},
        {"UP", keys::Up},           {"RIGHT", keys::Right},   {"DOWN", keys::Down},
    };
    std::string upper = name;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() == 1 && ((upper[0] >= 'A' && upper[0] <= 'Z') || (upper[0] >= '0' && upper[0] <= '9')))
        return upper[0];
    auto it = named.find(upper);
    return it == named.end() ? 0 : it->second;
}

std::optional<std::vector<ScriptedInput>> parseInputScript(const std::string& text, const std::string& source,
                                                           std::string& error) {
    std::vector<ScriptedInput> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = source + ":" + std::to_string(number) + ": " + why + ": '" + line + "'";
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        // A word starting with # comments out the rest of the line.
        for (std::string word; words >> word && word[0] != '#';) w.push_back(word);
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
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
    return events;
}

HostOptionsResult parseHostOptions(const std::vector<std::string>& args) {
    HostOptionsResult result;
    HostOptions& o = result.options;
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    bool seenFrames = false, seenInput = false, seenStorage = false, seenLog = false, seenSeed = false,
         seenArt = false;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") { o.headless = true; continue; }
        if (a == "--help" || a == "-h") { o.help = true; continue; }

        static const std::vector<std::string> withValue = {"--frames", "--input", "--screenshot", "--dump-tree",
                                                           "--storage", "--param", "--log", "--seed", "--art"};
        if (std::find(withValue.begin(), withValue.end(), a) == withValue.end())
            return fail("unknown argument '" + a + "'");
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        const std::string& v = args[++i];
        auto once = [&](bool& seen) {
            bool first = !seen;
            seen = true;
            return first;
        };

        if (a == "--frames") {
            if (!once(seenFrames)) return fail("--frames given twice");
            auto n = parseCount(v);
            if (!n) return fail("--frames needs a whole number, got '" + v + "'");
            o.frames = *n;
        } else if (a == "--seed") {
            if (!once(seenSeed)) return fail("--seed given twice");
            auto n = parseCount(v);
            if (!n) return fail("--seed needs a whole number, got '" + v + "'");
            o.seed = *n;
        } else if (a == "--screenshot" || a == "--dump-tree") {
            auto out = parseFrameOutput(v);
            if (!out) return fail(a + " needs FRAME:FILE with FRAME from 1, got '" + v + "'");
            (a == "--screenshot" ? o.screenshots : o.treeDumps).push_back(*out);
        } else if (a == "--param") {
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return fail("--param needs KEY=VALUE, got '" + v + "'");
            o.params[v.substr(0, eq)] = v.substr(eq + 1);
        } else {
            bool& seen = a == "--input" ? seenInput : a == "--storage" ? seenStorage : a == "--log" ? seenLog : seenArt;
            if (!once(seen)) return fail(a + " given twice");
            if (v.empty()) return fail(a + " needs a non-empty value");
            (a == "--input" ? o.inputFile : a == "--storage" ? o.storageDir : a == "--log" ? o.logFile : o.artDir) = v;
        }
    }

    if (!o.inputFile.empty()) {
        auto text = readFile(o.inputFile);
        if (!text) return fail("cannot read the input file '" + o.inputFile + "'");
        std::string error;
        auto events = parseInputScript(*text, o.inputFile, error);
        if (!events) return fail(error);
        o.input = std::move(*events);
    }
    if (o.frames) {
        for (const auto* outputs : {&o.screenshots, &o.treeDumps})
            for (const auto& out : *outputs)
                if (out.frame > *o.frames)
                    return fail("output '" + out.file + "' at frame " + std::to_string(out.frame) +
                                " comes after the last frame (" + std::to_string(*o.frames) + ")");
    }
    return result;
}

HostOptionsResult parseHostOptions(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseHostOptions(args);
}

std::string defaultArtDir(const std::string& compiledIn) {
    std::error_code ec;
    if (!compiledIn.empty() && std::filesystem::is_directory(compiledIn, ec)) return compiledIn;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "art";
    return (exe.parent_path() / "art").string();
}

const HostOptions& hostOptions() { return currentOptions(); }
void setHostOptions(HostOptions options) { currentOptions() = std::move(options); }

}  // namespace rt
