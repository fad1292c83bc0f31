/*
 * Builds the options section of a roff manual page from a program's help text and checks a page
 * against that help. ParseHelp turns the help into HelpOption records, with ParseValue splitting
 * each value's type, constraint and default; RenderManPage puts them into a page template through
 * RenderOption. CheckManPage goes the other way: it collects the long options named in the roff
 * with MentionedOptions and compares them with a fresh ParseHelp. The two directions share one
 * convention, that Escape writes an option's hyphens as "\-", which LongOptions searches for and
 * Unescape undoes.
 */
#include "packaging/ManPage.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>

namespace dg::packaging {
namespace {

// Strips spaces only; tabs and other white space stay. Text that is empty or all spaces gives "".
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Empty parts between two separators are kept, but a trailing separator adds none: "a,,b," gives
// "a", "" and "b", and empty text gives no parts. Help that ends in a newline therefore has no
// extra last line.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);) {
        parts.push_back(part);
    }
    return parts;
}

std::string ToLower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// "INT:INT in [1 - 4096]=128" -> type, constraint, default. A type name is upper case.
void ParseValue(const std::string& spec, HelpOption& option) {
    // For "INT:INT in [1 - 4096]=128" the scan stops at the colon, leaving type "INT", then
    // constraint "INT in [1 - 4096]" and default "128". Without a leading upper-case word, digit
    // or underscore the type stays empty.
    size_t end = 0;
    while (end < spec.size() &&
           (std::isupper(static_cast<unsigned char>(spec[end])) ||
            std::isdigit(static_cast<unsigned char>(spec[end])) || spec[end] == '_')) {
        ++end;
    }
    option.type = spec.substr(0, end);
    std::string rest = spec.substr(end);
    if (rest.starts_with(":")) {
        // The first equals sign ends the constraint, so a default may contain further ones. With
        // no default, npos as the length takes all that is left.
        const size_t equals = rest.find('=');
        option.constraint = rest.substr(1, equals == std::string::npos ? equals : equals - 1);
        rest = equals == std::string::npos ? "" : rest.substr(equals);
    }
    if (rest.starts_with("=")) {
        option.defaultValue = rest.substr(1);
    }
}

// Roff text: backslashes doubled, a line never starting with a control character, and every
// hyphen of an option's name ("--data-dir", a word starting with a hyphen) written as a minus
// sign, so that the name can be copied from the page as it stands.
std::string Escape(const std::string& text) {
    std::string out;
    bool inOption = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool wordStart = i == 0 || text[i - 1] == ' ' || text[i - 1] == '(' ||
                               text[i - 1] == ',' || text[i - 1] == '"';
        // inOption lasts until a character that is neither a letter, a digit nor a hyphen, so both
        // inner and leading hyphens of "--data-dir" are converted, while the one in "built-in"
        // stays a plain hyphen.
        if (c == '-' && (wordStart || inOption)) {
            inOption = true;
            out += "\\-";
            continue;
        }
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            inOption = false;
        }
        out += c == '\\' ? std::string("\\e") : std::string(1, c);
    }
    // Only the start of the string is guarded, so callers must pass a single line. Text from
    // ParseHelp qualifies, since the help was split at its newlines.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

// The value's name as a reader wants it: "N" for numbers, "VALUE" for text, any name the
// program gave its own (DIR, FILE) as it is.
std::string ValueName(const std::string& type) {
    if (type == "INT" || type == "UINT") {
        return "N";
    }
    if (type == "FLOAT") {
        return "X";
    }
    if (type == "TEXT") {
        return "VALUE";
    }
    return type;
}

