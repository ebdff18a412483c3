/*
 * Reads and writes the schedule header table D_VAKZINHSC and its dose lines D_VAKZINMSC with bound
 * parameters, dates passing as ISO text through TO_DATE. Writers of one schedule take turns by
 * locking its header row with FOR UPDATE inside the caller's transaction; lockUnchanged and
 * lockLineUnchanged then compare the stored lines with a snapshot the caller read earlier and
 * throw ScheduleChanged on a difference. New numbers come from Func_NewKNO under its own lock. The
 * header's completion flag and date follow whether any line is still open (JFLG 0).
 */
#include "schedule/ScheduleStore.h"

#include <algorithm>

#include "db/Row.h"
#include "schedule/ScheduleNumber.h"

namespace rimo::schedule {

using db::Params;

namespace {

std::string timestampText(const DateTime& t)
{
    // Text for the 'YYYY-MM-DD HH24:MI:SS' pattern that refreshCompletion passes to TO_TIMESTAMP.
    return t.date.iso() + " " + clockText(t);
}

Params lineParams(int kno, const StoredLine& l)
{
    Params p;
    p.set("KNO", kno).set("WCD", l.WCD).set("RNO", l.RNO).set("SDTE", l.SDTE).set("JFLG", l.JFLG);
    p.set("JDTE", l.JDTE).set("WPTN", l.WPTN);
    return p;
}

// ID is not bound here: insertSchedule adds it, and updateHeader never changes the patient.
Params headerParams(int kno, const NewHeader& h)
{
    Params p;
    p.set("KNO", kno).set("SCDTE", h.SCDTE).set("BIKO", h.BIKO).set("DOUJI", h.DOUJI).set("FDOUJI", h.FDOUJI);
    p.set("DMAX", h.DMAX).set("STRDTE", h.STRDTE);
    return p;
}

} // namespace

bool ScheduleStore::lockHeader(int kno)
{
    // The row lock lasts until the transaction ends, so a second writer of the same schedule waits
    // here; an empty result means no such header.
    return !db_.exec("SELECT \"KNO\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :KNO FOR UPDATE",
                     Params().set("KNO", kno))
                .empty();
}

bool ScheduleStore::exists(int kno)
{
    // No lock is taken, so the answer can change before the caller acts on it.
    return !db_.exec("SELECT 1 FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :KNO", Params().set("KNO", kno)).empty();
}

std::optional<int> ScheduleStore::patientOf(int kno)
{
    const auto r = db_.exec("SELECT \"ID\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :KNO",
                            Params().set("KNO", kno));
    if (r.empty()) return std::nullopt;
    return db::intOf(r[0][0]);
}

std::vector<StoredLine> ScheduleStore::readLines(int kno)
{
    std::vector<StoredLine> lines;
    // Ordered by (WCD, RNO), the same order lockUnchanged sorts its snapshot into.
    const auto rows = db_.exec("SELECT \"WCD\", \"RNO\", \"SDTE\", \"JFLG\", \"JDTE\", \"WPTN\""
                               " FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :KNO ORDER BY \"WCD\", \"RNO\"",
                               Params().set("KNO", kno));
    lines.reserve(rows.size());
    for (const auto& r : rows) {
        db::Fields f(r);
        StoredLine l;
        l.WCD = db::intOf(f[0]);
        l.RNO = db::intOf(f[1]);
        l.SDTE = db::dateOf(f[2]);
        l.JFLG = db::intOf(f[3]);
        l.JDTE = db::dateOf(f[4]);
        l.WPTN = db::intOf(f[5]);
        lines.push_back(l);
    }
    return lines;
}

void ScheduleStore::lockUnchanged(int kno, const std::vector<StoredLine>& seen)
{
    // A schedule deleted meanwhile is a failed write, as it always was.
    if (!lockHeader(kno)) throw db::DbError("schedule header not found");
    // Sorting the snapshot by (WCD, RNO) matches readLines' ORDER BY, so == compares the line
    // count and every field of each line, WPTN and JDTE included.
    std::vector<StoredLine> expected = seen;
    std::sort(expected.begin(), expected.end(), [](const StoredLine& a, const StoredLine& b) {
        return std::pair(a.WCD, a.RNO) < std::pair(b.WCD, b.RNO);
    });
    if (readLines(kno) != expected) throw ScheduleChanged();
}

void ScheduleStore::lockLineUnchanged(int kno, const StoredLine& seen)
{
    if (!lockHeader(kno)) throw db::DbError("schedule header not found");
    const auto r = db_.exec("SELECT \"SDTE\", \"JFLG\" FROM \"RIMO\".\"D_VAKZINMSC\""
                            " WHERE \"KNO\" = :KNO AND \"WCD\" = :WCD AND \"RNO\" = :RNO",
                            Params().set("KNO", kno).set("WCD", seen.WCD).set("RNO", seen.RNO));
    // Only the planned date and given flag are compared; a line whose JDTE or WPTN changed still
    // passes.
    if (r.empty() || db::dateOf(r[0][0]) != seen.SDTE || db::intOf(r[0][1]) != seen.JFLG) throw ScheduleChanged();
}

int ScheduleStore::insertSchedule(const NewHeader& h, const std::vector<StoredLine>& lines)
{
    // Func_NewKNO throws outside a transaction, so this must run inside the one that writes the
    // schedule; the number lock is held until it ends.
    const int kno = Func_NewKNO(db_);
    // A new header always starts with KFLG 0 (open).
    db_.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\"\n"
             "(\"KNO\",\"ID\",\"SCDTE\",\"KFLG\",\"BIKO\"\n"
             ",\"DOUJI\",\"FDOUJI\",\"DMAX\",\"STRDTE\") VALUES\n"
             "(:KNO ,:ID ,TO_DATE(:SCDTE,'YYYY-MM-DD') , 0, :BIKO\n"
             ",:DOUJI, :FDOUJI, :DMAX, TO_DATE(:STRDTE,'YYYY-MM-DD'))",
             headerParams(kno, h).set("ID", h.ID));
    for (const StoredLine& l : lines) insertLine(kno, l);
    return kno;
}

