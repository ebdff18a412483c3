/*
 * Keeps an INI file as its list of lines, each tagged with the section it lies in and, for
 * key=value lines, the parsed key and value. Lookups and changes scan that list; a line's text is
 * rebuilt only when setValue changes it, so every other line, comments included, is written back
 * by save as it was read. save writes the line texts to a temporary file and renames it over the
 * target.
 */
#include "core/IniFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "core/UserError.h"

namespace rimo {
namespace {

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trimAscii(const std::string& s)
{
    // Only blanks and tabs are trimmed; a line of nothing else trims to empty.
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

} // namespace

IniFile IniFile::load(const std::filesystem::path& path)
{
    IniFile ini;
    // A missing file leaves the stream failed, so the loop never runs and the document is empty.
    std::ifstream in(path, std::ios::binary);
    std::string line, section;
    bool first = true;
    while (std::getline(in, line)) {
        // The CR of CRLF endings is dropped here, and save writes LF alone.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3); // byte-order mark
        first = false;
        Line l;
        l.text = line;
        const std::string t = trimAscii(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            section = trimAscii(t.substr(1, t.size() - 2));
            l.section = section;
        } else {
            l.section = section;
            const auto eq = line.find('=');
            // Lines starting with ; or # are comments even when they contain =; the key is
            // trimmed, but the value keeps everything after the first =, blanks included.
            if (eq != std::string::npos && !t.empty() && t[0] != ';' && t[0] != '#') {
                l.key = trimAscii(line.substr(0, eq));
                l.value = line.substr(eq + 1);
            }
        }
        ini.lines_.push_back(std::move(l));
    }
    return ini;
}

std::optional<std::string> IniFile::value(const std::string& section, const std::string& key) const
{
    for (const Line& l : lines_)
        if (!l.key.empty() && sameName(l.section, section) && sameName(l.key, key)) return l.value;
    return std::nullopt;
}

void IniFile::setValue(const std::string& section, const std::string& key, const std::string& value)
{
    for (Line& l : lines_) {
        if (!l.key.empty() && sameName(l.section, section) && sameName(l.key, key)) {
            l.value = value;
            // The line is rebuilt from the trimmed key, so blanks that stood around the = on this
            // line are lost.
            l.text = l.key + "=" + value;
            return;
        }
    }
    // Insert after the last line of the section, or open the section at the end.
    auto lastOfSection = lines_.end();
    for (auto it = lines_.begin(); it != lines_.end(); ++it)
        if (sameName(it->section, section) && (!it->key.empty() || trimAscii(it->text).rfind('[', 0) == 0))
            lastOfSection = it;
    Line l{key + "=" + value, section, key, value};
    if (lastOfSection == lines_.end()) {
        // A blank line separates a new section from the text before it unless the file already
        // ends with a blank line.
        if (!lines_.empty() && !trimAscii(lines_.back().text).empty())
            lines_.push_back({"", lines_.back().section, "", ""});
        lines_.push_back({"[" + section + "]", section, "", ""});
        lines_.push_back(std::move(l));
    } else {
        lines_.insert(lastOfSection + 1, std::move(l));
    }
}

namespace {

// The settings file is the user's own: a failure to write it says where.
[[noreturn]] void cannotWrite(const std::filesystem::path& file)
{
    throw UserError("設定ファイル " + file.string() + " に書き込めません。フォルダの権限と空き容量を確認してください。",
                    "cannot write " + file.string());
}

} // namespace

void IniFile::save(const std::filesystem::path& path) const
{
    const auto temp = std::filesystem::path(path.string() + ".tmp");
    {
        // The surrounding scope closes this stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) cannotWrite(path);
        for (const Line& l : lines_) out << l.text << "\n";
        out.flush();
        if (!out) cannotWrite(path);
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing target file.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The temporary file is removed so no .tmp file is left beside the settings.
        std::filesystem::remove(temp, ec);
        cannotWrite(path);
    }
}

} // namespace rimo
