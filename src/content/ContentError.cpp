/*
 * Composes the message of a content error and keeps its parts for separate access.
 */
#include "content/ContentError.h"

#include <utility>

namespace dg {

namespace {

std::string Describe(const std::string& file, int entry, const std::string& field,
                     const std::string& problem) {
    std::string text = file;
    // Entry 0 is a real entry, so only kNoEntry, which is -1, leaves the number out.
    if (entry != ContentError::kNoEntry) {
        text += ": entry " + std::to_string(entry);
    }
    if (!field.empty()) {
        text += ": field \"" + field + "\"";
    }
    return text + ": " + problem;
}

}  // namespace

// The base class is initialised first, so Describe reads the strings before they are moved into
// the members.
ContentError::ContentError(std::string file, int entry, std::string field, std::string problem)
    : std::runtime_error(Describe(file, entry, field, problem)),
      file_(std::move(file)),
      entry_(entry),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

}  // namespace dg