void ScheduleStore::insertLine(int kno, const StoredLine& l)
{
    db_.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"JDTE\",\"WPTN\")"
             " VALUES (:KNO,:WCD,:RNO,TO_DATE(:SDTE,'YYYY-MM-DD'),:JFLG,TO_DATE(:JDTE,'YYYY-MM-DD'),:WPTN)",
             lineParams(kno, l));
}

void ScheduleStore::replaceLines(int kno, const std::vector<StoredLine>& lines)
{
    // All lines are deleted and reinserted; an empty list leaves the header with no lines.
    db_.exec("DELETE FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :KNO", Params().set("KNO", kno));
    for (const StoredLine& l : lines) insertLine(kno, l);
}

bool ScheduleStore::setPlannedDate(int kno, int wcd, int rno, Date sdte)
{
    // Exactly one updated row counts as success; 0 means the line is gone.
    return db_.exec("UPDATE \"RIMO\".\"D_VAKZINMSC\" SET \"SDTE\" = TO_DATE(:SDTE,'YYYY-MM-DD')"
                    " WHERE \"KNO\" = :KNO AND \"WCD\" = :WCD AND \"RNO\" = :RNO",
                    Params().set("KNO", kno).set("WCD", wcd).set("RNO", rno).set("SDTE", sdte))
               .affected_rows()
        == 1;
}

void ScheduleStore::moveDay(int kno, Date from, Date to)
{
    // Every line whose SDTE falls in [from, from + 1) moves, whatever its vaccine; moving none is
    // not reported.
    db_.exec("UPDATE \"RIMO\".\"D_VAKZINMSC\" SET \"SDTE\" = TO_DATE(:SDTEAFT,'YYYY-MM-DD')"
             " WHERE \"KNO\" = :KNO AND \"SDTE\" >= TO_DATE(:SDTEBEF,'YYYY-MM-DD')"
             " AND \"SDTE\" < TO_DATE(:SDTEBEF,'YYYY-MM-DD') + 1",
             Params().set("KNO", kno).set("SDTEAFT", to).set("SDTEBEF", from));
}

