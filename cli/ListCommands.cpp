/*
 * Two read-only listing commands, one for a day's doses and one for the schedule overview. In
 * each, the parse callback checks options and stores a run step; run connects, loads the rows and,
 * for each record, adds a full JSON object and a shorter tab-separated text row. Output decides
 * which of the two is written. Dates that are not set and missing integers become JSON null.
 */
#include "cli/Commands.h"
#include "core/Era.h"
#include "daily/DayList.h"
#include "daily/ScheduleList.h"

namespace rimo::cli {
namespace {

nlohmann::json dateJson(Date d)
{
    // A Date that tests false is written as null; any other as ISO yyyy-mm-dd.
    return d ? nlohmann::json(d.iso()) : nlohmann::json(nullptr);
}
nlohmann::json optJson(const std::optional<int>& v)
{
    // An empty optional becomes null rather than 0.
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

} // namespace

// rimo day: the day list.
void addDayCommand(CLI::App& app, Context& ctx, Runner& run)
{
    struct Options {
        std::string date;
        int vaccine = 0;
        bool hideGiven = false;
    };
    auto opts = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("day", "当日接種一覧");
    // Required by CLI11; its range is checked in the callback.
    cmd->add_option("--date", opts->date, "表示日付 yyyy-mm-dd")->required();
    // Stays 0 when omitted and is passed to loadDayList as it is.
    cmd->add_option("--vaccine", opts->vaccine, "ワクチンコード");
    cmd->add_flag("--hide-given", opts->hideGiven, "実施済みは表示しない");
    cmd->callback([&ctx, &run, opts] {
        // Checked at parse time, so a bad date fails before any connection.
        const Date day = optionDate(opts->date, "--date");
        run = [&ctx, opts, day] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            nlohmann::json rows = nlohmann::json::array();
            for (const auto& r : loadDayList(*db, day, opts->vaccine, opts->hideGiven)) {
                rows.push_back({{"KNO", r.KNO},
                                {"WCD", r.WCD},
                                {"RNO", r.RNO},
                                {"SDTE", dateJson(r.SDTE)},
                                {"JFLG", r.JFLG},
                                {"WPTN", r.WPTN},
                                {"SKEY", r.SKEY},
                                {"WNAME", r.WNAME},
                                {"ID", r.ID},
                                {"NAME", r.NAME},
                                {"KANA", r.KANA},
                                {"BIRTH", dateJson(r.BIRTH)},
                                {"SEX", optJson(r.SEX)},
                                {"SEXMK", r.SEXMK},
                                {"JMK", r.JMK}});
                // The text row keeps a subset of the columns; RNO gets a suffix, so 2 is shown as
                // "2回目".
                out.addRow({std::to_string(r.KNO), std::to_string(r.ID), r.NAME, r.SEXMK, r.WNAME,
                            std::to_string(r.RNO) + "回目", r.JMK});
            }
            out.data()["rows"] = std::move(rows);
            return out.finish(true, prompter);
        };
    });
}

// rimo schedules: the schedule overview.
void addSchedulesCommand(CLI::App& app, Context& ctx, Runner& run)
{
    struct Options {
        // Stays 0 when omitted and is passed to loadSchedules as it is.
        long long patient = 0;
        bool hideCompleted = false;
    };
    auto opts = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("schedules", "接種スケジュール一覧");
    cmd->add_option("--patient", opts->patient, "患者番号");
    cmd->add_flag("--hide-completed", opts->hideCompleted, "接種完了患者は表示しない");
    // No option needs a parse-time check, so the callback only stores run.
    cmd->callback([&ctx, &run, opts] {
        run = [&ctx, opts] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            nlohmann::json rows = nlohmann::json::array();
            for (const auto& r : loadSchedules(*db, opts->hideCompleted, opts->patient)) {
                rows.push_back({{"KNO", r.KNO},
                                {"ID", r.ID},
                                {"SCDTE", dateJson(r.SCDTE)},
                                {"KFLG", r.KFLG},
                                {"BIKO", r.BIKO},
                                {"DOUJI", r.DOUJI},
                                {"FDOUJI", r.FDOUJI},
                                {"DMAX", r.DMAX},
                                {"STRDTE", dateJson(r.STRDTE)},
                                {"NAME", r.NAME},
                                {"KANA", r.KANA},
                                {"BIRTH", dateJson(r.BIRTH)},
                                {"SEX", optJson(r.SEX)}});
                // Only KFLG 1 shows "完"; any other value leaves the column blank. Birth dates are
                // shown in era form.
                out.addRow({std::to_string(r.KNO), std::to_string(r.ID), r.NAME, eraDate(r.BIRTH),
                            r.KFLG == 1 ? "完" : "", r.BIKO});
            }
            out.data()["rows"] = std::move(rows);
            return out.finish(true, prompter);
        };
    });
}

} // namespace rimo::cli
