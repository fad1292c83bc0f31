#pragma once

#include <stdexcept>
#include <string>

namespace dg {

// Refused content: the program does not start on it. The message names the file, the entry
// (counted from 0 in the file's list), the field and what is wrong, so the author can go
// straight to the mistake.
class ContentError : public std::runtime_error {
  public:
    static constexpr int kNoEntry = -1;

    ContentError(std::string file, int entry, std::string field, std::string problem);

    const std::string& file() const { return file_; }
    int entry() const { return entry_; }  // kNoEntry for the file as a whole
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }

  private:
    std::string file_;
    int entry_;
    std::string field_;
    std::string problem_;
};

}  // namespace dg
