/*
 * Adds the current master set to a database from embedded CSV texts, inserting only the rows that
 * are not already present. Then it turns the law's age reckoning on and hides the seed vaccines,
 * with every write in one transaction. addCurrentMasters runs insertMissing once per table and
 * gathers the counts into a CurrentMastersReport. The report's lines() turns those counts into
 * text and appends the seed-to-current table from seedSuccessors. A dry run issues the same
 * statements but does not commit, so its counts tell what a real run would write.
 */
#include "setup/CurrentMasters.h"

#include <sstream>

#include "core/Text.h"
#include "db/Row.h"
#include "schedule/AgeRules.h"
#include "setup/SeedLine.h"
#include "setup/SetupTexts.h"

namespace rimo::setup {
namespace {

// The seed vaccines the current set replaces.
constexpr int kSeedVaccines[] = {10, 20, 30, 40, 50, 60, 100, 110, 120, 130, 140, 150};

// Inserts the rows of one file of the current set that are missing; `columns`
// name the table's columns in the file's order: "#WCD" an integer, "?LASTM"
// an integer or NULL for an empty field, others text. Returns the rows
// inserted.
int insertMissing(db::Database& db, const std::string& table, const std::vector<std::string>& columns)
{
    struct Column {
        std::string name;
        char kind; // '#' integer, '?' integer or NULL, ' ' text
    };
    // The first character of a column name marks its kind and is stripped off; a name with no mark
    // is text.
    std::vector<Column> cols;
    for (const std::string& c : columns)
        cols.push_back(c[0] == '#' || c[0] == '?' ? Column{c.substr(1), c[0]} : Column{c, ' '});
    // Builds the quoted column list and one named placeholder per column; a '?' placeholder is
    // cast so that a text-or-NULL parameter is stored as an integer.
    std::string names, values;
    for (size_t i = 0; i < cols.size(); ++i) {
        names += (i ? "," : "") + ("\"" + cols[i].name + "\"");
        values += (i ? "," : "")
            + (cols[i].kind == '?' ? "CAST(:" + cols[i].name + " AS integer)" : ":" + cols[i].name);
    }
    // ON CONFLICT DO NOTHING skips any row that clashes with one already stored, so rerunning adds
    // nothing for rows already present.
    const std::string sql = "INSERT INTO \"RIMO\".\"" + table + "\" (" + names + ") VALUES (" + values
        + ") ON CONFLICT DO NOTHING";
    int inserted = 0;
    // The body is the embedded text `<table>_CURRENT.csv`; at() throws when it is absent.
    std::istringstream in(embeddedTexts().at(table + "_CURRENT.csv"));
    std::string line;
    while (std::getline(in, line)) {
        // Drops the CR of CRLF line ends, then skips blank and whitespace-only lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trimmed(line).empty()) continue;
        const auto fields = SetCommaTextToStrings(line);
        // Too many or too few fields both throw, which leaves addCurrentMasters before its commit.
        if (fields.size() != cols.size()) throw std::invalid_argument("bad line in " + table + ": " + line);
        db::Params p;
        for (size_t i = 0; i < cols.size(); ++i) {
            const std::string v = trimmed(fields[i]);
            // std::stoi throws on a field that does not start with a number, and ignores trailing
            // characters after the digits.
            if (cols[i].kind == '#')
                p.set(cols[i].name, std::stoi(v));
            else if (cols[i].kind == '?')
                p.setTextOrNull(cols[i].name, v);
            else
                p.set(cols[i].name, v);
        }
        // The count is 1 for an inserted row and 0 for one skipped by the conflict clause.
        inserted += int(db.exec(sql, p).affected_rows());
    }
    return inserted;
}

} // namespace

// An empty note means the successors apply without a condition; lines() prints a note only when
// its first character is not zero.
const std::vector<SeedSuccessor>& seedSuccessors()
{
    static const std::vector<SeedSuccessor> list = {
        {10, {440}, ""},  {20, {310}, ""},  {30, {300, 430}, "新たに始める子は300、４種混合で始めた子は430"},
        {40, {350}, ""},  {50, {360}, ""},  {60, {380}, ""},
        {100, {330}, ""}, {110, {500}, ""}, {120, {510}, ""},
        {130, {320}, ""}, {140, {520}, ""}, {150, {390}, ""},
    };
    return list;
}

// The law setting counts as one written row when it was changed, and each hidden seed vaccine as
// one.
int CurrentMastersReport::rowsWritten() const
{
    return kinds + vaccines + patterns + rules + customPatterns + customLines + (lawReckoningTurnedOn ? 1 : 0)
        + int(hidden.size());
}

// Each line is worded either as planned (dry run) or as done; the successor table and the closing
// line about unchanged schedules come last.
std::vector<std::string> CurrentMastersReport::lines() const
{
    std::vector<std::string> out;
    if (dryRun) out.push_back("試行です。データベースは変更していません。");
    const auto count = [&](const char* what, int n) {
        out.push_back(std::string(what) + "を" + std::to_string(n) + (dryRun ? "件追加します。" : "件追加しました。"));
    };
    count("ワクチン種別", kinds);
    count("ワクチン", vaccines);
    count("ワクチンパターン", patterns);
    count("接種間隔", rules);
    count("独自予定パターン", customPatterns);
    count("独自予定パターンの明細", customLines);
    if (lawReckoningTurnedOn)
        out.push_back(dryRun ? "年齢を法令の数え方（誕生日の前日に加齢）で計算するよう設定します。"
                             : "年齢を法令の数え方（誕生日の前日に加齢）で計算するよう設定しました。");
    for (const std::string& h : hidden)
        out.push_back("旧マスタのワクチン " + h
                      + (dryRun ? " を一覧に表示しないようにします。" : " を一覧に表示しないようにしました。"));
    out.push_back("旧マスタから現行マスタへの対応:");
    for (const SeedSuccessor& s : seedSuccessors()) {
        std::string l = "  " + std::to_string(s.seed) + " → ";
        // Several successors are joined by '・', so seed 30 prints as "30 → 300・430" followed by
        // its note.
        for (size_t i = 0; i < s.current.size(); ++i) l += (i ? "・" : "") + std::to_string(s.current[i]);
        if (*s.note) l += std::string("（") + s.note + "）";
        out.push_back(l);
    }
    out.push_back("作成済みのスケジュールと独自予定パターン1～5は変更していません。");
    return out;
}

bool hasMasters(db::Database& db)
{
    // Any single vaccine row is enough for a true result.
    return !db.exec("SELECT 1 FROM \"RIMO\".\"M_VAKZIN\" LIMIT 1").empty();
}

CurrentMastersReport addCurrentMasters(db::Database& db, bool dryRun)
{
    CurrentMastersReport r;
    r.dryRun = dryRun;
    // All writes below share this one transaction, so none of them is committed unless the run
    // gets to the commit.
    db::Transaction tx(db, "現行マスタ追加");
    // The files are read in the order kinds, vaccines, patterns, rules, custom headers, custom
    // lines, each counted on its own.
    r.kinds = insertMissing(db, "M_VAKZINSYU", {"#WSYU", "WSYUNM", "WSYURNM", "#KPTN", "#KANKAKU", "#WAITKBN"});
    r.vaccines = insertMissing(db, "M_VAKZIN",
                               {"#WCD", "WKANA", "WNAME", "WRNAME", "#WSYU", "#NINI", "#DSPFLG", "KIGO"});
    r.patterns = insertMissing(db, "M_VAKZINPTN", {"#WCD", "#WPTN", "#STRM", "#ENDM", "#KAISU", "#AGEKBN", "?LASTM"});
    r.rules = insertMissing(db, "M_VAKZINSC", {"#WCD", "#WPTN", "#RNO", "#KPTN", "#KANKAKU", "#KMON", "?BRNO"});
    r.customPatterns = insertMissing(db, "M_DYSCH", {"#DYNO", "DYNM"});
    r.customLines = insertMissing(db, "M_DYSCM", {"#DYNO", "#WCD", "#WPTN", "#RNO", "#JNO"});

    const auto law = db.exec("SELECT \"NUM1\" FROM \"RIMO\".\"M_SYSTEM\" WHERE \"CODE\" = :CODE",
                             db::Params().set("CODE", schedule::kLawAgeReckoningCode));
    // A missing setting row or a NUM1 other than 1 leads to the upsert; a stored 1 is left as it
    // is and is not reported.
    if (law.empty() || db::intOf(law[0][0]) != 1) {
        db.exec("INSERT INTO \"RIMO\".\"M_SYSTEM\" (\"CODE\",\"NUM1\",\"DTM1\") VALUES (:CODE, 1, now())"
                " ON CONFLICT (\"CODE\") DO UPDATE SET \"NUM1\" = 1, \"DTM1\" = now()",
                db::Params().set("CODE", schedule::kLawAgeReckoningCode));
        r.lawReckoningTurnedOn = true;
    }
    // Only seed vaccines whose DSPFLG is NULL or 0 are updated, so a rerun reports none of those
    // already at 1; RETURNING supplies the name for the report.
    for (const int wcd : kSeedVaccines) {
        const auto shown = db.exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 1"
                                   " WHERE \"WCD\" = :WCD AND COALESCE(\"DSPFLG\", 0) = 0 RETURNING \"WNAME\"",
                                   db::Params().set("WCD", wcd));
        if (!shown.empty()) r.hidden.push_back(std::to_string(wcd) + " " + db::textOf(shown[0][0]));
    }
    // Without the commit the transaction is not kept, so a dry run changes nothing.
    if (!dryRun) tx.commit();
    return r;
}

} // namespace rimo::setup
