/*
 * Builds each debug line, keeps a bounded tail of the log in memory and shows it in an on-screen
 * text field. WriteLog is the way in: it filters, adds the frame suffix, date and caller, then
 * passes the line to the sink, the stored text with its hook, and the visible field, in that
 * order. One function-local LogState is shared by the helpers, the time monitor and the display
 * toggles, so ResetLog affects them all. The debug-view switches at the end are separate state and
 * survive ResetLog.
 */
#include "engine/core/EngineLog.h"

#include <ctime>

#include "engine/core/Document.h"
#include "engine/core/Values.h"
#include "engine/world/FlowRecords.h"
#include "platform/Display.h"
#include "platform/Services.h"

namespace {

// Both limits count UTF-8 characters, not bytes. A text of 10001 is left whole; at 10002 it is cut
// to 10000.
constexpr size_t kKeptChars = 10000;
constexpr size_t kMaxChars = 10001;
// The root frame of the game ("BeginGame"): only lines written there carry the frame suffix.
constexpr int kGameFrame = 7;

LogState& logInstance() {
    static LogState s;
    return s;
}

// UTF-8 continuation bytes have the form 10xxxxxx: 0xB1 matches, while ASCII and lead bytes such
// as 0xC3 do not.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t CharCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += !IsContinuation(c);
    return n;
}

// Keeps the last `keep` characters (UTF-8 sequences are never split).
void KeepLastChars(std::string& s, size_t keep) {
    size_t count = CharCount(s);
    if (count <= keep) return;
    size_t drop = count - keep, pos = 0;
    // Each round steps over one lead byte and its continuation bytes, so pos ends on a character
    // start. With "añb" and keep 2, drop is 1 and one byte goes, leaving "ñb".
    while (drop > 0 && pos < s.size()) {
        ++pos;
        while (pos < s.size() && IsContinuation(static_cast<unsigned char>(s[pos]))) ++pos;
        --drop;
    }
    s.erase(0, pos);
}

double ElapsedMs() {
    auto& clock = rt::services().clock;
    return clock ? clock->elapsedMs() : 0;
}

std::string FrameSuffix() {
    const LogState& log = logInstance();
    const Engine& e = engine();
    // Without a main flow there is no PassedFrames to print, so the ENTERFRAME form is used even
    // when WithFrameCount is off.
    if (log.WithFrameCount || !e.curFlowFriend) {
        std::string s = "(";
        if (log.TimeMonitoring) s += NumberToText(ElapsedMs() - log.MonitorStartMs);
        return s + " ENTERFRAME=" + std::to_string(e.NewVersion) + ")";
    }
    return "( PF=" + std::to_string(e.curFlowFriend->PassedFrames) + ")";
}

rt::TextField* LogField() {
    auto& root = document().Root;
    if (!root) return nullptr;
    auto* child = root->getChildByName("txtLog");
    return child ? child->asTextField() : nullptr;
}

void ShowTextAtEnd(rt::TextField& field, const std::string& text) {
    // The text goes in first, because the furthest scroll position depends on it.
    field.setText(text);
    field.setScrollV(field.maxScrollV());
}

