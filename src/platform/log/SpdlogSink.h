#pragma once

#include <filesystem>
#include <memory>

#include "platform/log/Log.h"

namespace spdlog {
class logger;
}

namespace dg {

// The apps' sink: the console and, when a path is given, a log file.
class SpdlogSink : public LogSink {
  public:
    explicit SpdlogSink(const std::filesystem::path& logFile = {});
    ~SpdlogSink() override;
    void Write(LogLevel level, std::string_view text) override;

  private:
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace dg
