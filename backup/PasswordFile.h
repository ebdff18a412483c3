#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace rimo {

// One line of libpq's password file: "host:port:database:user:password".
struct PasswordEntry {
    std::string host, port, database, user, password;
};

// A field as the password file holds it: libpq reads a backslash as taking
// the next character literally, so ':' and '\' are written "\:" and "\\".
std::string passwordFileField(std::string_view value);
// The whole line, every field escaped (no line end).
std::string passwordFileLine(const PasswordEntry& entry);

// The user's PostgreSQL password file: $PGPASSFILE, else ~/.pgpass.
std::filesystem::path passwordFilePath();

// Writes the entry's line into `file`: a line for the same host, port,
// database and user is replaced (libpq takes the first match, so an older
// password there would shadow the new one), otherwise the line is added.
// The file is rewritten through a private temporary file and keeps mode
// 0600, which libpq requires. Throws std::runtime_error when it cannot be
// written.
void storePassword(const std::filesystem::path& file, const PasswordEntry& entry);

// A password file for one run of a tool: created exclusively with mode 0600
// in the temporary folder, holding one line that matches any connection,
// and removed when this object goes. The tool reads it through PGPASSFILE,
// so the password never appears on a command line.
class RunPasswordFile {
public:
    // Throws std::runtime_error when the file cannot be created.
    explicit RunPasswordFile(const std::string& password);
    ~RunPasswordFile();
    RunPasswordFile(const RunPasswordFile&) = delete;
    RunPasswordFile& operator=(const RunPasswordFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace rimo
