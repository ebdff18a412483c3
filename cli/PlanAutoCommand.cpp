// rimo plan auto: the automatic schedule creation without a window.
#include <map>
#include <memory>

#include "cli/Commands.h"
#include "core/Text.h"
#include "db/Failure.h"
#include "db/ServerClock.h"
#include "schedule/AutoScVaccines.h"
#include "schedule/AutoSchedule.h"

namespace rimo::cli {
namespace {

using schedule::kAutoScTitle;

// Filled by the options of plan auto; start and vaccines stay text here and are converted in the
// runner.
struct PlanAutoOptions {
    int patient = 0;
    std::string start;
    std::string vaccines;
    bool douji = false;
    bool firstAlone = false;
    int dmax = 0;
    std::string note;
    bool dryRun = false;
};

// "10,20,30" into codes; nullopt when an item is not a code.
std::optional<std::vector<int>> parseCodes(const std::string& text)
{
    // Empty text gives an empty list, not nullopt; e.g. "10,20" splits at the comma at 2 into "10"
    // and, from 3, "20", giving {10, 20}.
    std::vector<int> codes;
    if (text.empty()) return codes;
    size_t pos = 0;
    for (;;) {
        const size_t comma = text.find(',', pos);
        const std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        const auto code = decimalNumber(item);
        if (!code) return std::nullopt;
        codes.push_back(int(*code));
        if (comma == std::string::npos) return codes;
        pos = comma + 1;
    }
}

int runPlanAuto(const Context& ctx, const PlanAutoOptions& o)
{
    // Creating has no confirmation of its own: every question is a further
    // one, answered No unless --yes.
    CliPrompter prompter(ctx.yes, ctx.json, false);
    Output out(ctx.json);
    // Set before connecting, so even a failed run reports "kno": 0 and an empty "doses".
    out.data()["kno"] = 0;
    out.data()["doses"] = nlohmann::json::array();
    auto db = ctx.connect(prompter);
    if (!db) return out.finish(false, prompter);
    try {
        schedule::AutoScInput input;
        input.patientId = o.patient;
        input.startDate = *Date::parse(o.start); // checked by the option
        input.douji = o.douji;
        input.firstAlone = o.firstAlone;
        input.dmax = o.dmax;
        input.note = o.note;
        // The validator already accepted the codes, so parseCodes yields a value;
        // resolveTargetVaccines fills input.vaccines and a false ends the run.
        if (!schedule::resolveTargetVaccines(*db, *parseCodes(o.vaccines), prompter, input.vaccines))
            return out.finish(false, prompter);

        db::ServerClock clock(*db);
        // With dryRun the doses are computed without being saved; a false ok ends the run as
        // failed.
        const auto r = schedule::Func_CreateAuto(*db, prompter, clock, input, o.dryRun);
        if (!r.ok) return out.finish(false, prompter);
        // Runs after a dry run too.
        tellWhenNoDayIsClosed(*db, prompter, kAutoScTitle, input.startDate);

        // WCD to name of the resolved vaccines, for the text lines; a dose whose code is missing
        // gets an empty name through operator[].
        std::map<int, std::string> names;
        for (const auto& v : input.vaccines) names[v.WCD] = v.WNAME;
        // The result's kno is reported as is, dry run or not; only the text line differs.
        out.data()["kno"] = r.kno;
        if (o.dryRun)
            out.addLine("（試算のみ・保存していません）");
        else
            out.addLine("管理番号: " + std::to_string(r.kno));
        for (const auto& d : r.doses) {
            out.data()["doses"].push_back(
                nlohmann::json{{"WCD", d.WCD}, {"RNO", d.RNO}, {"WPTN", d.WPTN}, {"SDTE", d.SDTE.iso()}});
            out.addLine(d.SDTE.iso() + "  " + names[d.WCD] + " " + std::to_string(d.RNO) + "回目（パターン"
                        + std::to_string(d.WPTN) + "）");
        }
        return out.finish(true, prompter);
    } catch (const std::exception& e) {
        // Any std::exception thrown after connecting is shown as an error under kAutoScTitle and
        // gives a failed exit.
        db::reportFailure(prompter, MsgKind::Error, kAutoScTitle, e);
        return out.finish(false, prompter);
    }
}

} // namespace

// plan auto, custom and single each call commandGroup with the same name and help text.
void addPlanAutoCommand(CLI::App& app, Context& ctx, Runner& run)
{
    CLI::App& plan = commandGroup(app, "plan", "接種スケジュールを作成します");
    auto* cmd = plan.add_subcommand("auto", "接種スケジュールを自動作成します");
    auto o = std::make_shared<PlanAutoOptions>();
    cmd->add_option("--patient", o->patient, "患者番号")->required();
    cmd->add_option("--start", o->start, "接種開始日 (YYYY-MM-DD)")->required()->check(dateValidator());
    cmd->add_option("--vaccines", o->vaccines, "作成対象ワクチンコード（定期、任意の順にカンマ区切り）")
        ->required()
        ->check(CLI::Validator(
            [](std::string& s) {
                // An empty string tells CLI11 the value is valid; the error shows the typed text
                // with control characters escaped.
                return parseCodes(s)
                    ? std::string()
                    : "ワクチンコードは数字をカンマで区切って指定してください: " + escapeControlCharacters(s);
            },
            "WCD,WCD,..."));
    cmd->add_flag("--douji", o->douji, "同時接種する");
    cmd->add_flag("--first-alone", o->firstAlone, "初回は同時接種しない");
    cmd->add_option("--dmax", o->dmax, "最大同時接種数（0 は制限なし）")->check(numberValidator(99));
    cmd->add_option("--note", o->note, "備考（128文字まで）")
        ->check(CLI::Validator(
            [](std::string& s) { return charCount(s) <= 128 ? std::string() : std::string("備考は128文字までです。"); },
            "TEXT"));
    cmd->add_flag("--dry-run", o->dryRun, "保存せずに計算結果だけを表示します");
    // The callback stores only a runner; the options object is shared into it.
    cmd->callback([&ctx, &run, o] { run = [&ctx, o] { return runPlanAuto(ctx, *o); }; });
}

} // namespace rimo::cli
