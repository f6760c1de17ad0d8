#pragma once
// The debug log: the one log entry of every class (the document's WriteLog forwards here). Active only
// when the log switch is on; keeps the last 10000 characters and hands new text to the log-file hook.
#include <functional>
#include <string>

void WriteLog(const std::string& text, bool withDate = false, bool skipRepeat = false);