// Decodes %XX and %uXXXX escapes of a loader's log text.
std::string Unescape(const std::string& s) {
    auto hex = [](const std::string& h, unsigned& out) {
        out = 0;
        for (char c : h) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
            out = out * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
        }
        return true;
    };
    // Three bytes are enough, since four hex digits reach at most 0xFFFF. For example, 0xF1
    // becomes C3 B1.
    auto utf8 = [](unsigned cp) {
        std::string o;
        if (cp < 0x80) o += static_cast<char>(cp);
        else if (cp < 0x800) o += static_cast<char>(0xC0 | (cp >> 6)), o += static_cast<char>(0x80 | (cp & 0x3F));
        else {
            o += static_cast<char>(0xE0 | (cp >> 12));
            o += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            o += static_cast<char>(0x80 | (cp & 0x3F));
        }
        return o;
    };
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned cp;
        // A malformed or cut-off escape matches neither form and is copied character by character
        // as it stands.
        if (s[i] == '%' && i + 5 < s.size() && s[i + 1] == 'u' && hex(s.substr(i + 2, 4), cp)) {
            out += utf8(cp);
            i += 5;
        } else if (s[i] == '%' && i + 2 < s.size() && hex(s.substr(i + 1, 2), cp)) {
            out += utf8(cp);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

LogState& logState() { return logInstance(); }

void ResetLog() { logInstance() = LogState{}; }

std::string DateText(Date date) {
    // The date counts milliseconds: 61250 splits into 61 seconds and .250, giving "1970-01-01
    // 00:01:01.250".
    std::time_t secs = static_cast<std::time_t>(date / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    char ms[8];
    std::snprintf(ms, sizeof ms, ".%03d", static_cast<int>(date % 1000));
    return std::string(buf) + ms;
}

void WriteLog(const std::string& text, bool withDate, bool skipRepeat, std::source_location caller) {
    if (!document().LogEnabled) return;
    LogState& log = logInstance();
    // The raw text is compared, before suffix and date are added, since those change between calls
    // and would hide a repeat.
    if (skipRepeat && text == log.PreviousText) return;
    log.PreviousText = text;

    std::string line = text;
    auto& root = document().Root;
    if (root && root->currentFrame() == kGameFrame) line += FrameSuffix();
    if (withDate) line += DateText(NowDate());
    if (log.WithCaller) {
        std::string where = caller.file_name();
        // For a path without '/', npos + 1 wraps to 0 and the whole name is kept.
        line += " ....[" + where.substr(where.find_last_of('/') + 1) + ":" + std::to_string(caller.line()) + "]";
    }
    if (log.LineSink) log.LineSink(line);
    if (document().TestVersion) {
        std::string stored = line + "\r\n";
        log.LogText += stored;
        if (CharCount(log.LogText) > kMaxChars) KeepLastChars(log.LogText, kKeptChars);
        if (log.LogFileHook) log.LogFileHook(stored);
    }
    if (auto* field = LogField(); field && field->visible()) ShowTextAtEnd(*field, log.LogText);
}

void SetTimeMonitoring(bool on) {
    LogState& log = logInstance();
    log.TimeMonitoring = on;
    if (!on) return;
    WriteLog("Empieza monitoreo por tiempo");
    log.MonitorStart = NowDate();
    log.MonitorStartMs = ElapsedMs();
    WriteLog("Se inicio el monitoreo de tiempo");
}

void ShowLog() {
    auto* field = LogField();
    if (!field) return;
    if (!field->visible()) {
        // WriteLog does not update a hidden field, so the text has to be loaded before showing it.
        ShowTextAtEnd(*field, logInstance().LogText);
        field->setVisible(true);
    } else {
        field->setText("");
        field->setVisible(false);
    }
}

void ShowLogWithLoaderLog() {
    auto& root = document().Root;
    if (root) {
        rt::Value loaderLog = root->props().get("LoaderLog");
        if (loaderLog.isText() && !loaderLog.asText().empty()) {
            LogState& log = logInstance();
            log.LogText = Unescape(loaderLog.asText()) + "\n" + std::string(37, '-') + "\n" + log.LogText;
            // Emptying the property keeps the next call from putting the same text in front again.
            root->props().set("LoaderLog", "");
        }
    }
    ShowLog();
}

MonitorState& monitor() {
    static MonitorState m;
    return m;
}

void SetShowHelpers(bool on) {
    monitor().ShowHelpers = on;
    auto& root = document().Root;
    if (!root) return;
    for (const char* name : {"mcFondoNegro", "mcCortina"})
        if (auto* clip = root->getChildByName(name)) clip->setVisible(!on);
}
