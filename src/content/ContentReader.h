#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentError.h"
#include "content/Recipes.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

// Typed reading of the content files: every value is checked for its type and range, and
// every refusal says where it happened.
namespace dg::content {

using Json = nlohmann::ordered_json;

// Where a value sits: the file, the entry of the file's list and the path inside the entry.
// The path is kept as links to the enclosing places and spelt out only when something fails,
// so reading good content builds no strings.
class Where {
  public:
    Where(const std::string& file, int entry) : file_(&file), entry_(entry) {}

    Where Field(std::string_view name) const { return Where(*this, name, kNoIndex); }
    Where Index(std::size_t index) const { return Where(*this, {}, index); }
    std::string Path() const;
    [[noreturn]] void Fail(const std::string& problem) const;

  private:
    static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

    Where(const Where& parent, std::string_view name, std::size_t index)
        : file_(parent.file_),
          entry_(parent.entry_),
          parent_(&parent),
          name_(name),
          index_(index) {}

    const std::string* file_;
    int entry_;
    const Where* parent_ = nullptr;
    std::string_view name_;
    std::size_t index_ = kNoIndex;
};

// Inclusive bounds unless `minExclusive`; absent bounds do not limit.
struct Bounds {
    std::optional<double> min;
    std::optional<double> max;
    bool minExclusive = false;
};

inline Bounds AtLeast(double min) {
    return Bounds{min, std::nullopt, false};
}
inline Bounds Above(double min) {
    return Bounds{min, std::nullopt, true};
}
inline Bounds Between(double min, double max) {
    return Bounds{min, max, false};
}

Json ParseDocument(std::string_view text, const std::string& file);

int ReadInt(const Json& value, const Where& where, const Bounds& bounds = {});
float ReadFloat(const Json& value, const Where& where, const Bounds& bounds = {});
bool ReadBool(const Json& value, const Where& where);
std::string ReadString(const Json& value, const Where& where);
// A string that must not be empty: names, keys, texts.
std::string ReadName(const Json& value, const Where& where);
// One of a closed vocabulary.
template <std::size_t N>
std::string ReadWord(const Json& value, const Where& where,
                     const std::array<std::string_view, N>& words);
Vector3 ReadVector3(const Json& value, const Where& where);
// [x, y, z] Euler angles in degrees, or [x, y, z, w] as a unit quaternion.
Quaternion ReadRotation(const Json& value, const Where& where);
// "#RRGGBB", "#RRGGBBAA", or [r, g, b] / [r, g, b, a] with components from 0 to 1.
Color ReadColor(const Json& value, const Where& where);
// One number for all three axes or [x, y, z]; every component above 0.
Vector3 ReadScale(const Json& value, const Where& where);
// {"center": [..], "size": [..]} with every size component above 0.
BoxVolume ReadBox(const Json& value, const Where& where);

template <class Record>
struct FieldReader {
    std::string_view name;
    bool required = false;
    std::function<void(Record&, const Json&, const Where&)> read;
};

// Reads an object field by field: unknown fields and missing required ones are refused,
// absent optional ones keep the record's defaults.
template <class Record>
Record ReadRecord(const Json& value, const Where& where,
                  const std::vector<FieldReader<Record>>& fields, Record record = {});

// The file's one list, {"<listName>": [ ... ]}, each entry read by `readEntry`.
template <class Record>
std::vector<Record> ReadList(const Json& document, std::string_view listName,
                             const std::string& file,
                             const std::function<Record(const Json&, const Where&)>& readEntry);

std::string TypeName(const Json& value);

// ---------------------------------------------------------------------------------------------

template <std::size_t N>
std::string ReadWord(const Json& value, const Where& where,
                     const std::array<std::string_view, N>& words) {
    const std::string word = ReadName(value, where);
    for (const std::string_view known : words) {
        if (known == word) {
            return word;
        }
    }
    std::string list;
    for (const std::string_view known : words) {
        list += (list.empty() ? "" : ", ") + std::string(known);
    }
    where.Fail("unknown value \"" + word + "\" (expected one of: " + list + ")");
}

template <class Record>
Record ReadRecord(const Json& value, const Where& where,
                  const std::vector<FieldReader<Record>>& fields, Record record) {
    if (!value.is_object()) {
        where.Fail("expected an object, got " + TypeName(value));
    }
    for (const auto& [key, item] : value.items()) {
        const FieldReader<Record>* reader = nullptr;
        for (const FieldReader<Record>& field : fields) {
            if (field.name == key) {
                reader = &field;
                break;
            }
        }
        if (reader == nullptr) {
            where.Field(key).Fail("unknown field");
        }
        reader->read(record, item, where.Field(key));
    }
    for (const FieldReader<Record>& field : fields) {
        if (field.required && !value.contains(field.name)) {
            where.Field(field.name).Fail("missing required field");
        }
    }
    return record;
}

template <class Record>
std::vector<Record> ReadList(const Json& document, std::string_view listName,
                             const std::string& file,
                             const std::function<Record(const Json&, const Where&)>& readEntry) {
    const Where top(file, ContentError::kNoEntry);
    if (!document.is_object()) {
        top.Fail("expected an object holding \"" + std::string(listName) + "\", got " +
                 TypeName(document));
    }
    for (const auto& [key, item] : document.items()) {
        if (key != listName) {
            top.Field(key).Fail("unknown field");
        }
    }
    if (!document.contains(listName)) {
        top.Field(listName).Fail("missing required field");
    }
    const Json& list = document.at(listName);
    if (!list.is_array()) {
        top.Field(listName).Fail("expected a list, got " + TypeName(list));
    }
    std::vector<Record> records;
    records.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        records.push_back(readEntry(list[i], Where(file, static_cast<int>(i))));
    }
    return records;
}

}  // namespace dg::content
