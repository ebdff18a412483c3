#include "daily/ScheduleList.h"

#include "db/Failure.h"
#include "db/Row.h"
#include "schedule/ScheduleStore.h"

namespace rimo {

namespace {

// The overview's statement; `page` adds the key range and the page size.
std::vector<ScheduleRow> querySchedules(db::Database& db, bool hideCompleted, long long patientId,
                                        std::optional<std::pair<int, int>> page)
{
    // Dates travel as dates: the list shows days, and turning sixty thousand
    // timestamps into text is a good part of the statement's work.
    std::string sql =
        "SELECT D.\"KNO\", D.\"ID\", D.\"SCDTE\"::date, D.\"KFLG\", D.\"BIKO\", D.\"DOUJI\","
        " D.\"FDOUJI\", D.\"DMAX\", D.\"STRDTE\"::date, Z.\"NAME\", Z.\"KANA\", Z.\"BIRTH\"::date, Z.\"SEX\""
        " FROM \"RIMO\".\"D_VAKZINHSC\" D LEFT JOIN \"RIMO\".\"M_KANJA\" Z ON D.\"ID\" = Z.\"ID\""
        " WHERE D.\"ID\" > 0";
    db::Params p;
    if (hideCompleted) sql += " AND D.\"KFLG\" = 0";
    if (patientId > 0) {
        sql += " AND D.\"ID\" = :ID";
        p.set("ID", patientId);
    }
    if (page) {
        sql += " AND D.\"KNO\" > :AFTER";
        p.set("AFTER", page->first);
    }
    // The list shows the schedules in the order they were made until a column is sorted.
    sql += " ORDER BY D.\"KNO\"";
    if (page) {
        sql += " LIMIT :LIMIT";
        p.set("LIMIT", page->second);
    }
    std::vector<ScheduleRow> rows;
    const auto result = db.exec(sql, p);
    rows.reserve(result.size());
    for (const auto& r : result) {
        db::Fields f(r);
        ScheduleRow row;
        row.KNO = db::intOf(f[0]);
        row.ID = db::intOf(f[1]);
        row.SCDTE = db::dateOf(f[2]);
        row.KFLG = db::intOf(f[3]);
        row.BIKO = db::textOf(f[4]);
        row.DOUJI = db::intOf(f[5]);
        row.FDOUJI = db::intOf(f[6]);
        row.DMAX = db::intOf(f[7]);
        row.STRDTE = db::dateOf(f[8]);
        row.NAME = db::textOf(f[9]);
        row.KANA = db::textOf(f[10]);
        row.BIRTH = db::dateOf(f[11]);
        row.SEX = db::optIntOf(f[12]);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::vector<ScheduleRow> loadSchedules(db::Database& db, bool hideCompleted, long long patientId)
{
    return querySchedules(db, hideCompleted, patientId, std::nullopt);
}

std::vector<ScheduleRow> loadSchedulePage(db::Database& db, bool hideCompleted, long long patientId, int afterKNO,
                                          int limit)
{
    return querySchedules(db, hideCompleted, patientId, std::pair(afterKNO, limit));
}

bool deleteSchedule(db::Database& db, Prompter& prompter, int KNO)
{
    const char* title = "接種スケジュール作成";
    schedule::ScheduleStore store(db);
    // The schedule as it stands while the user is asked: a dose recorded or
    // moved on another workstation before the answer keeps it.
    std::vector<schedule::StoredLine> seen;
    try {
        seen = store.readLines(KNO);
    } catch (const std::exception& e) {
        prompter.message(MsgKind::Error, title, db::withReason("削除に失敗しました。", e));
        return false;
    }
    if (!prompter.ask(MsgKind::Information, title, "削除してよろしいですか？")) return false;
    try {
        db::Transaction tx(db, "スケジュール削除");
        store.lockUnchanged(KNO, seen);
        store.deleteSchedule(KNO);
        tx.commit();
        return true;
    } catch (const schedule::ScheduleChanged&) {
        prompter.message(MsgKind::Warning, title, schedule::kScheduleChangedText);
        return false;
    } catch (const std::exception& e) {
        prompter.message(MsgKind::Error, title, db::withReason("削除に失敗しました。", e));
        return false;
    }
}

} // namespace rimo
