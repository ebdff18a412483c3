#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rimo {

// A small INI file: [section] headers and key=value lines, UTF-8. Section and
// key names match without regard to ASCII case; values are kept exactly as
// written (blanks included). Lines it does not understand are kept as they are.
class IniFile {
public:
    // Reads the file; a missing file gives an empty document.
    static IniFile load(const std::filesystem::path& path);

    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    void setValue(const std::string& section, const std::string& key, const std::string& value);
    // Writes through a temporary file and a rename, so a failed write never
    // leaves half a file. Throws std::runtime_error on failure.
    void save(const std::filesystem::path& path) const;

private:
    struct Line {
        std::string text; // the whole line for comments, blanks and sections
        std::string section; // the section the line belongs to
        std::string key; // set for key=value lines
        std::string value;
    };
    std::vector<Line> lines_;
};

} // namespace rimo
