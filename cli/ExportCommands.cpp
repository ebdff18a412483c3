// rimo export fhir: the doses given as a FHIR R4 bundle.
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/Commands.h"
#include "core/Log.h"
#include "db/Failure.h"
#include "reports/FhirExport.h"

namespace rimo::cli {
namespace {

// Title on every message of this command, both from the prompter and in the log.
constexpr const char* kFhirTitle = "FHIR 書き出し";

} // namespace

void addExportCommands(CLI::App& app, Context& ctx, Runner& run)
{
    CLI::App& group = commandGroup(app, "export", "データを他のシステム向けに書き出します");

    // Held through a shared_ptr so the option targets outlive this function and are still valid
    // when the callbacks run.
    struct Options {
        int patient = 0;
        std::string from, to, file;
    };
    auto opts = std::make_shared<Options>();
    auto* cmd = group.add_subcommand("fhir",
                                     "接種記録を FHIR R4 の Bundle（JSON）で書き出します（-o を省くと標準出力）");
    auto* patient = cmd->add_option("--patient", opts->patient, "患者番号（この患者の接種すべて）");
    auto* from = cmd->add_option("--from", opts->from, "期間の開始日 yyyy-mm-dd（この期間に接種した全患者）");
    auto* to = cmd->add_option("--to", opts->to, "期間の終了日 yyyy-mm-dd");
    cmd->add_option("-o,--output", opts->file, "出力する JSON ファイル");
    // Runs at parse time, so every usage error is thrown before any connection; the real work is
    // stored in run for later.
    cmd->callback([&ctx, &run, opts, patient, from, to] {
        const bool byPatient = patient->count() > 0;
        const bool byPeriod = from->count() > 0 || to->count() > 0;
        // Exactly one mode is allowed: --patient together with --from, or no selector at all,
        // makes both flags equal and is refused.
        if (byPatient == byPeriod)
            throw CLI::ValidationError("--patient か、--from と --to の組のどちらか一方を指定してください。");
        reports::FhirSelection selection;
        if (byPatient) {
            selection.ID = opts->patient;
        } else {
            // A period needs both ends, so --from without --to is refused here.
            if (from->count() == 0 || to->count() == 0)
                throw CLI::ValidationError("期間は --from と --to の両方で指定してください。");
            selection.from = optionDate(opts->from, "--from");
            selection.to = optionDate(opts->to, "--to");
            // Only to earlier than from is refused, so a one-day period with equal dates is
            // allowed.
            if (selection.to < selection.from)
                throw CLI::ValidationError("--to には --from 以後の日付を指定してください。");
        }
        // selection is copied and ctx captured by reference, so ctx must outlive the call of run.
        run = [&ctx, opts, selection] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            std::optional<nlohmann::ordered_json> bundle;
            try {
                bundle = reports::fhirExport(*db, selection, reports::fhirTimestampNow());
            } catch (const std::exception& e) {
                db::reportFailure(prompter, MsgKind::Error, kFhirTitle, e);
                return out.finish(false, prompter);
            }
            // fhirExport returning nothing is taken as an unknown patient number.
            if (!bundle) {
                prompter.message(MsgKind::Warning, kFhirTitle, "存在しない患者番号です。");
                return out.finish(false, prompter);
            }
            // An empty result may have no "entry" key at all, which counts as 0 entries.
            const size_t entries = bundle->contains("entry") ? (*bundle)["entry"].size() : 0;
            if (opts->file.empty()) {
                // Standard output carries the bundle and nothing else, so that
                // it can be piped on; with --json it is the envelope's "bundle".
                if (ctx.json) {
                    // fhirText is parsed again so the envelope's "bundle" holds the same content
                    // as the plain output would.
                    out.data()["bundle"] = nlohmann::json::parse(reports::fhirText(*bundle));
                    return out.finish(true, prompter);
                }
                std::cout << reports::fhirText(*bundle) << std::flush;
                // Returns without finish, so nothing besides the bundle reaches standard output.
                return kExitOk;
            }
            std::string error;
            if (!reports::writeFhirFile(*bundle, opts->file, &error)) {
                // The detailed error goes to the log; the user sees only the file name.
                log::failure(kFhirTitle, opts->file + ": " + error);
                prompter.message(MsgKind::Error, kFhirTitle, "ファイルを作成できません。\r\n" + opts->file);
                return out.finish(false, prompter);
            }
            // Reported as an absolute path resolved against the current directory.
            const std::string path = std::filesystem::absolute(opts->file).string();
            out.data()["file"] = path;
            out.data()["entries"] = entries;
            out.addLine(path + " に " + std::to_string(entries) + " 件のリソースを書き出しました。");
            return out.finish(true, prompter);
        };
    });
}

} // namespace rimo::cli
