#include "platform/log/SpdlogSink.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <vector>

namespace dg {

SpdlogSink::SpdlogSink(const std::filesystem::path& logFile) {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    if (!logFile.empty()) {
        try {
            sinks.push_back(
                std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile.string(), true));
        } catch (const spdlog::spdlog_ex&) {
            // A read-only data folder must not keep the game from starting.
        }
    }
    // Not registered globally: every world keeps its own logger.
    logger_ = std::make_shared<spdlog::logger>("dinoguard", sinks.begin(), sinks.end());
    logger_->set_pattern("[%H:%M:%S.%e] [%l] %v");
    // Every line reaches the file at once: after a crash or a kill -9 the log still says why.
    logger_->flush_on(spdlog::level::info);
}

SpdlogSink::~SpdlogSink() {
    if (logger_) {
        logger_->flush();
    }
}

void SpdlogSink::Write(LogLevel level, std::string_view text) {
    switch (level) {
        case LogLevel::Info:
            // The text goes in as an argument, not as the format, so braces inside it print as
            // they are.
            logger_->info("{}", text);
            break;
        case LogLevel::Warning:
            logger_->warn("{}", text);
            break;
        case LogLevel::Error:
            logger_->error("{}", text);
            break;
    }
}

}  // namespace dg
