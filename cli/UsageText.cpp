/*
 * Turns CLI11 parse errors into Japanese messages and puts Japanese labels on the help screens.
 * usageText picks its message from the error's get_name() and uses the English what() text only to
 * pull out an option name or the trailing arguments. ValidationErrors that are already Japanese
 * pass through unchanged. japaneseHelp walks the subcommand tree recursively, so it only reaches
 * commands that exist when it is called.
 */
#include "cli/UsageText.h"

#include <regex>

namespace rimo::cli {
namespace {

// The first option name ("--kno") in a library text, or empty.
std::string optionIn(const std::string& text)
{
    std::smatch m;
    // Matches the first one or two dashes followed by a letter, e.g. "--kno is required" gives
    // "--kno". An option name that contains a hyphen, such as "--no-lot", is taken whole.
    return std::regex_search(text, m, std::regex("--?[A-Za-z][A-Za-z0-9-]*")) ? m.str() : std::string();
}

// Whether the text is already ours (Japanese): our own validators say what
// they expect.
bool isJapanese(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80) return true;
    return false;
}

// What follows the library's fixed words ("...not expected: a b" -> "a b").
std::string after(const std::string& text, const std::string& marker)
{
    const auto at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

} // namespace

std::string usageText(const CLI::ParseError& e)
{
    const std::string name = e.get_name(), what = e.what(), option = optionIn(what);
    if (name == "ValidationError" && isJapanese(what)) return what;
    if (name == "RequiredError") {
        // rfind(..., 0) == 0 is a prefix test, checked before the option lookup so that a missing
        // subcommand is not reported as a missing option.
        if (what.rfind("A subcommand", 0) == 0 || what.find("subcommands") != std::string::npos)
            return "コマンドを指定してください。";
        if (!option.empty()) return "オプション " + option + " を指定してください。";
        return "必要なオプションが指定されていません。";
    }
    if (name == "ExtrasError") return "次の引数は使えません: " + after(what, ": ");
    if (name == "ConversionError" || name == "ValidationError")
        return option.empty() ? "オプションの値が正しくありません。"
                              : "オプション " + option + " の値が正しくありません。";
    if (name == "ArgumentMismatch")
        return option.empty() ? "オプションの値の数が正しくありません。"
                              : "オプション " + option + " の値がありません。";
    if (name == "RequiresError" || name == "ExcludesError") return "オプションの組み合わせが正しくありません。";
    return "コマンドラインが正しくありません。";
}

void japaneseHelp(CLI::App& app)
{
    const auto formatter = app.get_formatter();
    formatter->label("Usage", "使い方");
    formatter->label("OPTIONS", "オプション");
    formatter->label("SUBCOMMAND", "コマンド");
    formatter->label("SUBCOMMANDS", "コマンド");
    formatter->label("Positionals", "引数");
    formatter->label("REQUIRED", "必須");
    formatter->label("Needs", "必要");
    formatter->label("Excludes", "併用不可");
    if (CLI::Option* help = app.get_help_ptr()) help->group("オプション");
    // An empty filter returns every subcommand, so nested groups such as "report" and their
    // commands get the same labels and group.
    for (CLI::App* sub : app.get_subcommands({})) {
        sub->group("コマンド");
        japaneseHelp(*sub);
    }
}

} // namespace rimo::cli
