#pragma once
#include <filesystem>
#include <string>

namespace rimo {

// The per-user folder: $XDG_CONFIG_HOME (or ~/.config) followed by RIMOPLAN/.
std::filesystem::path GetMyDocFolderPath();
std::filesystem::path perUserFolder();
// Creates the per-user folder when it is missing; false when that fails.
bool ensureFolder(const std::filesystem::path& folder);

// The settings file rimo.ini in a per-user folder. A read from a missing file
// reports false and leaves the value alone; a missing key reads as 0 or the
// empty text; a write creates the file and the section when needed and throws
// std::runtime_error when the file cannot be written.
class Settings {
public:
    explicit Settings(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file() const { return folder_ / "rimo.ini"; }

    bool Func_GetIniInt(const std::string& section, const std::string& key, int& value) const;
    bool Func_GetIniStr(const std::string& section, const std::string& key, std::string& value) const;
    bool Func_UpdIniInt(const std::string& section, const std::string& key, int value) const;
    bool Func_UpdIniStr(const std::string& section, const std::string& key, const std::string& value) const;

    // Convenience reads with a fallback for a missing file.
    int readInt(const std::string& section, const std::string& key, int fallback = 0) const;
    std::string readStr(const std::string& section, const std::string& key) const;

private:
    std::filesystem::path folder_;
};

} // namespace rimo
