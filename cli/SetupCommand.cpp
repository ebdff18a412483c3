#include "cli/Commands.h"
#include "setup/DatabaseSetup.h"

namespace rimo::cli {

// rimo setup: the setup program's " 実　行" without a window.
void addSetupCommand(CLI::App& app, Context& ctx, Runner& run)
{
    auto masters = std::make_shared<std::string>("current");
    auto* cmd = app.add_subcommand("setup", "スキーマ・テーブル・初期マスタを作成します");
    cmd->add_option("--masters", *masters,
                    "新しいデータベースのマスタ: current（現行の定期接種、既定）または seed（初期リリースのマスタ）")
        ->check(CLI::IsMember({"current", "seed"}));
    cmd->callback([&ctx, &run, masters] {
        run = [&ctx, masters] {
            CliPrompter prompter(ctx.yes, ctx.json);
            Output out(ctx.json);
            // The confirmation "実行します。よろしいですか？" counts as given.
            prompter.ask(MsgKind::Information, setup::kSetupTitle, "実行します。よろしいですか？");
            auto db = setup::Func_Connect(ctx.dataSource(), prompter);
            if (!db) return out.finish(false, prompter);
            std::vector<std::string> steps;
            setup::DatabaseSetup runner(*db, prompter, [&](const std::string& s) {
                steps.push_back(s);
                out.addLine(s);
            });
            runner.setMasterSet(*masters == "seed" ? setup::MasterSet::Seed : setup::MasterSet::Current);
            const bool ok = runner.Func_Execute();
            // The progress lines name each upgrade step applied; say so too
            // when there was none.
            if (ok && runner.appliedSteps().empty()) out.addLine("適用する更新手順はありませんでした。");
            if (ok) prompter.message(MsgKind::Information, setup::kSetupTitle, "正常に終了しました。");
            out.data()["rows_written"] = runner.rowsWritten();
            out.data()["applied_steps"] = runner.appliedSteps();
            out.data()["progress"] = steps;
            return out.finish(ok, prompter);
        };
    });
}

} // namespace rimo::cli