// Puts a constraint into words: "INT in [1 - 4096]" becomes "from 1 to 4096" and "{low,high}"
// becomes "one of low, high". A form not recognised here comes out in lower case.
std::string DescribeConstraint(const std::string& constraint) {
    const size_t in = constraint.find(" in [");
    if (in != std::string::npos && constraint.ends_with("]")) {
        // The 5 skips " in [" and the 6 also drops the closing bracket. In "INT in [1 - 4096]", 17
        // characters with the match at 3, this takes 8 characters from position 8: "1 - 4096".
        std::string range = constraint.substr(in + 5, constraint.size() - in - 6);
        const size_t dash = range.find(" - ");
        if (dash != std::string::npos) {
            range.replace(dash, 3, " to ");
        }
        return "from " + range;
    }
    if (constraint.starts_with("{") && constraint.ends_with("}")) {
        std::string list;
        for (const std::string& choice : Split(constraint.substr(1, constraint.size() - 2), ',')) {
            list += (list.empty() ? "" : ", ") + choice;
        }
        return "one of " + list;
    }
    if (constraint == "POSITIVE") {
        return "at least 1";
    }
    if (constraint == "NONNEGATIVE") {
        return "0 or more";
    }
    return ToLower(constraint);
}

// Writes one option as a tagged paragraph: names in bold, value name in italics, then the
// description with its notes. "width of the window." with the range and default above becomes
// "Width of the window (from 1 to 4096; default: 128)."
std::string RenderOption(const HelpOption& option) {
    std::string head;
    for (const std::string& name : option.names) {
        head += (head.empty() ? "" : ", ") + std::string("\\fB") + Escape(name) + "\\fR";
    }
    if (!option.type.empty()) {
        head += " \\fI" + Escape(ValueName(option.type)) + "\\fR";
    }
    std::string text = option.description;
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    // The full stop comes off here so that the notes can go before it; it is put back at the end
    // if there is any text.
    if (text.ends_with(".")) {
        text.pop_back();
    }
    std::vector<std::string> notes;
    if (!option.constraint.empty()) {
        notes.push_back(DescribeConstraint(option.constraint));
    }
    if (!option.defaultValue.empty()) {
        notes.push_back("default: " + option.defaultValue);
    }
    if (!notes.empty()) {
        std::string joined;
        for (const std::string& note : notes) {
            joined += (joined.empty() ? "" : "; ") + note;
        }
        text += (text.empty() ? "" : " ") + std::string("(") + joined + ")";
    }
    if (!text.empty()) {
        text += ".";
    }
    // .TP takes the next line as the tag and what follows as the indented body. The names in head
    // were escaped one by one, because escaping the whole would spoil its font changes.
    return ".TP\n" + head + "\n" + Escape(text) + "\n";
}

std::string FirstWord(const std::string& text) {
    return text.substr(0, text.find(' '));
}

// Roff's minus signs and zero-width marks back to plain text.
std::string Unescape(std::string text) {
    for (size_t at; (at = text.find("\\-")) != std::string::npos;) {
        text.replace(at, 2, "-");
    }
    for (size_t at; (at = text.find("\\&")) != std::string::npos;) {
        text.erase(at, 2);
    }
    return text;
}

// The long options ("\\-\\-listen", also "\\-\\-data-dir") a line of roff names.
std::vector<std::string> LongOptions(const std::string& line) {
    std::vector<std::string> names;
    // Only hyphens in roff's minus form start a name; a plain "--listen" is not found.
    const std::string mark = "\\-\\-";
    for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + 1)) {
        size_t end = at + mark.size();
        std::string name = "--";
        while (end < line.size()) {
            if (std::isalnum(static_cast<unsigned char>(line[end]))) {
                name += line[end++];
            } else if (line.compare(end, 2, "\\-") == 0) {
                name += '-';
                end += 2;
            } else if (line[end] == '-' && name.size() > 2) {
                name += line[end++];
            } else {
                break;
            }
        }
        // A bare "--" with no name after it is not an option.
        if (name.size() > 2) {
            names.push_back(name);
        }
    }
    return names;
}

}  // namespace

