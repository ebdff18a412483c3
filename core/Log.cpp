/*
 * Appends one line per event to a per-user log file, with all settings held in one process-wide
 * State guarded by its mutex. open sets the file and program name, setIdentity the user shown, and
 * every failure or write goes through append, which rotates a full file and appends under that
 * same lock. Until open, and after close, the path is empty and append returns without writing.
 */
#include "core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace rimo::log {
namespace {

struct State {
    std::mutex mutex;
    std::filesystem::path file;
    std::string program;
    std::string identity;
};

State& state()
{
    static State s;
    return s;
}

std::string timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // localtime_r fills the caller's tm, so threads do not share the static buffer localtime uses.
    localtime_r(&t, &local);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

// One line per entry: line breaks and other control characters of the
// detail become blanks.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if ((unsigned char)c < 0x20 || c == 0x7f) c = ' ';
    return text;
}

void rotate(const std::filesystem::path& file)
{
    std::error_code ec;
    // A missing file makes file_size fail with ec set, so nothing is rotated.
    if (std::filesystem::file_size(file, ec) < kMaxBytes || ec) return;
    // Oldest first: .2 moves to .3 before .1 moves to .2, so no file is overwritten before it has
    // moved; with kKeep 3 an existing .3 is replaced, and rename errors are ignored.
    for (int i = kKeep - 1; i >= 1; --i)
        std::filesystem::rename(file.string() + "." + std::to_string(i), file.string() + "." + std::to_string(i + 1),
                                ec);
    std::filesystem::rename(file, file.string() + ".1", ec);
}

void append(const char* kind, const std::string& operation, const std::string& text)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.empty()) return;
    rotate(s.file);
    std::ofstream out(s.file, std::ios::app | std::ios::binary);
    if (!out) return;
    // Line form: timestamp, program[pid], identity, kind, then operation: text, each flattened to
    // one line.
    out << timestamp() << ' ' << s.program << '[' << ::getpid() << "] " << s.identity << ' ' << kind << ' '
        << oneLine(operation) << ": " << oneLine(text) << '\n';
}

} // namespace

void open(const std::filesystem::path& perUserFolder, const std::string& program)
{
    std::error_code ec;
    const auto folder = perUserFolder / "log";
    std::filesystem::create_directories(folder, ec);
    // owner_all leaves the owner read, write and execute and takes all other permissions away;
    // errors are ignored, as for create_directories.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.file = folder / "rimo.log";
    s.program = program;
}

void close()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.file.clear();
    s.identity.clear();
}

void setIdentity(const std::string& who)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.identity = oneLine(who);
}

void failure(const std::string& operation, const std::string& detail)
{
    append("FAILURE", operation, detail);
}

void write(const std::string& operation, const std::string& key)
{
    append("WRITE", operation, key);
}

std::filesystem::path file()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.file;
}

} // namespace rimo::log
