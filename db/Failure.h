#pragma once
#include <exception>
#include <string>

#include "core/Prompter.h"

namespace rimo::db {

// What the user is told of a failure: in Japanese, what went wrong and what
// to do. The database library's own text never reaches the user; it is in
// the log.
std::string failureText(const std::exception& e);

// Why a write failed, when the user can do something about it: another
// workstation holds the data, or the server does not answer. Empty for any
// other failure (the fixed failure text says enough).
std::string failureReason(const std::exception& e);

// A write's fixed failure text ("作成に失敗しました。"), with the reason on a
// line of its own when there is one.
std::string withReason(const std::string& fixedText, const std::exception& e);

// Logs the failure with its technical detail and shows failureText.
void reportFailure(Prompter& prompter, MsgKind kind, const std::string& title, const std::exception& e);

} // namespace rimo::db
