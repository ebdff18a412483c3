#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Prompter.h"
#include "db/Database.h"
#include "setup/CurrentMasters.h"
#include "setup/UpgradeSteps.h"

namespace rimo::setup {

// The tables in creation order.
const std::vector<std::string>& tableList();

// Connects for the setup (Func_Connect): refuses an empty name with
// "データソース名が入力されていません。", reports a failed connection with
// "データベースに接続できません。\r\nデータソースを確認してください。".
// All messages carry the title "小児ワクチンスケジュール".
std::unique_ptr<db::Database> Func_Connect(const std::string& dataSourceName, Prompter& prompter);

// Creates the schema, the missing tables and the initial masters
// (Func_Execute). Each step reports its progress text first; the first step
// that fails stops the run with its message, the steps before it stay done.
// Every table is created in one transaction and every import is one
// transaction, so an interrupted run can simply be repeated.
//
// Between the tables and the imports it brings the database up to this
// program's schema version by the pending upgrade steps (Func_UpdateTABLE).
// A database of a newer version is refused before anything is written.
class DatabaseSetup {
public:
    using Progress = std::function<void(const std::string&)>;

    DatabaseSetup(db::Database& db, Prompter& prompter, Progress progress = {});

    bool Func_Execute();

    bool Func_CreateTABLE();
    // Applies every upgrade step above the stored version, in order, each in
    // one transaction with the raised version. The version is read again
    // under a lock held by that transaction, so two setups at once never
    // apply a step twice. Reports "更新手順Nを適用しました（…）" per step.
    bool Func_UpdateTABLE();
    bool Func_Import_DYSCH();
    bool Func_Import_DYSCM();
    bool Func_Import_VAKZIN();
    bool Func_Import_VAKZINPTN();
    bool Func_Import_VAKZINSC();
    bool Func_Import_VAKZINSYU();
    bool Func_Import_USER();
    // True when the table does not exist yet.
    bool Func_ChkTABLE(const std::string& table);

    // Replaces the compiled-in table texts (file name -> text), for tests of
    // damaged or changed texts.
    void setTexts(std::map<std::string, std::string> texts) { texts_ = std::move(texts); }
    // Replaces the compiled-in upgrade steps, for tests of later and failing
    // steps. The last step's number is then the version the run brings the
    // database to.
    void setSteps(std::vector<UpgradeStep> steps) { steps_ = std::move(steps); }

    // The masters a new database starts with: the current set unless told
    // otherwise. With the current set a database that has masters keeps
    // them; the first release's set is imported as it always was.
    void setMasterSet(MasterSet set) { masterSet_ = set; }
    // Loads the current set into a database without masters (Func_Execute's
    // step for MasterSet::Current).
    bool Func_Import_Current();
    // On a new database (one without masters before the run) also closes
    // Sundays, holidays and the year end (29 Dec - 3 Jan) for the next three
    // years, recorded as the automatic closed-day setting records its period.
    void setCloseDays(bool close) { closeDays_ = close; }
    bool Func_CloseDays();

    // The numbers of the upgrade steps the last run applied, in order.
    const std::vector<int>& appliedSteps() const { return applied_; }

    // Rows the last run inserted, over all imports (0 on a complete database).
    int rowsWritten() const { return rowsWritten_; }

private:
    struct Column {
        const char* name;
        enum Kind { Int, Text, TextOrNull } kind;
    };
    // Imports a table: `exists` decides per line (or, with marker, once)
    // whether the line is already there; `insert` is the statement.
    bool importTable(const std::string& table, const std::vector<Column>& columns, const std::string& insert,
                     const std::string& existsPerLine, const std::string& markerQuery);
    void show(const std::string& text);
    std::string text(const std::string& name) const;
    const std::vector<UpgradeStep>& steps() const;
    // The version this run brings the database to: the last step's number.
    int targetVersion() const;
    // True (after telling the user) when the database is of a newer version.
    bool refuseNewer(int stored);

    db::Database& db_;
    Prompter& prompter_;
    Progress progress_;
    int rowsWritten_ = 0;
    std::map<std::string, std::string> texts_;
    std::vector<UpgradeStep> steps_;
    std::vector<int> applied_;
    MasterSet masterSet_ = MasterSet::Current;
    bool closeDays_ = false;
};

// True when the database has no schema, no vaccine table or no vaccine yet:
// the setup will create its masters.
bool isNewDatabase(db::Database& db);

inline constexpr const char* kSetupTitle = "小児ワクチンスケジュール";

} // namespace rimo::setup
