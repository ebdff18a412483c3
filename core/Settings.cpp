/*
 * Reads and writes single values of the per-user settings file, each call loading the whole file
 * anew and each write saving it back at once, and finds the per-user folder from the environment.
 */
#include "core/Settings.h"

#include <cstdlib>

#include "core/IniFile.h"

namespace rimo {

std::filesystem::path GetMyDocFolderPath()
{
    // An empty variable counts as unset; without either variable the working directory is used.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
    return std::filesystem::current_path();
}

std::filesystem::path perUserFolder()
{
    return GetMyDocFolderPath() / "RIMOPLAN";
}

bool ensureFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    // The error-code overloads keep a failure from throwing; a folder that already exists reports
    // true.
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

bool Settings::Func_GetIniInt(const std::string& section, const std::string& key, int& value) const
{
    std::error_code ec;
    if (!std::filesystem::exists(file(), ec)) return false;
    const auto text = IniFile::load(file()).value(section, key);
    // Once the file exists the result is 0 for a missing key, for trailing text such as "12a" and
    // for a number beyond 32 bits, so readInt's fallback holds only for a missing file.
    value = 0;
    if (text) {
        try {
            size_t used = 0;
            const long v = std::stol(*text, &used);
            if (used == text->size() && v >= INT32_MIN && v <= INT32_MAX) value = int(v);
        } catch (const std::exception&) {
        }
    }
    return true;
}

bool Settings::Func_GetIniStr(const std::string& section, const std::string& key, std::string& value) const
{
    std::error_code ec;
    if (!std::filesystem::exists(file(), ec)) return false;
    value = IniFile::load(file()).value(section, key).value_or("");
    return true;
}

bool Settings::Func_UpdIniInt(const std::string& section, const std::string& key, int value) const
{
    return Func_UpdIniStr(section, key, std::to_string(value));
}

bool Settings::Func_UpdIniStr(const std::string& section, const std::string& key, const std::string& value) const
{
    // Every write rewrites the file from a fresh load, so values written elsewhere since the last
    // read are kept.
    IniFile ini = IniFile::load(file());
    ini.setValue(section, key, value);
    ini.save(file());
    return true;
}

int Settings::readInt(const std::string& section, const std::string& key, int fallback) const
{
    int v = fallback;
    Func_GetIniInt(section, key, v);
    return v;
}

std::string Settings::readStr(const std::string& section, const std::string& key) const
{
    std::string v;
    Func_GetIniStr(section, key, v);
    return v;
}

} // namespace rimo
