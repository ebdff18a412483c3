/*
 * Loads the data of one vaccination schedule for its print. Proc_Init reads the patient through
 * the schedule header, then the first and last planned dates, which become the default period.
 * setStartToBirth and setEndToYear move that period. Proc_SetArray, called with the chosen months,
 * rebuilds the legend text FSetumei and the dose list aryWSC. Proc_Init must run first, because
 * Proc_SetArray queries by the FKNO it stores.
 */
#include "db/Row.h"
#include "print/PrintTexts.h"
#include "print/SchedulePrint.h"

namespace rimo::print {

bool SchedulePrint::Proc_Init(int kno)
{
    FKNO = kno;
    const db::Params params = db::Params().set("KNO", kno);
    // The LEFT JOIN keeps the header row even when no patient row matches; its Z columns are then
    // null.
    const auto head = db_.exec("SELECT Z.*, D.\"BIKO\" AS HBIKO FROM \"RIMO\".\"D_VAKZINHSC\" D"
                               " LEFT JOIN \"RIMO\".\"M_KANJA\" Z ON D.\"ID\" = Z.\"ID\""
                               " WHERE D.\"KNO\" = :KNO",
                               params);
    // No header row means the schedule no longer exists.
    if (head.empty()) {
        prompter_.message(MsgKind::Warning, kScheduleMsgTitle, "接種スケジュールが削除されました。");
        return false;
    }
    const auto& r = head[0];
    patient.ID = db::intOf(db::col(r, "ID"));
    patient.KANA = db::textOf(db::col(r, "KANA"));
    patient.NAME = db::textOf(db::col(r, "NAME"));
    patient.SEX = db::intOf(db::col(r, "SEX"));
    patient.BIRTH = db::dateOf(db::col(r, "BIRTH"));
    patient.HBIKO = db::textOf(db::col(r, "HBIKO"));
    FBirth = patient.BIRTH;

    const auto range = db_.exec("SELECT MIN(\"SDTE\") AS MINSDTE, MAX(\"SDTE\") AS MAXSDTE"
                                "  FROM \"RIMO\".\"D_VAKZINMSC\""
                                " WHERE \"KNO\" = :KNO",
                                params);
    // MIN and MAX always return one row. With no dose lines both are null, and the check below
    // treats that as a deleted schedule.
    const Date first = db::dateOf(db::col(range[0], "MINSDTE"));
    const Date last = db::dateOf(db::col(range[0], "MAXSDTE"));
    if (first.isNull() || last.isNull()) {
        prompter_.message(MsgKind::Warning, kScheduleMsgTitle, "接種スケジュールが削除されました。");
        return false;
    }
    startMonth = monthStart(first);
    // Both bounds are first days of months: doses from 2020-05-20 to 2021-03-04 give 2020-05-01
    // and 2021-03-01.
    endMonth = monthStart(last);
    return true;
}

void SchedulePrint::setStartToBirth()
{
    if (!FBirth.isNull()) startMonth = monthStart(FBirth);
}

void SchedulePrint::setEndToYear()
{
    // A start of 2020-05-01 gives an end of 2021-04-01, so twelve months are counted inclusive.
    if (!startMonth.isNull()) endMonth = monthStart(startMonth).addMonths(11);
}

void SchedulePrint::Proc_SetArray(Date fromMonth, Date toMonth)
{
    FSetumei.clear();
    aryWSC.clear();
    // An empty year-month field matches no day.
    if (fromMonth.isNull() || toMonth.isNull()) return;
    const db::Params params = db::Params()
                                  .set("KNO", FKNO)
                                  .set("SDTE", monthStart(fromMonth).compact())
                                  .set("EDTE", monthEnd(toMonth).compact());

    const auto legend = db_.exec("SELECT DISTINCT"
                                 "  D.\"WCD\""
                                 ", W.\"WNAME\""
                                 ", W.\"KIGO\""
                                 " FROM \"RIMO\".\"D_VAKZINMSC\" D"
                                 " LEFT JOIN \"RIMO\".\"M_VAKZIN\" W ON D.\"WCD\" = W.\"WCD\""
                                 " WHERE D.\"KNO\" = :KNO"
                                 "   AND TO_CHAR(D.\"SDTE\",'YYYYMMDD') BETWEEN :SDTE AND :EDTE"
                                 " ORDER BY D.\"WCD\"",
                                 params);
    // Each vaccine in the period appears once, in WCD order. The first entry is prefixed with
    // 【記号説明】 and later ones with a comma, each as KIGO:WNAME.
    for (const auto& r : legend) {
        FSetumei += FSetumei.empty() ? "【記号説明】" : ",";
        FSetumei += db::textOf(db::col(r, "KIGO")) + ":" + db::textOf(db::col(r, "WNAME"));
    }

    // Ordered by day and then vaccine. The dated list relies on this to keep one date's rows
    // together, and the strip joins a day's doses in this order.
    const auto doses = db_.exec("SELECT"
                                "  D.\"SDTE\""
                                ", D.\"WCD\""
                                ", D.\"RNO\""
                                ", W.\"WNAME\""
                                ", W.\"KIGO\""
                                ", S.\"WSYUNM\""
                                ", S.\"WSYURNM\""
                                " FROM \"RIMO\".\"D_VAKZINMSC\" D"
                                " LEFT JOIN \"RIMO\".\"M_VAKZIN\" W ON D.\"WCD\" = W.\"WCD\""
                                " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON W.\"WSYU\" = S.\"WSYU\""
                                " WHERE D.\"KNO\" = :KNO"
                                "   AND TO_CHAR(D.\"SDTE\",'YYYYMMDD') BETWEEN :SDTE AND :EDTE"
                                " ORDER BY D.\"SDTE\", D.\"WCD\"",
                                params);
    for (const auto& r : doses) {
        TrecWSC rec;
        rec.SDTE = db::dateOf(db::col(r, "SDTE"));
        rec.WCD = db::intOf(db::col(r, "WCD"));
        rec.RNO = db::intOf(db::col(r, "RNO"));
        rec.WNAME = db::textOf(db::col(r, "WNAME"));
        rec.KIGO = db::textOf(db::col(r, "KIGO"));
        rec.WSYUNM = db::textOf(db::col(r, "WSYUNM"));
        rec.WSYURNM = db::textOf(db::col(r, "WSYURNM"));
        aryWSC.push_back(std::move(rec));
    }
}

} // namespace rimo::print
