/*
 * Adds the "masters add-current" command, the only subcommand under "masters". Its run step
 * connects, calls addCurrentMasters with the dry-run flag, prints the report lines and fills the
 * JSON envelope with the added counts, the reckoning switch, hidden items, the seed-to-current
 * table and the rows written. Any exception is logged and shown to the user as one general error.
 */
#include "cli/Commands.h"
#include "core/Log.h"
#include "setup/CurrentMasters.h"

namespace rimo::cli {

// rimo masters add-current: brings a database over to today's national
// schedule without touching its schedules.
void addMastersCommand(CLI::App& app, Context& ctx, Runner& run)
{
    // A shared_ptr keeps the flag target alive after this function returns, for the parser and the
    // run step.
    auto dryRun = std::make_shared<bool>(false);
    auto* masters = app.add_subcommand("masters", "マスタ");
    masters->require_subcommand(1);
    auto* cmd = masters->add_subcommand("add-current",
                                        "現行の定期接種スケジュールのマスタを追加し、法令の年齢の数え方に切り替えます");
    cmd->add_flag("--dry-run", *dryRun, "変更せずに、行う内容だけを表示します");
    cmd->callback([&ctx, &run, dryRun] {
        run = [&ctx, dryRun] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            try {
                // The whole run, including building the output, is in one try, so a throw while
                // filling the envelope also ends with the general error.
                const setup::CurrentMastersReport r = setup::addCurrentMasters(*db, *dryRun);
                for (const std::string& line : r.lines()) out.addLine(line);
                auto& d = out.data();
                d["dry_run"] = r.dryRun;
                d["added"] = {{"kinds", r.kinds},
                              {"vaccines", r.vaccines},
                              {"patterns", r.patterns},
                              {"intervals", r.rules},
                              {"custom_patterns", r.customPatterns},
                              {"custom_pattern_lines", r.customLines}};
                d["law_age_reckoning_turned_on"] = r.lawReckoningTurnedOn;
                d["hidden"] = r.hidden;
                nlohmann::json successors = nlohmann::json::array();
                // The seed-to-current table comes from seedSuccessors, not from the report, so it
                // is the same on every run.
                for (const auto& s : setup::seedSuccessors())
                    successors.push_back({{"seed", s.seed}, {"current", s.current}, {"note", s.note}});
                d["seed_to_current"] = successors;
                // A dry run reports 0 rows written, whatever the report's own count says.
                d["rows_written"] = r.dryRun ? 0 : r.rowsWritten();
                return out.finish(true, prompter);
            } catch (const std::exception& e) {
                // The exception text goes only to the log; the user gets a fixed message.
                log::failure("現行マスタ追加", e.what());
                prompter.message(MsgKind::Error, "マスタ", "現行マスタの追加に失敗しました。");
                return out.finish(false, prompter);
            }
        };
    });
}

} // namespace rimo::cli
