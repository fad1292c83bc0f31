/*
 * Passes log lines on to the attached sinks and keeps early ones until there is a sink to take
 * them. Lines written while no sink is attached wait in held_, and the next sink to attach
 * receives them in their original order.
 */
#include "platform/log/Log.h"

#include <algorithm>

namespace dg {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

bool CaptureSink::Contains(LogLevel level, std::string_view text) const {
    // Compares the whole line: searching for "load" does not find "loaded".
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& l) { return l.level == level && l.text == text; });
}

bool CaptureSink::Contains(std::string_view text) const {
    return Count(text) > 0;
}

size_t CaptureSink::Count(std::string_view text) const {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; }));
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    // The sink joins the list first because the replay below writes through sinks_.back().
    sinks_.push_back(std::move(sink));
    for (const auto& [level, text] : held_) {
        sinks_.back()->Write(level, text);
    }
    held_.clear();
    held_.shrink_to_fit();
}

void Log::Hold(LogLevel level, std::string_view text) {
    // A log nobody ever reads (a headless tool) must not grow without end.
    constexpr size_t kMostHeld = 256;
    // Once full, the newest lines are dropped, so the earliest ones survive.
    if (held_.size() < kMostHeld) {
        held_.emplace_back(level, std::string(text));
    }
}

void Log::RemoveSink(const LogSink& sink) {
    // Matches by address. With the last sink gone, Write goes back to holding lines.
    std::erase_if(sinks_, [&](const auto& s) { return s.get() == &sink; });
}

std::shared_ptr<CaptureSink> Log::Capture() {
    auto sink = std::make_shared<CaptureSink>();
    AddSink(sink);
    return sink;
}

}  // namespace dg
