// The single-vaccine editor: what its screen shows and its storage.
#include "schedule/SingleVaccineEditor.h"

#include <algorithm>

#include "db/Row.h"
#include "schedule/ClosedDays.h"
#include "schedule/DateRules.h"
#include "schedule/ScheduleNumber.h"

namespace rimo::schedule {

using db::col;
using db::Params;

MntScOptions Func_ReadMntScOptions(const Settings& settings)
{
    MntScOptions o;
    const int douji = settings.readInt("AUTOSC", "DOUJI", 0);
    o.douji = douji != 0;
    if (douji == 1) {
        o.firstAlone = settings.readInt("AUTOSC", "FDOUJI", 0) == 1;
        o.dmax = std::clamp(settings.readInt("AUTOSC", "DMAX", 0), 0, 99);
    }
    return o;
}

SingleVaccineEditor::SingleVaccineEditor(db::Database& db, Prompter& prompter, Clock& clock)
    : db_(db)
    , prompter_(prompter)
    , clock_(clock)
{
}

bool SingleVaccineEditor::Proc_Init()
{
    if (!Func_LoadPatient()) return false;
    Func_LoadSchedule();
    if (!Func_LoadVaccines()) return false;
    if (FUPDKBN != 2) {
        RangeClosedDays caln(db_);
        dates_.fill(caln.Func_GetNext(clock_.today(), prompter_, kScheduleCaption));
        select(-1);
        return true;
    }
    // Change: the automatic dates first, then the stored dates over them.
    Proc_SelVakzin(0);
    for (const auto& r : db_.exec("SELECT * FROM \"RIMO\".\"D_VAKZINMSC\"\n WHERE \"KNO\" = :KNO\n"
                                  "   AND \"WCD\" = :WCD\n ORDER BY \"RNO\"",
             Params().set("KNO", FKNO).set("WCD", FWCD))) {
        const int rno = db::intOf(col(r, "RNO"));
        const Date d = db::dateOf(col(r, "SDTE"));
        if (rno >= 1 && rno <= kDoseRows && !d.isNull()) dates_[size_t(rno - 1)] = d;
    }
    return true;
}

bool SingleVaccineEditor::Func_LoadPatient()
{
    patient_ = Func_ReadPatient(db_, FID);
    if (patient_.found) return true;
    return refuse(kScheduleCaption, "患者情報が削除されました。");
}

void SingleVaccineEditor::Func_LoadSchedule()
{
    FBSTRDTE_ = {};
    if (FKNO == 0) return;
    const Params p = Params().set("KNO", FKNO);
    const auto h = db_.exec("SELECT * FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :KNO", p);
    if (!h.empty()) BIKO = db::textOf(col(h[0], "BIKO"));
    const auto first
        = db_.exec("SELECT * FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :KNO ORDER BY \"SDTE\" LIMIT 1", p);
    if (!first.empty()) FBSTRDTE_ = db::dateOf(col(first[0], "SDTE"));
}

bool SingleVaccineEditor::Func_LoadVaccines()
{
    vaccines_.clear();
    selected_ = -1;
    std::string sql = "SELECT V.\"WCD\", V.\"WNAME\", S.\"WSYURNM\", V.\"NINI\"\n"
                      "  FROM \"RIMO\".\"M_VAKZIN\" V\n"
                      " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\"\n"
                      " WHERE V.\"DSPFLG\" = 0\n";
    if (FUPDKBN == 2)
        sql += "   AND V.\"WCD\" = :WCD\n";
    else if (FKNO != 0)
        sql += " AND NOT EXISTS\n (SELECT * FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :KNO AND V.\"WCD\" = "
               "\"WCD\")\n";
    sql += " ORDER BY V.\"WCD\"";
    for (const auto& r : db_.exec(sql, Params().set("KNO", FKNO).set("WCD", FWCD)))
        vaccines_.push_back({ db::intOf(col(r, "WCD")), db::textOf(col(r, "WNAME")), db::textOf(col(r, "WSYURNM")),
            db::intOf(col(r, "NINI")) });
    if (!vaccines_.empty()) return true;
    return refuse(kScheduleCaption,
        FUPDKBN == 2 ? "修正対象のワクチンが削除されました。" : "追加接種可能なワクチンがありません。");
}

const TVakzin* SingleVaccineEditor::selectedVaccine() const
{
    if (selected_ < 0 || size_t(selected_) >= vaccines_.size()) return nullptr;
    return &vaccines_[size_t(selected_)];
}

void SingleVaccineEditor::select(int index)
{
    selected_ = index >= 0 && size_t(index) < vaccines_.size() ? index : -1;
}

void SingleVaccineEditor::Proc_SelVakzin(int index)
{
    select(index);
    if (!selectedVaccine()) return;
    dates_[0] = FBirth();
    Proc_AutoDay();
}

bool SingleVaccineEditor::setDate(int n, Date d)
{
    if (n < 1 || n > kDoseRows || d.isNull() || d < FBirth()) return false;
    dates_[size_t(n - 1)] = d;
    return true;
}

void SingleVaccineEditor::Proc_NextDay(int n)
{
    if (n < 1 || n > kDoseRows) return;
    RangeClosedDays caln(db_);
    dates_[size_t(n - 1)] = caln.Func_GetNext(date(n).addDays(1), prompter_, kScheduleCaption);
}

void SingleVaccineEditor::Proc_ToDay()
{
    setDate(1, clock_.today());
}

std::optional<int> SingleVaccineEditor::patternDoses(int wcd, int mage)
{
    const auto r = db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD"
                            " AND CAST(:MAGE AS integer) BETWEEN \"STRM\" AND \"ENDM\" ORDER BY \"WPTN\" LIMIT 1",
        Params().set("WCD", wcd).set("MAGE", mage));
    if (r.empty()) return std::nullopt;
    return db::intOf(col(r[0], "KAISU"));
}

