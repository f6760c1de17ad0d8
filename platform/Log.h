#pragma once
// The runtime's own diagnostics (bad art, missing labels, refused addresses). Lines go to stderr unless a
// sink is installed; tests install one to read them.
#include <functional>
#include <string>

namespace rt {

void logLine(const std::string& line);
using LogSink = std::function<void(const std::string&)>;
void setLogSink(LogSink sink);  // empty restores stderr
// Outside text made safe for one log line: control characters become '?'.
std::string printable(const std::string& text);

}  // namespace rt
