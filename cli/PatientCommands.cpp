// rimo patient add|update|show|search|delete: the patient register and search.
#include <memory>

#include "cli/Commands.h"
#include "core/Era.h"
#include "masters/PatientRegister.h"
#include "masters/PatientSearch.h"

namespace rimo::cli {
namespace {

// A blank Date tests false and becomes JSON null, any other its ISO text, so a patient without a
// birth date gets "BIRTH": null rather than an empty string.
nlohmann::json dateJson(Date d)
{
    return d ? nlohmann::json(d.iso()) : nlohmann::json(nullptr);
}
// The same rule for an optional number; the search rows use it for SEX, which a row may lack.
nlohmann::json optJson(const std::optional<int>& v)
{
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

// The keys are the record's field names, so the text given with --note appears under "BIKO".
nlohmann::json patientJson(const Patient& p)
{
    return {{"ID", p.ID},         {"KANA", p.KANA}, {"NAME", p.NAME}, {"SEX", p.SEX}, {"BIRTH", dateJson(p.BIRTH)},
            {"POSTCD", p.POSTCD}, {"ADR1", p.ADR1}, {"ADR2", p.ADR2}, {"TEL", p.TEL}, {"KEITAI", p.KEITAI},
            {"FAX", p.FAX},       {"MAIL", p.MAIL}, {"BIKO", p.BIKO}};
}

// Help text for --sex of add, update and search; search appends that leaving it out means all.
const char* const kSexHelp = "性別 0=男性 1=女性";

// The entries of the register as options: the values given, and which
// options were given at all (an update changes only those).
struct PatientEntries {
    // Bound to the required --id; the other fields stay empty, 0 or blank when their options are
    // not typed.
    long long id = 0;
    int sex = 0;
    std::string kana, name, birth, postcd, adr1, adr2, tel, keitai, fax, mail, note;

    // The Option pointers that add_option returned, kept so that changes() can ask each option's
    // count() after parsing; they are null until addOptions has run.
    struct Given {
        CLI::Option *kana, *name, *sex, *birth, *postcd, *adr1, *adr2, *tel, *keitai, *fax, *mail, *note;
    } given{};

    // Binds every option to a field of this object, so each subcommand needs its own
    // PatientEntries, and the object must live as long as the parser.
    void addOptions(CLI::App* cmd)
    {
        cmd->add_option("--id", id, "患者番号")->required();
        given.name = cmd->add_option("--name", name, "氏名");
        given.kana = cmd->add_option("--kana", kana, "カナ");
        given.sex = cmd->add_option("--sex", sex, kSexHelp)->check(numberValidator(1));
        given.birth = cmd->add_option("--birth", birth, "生年月日 yyyy-mm-dd");
        given.postcd = cmd->add_option("--postcd", postcd, "郵便番号");
        given.adr1 = cmd->add_option("--adr1", adr1, "住所１");
        given.adr2 = cmd->add_option("--adr2", adr2, "住所２");
        given.tel = cmd->add_option("--tel", tel, "TEL");
        given.keitai = cmd->add_option("--keitai", keitai, "携帯");
        given.fax = cmd->add_option("--fax", fax, "FAX");
        given.mail = cmd->add_option("--mail", mail, "Email");
        given.note = cmd->add_option("--note", note, "備考");
    }

    // The birth date as typed; an empty text leaves it blank.
    Date birthDate() const { return birth.empty() ? Date() : optionDate(birth, "--birth"); }

    // A whole record for add: options left out keep their defaults, so an add without --name gives
    // an empty NAME and SEX 0.
    Patient patient() const
    {
        Patient p;
        p.ID = id;
        p.NAME = name;
        p.KANA = kana;
        p.SEX = sex;
        p.BIRTH = birthDate();
        p.POSTCD = postcd;
        p.ADR1 = adr1;
        p.ADR2 = adr2;
        p.TEL = tel;
        p.KEITAI = keitai;
        p.FAX = fax;
        p.MAIL = mail;
        p.BIKO = note;
        return p;
    }

    // Only options typed on the command line go into the changes; e.g. update --id 5 --tel 03-1234
    // sets only c.TEL and every other member keeps its default. A typed but empty --birth "" gives
    // a blank date.
    PatientChanges changes() const
    {
        PatientChanges c;
        const auto take = [](auto& change, const CLI::Option* option, const auto& value) {
            if (option->count() > 0) change = value;
        };
        take(c.NAME, given.name, name);
        take(c.KANA, given.kana, kana);
        take(c.SEX, given.sex, sex);
        // birthDate() is evaluated even when --birth was not typed, but with empty text it returns
        // a blank Date without parsing.
        take(c.BIRTH, given.birth, birthDate());
        take(c.POSTCD, given.postcd, postcd);
        take(c.ADR1, given.adr1, adr1);
        take(c.ADR2, given.adr2, adr2);
        take(c.TEL, given.tel, tel);
        take(c.KEITAI, given.keitai, keitai);
        take(c.FAX, given.fax, fax);
        take(c.MAIL, given.mail, mail);
        take(c.BIKO, given.note, note);
        return c;
    }
};

// Runs a save of the register and reports it; "登録します。よろしいですか？"
// is the command's own confirmation.
template <typename Save>
int runSave(const Context& ctx, Save save)
{
    // Built with the default startsWithConfirmation, so the register's first question, its save
    // confirmation, counts as Yes and only later questions depend on --yes.
    CliPrompter prompter(ctx.yes, ctx.json);
    Output out(ctx.json);
    auto db = ctx.connect(prompter);
    if (!db) return out.finish(false, prompter);
    PatientRegister reg(*db, prompter, false);
    const PatientSave result = save(reg);
    // "written" is true only for Saved; Unchanged and NotSaved both report false.
    out.data()["written"] = result == PatientSave::Saved;
    if (result == PatientSave::Unchanged) out.addLine("変更がないため登録しませんでした。");
    if (result == PatientSave::Saved) out.addLine("登録しました。");
    // Unchanged still counts as success: the exit is ok although nothing was written; only
    // NotSaved fails.
    return out.finish(result != PatientSave::NotSaved, prompter);
}

} // namespace

// Each callback runs once CLI11 has parsed its subcommand: it copies the parsed values and stores
// in run a runner that does the database work later. ctx and run are captured by reference and
// must outlive the callbacks and runners.
void addPatientCommand(CLI::App& app, Context& ctx, Runner& run)
{
    auto* patient = app.add_subcommand("patient", "患者登録・検索");
    patient->require_subcommand(1);

    // Held by shared_ptr so the fields the options write to outlive this function; the callback
    // keeps its own reference.
    auto add = std::make_shared<PatientEntries>();
    auto* addCmd = patient->add_subcommand("add", "新しい患者を登録します（登録済みの患者番号は update で変更）");
    add->addOptions(addCmd);
    addCmd->callback([&ctx, &run, add] {
        // Built at parse time, so the runner holds a finished Patient and no longer reads the
        // options.
        const Patient p = add->patient();
        // The save lambda borrows p from the runner's own copy, which lives for the whole runSave
        // call.
        run = [&ctx, p] { return runSave(ctx, [&p](PatientRegister& reg) { return reg.add(p); }); };
    });

    auto update = std::make_shared<PatientEntries>();
    auto* updateCmd = patient->add_subcommand("update", "登録済みの患者の、指定した項目だけを変更します");
    update->addOptions(updateCmd);
    updateCmd->callback([&ctx, &run, update] {
        const long long id = update->id;
        const PatientChanges changes = update->changes();
        run = [&ctx, id, changes] {
            return runSave(ctx, [&](PatientRegister& reg) { return reg.change(id, changes); });
        };
    });

    auto showId = std::make_shared<long long>(0);
    auto* showCmd = patient->add_subcommand("show", "患者を表示します");
    showCmd->add_option("--id", *showId, "患者番号")->required();
    showCmd->callback([&ctx, &run, showId] {
        run = [&ctx, showId] {
            // false: show asks nothing of its own, so every question is a further one answered by
            // --yes.
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            PatientRegister reg(*db, prompter, false);
            // An empty result means no patient has that number; it is reported as a warning and a
            // failed exit.
            const auto p = reg.Proc_DspKanja(*showId);
            if (!p) {
                prompter.message(MsgKind::Warning, PatientRegister::kTitle, "存在しない患者番号です。");
                return out.finish(false, prompter);
            }
            // The same "rows" array form as the search uses, holding one element.
            out.data()["rows"] = nlohmann::json::array({patientJson(*p)});
            // A SEX of 0 prints as male, any other value as female.
            out.addLine(std::to_string(p->ID) + " " + p->NAME + "（" + p->KANA + "） " + (p->SEX ? "女性" : "男性")
                        + " " + birthText(p->BIRTH));
            return out.finish(true, prompter);
        };
    });

    // The text date and the sex Option pointer are kept so that the callback can tell a typed
    // --sex 0 from no --sex at all.
    struct SearchOptions {
        PatientFilter filter;
        std::string birth;
        int sex = 0;
        CLI::Option* sexGiven = nullptr;
    };
    auto search = std::make_shared<SearchOptions>();
    auto* searchCmd = patient->add_subcommand("search", "患者を検索します");
    searchCmd->add_option("--kana", search->filter.kana, "カナの一部");
    searchCmd->add_option("--address", search->filter.address, "住所１の一部");
    searchCmd->add_option("--tel", search->filter.tel, "電話番号・携帯番号の一部");
    searchCmd->add_option("--birth", search->birth, "生年月日 yyyy-mm-dd");
    search->sexGiven = searchCmd->add_option("--sex", search->sex, std::string(kSexHelp) + "（省略時は全て）")
                           ->check(numberValidator(1));
    searchCmd->callback([&ctx, &run, search] {
        // A copy, so the shared options stay as parsed; e.g. --sex 1 gives sexIndex 2 and no --sex
        // gives 0.
        PatientFilter filter = search->filter;
        if (!search->birth.empty()) filter.birth = optionDate(search->birth, "--birth");
        // The search's own choice counts 0 as all, 1 as male and 2 as female.
        filter.sexIndex = search->sexGiven->count() > 0 ? search->sex + 1 : 0;
        run = [&ctx, filter] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            // Starts as an empty array so that a search with no match still reports "rows": [].
            nlohmann::json rows = nlohmann::json::array();
            for (const auto& r : searchPatients(*db, filter)) {
                rows.push_back({{"ID", r.ID},
                                {"NAME", r.NAME},
                                {"KANA", r.KANA},
                                {"SEX", optJson(r.SEX)},
                                {"BIRTH", dateJson(r.BIRTH)},
                                {"POSTCD", r.POSTCD},
                                {"ADR", r.ADR},
                                {"TEL", r.TEL},
                                {"KEITAI", r.KEITAI}});
                // The text row shows the era date and sexText while the JSON keeps the ISO date
                // and a number or null.
                out.addRow({std::to_string(r.ID), r.NAME, r.KANA, sexText(r.SEX), eraDate(r.BIRTH), r.ADR, r.TEL});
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
            // Default confirmation: remove's first question is taken as given, any later one needs
            // --yes.
            CliPrompter prompter(ctx.yes, ctx.json);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            PatientRegister reg(*db, prompter, false);
            // "削除します。よろしいですか？" is this command's own confirmation.
            const bool ok = reg.remove(*deleteId);
            // A false from remove gives no success line and a failed exit.
            if (ok) out.addLine("削除しました。");
            return out.finish(ok, prompter);
        };
    });
}

} // namespace rimo::cli
