#include "cli/Commands.h"
#include "daily/Recording.h"
#include "db/ServerClock.h"

namespace rimo::cli {

// rimo record: marks a dose as given (or, with --undo, as not given).
void addRecordCommand(CLI::App& app, Context& ctx, Runner& run)
{
    struct Options {
        int kno = 0, wcd = 0, rno = 0;
        bool undo = false;
    };
    auto opts = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("record", "接種を実施済み（--undo で未実施）にします");
    cmd->add_option("--kno", opts->kno, "管理番号")->required();
    cmd->add_option("--wcd", opts->wcd, "ワクチンコード")->required();
    cmd->add_option("--rno", opts->rno, "回数（連番）")->required();
    cmd->add_flag("--undo", opts->undo, "実施を取り消します");
    cmd->callback([&ctx, &run, opts] {
        run = [&ctx, opts] {
            // Recording has no confirmation of its own: the question about an
            // earlier open dose is a further one, answered by --yes.
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            db::ServerClock clock(*db);
            Recording recording(*db, prompter, clock);
            const int kbn = opts->undo ? 0 : 1;
            // The numbers name a dose that must exist and change; the line as
            // checked is the one written, or nothing when another
            // workstation changed it in between.
            const auto line = recording.Func_CheckDose(opts->kno, opts->wcd, opts->rno, kbn);
            const bool ok = line && recording.Proc_Jissi(opts->kno, opts->wcd, opts->rno, kbn, line);
            if (ok) out.addLine(opts->undo ? "実施を取り消しました。" : "実施済みにしました。");
            return out.finish(ok, prompter);
        };
    });
}

} // namespace rimo::cli
