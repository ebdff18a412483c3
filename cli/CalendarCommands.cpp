/*
 * Registers two commands whose parse callbacks check the options and then store a runner. The
 * holidays command prints each day of a period with classifyDay's kind and holiday name, and needs
 * no database. The calendar fill command turns its options into CalendarFillOptions and hands them
 * to CalendarFill on a connected database. Bad options are thrown as CLI11 validation errors
 * during parsing, before any runner is set.
 */
#include <sstream>

#include "cli/Commands.h"
#include "masters/CalendarFill.h"
#include "masters/Holidays.h"

namespace rimo::cli {
namespace {

} // namespace

// rimo holidays: the classification of every day of a period. Needs no database.
void addHolidaysCommand(CLI::App& app, Context& ctx, Runner& run)
{
    struct Options {
        std::string from, to;
    };
    auto opts = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("holidays", "期間の各日の区分（平日・土・日・祝日）と祝日名を表示します");
    cmd->add_option("--from", opts->from, "開始日 yyyy-mm-dd")->required();
    cmd->add_option("--to", opts->to, "終了日 yyyy-mm-dd")->required();
    cmd->callback([&ctx, &run, opts] {
        // Parsing the dates in the callback lets optionDate throw a usage error before anything
        // runs.
        const Date from = optionDate(opts->from, "--from"), to = optionDate(opts->to, "--to");
        run = [&ctx, from, to] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            // An inverted period is a warning and a failed exit, not an empty list.
            if (from > to) {
                prompter.message(MsgKind::Warning, kApplicationTitle, "期間が開始日＞終了日となっています。");
                return out.finish(false, prompter);
            }
            nlohmann::json days = nlohmann::json::array();
            for (Date d = from; d <= to; d = d.addDays(1)) {
                const TrecHol h = classifyDay(d);
                days.push_back({{"date", d.iso()}, {"KFLG", h.KFLG}, {"SYUK", h.SYUK}});
                // KFLG indexes this array directly, so each value from classifyDay must fall
                // within 0 to 3 in this order.
                static const char* const kinds[] = {"平日", "土曜", "日曜", "祝日"};
                out.addLine(d.iso() + " " + kinds[h.KFLG] + (h.SYUK.empty() ? "" : " " + h.SYUK));
            }
            out.data()["days"] = std::move(days);
            return out.finish(true, prompter);
        };
    });
}

// rimo calendar fill: the automatic closed-day setting.
void addCalendarCommand(CLI::App& app, Context& ctx, Runner& run)
{
    struct Options {
        std::string from, to, weekdays, yearEnd;
        bool clear = false, holidays = false;
    };
    auto opts = std::make_shared<Options>();
    auto* calendar = app.add_subcommand("calendar", "接種不可能日カレンダー");
    calendar->require_subcommand(1);
    auto* cmd = calendar->add_subcommand("fill", "期間の接種不可能日を自動設定します");
    cmd->add_option("--from", opts->from, "開始日 yyyy-mm-dd")->required();
    cmd->add_option("--to", opts->to, "終了日 yyyy-mm-dd")->required();
    cmd->add_flag("--clear", opts->clear, "期間の接種不可能日を初期化してから設定します");
    cmd->add_flag("--holidays", opts->holidays, "日曜・祝日・振替休日を接種不可能にします");
    cmd->add_option("--weekdays", opts->weekdays, "接種不可能にする曜日 (1=月 … 6=土、カンマ区切り)");
    cmd->add_option("--year-end", opts->yearEnd, "年末年始の期間 12月の日-1月の日 (例 29-3)");
    cmd->callback([&ctx, &run, opts] {
        CalendarFillOptions o;
        o.from = optionDate(opts->from, "--from");
        o.to = optionDate(opts->to, "--to");
        o.clearFirst = opts->clear;
        o.sundaysAndHolidays = opts->holidays;
        std::istringstream list(opts->weekdays);
        // Each comma-separated item must be a number from 1 to 6. decimalNumber caps the value at
        // 6, and 0 is refused here. For example, "1,6" marks index 1 and index 6. An empty
        // --weekdays yields no items.
        for (std::string item; std::getline(list, item, ',');) {
            const auto wd = decimalNumber(item, 6);
            if (!wd || *wd < 1)
                throw CLI::ValidationError("--weekdays",
                                           "曜日は 1 (月) から 6 (土) で指定してください（日曜は --holidays）");
            // The weekday number itself is the index, so o.weekdays needs at least seven slots.
            // Index 0 is never set here.
            o.weekdays[size_t(*wd)] = true;
        }
        if (!opts->yearEnd.empty()) {
            const size_t dash = opts->yearEnd.find('-');
            // A day that is not a number, or is outside 1 to 31, becomes 0, which the check below
            // refuses.
            const auto day = [](const std::string& text) { return decimalNumber(text, 31).value_or(0); };
            // For "29-3", dash is 2, so dec is 29 and jan is 3. Text without a dash leaves both at
            // 0, which is an error.
            const long long dec = dash == std::string::npos ? 0 : day(opts->yearEnd.substr(0, dash));
            const long long jan = dash == std::string::npos ? 0 : day(opts->yearEnd.substr(dash + 1));
            if (dec < 1 || jan < 1)
                throw CLI::ValidationError("--year-end", "年末年始は 12月の日-1月の日 (例 29-3) で指定してください");
            o.yearEnd = true;
            o.decemberDay = int(dec);
            o.januaryDay = int(jan);
        }
        run = [&ctx, o] {
            CliPrompter prompter(ctx.yes, ctx.json);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            CalendarFill fill(*db, prompter);
            const auto closed = fill.execute(o);
            if (closed) {
                out.data()["closed"] = *closed;
                out.addLine(std::to_string(*closed) + "日を接種不可能日にしました。");
            }
            // The exit status follows whether execute returned a count. A failure itself is
            // reported by CalendarFill through the prompter.
            return out.finish(closed.has_value(), prompter);
        };
    });
}

} // namespace rimo::cli
