// rimo: the command-line tool over the same library as the two programs.
#include <cstring>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Commands.h"
#include "cli/UsageText.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "db/Failure.h"

namespace {

using namespace rimo;
using namespace rimo::cli;

// Whether --json was given anywhere, even on a command line the parser
// refused: the answer is then still one JSON envelope.
bool wantsJson(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        else if (std::strcmp(argv[i], "--json") == 0)
            return true;
    return false;
}

// A failure outside a command's own reporting (a refused command line, a
// failure no command caught), said in Japanese in the same envelope.
int fail(bool json, int status, const std::string& text)
{
    CliPrompter prompter(false, json, false);
    prompter.message(MsgKind::Error, "rimo", text);
    Output out(json);
    out.finish(false, prompter);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"小児ワクチン接種スケジュール コマンドラインツール", "rimo"};
    app.require_subcommand(1);
    app.fallthrough(); // global options may also follow the command
    app.option_defaults()->group("オプション");
    app.set_help_flag("-h,--help", "使い方を表示します");
    Context ctx;
    app.add_option("--dsn", ctx.dsn, "データソース名（接続サービス名または接続文字列）");
    app.add_flag("--json", ctx.json, "結果を JSON で出力します");
    app.add_flag("--yes", ctx.yes, "確認の質問にすべて「はい」と答えます");
    app.add_option("--user", ctx.user, "操作するユーザーID（変更履歴と接種記録に残ります。省略時は SYSTEM）");

    Runner run;
    addSetupCommand(app, ctx, run);
    addPlanAutoCommand(app, ctx, run);
    addScheduleShowCommand(app, ctx, run);
    addRecordCommand(app, ctx, run);
    addHistoryCommand(app, ctx, run);
    addHolidaysCommand(app, ctx, run);
    addCalendarCommand(app, ctx, run);
    addPatientCommand(app, ctx, run);
    addDayCommand(app, ctx, run);
    addSchedulesCommand(app, ctx, run);
    addBackupCommands(app, ctx, run);
    addPostponeCommand(app, ctx, run);
    addPrintCommands(app, ctx, run);
    addPlanCustomCommand(app, ctx, run);
    addPlanSingleCommand(app, ctx, run);
    addMastersCommand(app, ctx, run);
    addLotsCommand(app, ctx, run);
    addExportCommands(app, ctx, run);
    addReportCommands(app, ctx, run);
    addClinicCommand(app, ctx, run);
    requireDecimalNumbers(app);
    japaneseHelp(app);

    log::open(perUserFolder(), "rimo");
    log::setIdentity("os=" + systemUser());
    const bool json = wantsJson(argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return fail(json, kExitUsage,
                    usageText(e)
                        + "\r\n使い方は rimo --help（コマンドごとに rimo <コマンド> --help）で確かめてください。");
    }
    if (!run) return fail(json, kExitUsage, "コマンドを指定してください。");
    try {
        return run();
    } catch (const std::exception& e) {
        log::failure("rimo", e.what());
        return fail(ctx.json, kExitRefused, db::failureText(e));
    }
}
