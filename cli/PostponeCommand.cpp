/*
 * Registers rimo postpone, which moves the doses planned on one date of a schedule to another
 * date, by default re-setting the dates that follow. The callback converts --from and --to at
 * parse time; the runner connects, loads the schedule with Proc_Init, requires --from to be one of
 * its planned dates, then calls confirm and lists the resulting aryDYREC. --dry-run is set on the
 * Postponement before Proc_Init and makes the reported kno 0.
 */
#include <algorithm>

#include "cli/Commands.h"
#include "schedule/Postponement.h"

namespace rimo::cli {

// rimo postpone: moves the doses of one planned date of a schedule.
void addPostponeCommand(CLI::App& app, Context& ctx, Runner& run)
{
    struct Options {
        int kno = 0;
        std::string from, to;
        bool moveOnly = false, dryRun = false;
    };
    auto opts = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("postpone", "接種日を延期します（既定は以降の日程を再設定）");
    cmd->add_option("--kno", opts->kno, "管理番号")->required();
    cmd->add_option("--from", opts->from, "変更対象日付 yyyy-mm-dd")->required();
    cmd->add_option("--to", opts->to, "変更日付 yyyy-mm-dd")->required();
    cmd->add_flag("--move-only", opts->moveOnly, "その日の接種だけを移動します（再設定しない）");
    cmd->add_flag("--dry-run", opts->dryRun, "計算だけ行い保存しません");
    cmd->callback([&ctx, &run, opts] {
        // Converted in the callback, before any connection.
        const Date from = optionDate(opts->from, "--from"), to = optionDate(opts->to, "--to");
        run = [&ctx, opts, from, to] {
            // The dialog's "　確　定" has no confirmation of its own: every
            // question is a further one, answered by --yes.
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            schedule::Postponement postpone(*db, prompter);
            postpone.setDryRun(opts->dryRun);
            if (!postpone.Proc_Init(opts->kno)) {
                // The number was typed, not picked from a list: it names no schedule.
                prompter.message(MsgKind::Warning, schedule::Postponement::kCheckTitle, "存在しない管理番号です。");
                return out.finish(false, prompter);
            }
            const auto& dates = postpone.plannedDates();
            // A --from that falls on no planned date of the schedule is refused before confirm.
            if (std::find(dates.begin(), dates.end(), from) == dates.end()) {
                prompter.message(MsgKind::Warning, schedule::Postponement::kCheckTitle,
                                 "変更対象日付はこのスケジュールの接種日ではありません。");
                return out.finish(false, prompter);
            }
            // The third argument is true unless --move-only, so by default later dates are re-set
            // as well.
            const bool ok = postpone.confirm(from, to, !opts->moveOnly);
            // kno is reported only for a saved change; a failure or a dry run gives 0.
            out.data()["kno"] = ok && !opts->dryRun ? opts->kno : 0;
            nlohmann::json doses = nlohmann::json::array();
            if (ok) {
                for (const auto& l : postpone.aryDYREC()) {
                    doses.push_back({{"WCD", l.WCD}, {"RNO", l.RNO}, {"WPTN", l.WPTN}, {"SDTE", l.SDTE.iso()}});
                    out.addRow({std::to_string(l.WCD), l.WNAME, std::to_string(l.RNO) + "回目", l.SDTE.iso()});
                }
            }
            out.data()["doses"] = std::move(doses);
            return out.finish(ok, prompter);
        };
    });
}

} // namespace rimo::cli
