/*
 * Creates or upgrades the database that a setup run points at, then fills its masters.
 * Func_Execute runs the stages in a fixed order: the schema version check and schema creation,
 * then one table for each missing name in tableList. After that come the numbered upgrade steps
 * under an advisory lock and the master import, which is either the current set or the seed CSVs
 * table by table. The user import follows, and for a database that had no vaccine yet the calendar
 * gets its closing days. Each stage warns through the Prompter and returns false on failure, which
 * stops every later stage. SQL and CSV bodies come from texts_ when it is filled and from the
 * embedded texts otherwise; steps_ replaces upgradeSteps the same way.
 */
#include "setup/DatabaseSetup.h"

#include <sstream>
#include <stdexcept>

#include "core/Log.h"
#include "core/Text.h"
#include "db/Row.h"
#include "db/SchemaVersion.h"
#include "masters/CalendarFill.h"
#include "setup/SeedLine.h"
#include "setup/SetupTexts.h"

namespace rimo::setup {
namespace {

// The advisory lock that serialises the upgrade steps of setups running at
// the same time (any number of this system's own choosing).
constexpr long long kUpgradeLockKey = 0x52494D4F; // "RIMO"

// Splits a CSV body into lines, dropping a trailing CR and skipping only lines that are fully
// empty; a line made only of blanks is kept.
std::vector<std::string> lines(const std::string& body)
{
    std::vector<std::string> out;
    std::istringstream in(body);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

// A strict whole-number conversion: blanks around are allowed, nothing else.
long long strictInt(const std::string& field)
{
    // Example: " 12 " gives 12; "12a" stops stoll after two of three characters and throws; ""
    // throws before stoll is called, and a value outside 32 bits throws as well.
    const std::string t = trimmed(field);
    if (t.empty()) throw std::invalid_argument("empty number");
    size_t used = 0;
    const long long v = std::stoll(t, &used);
    if (used != t.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument("not a number: " + t);
    return v;
}

} // namespace

const std::vector<std::string>& tableList()
{
    // Func_CreateTABLE walks this list in order, creating each missing table from its
    // `<name>_CR.sql` text.
    static const std::vector<std::string> list = {
        "D_VAKZINHSC", "D_VAKZINMSC", "M_CALNNO",    "M_DYSCH",    "M_DYSCM",     "M_KANJA",
        "M_SYSTEM",    "M_VAKZIN",    "M_VAKZINPTN", "M_VAKZINSC", "M_VAKZINSYU", "M_USER",
    };
    return list;
}

std::unique_ptr<db::Database> Func_Connect(const std::string& dataSourceName, Prompter& prompter)
{
    // A blank or all-space name is refused before any connection is tried.
    const std::string name = trimmed(dataSourceName);
    if (name.empty()) {
        prompter.message(MsgKind::Warning, kSetupTitle, "データソース名が入力されていません。");
        return nullptr;
    }
    try {
        auto db = std::make_unique<db::Database>(name);
        // Building an index of a big clinic's data may take longer than an
        // interactive statement is allowed to.
        db->setUnlimited();
        // The result is not used; the probe only has to run without throwing to show that the
        // connection works.
        db->exec("SELECT * FROM information_schema.tables WHERE table_schema = 'RIMO' AND table_name = :TBLNM",
                 db::Params().set("TBLNM", "M_USER"));
        return db;
    } catch (const std::exception&) {
        // A failed connection, like a blank name, gives a null pointer after a warning.
        prompter.message(MsgKind::Warning, kSetupTitle,
                         "データベースに接続できません。\r\nデータソースを確認してください。");
        return nullptr;
    }
}

DatabaseSetup::DatabaseSetup(db::Database& db, Prompter& prompter, Progress progress)
    : db_(db), prompter_(prompter), progress_(std::move(progress))
{
}

std::string DatabaseSetup::text(const std::string& name) const
{
    // A filled texts_ replaces the embedded texts entirely; a missing name throws, and the
    // callers' catch blocks turn that into their warning.
    const auto& texts = texts_.empty() ? embeddedTexts() : texts_;
    const auto it = texts.find(name);
    if (it == texts.end()) throw std::runtime_error("missing setup text " + name);
    return it->second;
}

const std::vector<UpgradeStep>& DatabaseSetup::steps() const
{
    // A filled steps_ replaces the built-in upgrade steps in the same way.
    return steps_.empty() ? upgradeSteps() : steps_;
}

int DatabaseSetup::targetVersion() const
{
    // The last step's number is the target version, and each applied step stores its own number,
    // so the steps have to be listed in rising order. With no steps the target is 0.
    return steps().empty() ? 0 : steps().back().number;
}

bool DatabaseSetup::refuseNewer(int stored)
{
    // Returns true, after a warning, only when the stored version is above the target; equal or
    // lower versions pass.
    if (stored <= targetVersion()) return false;
    prompter_.message(MsgKind::Warning, kSetupTitle, db::kSchemaNewerText);
    return true;
}

void DatabaseSetup::show(const std::string& text)
{
    // The progress callback may be empty, in which case nothing is shown.
    if (progress_) progress_(text);
}

bool DatabaseSetup::Func_Execute()
{
    // Clears the results of an earlier run, so the counts describe this run only.
    rowsWritten_ = 0;
    applied_.clear();
    show("スキーマ存在チェック中");
    // A database that a newer program has upgraded is left as it is: this
    // program does not know its layout.
    try {
        // The setup's writes are the system's, in the audit trail.
        db_.setAuditUser(db::kSystemUser);
        // A failure while reading the version is treated as a failed connection.
        if (refuseNewer(db::storedSchemaVersion(db_))) return false;
    } catch (const std::exception&) {
        prompter_.message(MsgKind::Warning, kSetupTitle,
                          "データベースに接続できません。\r\nデータソースを確認してください。");
        return false;
    }
    show("スキーマ作成中");
    // Fails when the schema exists already, which is the normal case.
    db_.tryExec("CREATE SCHEMA \"RIMO\"\n  AUTHORIZATION postgres;\n"
                "GRANT ALL ON SCHEMA \"RIMO\" TO postgres;\n"
                "GRANT ALL ON SCHEMA \"RIMO\" TO public;");
    if (!Func_CreateTABLE()) return false;
    if (!Func_UpdateTABLE()) return false;
    // Measured after the tables exist and before any import, so this is true only when there was
    // no vaccine row before this run; it then decides whether closing days are filled.
    const bool newDatabase = !hasMasters(db_);
    if (masterSet_ == MasterSet::Current) {
        // The current set is added only when no vaccine exists; the seed path below imports file
        // by file.
        if (!Func_Import_Current()) return false;
    } else {
        show("独自予定ヘッダ更新中");
        if (!Func_Import_DYSCH()) return false;
        show("独自予定データ更新中");
        if (!Func_Import_DYSCM()) return false;
        show("ワクチンマスタ更新中");
        if (!Func_Import_VAKZIN()) return false;
        show("ワクチンパターンマスタ更新中");
        if (!Func_Import_VAKZINPTN()) return false;
        show("ワクチンスケジュールマスタ更新中");
        if (!Func_Import_VAKZINSC()) return false;
        show("ワクチン種別マスタ更新中");
        if (!Func_Import_VAKZINSYU()) return false;
    }
    show("ユーザーマスタ更新中");
    if (!Func_Import_USER()) return false;
    // Closing days are filled only when the option is set and the database was new.
    if (closeDays_ && newDatabase && !Func_CloseDays()) return false;
    show("正常終了");
    return true;
}

// Returns true when the table is missing and false when it exists.
bool DatabaseSetup::Func_ChkTABLE(const std::string& table)
{
    const auto r = db_.exec("SELECT * FROM information_schema.tables\n WHERE table_schema = 'RIMO'\n"
                            "   AND table_name = :TBLNM",
                            db::Params().set("TBLNM", table));
    return r.empty();
}

bool DatabaseSetup::Func_CreateTABLE()
{
    for (const std::string& table : tableList()) {
        show(table + "存在チェック中");
        try {
            if (!Func_ChkTABLE(table)) continue;
            show(table + "テーブル作成中");
            // Each table gets its own transaction, so tables created before a failure stay in
            // place.
            db::Transaction tx(db_, "セットアップ");
            db_.exec(text(table + "_CR.sql"));
            tx.commit();
        } catch (const std::exception&) {
            prompter_.message(MsgKind::Warning, kSetupTitle, "テーブル作成に失敗しました。");
            return false;
        }
    }
    return true;
}

bool DatabaseSetup::Func_UpdateTABLE()
{
    applied_.clear();
    int seen = 0; // a version read earlier; the steps up to it need no lock
    try {
        // This first read takes no lock; it only lets steps already applied be skipped without
        // waiting.
        seen = db::storedSchemaVersion(db_);
    } catch (const std::exception&) {
        prompter_.message(MsgKind::Warning, kSetupTitle, "テーブル作成に失敗しました。");
        return false;
    }
    if (refuseNewer(seen)) return false;
    for (const UpgradeStep& step : steps()) {
        // Example: with version 3 stored and steps 1 to 5, steps 1–3 are skipped here and only 4
        // and 5 take the lock.
        if (step.number <= seen) continue;
        try {
            db::Transaction tx(db_, "セットアップ");
            // Held until this step commits or rolls back: a second setup
            // waits here and then sees the raised version.
            db_.exec("SELECT pg_advisory_xact_lock(:KEY)", db::Params().set("KEY", kUpgradeLockKey));
            // Reread under the lock, because another setup may have raised the version since the
            // first read.
            seen = db::storedSchemaVersion(db_);
            // Leaving here drops the uncommitted transaction, and with it the lock.
            if (refuseNewer(seen)) return false;
            if (step.number <= seen) continue; // applied by a setup that ran meanwhile
            show("更新手順" + std::to_string(step.number) + "適用中（" + step.description + "）");
            step.apply(db_);
            // Stores the step's number as the schema version inside the step's own transaction, so
            // a step and its version are committed together.
            db_.exec("INSERT INTO \"RIMO\".\"M_SYSTEM\" (\"CODE\",\"NUM1\",\"DTM1\") VALUES (:CODE, :NUM1, now())"
                     " ON CONFLICT (\"CODE\") DO UPDATE SET \"NUM1\" = EXCLUDED.\"NUM1\", \"DTM1\" = EXCLUDED.\"DTM1\"",
                     db::Params().set("CODE", db::kSchemaVersionCode).set("NUM1", step.number));
            tx.commit();
        } catch (const std::exception&) {
            prompter_.message(MsgKind::Warning, kSetupTitle, "テーブル作成に失敗しました。");
            return false;
        }
        // Recorded only after the commit; a step skipped because another setup applied it is not
        // listed.
        applied_.push_back(step.number);
        show("更新手順" + std::to_string(step.number) + "を適用しました（" + step.description + "）");
    }
    return true;
}

// Imports one `<table>_CSV.csv` file in a single transaction: either every line written is
// committed or none is.
bool DatabaseSetup::importTable(const std::string& table, const std::vector<Column>& columns, const std::string& insert,
                                const std::string& existsPerLine, const std::string& markerQuery)
{
    try {
        db::Transaction tx(db_, "セットアップ");
        // When the marker query finds a row, the whole table counts as imported and the file is
        // not read at all.
        if (!markerQuery.empty() && !db_.exec(markerQuery).empty()) return true;
        int written = 0;
        for (const std::string& line : lines(text(table + "_CSV.csv"))) {
            const auto fields = SetCommaTextToStrings(line);
            // Extra fields beyond the listed columns are ignored; too few throw.
            if (fields.size() < columns.size()) throw std::invalid_argument("too few fields in " + table);
            db::Params params;
            for (size_t i = 0; i < columns.size(); ++i) {
                const Column& c = columns[i];
                if (c.kind == Column::Int)
                    params.set(c.name, strictInt(fields[i]));
                else if (c.kind == Column::Text)
                    params.set(c.name, trimmed(fields[i]));
                else
                    params.setTextOrNull(c.name, trimmed(fields[i]));
            }
            // Lines whose key already exists are skipped, so present rows are never changed.
            if (!existsPerLine.empty() && !db_.exec(existsPerLine, params).empty()) continue;
            db_.exec(insert, params);
            ++written;
        }
        tx.commit();
        // The count rises only after the commit, so a failed table adds nothing to it.
        rowsWritten_ += written;
        return true;
    } catch (const std::exception&) {
        prompter_.message(MsgKind::Warning, kSetupTitle, "更新に失敗しました。");
        return false;
    }
}

bool DatabaseSetup::Func_CloseDays()
{
    show("接種不可能日設定中");
    try {
        // The day comes from the database server, not from this machine's clock.
        const Date today = db::dateOf(db_.exec("SELECT CURRENT_DATE")[0][0]);
        CalendarFillOptions o;
        o.from = today;
        // The range ends the day before the same date three years on, so it covers three years
        // exactly.
        o.to = today.addYears(3).addDays(-1);
        o.sundaysAndHolidays = true;
        o.yearEnd = true;
        rowsWritten_ += CalendarFill(db_, prompter_).Proc_Update(o);
        return true;
    } catch (const std::exception& e) {
        log::failure(kSetupTitle, e.what());
        prompter_.message(MsgKind::Warning, kSetupTitle, "更新に失敗しました。");
        return false;
    }
}

bool isNewDatabase(db::Database& db)
{
    // The table's existence is checked first, because querying a missing table would raise an
    // error in hasMasters.
    const auto table = db.exec("SELECT 1 FROM information_schema.tables WHERE table_schema = 'RIMO'"
                               " AND table_name = 'M_VAKZIN'");
    return table.empty() || !hasMasters(db);
}

bool DatabaseSetup::Func_Import_Current()
{
    try {
        // Any existing vaccine row leaves all masters untouched, even when the set is incomplete.
        if (hasMasters(db_)) {
            show("マスタは登録済みのため変更しません");
            return true;
        }
        show("現行の接種スケジュールのマスタ登録中");
        rowsWritten_ += addCurrentMasters(db_, false).rowsWritten();
        return true;
    } catch (const std::exception& e) {
        log::failure(kSetupTitle, e.what());
        prompter_.message(MsgKind::Warning, kSetupTitle, "更新に失敗しました。");
        return false;
    }
}

bool DatabaseSetup::Func_Import_DYSCH()
{
    // The marker finds custom pattern 1, and its presence skips the whole file.
    return importTable("M_DYSCH", {{"DYNO", Column::Int}, {"DYNM", Column::Text}},
                       "INSERT INTO \"RIMO\".\"M_DYSCH\" (\"DYNO\",\"DYNM\")\n VALUES (:DYNO, :DYNM)", "",
                       "SELECT * FROM \"RIMO\".\"M_DYSCH\" WHERE \"DYNO\" = 1");
}

bool DatabaseSetup::Func_Import_DYSCM()
{
    // Skipped as a whole when any line of custom pattern 1 exists.
    return importTable("M_DYSCM",
                       {{"DYNO", Column::Int},
                        {"WCD", Column::Int},
                        {"WPTN", Column::Int},
                        {"RNO", Column::Int},
                        {"JNO", Column::Int}},
                       "INSERT INTO \"RIMO\".\"M_DYSCM\"\n(\"DYNO\",\"WCD\",\"WPTN\",\"RNO\",\"JNO\") VALUES\n"
                       "(:DYNO, :WCD, :WPTN, :RNO, :JNO )",
                       "", "SELECT * FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\" = 1");
}

bool DatabaseSetup::Func_Import_USER()
{
    // Skipped as a whole when the user admin exists.
    return importTable("M_USER",
                       {{"USERID", Column::Text},
                        {"PASSW", Column::Text},
                        {"USERNM", Column::Text},
                        {"USERKANA", Column::Text},
                        {"RANK", Column::Int}},
                       "INSERT INTO \"RIMO\".\"M_USER\" (\"USERID\",\"PASSW\",\"USERNM\",\"USERKANA\",\"RANK\")\n"
                       " VALUES (:USERID, :PASSW, :USERNM, :USERKANA, :RANK)",
                       "", "SELECT * FROM \"RIMO\".\"M_USER\" WHERE \"USERID\" = 'admin'");
}

bool DatabaseSetup::Func_Import_VAKZIN()
{
    // Checked line by line against WCD, so only missing vaccines are added.
    return importTable("M_VAKZIN",
                       {{"WCD", Column::Int},
                        {"WKANA", Column::TextOrNull},
                        {"WNAME", Column::TextOrNull},
                        {"WRNAME", Column::TextOrNull},
                        {"WSYU", Column::Int},
                        {"NINI", Column::Int},
                        {"DSPFLG", Column::Int},
                        {"KIGO", Column::TextOrNull}},
                       "INSERT INTO \"RIMO\".\"M_VAKZIN\"\n"
                       "( \"WCD\",\"WKANA\",\"WNAME\",\"WRNAME\",\"WSYU\",\"NINI\",\"DSPFLG\",\"KIGO\") VALUES\n"
                       "( :WCD, :WKANA, :WNAME, :WRNAME, :WSYU, :NINI, :DSPFLG, :KIGO)",
                       "SELECT * FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = :WCD", "");
}

bool DatabaseSetup::Func_Import_VAKZINPTN()
{
    // Checked line by line against WCD and WPTN.
    return importTable("M_VAKZINPTN",
                       {{"WCD", Column::Int},
                        {"WPTN", Column::Int},
                        {"STRM", Column::Int},
                        {"ENDM", Column::Int},
                        {"KAISU", Column::Int}},
                       "INSERT INTO \"RIMO\".\"M_VAKZINPTN\"\n( \"WCD\",\"WPTN\",\"STRM\",\"ENDM\",\"KAISU\") VALUES\n"
                       "( :WCD, :WPTN, :STRM, :ENDM, :KAISU )",
                       "SELECT * FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD AND \"WPTN\" = :WPTN", "");
}

bool DatabaseSetup::Func_Import_VAKZINSC()
{
    // Checked line by line against WCD, WPTN and RNO.
    return importTable(
        "M_VAKZINSC",
        {{"WCD", Column::Int},
         {"WPTN", Column::Int},
         {"RNO", Column::Int},
         {"KPTN", Column::Int},
         {"KANKAKU", Column::Int},
         {"KMON", Column::Int}},
        "INSERT INTO \"RIMO\".\"M_VAKZINSC\"\n"
        "( \"WCD\",\"WPTN\",\"RNO\",\"KPTN\",\"KANKAKU\",\"KMON\") VALUES\n"
        "( :WCD, :WPTN, :RNO, :KPTN, :KANKAKU, :KMON )",
        "SELECT * FROM \"RIMO\".\"M_VAKZINSC\" WHERE \"WCD\" = :WCD AND \"WPTN\" = :WPTN AND \"RNO\" = :RNO", "");
}

bool DatabaseSetup::Func_Import_VAKZINSYU()
{
    // Checked line by line against WSYU.
    return importTable(
        "M_VAKZINSYU",
        {{"WSYU", Column::Int},
         {"WSYUNM", Column::TextOrNull},
         {"WSYURNM", Column::TextOrNull},
         {"KPTN", Column::Int},
         {"KANKAKU", Column::Int}},
        "INSERT INTO \"RIMO\".\"M_VAKZINSYU\"\n( \"WSYU\",\"WSYUNM\",\"WSYURNM\",\"KPTN\",\"KANKAKU\") VALUES\n"
        "( :WSYU, :WSYUNM, :WSYURNM, :KPTN, :KANKAKU )",
        "SELECT * FROM \"RIMO\".\"M_VAKZINSYU\" WHERE \"WSYU\" = :WSYU", "");
}

} // namespace rimo::setup
