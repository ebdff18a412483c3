// rimo clinic show|set: the clinic's name, address and telephone that the
// printed records carry.
#include <memory>

#include "cli/Commands.h"
#include "reports/ClinicSettings.h"

namespace rimo::cli {
namespace {

// An empty field appears as JSON null rather than an empty string.
nlohmann::json textOrNull(const std::string& text)
{
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
}

// The settings as their M_SYSTEM rows: code 30 the name and address, code
// 31 the telephone; a row not stored is left out.
nlohmann::json settingRows(const reports::ClinicSettings& s)
{
    nlohmann::json rows = nlohmann::json::array();
    // Row 30 is emitted when either the name or the address is set. The empty one of the two
    // becomes null.
    if (!s.name.empty() || !s.address.empty())
        rows.push_back({{"CODE", 30}, {"STR1", textOrNull(s.name)}, {"STR2", textOrNull(s.address)}});
    if (!s.tel.empty()) rows.push_back({{"CODE", 31}, {"STR1", s.tel}, {"STR2", nullptr}});
    return rows;
}

void printSettings(Output& out, const reports::ClinicSettings& s)
{
    out.addRow({"医療機関名", s.name});
    out.addRow({"住所", s.address});
    out.addRow({"電話番号", s.tel});
}

} // namespace

void addClinicCommand(CLI::App& app, Context& ctx, Runner& run)
{
    auto* clinic = app.add_subcommand("clinic", "医療機関設定（記録の印刷に載る医療機関名・住所・電話番号）");
    clinic->require_subcommand(1);

    auto* showCmd = clinic->add_subcommand("show", "医療機関設定を表示します");
    showCmd->callback([&ctx, &run] {
        run = [&ctx] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            const auto s = reports::loadClinicSettings(*db);
            out.data()["rows"] = settingRows(s);
            printSettings(out, s);
            return out.finish(true, prompter);
        };
    });

    struct SetOptions {
        std::string name, address, tel;
        // The option handles let the callback tell an option that was left out from one given an
        // empty value. For example, --tel "" has count() 1 and sets the wanted telephone to empty,
        // while leaving out --tel keeps the stored one.
        CLI::Option *nameGiven = nullptr, *addressGiven = nullptr, *telGiven = nullptr;
    };
    auto set = std::make_shared<SetOptions>();
    auto* setCmd = clinic->add_subcommand("set", "医療機関設定を保存します（指定した項目だけを変更します）");
    set->nameGiven = setCmd->add_option("--name", set->name, "医療機関名（100文字以内）");
    set->addressGiven = setCmd->add_option("--address", set->address, "住所");
    set->telGiven = setCmd->add_option("--tel", set->tel, "電話番号");
    setCmd->callback([&ctx, &run, set] {
        // At least one of the three is required. This is checked at parse time, before any
        // connection is made.
        if (set->nameGiven->count() == 0 && set->addressGiven->count() == 0 && set->telGiven->count() == 0)
            throw CLI::ValidationError("--name、--address、--tel のいずれかを指定してください。");
        run = [&ctx, set] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            const auto stored = reports::loadClinicSettings(*db);
            // Starting from the stored settings keeps every field not named on the command line.
            auto wanted = stored;
            if (set->nameGiven->count() > 0) wanted.name = set->name;
            if (set->addressGiven->count() > 0) wanted.address = set->address;
            if (set->telGiven->count() > 0) wanted.tel = set->tel;
            if (!reports::saveClinicSettings(*db, prompter, wanted)) return out.finish(false, prompter);
            // Reloading after the save makes "written" compare what the database now holds with
            // what it held before. Giving the same name again therefore reports false.
            const auto saved = reports::loadClinicSettings(*db);
            out.data()["written"] = saved != stored;
            out.data()["rows"] = settingRows(saved);
            out.addLine(saved != stored ? "医療機関設定を保存しました。" : "医療機関設定に変更はありません。");
            printSettings(out, saved);
            return out.finish(true, prompter);
        };
    });
}

} // namespace rimo::cli
