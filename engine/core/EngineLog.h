#pragma once
// The debug log: the one log entry of every class (the document's WriteLog forwards here). Active only
// when the log switch is on; keeps the last 10000 characters and hands new text to the log-file hook.
// Also the debug-view switches of the monitor, which the engine reads.
#include <functional>
#include <optional>
#include <source_location>
#include <string>

#include "engine/core/Engine.h"

// Appends a line: a frame suffix while the root stands on the game frame (7), the date when asked, the
// caller when WithCaller is on. skipRepeat drops a text equal to the previous one.
void WriteLog(const std::string& text, bool withDate = false, bool skipRepeat = false,
              std::source_location caller = std::source_location::current());

struct LogState {
    std::string LogText;          // the rolling text (test builds only), lines end with CR LF
    bool ReportErrors = true;     // the scene change writes its fatal lines only while on
    bool WithFrameCount = true;
    bool WithCaller = false;
    bool TimeMonitoring = false;  // write through SetTimeMonitoring
    std::string PreviousText;     // for skipRepeat
    std::optional<Date> MonitorStart;
    double MonitorStartMs = 0;
    // Called with every line stored in LogText (the line with its CR LF); the storage layer may keep it.
    std::function<void(const std::string& line)> LogFileHook;
    // Called with every line written while the log is on, in any build (the host's --log file).
    std::function<void(const std::string& line)> LineSink;
};
LogState& logState();
void ResetLog();

// Writing true starts the time monitor (two log lines and the start time); false only clears the flag.
void SetTimeMonitoring(bool on);
// Toggles the root's on-screen field `txtLog`.
void ShowLog();
// Puts the root's `LoaderLog` text (%-escapes decoded) in front of the log once, then ShowLog.
void ShowLogWithLoaderLog();
// The current date and time as log text ("2026-12-30 02:41:17.123", UTC).
std::string DateText(Date date);

struct MonitorState {
    bool ShowHelpers = false;       // write through SetShowHelpers
    bool ShowMapAtFlowEnd = false;
};
MonitorState& monitor();
// Stores the debug-view switch; on hides the root's `mcFondoNegro` and `mcCortina`, off shows them.
void SetShowHelpers(bool on);
