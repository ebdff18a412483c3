// rimo schedule show: one schedule's header and lines.
#include <memory>
#include <optional>
#include <type_traits>

#include "cli/Commands.h"
#include "daily/ScheduleSheet.h"

namespace rimo::cli {
namespace {

// The title of the warning shown when the management number does not exist.
constexpr const char* kShowTitle = "スケジュール表示";

// A value as JSON: what is NULL in the database as null.
template <typename T>
nlohmann::json value(const std::optional<T>& v)
{
    // Keeps database NULL distinct in JSON: an empty optional becomes null, not 0 or "".
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}
nlohmann::json value(Date d)
{
    // An empty Date (false) becomes null; any other date becomes its ISO text.
    return d ? nlohmann::json(d.iso()) : nlohmann::json(nullptr);
}

// The same for people: empty for NULL.
template <typename T>
std::string text(const std::optional<T>& v)
{
    if (!v) return {};
    // The if constexpr is needed because std::to_string has no std::string overload. Strings are
    // returned as they are and numbers are converted.
    if constexpr (std::is_same_v<T, std::string>)
        return *v;
    else
        return std::to_string(*v);
}
std::string text(Date d)
{
    return d ? d.iso() : std::string();
}

// Connects, loads the sheet and fails with a warning when the number is unknown. Otherwise it
// writes the header and one row per line as JSON and as text.
int runShow(const Context& ctx, int kno)
{
    CliPrompter prompter(ctx.yes, ctx.json, false);
    Output out(ctx.json);
    auto db = ctx.connect(prompter);
    if (!db) return out.finish(false, prompter);
    const auto sheet = loadScheduleSheet(*db, kno);
    if (!sheet) {
        prompter.message(MsgKind::Warning, kShowTitle, "存在しない管理番号です。");
        return out.finish(false, prompter);
    }
    const auto& h = sheet->header;
    out.data()["kno"] = kno;
    out.data()["header"] = {{"KNO", h.KNO},
                            {"ID", h.ID},
                            {"NAME", value(h.NAME)},
                            {"BIRTH", value(h.BIRTH)},
                            {"SCDTE", value(h.SCDTE)},
                            {"KFLG", value(h.KFLG)},
                            {"KDTE", value(h.KDTE)},
                            {"BIKO", value(h.BIKO)},
                            {"DOUJI", value(h.DOUJI)},
                            {"FDOUJI", value(h.FDOUJI)},
                            {"DMAX", value(h.DMAX)},
                            {"STRDTE", value(h.STRDTE)}};
    // Set before the loop so that a sheet with no lines still yields "rows": [].
    out.data()["rows"] = nlohmann::json::array();
    out.addLine("管理番号: " + std::to_string(kno) + "  患者番号: " + std::to_string(h.ID) + " " + text(h.NAME)
                + "  生年月日: " + text(h.BIRTH));
    out.addLine("作成日: " + text(h.SCDTE) + "  接種開始日: " + text(h.STRDTE) + "  同時接種: " + text(h.DOUJI)
                + "  初回同時接種: " + text(h.FDOUJI) + "  最大同時接種数: " + text(h.DMAX)
                + "  完了: " + text(h.KFLG));
    // The remarks line is printed only when BIKO is present and non-empty.
    if (!text(h.BIKO).empty()) out.addLine("備考: " + text(h.BIKO));
    for (const auto& l : sheet->lines) {
        out.data()["rows"].push_back({{"WCD", l.WCD},
                                      {"WNAME", value(l.WNAME)},
                                      {"RNO", l.RNO},
                                      {"WPTN", value(l.WPTN)},
                                      {"SDTE", value(l.SDTE)},
                                      {"JFLG", value(l.JFLG)},
                                      {"JDTE", value(l.JDTE)}});
        out.addLine(text(l.SDTE) + "  " + std::to_string(l.WCD) + " " + text(l.WNAME) + " " + std::to_string(l.RNO)
                    + "回目（パターン" + text(l.WPTN) + "）" + (l.JFLG == 1 ? "  実施済" : ""));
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
    // *kno is read when run executes, after parsing has filled it.
    cmd->callback([&ctx, &run, kno] { run = [&ctx, kno] { return runShow(ctx, *kno); }; });
}

} // namespace rimo::cli
