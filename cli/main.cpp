// rimo: the command-line tool over the same library as the two programs.
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Commands.h"

int main(int argc, char** argv)
{
    using namespace rimo::cli;
    CLI::App app{"小児ワクチン接種スケジュール コマンドラインツール", "rimo"};
    app.require_subcommand(1);
    app.fallthrough(); // global options may also follow the command
    Context ctx;
    app.add_option("--dsn", ctx.dsn, "データソース名（接続サービス名または接続文字列）");
    app.add_flag("--json", ctx.json, "結果を JSON で出力します");
    app.add_flag("--yes", ctx.yes, "確認の質問にすべて「はい」と答えます");

    Runner run;
    addSetupCommand(app, ctx, run);
    addPlanAutoCommand(app, ctx, run);
    addScheduleShowCommand(app, ctx, run);
    addRecordCommand(app, ctx, run);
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

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kExitUsage;
    }
    if (!run) return kExitUsage;
    try {
        return run();
    } catch (const std::exception& e) {
        std::cerr << "rimo: " << e.what() << std::endl;
        return kExitRefused;
    }
}
