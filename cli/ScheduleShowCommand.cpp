// rimo schedule show: one schedule's header and lines.
#include <memory>

#include "cli/Commands.h"
#include "db/Row.h"

namespace rimo::cli {
namespace {

constexpr const char* kShowTitle = "スケジュール表示";

// A column as JSON: NULL as null, the integer columns as numbers, the rest
// (dates already formatted by the server) as text.
nlohmann::json value(const pqxx::field& f, bool integer)
{
    if (f.is_null()) return nullptr;
    if (integer) return f.as<int>();
    return f.as<std::string>();
}

nlohmann::json rowObject(const pqxx::row& row, std::initializer_list<const char*> integers)
{
    nlohmann::json o = nlohmann::json::object();
    for (const pqxx::field& f : row) {
        bool integer = false;
        for (const char* name : integers)
            integer = integer || std::string(name) == f.name();
        o[f.name()] = value(f, integer);
    }
    return o;
}

int runShow(const Context& ctx, int kno)
{
    CliPrompter prompter(ctx.yes, ctx.json, false);
    Output out(ctx.json);
    auto db = ctx.connect(prompter);
    if (!db) return out.finish(false, prompter);
    const db::Params p = db::Params().set("KNO", kno);
    const auto header = db->exec(
        "SELECT H.\"KNO\", H.\"ID\", K.\"NAME\", TO_CHAR(K.\"BIRTH\",'YYYY-MM-DD') AS \"BIRTH\","
        " TO_CHAR(H.\"SCDTE\",'YYYY-MM-DD') AS \"SCDTE\", H.\"KFLG\", TO_CHAR(H.\"KDTE\",'YYYY-MM-DD') AS \"KDTE\","
        " H.\"BIKO\", H.\"DOUJI\", H.\"FDOUJI\", H.\"DMAX\", TO_CHAR(H.\"STRDTE\",'YYYY-MM-DD') AS \"STRDTE\""
        "  FROM \"RIMO\".\"D_VAKZINHSC\" H"
        "  LEFT JOIN \"RIMO\".\"M_KANJA\" K ON K.\"ID\" = H.\"ID\""
        " WHERE H.\"KNO\" = :KNO",
        p);
    if (header.empty()) {
        prompter.message(MsgKind::Warning, kShowTitle, "存在しない管理番号です。");
        return out.finish(false, prompter);
    }
    const auto lines
        = db->exec("SELECT D.\"WCD\", V.\"WNAME\", D.\"RNO\", D.\"WPTN\", TO_CHAR(D.\"SDTE\",'YYYY-MM-DD') AS \"SDTE\","
                   " D.\"JFLG\", TO_CHAR(D.\"JDTE\",'YYYY-MM-DD') AS \"JDTE\""
                   "  FROM \"RIMO\".\"D_VAKZINMSC\" D"
                   "  LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON V.\"WCD\" = D.\"WCD\""
                   " WHERE D.\"KNO\" = :KNO"
                   " ORDER BY D.\"WCD\", D.\"RNO\"",
            p);

    const auto& h = header[0];
    out.data()["kno"] = kno;
    out.data()["header"] = rowObject(h, { "KNO", "ID", "KFLG", "DOUJI", "FDOUJI", "DMAX" });
    out.data()["rows"] = nlohmann::json::array();
    const auto text = [](const pqxx::row& row, const char* name) { return db::textOf(db::col(row, name)); };
    out.addLine("管理番号: " + std::to_string(kno) + "  患者番号: " + text(h, "ID") + " " + text(h, "NAME")
        + "  生年月日: " + text(h, "BIRTH"));
    out.addLine("作成日: " + text(h, "SCDTE") + "  接種開始日: " + text(h, "STRDTE") + "  同時接種: " + text(h, "DOUJI")
        + "  初回同時接種: " + text(h, "FDOUJI") + "  最大同時接種数: " + text(h, "DMAX")
        + "  完了: " + text(h, "KFLG"));
    if (!text(h, "BIKO").empty()) out.addLine("備考: " + text(h, "BIKO"));
    for (const auto& r : lines) {
        out.data()["rows"].push_back(rowObject(r, { "WCD", "RNO", "WPTN", "JFLG" }));
        out.addLine(text(r, "SDTE") + "  " + text(r, "WCD") + " " + text(r, "WNAME") + " " + text(r, "RNO")
            + "回目（パターン" + text(r, "WPTN") + "）" + (text(r, "JFLG") == "1" ? "  実施済" : ""));
    }
    return out.finish(true, prompter);
}

} // namespace

void addScheduleShowCommand(CLI::App& app, Context& ctx, Runner& run)
{
    CLI::App& group = commandGroup(app, "schedule", "接種スケジュールを参照します");
    auto* cmd = group.add_subcommand("show", "接種スケジュールのヘッダと明細を表示します");
    auto kno = std::make_shared<int>(0);
    cmd->add_option("--kno", *kno, "管理番号")->required();
    cmd->callback([&ctx, &run, kno] { run = [&ctx, kno] { return runShow(ctx, *kno); }; });
}

} // namespace rimo::cli
