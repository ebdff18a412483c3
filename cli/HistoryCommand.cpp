// rimo history: the audit trail of one schedule or one patient.
#include <memory>

#include "cli/Commands.h"
#include "daily/History.h"
#include "daily/DoseRecords.h"
#include "db/Failure.h"

namespace rimo::cli {
namespace {

constexpr const char* kHistoryTitle = "変更履歴";

// An empty column becomes null; other text is parsed with exceptions off, so malformed JSON gives
// a discarded value instead of throwing.
nlohmann::json jsonOrNull(const std::string& text)
{
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json::parse(text, nullptr, false);
}

} // namespace

void addHistoryCommand(CLI::App& app, Context& ctx, Runner& run)
{
    struct Options {
        int kno = 0, patient = 0;
    };
    auto opts = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("history", "スケジュールまたは患者の変更履歴を表示します");
    auto* kno = cmd->add_option("--kno", opts->kno, "管理番号");
    auto* patient = cmd->add_option("--patient", opts->patient, "患者ID");
    // CLI11 refuses both options together at parse time; the callback refuses neither.
    kno->excludes(patient);
    cmd->callback([&ctx, &run, opts, kno, patient] {
        if (kno->count() == 0 && patient->count() == 0)
            throw CLI::ValidationError("--kno または --patient を指定してください。");
        // The mode is fixed at parse time, so run reads only the field that was given.
        const bool bySchedule = kno->count() > 0;
        run = [&ctx, opts, bySchedule] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            std::vector<HistoryRow> rows;
            try {
                // A failed read is reported and the command ends unsuccessfully without printing
                // rows.
                rows = bySchedule ? historyOfSchedule(*db, opts->kno) : historyOfPatient(*db, opts->patient);
            } catch (const std::exception& e) {
                db::reportFailure(prompter, MsgKind::Error, kHistoryTitle, e);
                return out.finish(false, prompter);
            }
            nlohmann::json list = nlohmann::json::array();
            // In text mode the header row is printed even when there are no rows.
            out.addRow({"日時", "ユーザー", "操作", "対象", "項目", "内容"});
            for (const HistoryRow& h : rows) {
                // JSON keeps the raw audit columns: a missing KNO or ID becomes null, and KEYS,
                // BEFORE and AFTER are embedded as parsed JSON, not as strings.
                list.push_back({{"AUDNO", h.AUDNO},
                                {"AUDDTM", h.AUDDTM.date.iso() + " " + clockText(h.AUDDTM)},
                                {"USERID", h.USERID},
                                {"OPNM", h.OPNM},
                                {"TBLNM", h.TBLNM},
                                {"DMLKBN", h.DMLKBN},
                                {"KNO", h.KNO ? nlohmann::json(*h.KNO) : nlohmann::json(nullptr)},
                                {"ID", h.ID ? nlohmann::json(*h.ID) : nlohmann::json(nullptr)},
                                {"KEYS", jsonOrNull(h.KEYS)},
                                {"BEFORE", jsonOrNull(h.BEFORE)},
                                {"AFTER", jsonOrNull(h.AFTER)},
                                {"TXID", h.TXID}});
                out.addRow({dateTimeText(h.AUDDTM), h.USERID, h.OPNM, h.tableText() + h.actionText(), h.keysText(),
                            h.changeText()});
            }
            // Text mode follows the header with this line; JSON gets an empty "rows" array.
            if (rows.empty()) out.addLine("変更履歴はありません。");
            out.data()["rows"] = list;
            return out.finish(true, prompter);
        };
    });
}

} // namespace rimo::cli
