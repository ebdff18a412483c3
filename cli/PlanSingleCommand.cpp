// rimo plan single: the automatic dates of one vaccine around the other
// vaccines of a schedule, as the single-vaccine editor computes them. Nothing
// is stored.
#include <memory>

#include "cli/Commands.h"
#include "db/Failure.h"
#include "db/ServerClock.h"
#include "schedule/ScheduleStore.h"
#include "schedule/SingleVaccineEditor.h"

namespace rimo::cli {
namespace {

// mode 1 adds and 2 modifies; kno 0 means no existing schedule; vaccine is the code to place.
struct PlanSingleOptions {
    int patient = 0;
    int kno = 0;
    int vaccine = 0;
    std::string start;
    int mode = 1;
    bool douji = false;
    bool firstAlone = false;
    int dmax = 0;
};

// The schedule must exist and belong to the patient.
bool checkSchedule(db::Database& db, const PlanSingleOptions& o, Prompter& prompter)
{
    // Without --kno there is no schedule to check.
    if (o.kno == 0) return true;
    // An empty owner means no schedule has that number.
    const auto owner = schedule::ScheduleStore(db).patientOf(o.kno);
    const std::string k = "管理番号" + std::to_string(o.kno);
    if (!owner) {
        prompter.message(MsgKind::Warning, kApplicationTitle, k + "のスケジュールは登録されていません。");
        return false;
    }
    // E.g. --patient 5 --kno 12 where schedule 12 belongs to patient 7 is refused with a warning.
    if (*owner != o.patient) {
        prompter.message(MsgKind::Warning, kApplicationTitle,
                         k + "は患者番号" + std::to_string(o.patient) + "のスケジュールではありません。");
        return false;
    }
    return true;
}

int runPlanSingle(const Context& ctx, const PlanSingleOptions& o)
{
    // Computing dates asks nothing of its own: every question is a further one.
    CliPrompter prompter(ctx.yes, ctx.json, false);
    Output out(ctx.json);
    out.data()["kno"] = 0;
    out.data()["doses"] = nlohmann::json::array();
    auto db = ctx.connect(prompter);
    if (!db) return out.finish(false, prompter);
    try {
        db::ServerClock clock(*db);
        schedule::SingleVaccineEditor editor(*db, prompter, clock);
        // The editor's fields are all set before its first Func_Load call.
        editor.FUPDKBN = o.mode;
        editor.FID = o.patient;
        editor.FKNO = o.kno;
        // Only the modify mode names the vaccine to the editor; adding leaves FWCD 0.
        editor.FWCD = o.mode == 2 ? o.vaccine : 0;
        editor.options = {o.douji, o.firstAlone, o.dmax};
        // checkSchedule runs first, so Func_LoadPatient is not called for a wrong --kno.
        if (!checkSchedule(*db, o, prompter) || !editor.Func_LoadPatient()) return out.finish(false, prompter);
        // Its result is not checked.
        editor.Func_LoadSchedule();
        if (!editor.Func_LoadVaccines()) return out.finish(false, prompter);

        // Finds the requested code among the vaccines the editor offers; on duplicates the last
        // one wins, and -1 stays when none matches.
        int index = -1;
        for (size_t i = 0; i < editor.vaccines().size(); ++i)
            if (editor.vaccines()[i].WCD == o.vaccine) index = int(i);
        if (index < 0) {
            prompter.message(MsgKind::Warning, kApplicationTitle,
                             "ワクチンコード" + std::to_string(o.vaccine) + "は追加できるワクチンにありません。");
            return out.finish(false, prompter);
        }
        editor.select(index);
        // The start date goes to the first dose; a false is reported as a date before the birth
        // date.
        if (!editor.setDate(1, *Date::parse(o.start))) {
            prompter.message(MsgKind::Warning, kApplicationTitle, "接種日が生年月日未満です。");
            return out.finish(false, prompter);
        }
        // Proc_AutoDay computes the automatic dates; a false ends the run with no doses listed.
        if (!editor.Proc_AutoDay()) return out.finish(false, prompter);

        // Taken from the vaccine list, since the listed doses are those of the selected vaccine.
        const std::string name = editor.vaccines()[size_t(index)].WNAME;
        for (const auto& d : editor.selectedDoses()) {
            out.data()["doses"].push_back(
                nlohmann::json{{"WCD", d.WCD}, {"RNO", d.RNO}, {"WPTN", d.WPTN}, {"SDTE", d.SDTE.iso()}});
            out.addLine(d.SDTE.iso() + "  " + name + " " + std::to_string(d.RNO) + "回目（パターン"
                        + std::to_string(d.WPTN) + "）");
        }
        return out.finish(true, prompter);
    } catch (const std::exception& e) {
        // Errors use kAutoScTitle, as plan auto does.
        db::reportFailure(prompter, MsgKind::Error, schedule::kAutoScTitle, e);
        return out.finish(false, prompter);
    }
}

} // namespace

void addPlanSingleCommand(CLI::App& app, Context& ctx, Runner& run)
{
    CLI::App& plan = commandGroup(app, "plan", "接種スケジュールを作成します");
    auto* cmd = plan.add_subcommand("single", "ワクチン1種類の接種日を自動設定します（保存しません）");
    auto o = std::make_shared<PlanSingleOptions>();
    cmd->add_option("--patient", o->patient, "患者番号")->required();
    cmd->add_option("--kno", o->kno, "管理番号（既存のスケジュールに追加・修正するとき）");
    cmd->add_option("--vaccine", o->vaccine, "ワクチンコード")->required();
    cmd->add_option("--start", o->start, "接種開始日 (YYYY-MM-DD)")->required()->check(dateValidator());
    cmd->add_option("--mode", o->mode, "1: 追加、2: 修正")->check(numberValidator(2, 1));
    cmd->add_flag("--douji", o->douji, "同時接種する");
    cmd->add_flag("--first-alone", o->firstAlone, "初回は同時接種しない");
    cmd->add_option("--dmax", o->dmax, "最大同時接種数（0 は制限なし）")->check(numberValidator(99));
    cmd->callback([&ctx, &run, o] {
        // Checked at parse time: --mode 2 without --kno fails as a validation error before any
        // connection.
        if (o->mode == 2 && o->kno == 0) throw CLI::ValidationError("--mode 2", "修正には --kno が必要です");
        run = [&ctx, o] { return runPlanSingle(ctx, *o); };
    });
}

} // namespace rimo::cli