int SingleVaccineEditor::Func_DoseRows()
{
    const TVakzin* v = selectedVaccine();
    if (!v || FBirth().isNull()) return 0;
    return patternDoses(v->WCD, Func_GetMAge(date(1), FBirth())).value_or(0);
}

std::array<DoseRowView, kDoseRows> SingleVaccineEditor::Proc_Disp()
{
    std::array<DoseRowView, kDoseRows> rows {};
    const int kaisu = Func_DoseRows();
    RangeClosedDays caln(db_);
    for (int n = 1; n <= kDoseRows; ++n) {
        DoseRowView& row = rows[size_t(n - 1)];
        row.visible = n == 1 || kaisu >= n;
        if (!row.visible) continue;
        row.closed = !date(n).isNull() && caln.Func_ChkCaln(date(n));
        row.age = Proc_DispAge(date(n));
    }
    return rows;
}

std::string SingleVaccineEditor::Proc_DispAge(Date pDte) const
{
    return ageText(pDte, FBirth());
}

bool SingleVaccineEditor::Func_ChkCaln(Date pDte)
{
    return DailyClosedDays(db_).Func_ChkCaln(pDte);
}

bool SingleVaccineEditor::Func_Update()
{
    const TVakzin* v = selectedVaccine();
    const auto it = std::find_if(aryRec_.begin(), aryRec_.end(), [&](const Trec& t) { return v && t.WCD == v->WCD; });
    const size_t i = it == aryRec_.end() ? 0 : size_t(it - aryRec_.begin());
    const bool douji = options.douji;
    Params h;
    h.set("SCDTE", clock_.today())
        .set("BIKO", BIKO)
        .set("DOUJI", douji ? 1 : 0)
        .set("FDOUJI", douji && options.firstAlone ? 1 : 0)
        .set("DMAX", douji ? std::max(options.dmax, 0) : 0);
    int kno = FKNO;
    try {
        // The working set the check left behind must hold the selected
        // vaccine with its doses; anything else would store a wrong schedule.
        if (!v || it == aryRec_.end() || selectedMissing_ || aryRecSC_[i].empty())
            throw db::DbError("no doses of the selected vaccine to store");
        db::Transaction tx(db_);
        if (kno != 0) {
            // The header row first: writers of one schedule take turns.
            if (db_.exec("SELECT \"KNO\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :KNO FOR UPDATE",
                       Params().set("KNO", kno))
                    .empty())
                throw db::DbError("schedule header not found");
            const Date start = date(1);
            h.set("KNO", kno).set("STRDTE", FBSTRDTE_.isNull() ? start : std::min(FBSTRDTE_, start));
            db_.exec("UPDATE \"RIMO\".\"D_VAKZINHSC\" SET\n"
                     "  \"SCDTE\" = TO_DATE(:SCDTE,'YYYY-MM-DD') ,\"BIKO\" = :BIKO\n"
                     ", \"DOUJI\" = :DOUJI ,\"FDOUJI\" = :FDOUJI, \"DMAX\" = :DMAX\n"
                     ", \"STRDTE\" = TO_DATE(:STRDTE,'YYYY-MM-DD')\n"
                     " WHERE \"KNO\" = :KNO",
                h);
        } else {
            kno = Func_NewKNO(db_);
            h.set("KNO", kno).set("ID", FID).set("STRDTE", date(1));
            db_.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\"\n"
                     "(\"KNO\",\"ID\",\"SCDTE\",\"KFLG\",\"BIKO\"\n"
                     ",\"DOUJI\",\"FDOUJI\",\"DMAX\",\"STRDTE\") VALUES\n"
                     "(:KNO ,:ID ,TO_DATE(:SCDTE,'YYYY-MM-DD') , 0, :BIKO\n"
                     ",:DOUJI, :FDOUJI, :DMAX, TO_DATE(:STRDTE,'YYYY-MM-DD'))",
                h);
        }
        const Trec& t = aryRec_[i];
        for (size_t n = 0; n < aryRecSC_[i].size(); ++n) {
            Params p;
            p.set("KNO", kno).set("WCD", t.WCD).set("RNO", int(n) + 1).set("SDTE", aryRecSC_[i][n].SDTE);
            if (FUPDKBN == 2) {
                // A dose line that is gone (removed on another workstation,
                // or beyond the doses stored) would silently lose its date.
                const auto r = db_.exec("UPDATE \"RIMO\".\"D_VAKZINMSC\" SET\n"
                                        "  \"SDTE\" = TO_DATE(:SDTE,'YYYY-MM-DD')\n"
                                        " WHERE \"KNO\" = :KNO\n"
                                        "   AND \"WCD\" = :WCD\n"
                                        "   AND \"RNO\" = :RNO",
                    p);
                if (r.affected_rows() != 1) throw db::DbError("schedule line not found");
            } else {
                db_.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\"\n"
                         "(\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\") VALUES\n"
                         "(:KNO ,:WCD ,:RNO ,TO_DATE(:SDTE,'YYYY-MM-DD'), 0,:WPTN)",
                    p.set("WPTN", t.WPTN));
            }
        }
        tx.commit();
    } catch (const std::exception&) {
        prompter_.message(MsgKind::Error, kAutoScTitle, "作成に失敗しました。");
        return false;
    }
    FKNO = kno;
    return true;
}

bool SingleVaccineEditor::Proc_Exec(const WarningDialog& dialog)
{
    if (!Func_BefCheck(dialog)) return false;
    if (!prompter_.ask(MsgKind::Information, kScheduleCaption, "作成します。よろしいですか？")) return false;
    return Func_Update();
}

} // namespace rimo::schedule