// Expects an option line to have exactly two spaces before its hyphen, names joined by commas
// without spaces, an optional value after one space, and the description after at least two. Other
// lines count only as continuations, which need three spaces and an earlier option; headings at
// the left margin are skipped.
std::vector<HelpOption> ParseHelp(const std::string& help) {
    std::vector<HelpOption> options;
    for (const std::string& line : Split(help, '\n')) {
        const std::string text = Trim(line);
        if (line.starts_with("  -")) {
            HelpOption option;
            // The first double space ends the head, so the single spaces inside a constraint such
            // as "INT in [1 - 4096]" do not cut it short.
            const size_t gap = text.find("  ");
            const std::string head = text.substr(0, gap);
            option.description = gap == std::string::npos ? "" : Trim(text.substr(gap));
            const size_t space = head.find(' ');
            option.names = Split(head.substr(0, space), ',');
            if (space != std::string::npos) {
                ParseValue(head.substr(space + 1), option);
            }
            options.push_back(option);
        } else if (!options.empty() && line.starts_with("   ") && !text.empty()) {
            // A description too long for the option's own line.
            std::string& description = options.back().description;
            description += (description.empty() ? "" : " ") + text;
        }
    }
    return options;
}

// Runs the command through the shell and appends its standard output to what output already holds.
// The result is true only for exit status 0; on a failing status the text read so far remains in
// output.
bool RunProgram(const std::string& command, std::string& output) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return false;
    }
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        output.append(buffer, read);
    }
    // Released from the pointer first so that the pipe is closed once, here, where the exit status
    // can be read. The pointer's own pclose covers an early exit by exception.
    return pclose(pipe.release()) == 0;
}

// "@OPTIONS@" is replaced only where it is the whole line, while "@VERSION@" is replaced wherever
// it occurs in the template's other lines. The version goes in unescaped.
std::string RenderManPage(const std::string& page, const std::vector<HelpOption>& options,
                          const std::string& version) {
    std::string out;
    for (std::string line : Split(page, '\n')) {
        if (line == "@OPTIONS@") {
            for (const HelpOption& option : options) {
                out += RenderOption(option);
            }
            continue;
        }
        for (size_t at; (at = line.find("@VERSION@")) != std::string::npos;) {
            line.replace(at, 9, version);
        }
        out += line + "\n";
    }
    return out;
}

// Gives each long option once, in sorted order. The program's name comes from the .TH line, which
// must precede the examples for them to be matched against it.
std::vector<std::string> MentionedOptions(const std::string& roff) {
    std::set<std::string> seen;
    std::string program;
    bool example = false;
    for (const std::string& line : Split(roff, '\n')) {
        if (line.starts_with(".TH ")) {
            program = Unescape(FirstWord(line.substr(4)));
        } else if (line == ".EX" || line == ".EE") {
            // Between .EX and .EE a line counts only if its first word is the program's name in
            // lower case: under ".TH FOO\-BAR 1", a line starting "foo-bar" is read and one
            // starting "curl" is passed over.
            example = line == ".EX";
        } else if (example && Unescape(FirstWord(line)) != ToLower(program)) {
            continue;  // another program's command line
        }
        for (const std::string& name : LongOptions(line)) {
            seen.insert(name);
        }
    }
    return {seen.begin(), seen.end()};
}

// Returns one sentence for each disagreement, and an empty list when page and help agree.
std::vector<std::string> CheckManPage(const std::string& roff, const std::string& help,
                                      const std::string& version) {
    std::vector<std::string> faults;
    std::set<std::string> listed;
    for (const HelpOption& option : ParseHelp(help)) {
        for (const std::string& name : option.names) {
            // Short names are left out, as MentionedOptions collects long ones only.
            if (name.starts_with("--")) {
                listed.insert(name);
            }
        }
    }
    const std::vector<std::string> mentioned = MentionedOptions(roff);
    const std::set<std::string> described(mentioned.begin(), mentioned.end());
    for (const std::string& name : listed) {
        if (!described.contains(name)) {
            faults.push_back("the page does not describe " + name);
        }
    }
    for (const std::string& name : described) {
        if (!listed.contains(name)) {
            faults.push_back("the page mentions " + name + ", which the program does not have");
        }
    }
    const std::string header = roff.substr(0, roff.find('\n'));
    // The quotes are part of the search, so version 1.2 is not found in a header naming "1.2.3".
    // An empty version is always a fault; otherwise an empty pair of quotes would satisfy it.
    if (version.empty() || header.find('"' + version + '"') == std::string::npos) {
        faults.push_back("the page's header does not name the version \"" + version + "\"");
    }
    return faults;
}

}  // namespace dg::packaging
