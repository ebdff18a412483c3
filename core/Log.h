#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace rimo::log {

// The log file of a per-user folder: <folder>/log/rimo.log, one line per
// failure (with its technical detail, which users never see) and one per
// committed write. When it passes kMaxBytes it becomes rimo.log.1 (and the
// older ones move up, kKeep files at most), so it never grows without bound.
// Nothing is logged until open() is called; a log that cannot be written is
// skipped silently, since logging must never stop the work it records.
inline constexpr std::uintmax_t kMaxBytes = 1024 * 1024;
inline constexpr int kKeep = 3;

// Starts logging into `perUserFolder`/log for this process; `program` names
// it in every line (prjRimoplan, prjRIMOupd, rimo).
void open(const std::filesystem::path& perUserFolder, const std::string& program);
// Stops logging (tests).
void close();
// Who works: the logged-in user in the programs, the system user and the
// database role in rimo. Shown in every line from now on.
void setIdentity(const std::string& who);

void failure(const std::string& operation, const std::string& detail);
void write(const std::string& operation, const std::string& key);

// The current log file; empty when logging is off.
std::filesystem::path file();

} // namespace rimo::log
