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
    auto close = std::make_shared<bool>(false), noClose = std::make_shared<bool>(false);
    auto* closeOpt = cmd->add_flag(
        "--close-days", *close,
        "新しいデータベースで、日曜・祝日・年末年始（12/29～1/3）を今後3年間接種不可能日にします");
    cmd->add_flag("--no-close-days", *noClose, "新しいデータベースで、接種不可能日を設定しません")->excludes(closeOpt);
    cmd->callback([&ctx, &run, masters, close, noClose] {
        run = [&ctx, masters, close, noClose] {
            CliPrompter prompter(ctx.yes, ctx.json);
            Output out(ctx.json);
            // The confirmation "実行します。よろしいですか？" counts as given.
            prompter.ask(MsgKind::Information, setup::kSetupTitle, "実行します。よろしいですか？");
            auto db = setup::Func_Connect(ctx.dataSource(), prompter);
            if (!db) return out.finish(false, prompter);
            // Without closed days every plan of a new installation falls on
            // Sundays and holidays too: the choice is asked for explicitly.
            if (!*close && !*noClose && setup::isNewDatabase(*db)) {
                prompter.message(MsgKind::Warning, setup::kSetupTitle,
                                 "新しいデータベースです。日曜・祝日・年末年始を接種不可能日にするときは --close-days、"
                                 "しないときは --no-close-days を指定してください。");
                return out.finish(false, prompter);
            }
            std::vector<std::string> steps;
            setup::DatabaseSetup runner(*db, prompter, [&](const std::string& s) {
                steps.push_back(s);
                out.addLine(s);
            });
            runner.setMasterSet(*masters == "seed" ? setup::MasterSet::Seed : setup::MasterSet::Current);
            runner.setCloseDays(*close);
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
