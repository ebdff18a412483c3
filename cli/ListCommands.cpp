#include "cli/Commands.h"
#include "core/Era.h"
#include "daily/DayList.h"
#include "daily/ScheduleList.h"
#include "masters/PatientRegister.h"
#include "masters/PatientSearch.h"

namespace rimo::cli {
namespace {

nlohmann::json dateJson(Date d) { return d ? nlohmann::json(d.iso()) : nlohmann::json(nullptr); }
nlohmann::json optJson(const std::optional<int>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); }

nlohmann::json patientJson(const Patient& p)
{
    return {{"ID", p.ID},         {"KANA", p.KANA},     {"NAME", p.NAME}, {"SEX", p.SEX},
            {"BIRTH", dateJson(p.BIRTH)}, {"POSTCD", p.POSTCD}, {"ADR1", p.ADR1}, {"ADR2", p.ADR2},
            {"TEL", p.TEL},       {"KEITAI", p.KEITAI}, {"FAX", p.FAX},   {"MAIL", p.MAIL}, {"BIKO", p.BIKO}};
}

} // namespace

// rimo patient add|show|search|delete: the patient register and search.
void addPatientCommand(CLI::App& app, Context& ctx, Runner& run)
{
    auto* patient = app.add_subcommand("patient", "患者登録・検索");
    patient->require_subcommand(1);

    struct AddOptions {
        long long id = 0;
        std::string kana, name, sex = "0", birth, postcd, adr1, adr2, tel, keitai, fax, mail, note;
    };
    auto add = std::make_shared<AddOptions>();
    auto* addCmd = patient->add_subcommand("add", "患者を登録（既存なら更新）します");
    addCmd->add_option("--id", add->id, "患者番号")->required();
    addCmd->add_option("--name", add->name, "氏名");
    addCmd->add_option("--kana", add->kana, "カナ");
    addCmd->add_option("--sex", add->sex, "性別 0=男性 1=女性")->check(CLI::IsMember({"0", "1"}));
    addCmd->add_option("--birth", add->birth, "生年月日 yyyy-mm-dd");
    addCmd->add_option("--postcd", add->postcd, "郵便番号");
    addCmd->add_option("--adr1", add->adr1, "住所１");
    addCmd->add_option("--adr2", add->adr2, "住所２");
    addCmd->add_option("--tel", add->tel, "電話番号");
    addCmd->add_option("--keitai", add->keitai, "携帯番号");
    addCmd->add_option("--fax", add->fax, "FAX番号");
    addCmd->add_option("--mail", add->mail, "メールアドレス");
    addCmd->add_option("--note", add->note, "備考");
    addCmd->callback([&ctx, &run, add] {
        Patient p;
        p.ID = add->id;
        p.NAME = add->name;
        p.KANA = add->kana;
        p.SEX = add->sex == "1" ? 1 : 0;
        if (!add->birth.empty()) p.BIRTH = optionDate(add->birth, "--birth");
        p.POSTCD = add->postcd;
        p.ADR1 = add->adr1;
        p.ADR2 = add->adr2;
        p.TEL = add->tel;
        p.KEITAI = add->keitai;
        p.FAX = add->fax;
        p.MAIL = add->mail;
        p.BIKO = add->note;
        run = [&ctx, p] {
            CliPrompter prompter(ctx.yes, ctx.json);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            PatientRegister reg(*db, prompter, false);
            if (!reg.Func_CheckUpd(p)) return out.finish(false, prompter);
            if (!reg.Func_CheckFld(p)) {
                out.addLine("変更がないため登録しませんでした。");
                out.data()["written"] = false;
                return out.finish(true, prompter);
            }
            const bool ok = reg.Func_Insert(p);
            out.data()["written"] = ok;
            if (ok) out.addLine("登録しました。");
            return out.finish(ok, prompter);
        };
    });

    auto showId = std::make_shared<long long>(0);
    auto* showCmd = patient->add_subcommand("show", "患者を表示します");
    showCmd->add_option("--id", *showId, "患者番号")->required();
    showCmd->callback([&ctx, &run, showId] {
        run = [&ctx, showId] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            PatientRegister reg(*db, prompter, false);
            const auto p = reg.Proc_DspKanja(*showId);
            if (!p) {
                prompter.message(MsgKind::Warning, PatientRegister::kTitle, "存在しない患者番号です。");
                return out.finish(false, prompter);
            }
            out.data()["rows"] = nlohmann::json::array({patientJson(*p)});
            out.addLine(std::to_string(p->ID) + " " + p->NAME + "（" + p->KANA + "） " + (p->SEX ? "女性" : "男性") + " "
                        + birthText(p->BIRTH));
            return out.finish(true, prompter);
        };
    });

    auto filter = std::make_shared<PatientFilter>();
    auto birth = std::make_shared<std::string>();
    auto* searchCmd = patient->add_subcommand("search", "患者を検索します");
    searchCmd->add_option("--kana", filter->kana, "カナの一部");
    searchCmd->add_option("--address", filter->address, "住所１の一部");
    searchCmd->add_option("--tel", filter->tel, "電話番号・携帯番号の一部");
    searchCmd->add_option("--birth", *birth, "生年月日 yyyy-mm-dd");
    searchCmd->add_option("--sex", filter->sexIndex, "1=男性 2=女性")->check(CLI::Range(0, 2));
    searchCmd->callback([&ctx, &run, filter, birth] {
        if (!birth->empty()) filter->birth = optionDate(*birth, "--birth");
        run = [&ctx, filter] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            nlohmann::json rows = nlohmann::json::array();
            for (const auto& r : searchPatients(*db, *filter)) {
                rows.push_back({{"ID", r.ID}, {"NAME", r.NAME}, {"KANA", r.KANA}, {"SEX", optJson(r.SEX)},
                                {"BIRTH", dateJson(r.BIRTH)}, {"POSTCD", r.POSTCD}, {"ADR", r.ADR}, {"TEL", r.TEL},
                                {"KEITAI", r.KEITAI}});
                out.addLine(std::to_string(r.ID) + "\t" + r.NAME + "\t" + r.KANA + "\t" + sexText(r.SEX) + "\t"
                            + eraDate(r.BIRTH) + "\t" + r.ADR + "\t" + r.TEL);
            }
            out.data()["rows"] = std::move(rows);
            return out.finish(true, prompter);
        };
    });

    auto deleteId = std::make_shared<long long>(0);
    auto* deleteCmd = patient->add_subcommand("delete", "患者を削除します（スケジュールは残ります）");
    deleteCmd->add_option("--id", *deleteId, "患者番号")->required();
    deleteCmd->callback([&ctx, &run, deleteId] {
        run = [&ctx, deleteId] {
            CliPrompter prompter(ctx.yes, ctx.json);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            PatientRegister reg(*db, prompter, false);
            // "削除します。よろしいですか？" is this command's own confirmation.
            const bool ok = reg.remove(*deleteId);
            if (ok) out.addLine("削除しました。");
            return out.finish(ok, prompter);
        };
    });
}

