#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dg {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Keeps every line, so tests can assert the exact texts the game logs.
class CaptureSink : public LogSink {
  public:
    struct Line {
        LogLevel level;
        std::string text;
        bool operator==(const Line&) const = default;
    };

    void Write(LogLevel level, std::string_view text) override {
        lines.push_back({level, std::string(text)});
    }
    bool Contains(LogLevel level, std::string_view text) const;
    bool Contains(std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear() { lines.clear(); }

    std::vector<Line> lines;
};

// Three levels, pluggable sinks. Never give it a secret. What is written before the first sink
// is attached (the start-up, before the front end sets up its output) is held and handed to that
// sink, so no early warning is lost.
class Log {
  public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text) {
        if (sinks_.empty()) {
            return Hold(level, text);
        }
        for (const auto& sink : sinks_) {
            sink->Write(level, text);
        }
    }

    void AddSink(std::shared_ptr<LogSink> sink);
    void RemoveSink(const LogSink& sink);
    // Attaches a fresh capture sink and returns it.
    std::shared_ptr<CaptureSink> Capture();

  private:
    void Hold(LogLevel level, std::string_view text);

    std::vector<std::shared_ptr<LogSink>> sinks_;
    std::vector<std::pair<LogLevel, std::string>> held_;
};

}  // namespace dg