void ScheduleStore::updateHeader(int kno, const NewHeader& h)
{
    // ID, KFLG and KDTE are left as they are.
    db_.exec("UPDATE \"RIMO\".\"D_VAKZINHSC\" SET\n"
             "  \"SCDTE\" = TO_DATE(:SCDTE,'YYYY-MM-DD') ,\"BIKO\" = :BIKO\n"
             ", \"DOUJI\" = :DOUJI ,\"FDOUJI\" = :FDOUJI, \"DMAX\" = :DMAX\n"
             ", \"STRDTE\" = TO_DATE(:STRDTE,'YYYY-MM-DD')\n"
             " WHERE \"KNO\" = :KNO",
             headerParams(kno, h));
}

bool ScheduleStore::setGiven(int kno, int wcd, int rno, int jflg, Date jdte)
{
    Params p;
    p.set("KNO", kno).set("WCD", wcd).set("RNO", rno).set("KBN", jflg);
    // A null Date is bound as SQL NULL, so CAST(:JDTE AS date) clears the date given; otherwise
    // its ISO text is cast.
    if (jdte)
        p.set("JDTE", jdte.iso());
    else
        p.setNull("JDTE");
    return db_.exec("UPDATE \"RIMO\".\"D_VAKZINMSC\" SET \"JFLG\" = :KBN, \"JDTE\" = CAST(:JDTE AS date)\n"
                    " WHERE \"KNO\" = :KNO AND \"WCD\" = :WCD AND \"RNO\" = :RNO",
                    p)
               .affected_rows()
        == 1;
}

bool ScheduleStore::isComplete(int kno)
{
    // Complete when no line has JFLG 0, so a schedule without lines also counts as complete.
    return db_
        .exec("SELECT 1 FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :KNO AND \"JFLG\" = 0 LIMIT 1",
              Params().set("KNO", kno))
        .empty();
}

void ScheduleStore::refreshCompletion(int kno, const DateTime& now)
{
    // KDTE gets `now` whether the schedule ends up complete or open.
    db_.exec("UPDATE \"RIMO\".\"D_VAKZINHSC\" SET \"KFLG\" = :KFLG\n"
             " , \"KDTE\" = TO_TIMESTAMP(:KDTE,'YYYY-MM-DD HH24:MI:SS')\n"
             " WHERE \"KNO\" = :KNO",
             Params().set("KNO", kno).set("KFLG", isComplete(kno) ? 1 : 0).set("KDTE", timestampText(now)));
}

void ScheduleStore::deleteSchedule(int kno)
{
    const Params p = Params().set("KNO", kno);
    // Lines first, so that the audit rows of the lines still find the
    // schedule's patient.
    db_.exec("DELETE FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :KNO", p);
    db_.exec("DELETE FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :KNO", p);
}

bool ScheduleStore::deleteVaccine(int kno, int wcd)
{
    const Params p = Params().set("KNO", kno).set("WCD", wcd);
    // Lines read after the delete are ordered by SDTE, so left[0] holds the earliest remaining
    // planned date.
    db_.exec("DELETE FROM \"RIMO\".\"D_VAKZINMSC\"\n WHERE \"KNO\" = :KNO AND \"WCD\" = :WCD", p);
    const auto left = db_.exec("SELECT \"SDTE\", \"JFLG\" FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :KNO\n"
                               " ORDER BY \"SDTE\"",
                               p);
    // The last vaccine is gone: the header goes too, and true tells the caller so.
    if (left.empty()) {
        db_.exec("DELETE FROM \"RIMO\".\"D_VAKZINHSC\"\n WHERE \"KNO\" = :KNO", p);
        return true;
    }
    // Complete when no remaining dose is open (a line without a flag counts
    // as neither open nor given).
    const bool complete = std::none_of(left.begin(), left.end(), [](const auto& r) { return db::optIntOf(r[1]) == 0; });
    Params u = p;
    // The earliest remaining planned date becomes the header's first date.
    u.set("STRDTE", db::dateOf(left[0][0]));
    // An open schedule gets KDTE NULL and a complete one the database's current_date, unlike
    // refreshCompletion, which stamps `now` in both cases.
    db_.exec(std::string("UPDATE \"RIMO\".\"D_VAKZINHSC\" SET\n  \"STRDTE\" = TO_DATE(:STRDTE,'YYYY-MM-DD')\n")
                 + (complete ? ", \"KFLG\" = 1\n, \"KDTE\" = current_date\n" : ", \"KFLG\" = 0\n, \"KDTE\" = NULL\n")
                 + " WHERE \"KNO\" = :KNO",
             u);
    return false;
}

} // namespace rimo::schedule