// rimo day: the day list.
void addDayCommand(CLI::App& app, Context& ctx, Runner& run)
{
    struct Options {
        std::string date;
        int vaccine = 0;
        bool hideGiven = false;
    };
    auto opts = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("day", "当日接種一覧");
    cmd->add_option("--date", opts->date, "表示日付 yyyy-mm-dd")->required();
    cmd->add_option("--vaccine", opts->vaccine, "ワクチンコード");
    cmd->add_flag("--hide-given", opts->hideGiven, "実施済みは表示しない");
    cmd->callback([&ctx, &run, opts] {
        const Date day = optionDate(opts->date, "--date");
        run = [&ctx, opts, day] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            nlohmann::json rows = nlohmann::json::array();
            for (const auto& r : loadDayList(*db, day, opts->vaccine, opts->hideGiven)) {
                rows.push_back({{"KNO", r.KNO},   {"WCD", r.WCD},     {"RNO", r.RNO},     {"SDTE", dateJson(r.SDTE)},
                                {"JFLG", r.JFLG}, {"WPTN", r.WPTN},   {"SKEY", r.SKEY},   {"WNAME", r.WNAME},
                                {"ID", r.ID},     {"NAME", r.NAME},   {"KANA", r.KANA},   {"BIRTH", dateJson(r.BIRTH)},
                                {"SEX", optJson(r.SEX)}, {"SEXMK", r.SEXMK}, {"JMK", r.JMK}});
                out.addLine(std::to_string(r.KNO) + "\t" + std::to_string(r.ID) + "\t" + r.NAME + "\t" + r.SEXMK + "\t"
                            + r.WNAME + "\t" + std::to_string(r.RNO) + "回目\t" + r.JMK);
            }
            out.data()["rows"] = std::move(rows);
            return out.finish(true, prompter);
        };
    });
}

// rimo schedules: the schedule overview.
void addSchedulesCommand(CLI::App& app, Context& ctx, Runner& run)
{
    struct Options {
        long long patient = 0;
        bool hideCompleted = false;
    };
    auto opts = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("schedules", "接種スケジュール一覧");
    cmd->add_option("--patient", opts->patient, "患者番号");
    cmd->add_flag("--hide-completed", opts->hideCompleted, "接種完了患者は表示しない");
    cmd->callback([&ctx, &run, opts] {
        run = [&ctx, opts] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            nlohmann::json rows = nlohmann::json::array();
            for (const auto& r : loadSchedules(*db, opts->hideCompleted, opts->patient)) {
                rows.push_back({{"KNO", r.KNO},   {"ID", r.ID},         {"SCDTE", dateJson(r.SCDTE)},
                                {"KFLG", r.KFLG}, {"BIKO", r.BIKO},     {"DOUJI", r.DOUJI},
                                {"FDOUJI", r.FDOUJI}, {"DMAX", r.DMAX}, {"STRDTE", dateJson(r.STRDTE)},
                                {"NAME", r.NAME}, {"KANA", r.KANA},     {"BIRTH", dateJson(r.BIRTH)},
                                {"SEX", optJson(r.SEX)}});
                out.addLine(std::to_string(r.KNO) + "\t" + std::to_string(r.ID) + "\t" + r.NAME + "\t"
                            + eraDate(r.BIRTH) + "\t" + (r.KFLG == 1 ? "完" : "") + "\t" + r.BIKO);
            }
            out.data()["rows"] = std::move(rows);
            return out.finish(true, prompter);
        };
    });
}

} // namespace rimo::cli
