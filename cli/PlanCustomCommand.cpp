// rimo plan custom: a schedule from a custom pattern, without a window.
#include <memory>

#include "cli/Commands.h"
#include "core/Text.h"
#include "db/Failure.h"
#include "db/ServerClock.h"
#include "schedule/CustomPatternPlan.h"

namespace rimo::cli {
namespace {

// Options of plan custom; pattern is the DYNO of a custom pattern.
struct PlanCustomOptions {
    long long patient = 0;
    std::string start;
    int pattern = 0;
    std::string note;
    bool dryRun = false;
};

int runPlanCustom(const Context& ctx, const PlanCustomOptions& o)
{
    // "作成" asks nothing of its own: every question is a further one.
    CliPrompter prompter(ctx.yes, ctx.json, false);
    Output out(ctx.json);
    // As in plan auto, both keys exist even if the connection fails.
    out.data()["kno"] = 0;
    out.data()["doses"] = nlohmann::json::array();
    auto db = ctx.connect(prompter);
    if (!db) return out.finish(false, prompter);
    try {
        schedule::CustomPlanInput in;
        in.patientId = o.patient;
        in.startDate = *Date::parse(o.start); // checked by the option
        in.DYNO = o.pattern;
        in.note = o.note;
        db::ServerClock clock(*db);
        schedule::CustomPatternPlanner planner(*db, prompter, clock);
        // The order matters: Func_BefCheck, then Func_SetArray fills aryDYREC, then Func_Update
        // stores it; each false ends the run as failed.
        if (!planner.Func_BefCheck(in)) return out.finish(false, prompter);
        // A false from Func_SetArray with an empty aryDYREC gets its own warning naming the typed
        // pattern; otherwise no message is added here.
        if (!planner.Func_SetArray(in)) {
            // The screen offers only patterns with doses; here the number is typed.
            if (planner.aryDYREC().empty())
                prompter.message(MsgKind::Warning, schedule::kDokujiTitle,
                                 "独自予定パターン" + std::to_string(o.pattern) + "に接種予定が登録されていません。");
            return out.finish(false, prompter);
        }
        // A dry run skips Func_Update, so the listed doses are the ones Func_SetArray computed.
        if (!o.dryRun && !planner.Func_Update(in)) return out.finish(false, prompter);
        tellWhenNoDayIsClosed(*db, prompter, schedule::kDokujiTitle, in.startDate);

        // 0 on a dry run since nothing is stored, otherwise the planner's FKNO after the update.
        out.data()["kno"] = o.dryRun ? 0 : planner.FKNO();
        out.addLine(o.dryRun ? std::string("（試算のみ・保存していません）")
                             : "管理番号: " + std::to_string(planner.FKNO()));
        // Names come from each dose record itself, not from a separate vaccine list as in plan
        // auto.
        for (const auto& d : planner.aryDYREC()) {
            out.data()["doses"].push_back(
                nlohmann::json{{"WCD", d.WCD}, {"RNO", d.RNO}, {"WPTN", d.WPTN}, {"SDTE", d.SDTE.iso()}});
            out.addLine(d.SDTE.iso() + "  " + d.WNAME + " " + std::to_string(d.RNO) + "回目（パターン"
                        + std::to_string(d.WPTN) + "）");
        }
        return out.finish(true, prompter);
    } catch (const std::exception& e) {
        // Any std::exception is shown as an error under kDokujiTitle with a failed exit.
        db::reportFailure(prompter, MsgKind::Error, schedule::kDokujiTitle, e);
        return out.finish(false, prompter);
    }
}

} // namespace

void addPlanCustomCommand(CLI::App& app, Context& ctx, Runner& run)
{
    CLI::App& plan = commandGroup(app, "plan", "接種スケジュールを作成します");
    auto* cmd = plan.add_subcommand("custom", "独自予定パターンで接種スケジュールを作成します");
    auto o = std::make_shared<PlanCustomOptions>();
    cmd->add_option("--patient", o->patient, "患者番号")->required();
    cmd->add_option("--start", o->start, "接種開始日 (YYYY-MM-DD)")->required()->check(dateValidator());
    cmd->add_option("--pattern", o->pattern, "独自予定パターン番号 (DYNO)")->required();
    cmd->add_option("--note", o->note, "備考（128文字まで）")
        ->check(CLI::Validator(
            [](std::string& s) { return charCount(s) <= 128 ? std::string() : std::string("備考は128文字までです。"); },
            "TEXT"));
    cmd->add_flag("--dry-run", o->dryRun, "保存せずに計算結果だけを表示します");
    // Only a runner is stored; the work happens when run is called.
    cmd->callback([&ctx, &run, o] { run = [&ctx, o] { return runPlanCustom(ctx, *o); }; });
}

} // namespace rimo::cli
