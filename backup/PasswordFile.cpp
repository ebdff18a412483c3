/*
 * Writes libpq password files that only the owner can read. Fields are escaped and joined into one
 * line. storePassword merges that line into an existing file by rewriting the whole file through a
 * mkstemp temporary and a rename. RunPasswordFile creates a one-line file that matches any
 * connection for a single tool run, and its destructor unlinks it. Both writers go through
 * writePrivateFile, which removes its file and throws when fchmod, the write or close fails.
 */
#include "backup/PasswordFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rimo {

namespace fs = std::filesystem;

namespace {

// Writes all of `text` to the descriptor.
bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried. A result of zero bytes counts as failure, so the loop
        // cannot spin without progress.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A new file from a mkstemp template (created exclusively, mode 0600) with
// `text` in it; returns its path.
fs::path writePrivateFile(const std::string& pattern, const std::string& text)
{
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("cannot create " + pattern + ": " + std::strerror(errno));
    const fs::path path(name.data());
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, text);
    // errno is kept before close, which may overwrite it. The message names the first failure:
    // fchmod or write when they failed, otherwise close.
    const int saved = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(written ? errno : saved));
    }
    return path;
}

} // namespace

std::string passwordFileField(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // Example: the value a:b\c is written as a\:b\\c.
        if (c == ':' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string passwordFileLine(const PasswordEntry& e)
{
    return passwordFileField(e.host) + ":" + passwordFileField(e.port) + ":" + passwordFileField(e.database) + ":"
        + passwordFileField(e.user) + ":" + passwordFileField(e.password);
}

fs::path passwordFilePath()
{
    if (const char* env = std::getenv("PGPASSFILE"); env && *env) return env;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".pgpass";
}

void storePassword(const fs::path& file, const PasswordEntry& entry)
{
    // The key ends with an unescaped ':', so it never matches a line for a
    // longer field that merely begins the same way.
    const std::string line = passwordFileLine(entry);
    // Example: host h, port 5432, database d, user u and password p give the line h:5432:d:u:p.
    // The key is that line less its escaped password, h:5432:d:u: .
    const std::string key = line.substr(0, line.size() - passwordFileField(entry.password).size());
    std::vector<std::string> lines;
    bool found = false, changed = false;
    {
        std::ifstream in(file, std::ios::binary);
        for (std::string l; std::getline(in, l);) {
            // Lines ending in CR LF are matched as well, and they are written back with a plain
            // LF.
            if (!l.empty() && l.back() == '\r') l.pop_back();
            // Only the first matching line is replaced. Later lines with the same key are kept as
            // they are.
            if (!found && l.rfind(key, 0) == 0) {
                found = true;
                changed = l != line;
                l = line;
            }
            lines.push_back(std::move(l));
        }
    }
    if (!found) {
        lines.push_back(line);
        changed = true;
    }
    // When the stored line already equals the new one, the file is not rewritten, and only its
    // mode is set below.
    if (changed) {
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        std::error_code ec;
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        // Never readable by others, not even for the moment before the rename.
        const fs::path temp = writePrivateFile(file.string() + ".XXXXXX", text);
        // The temporary lies in the same folder as the file, so the rename replaces the file in
        // one step. A reader then sees either the old content or the new content.
        if (::rename(temp.c_str(), file.c_str()) != 0) {
            const int err = errno;
            ::unlink(temp.c_str());
            throw std::runtime_error("cannot replace " + file.string() + ": " + std::strerror(err));
        }
    }
    ::chmod(file.c_str(), 0600);
}

RunPasswordFile::RunPasswordFile(const std::string& password)
{
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    // When the system's temporary folder cannot be found, /tmp is used.
    if (ec) folder = "/tmp";
    // The four asterisks match any host, port, database and user, so whatever connection the tool
    // makes picks up this password.
    path_ = writePrivateFile((folder / "rimo-pgpass-XXXXXX").string(), "*:*:*:*:" + passwordFileField(password) + "\n");
}

RunPasswordFile::~RunPasswordFile()
{
    ::unlink(path_.c_str());
}

} // namespace rimo
