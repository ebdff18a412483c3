/*
 * Writes test rows straight into the RIMO tables with named parameters: patients, schedule
 * headers, planned doses and closed days, plus helpers that empty the plans and show every
 * vaccine.
 */
#include "tests/support/Seed.h"

namespace rimo::test {
namespace {

db::Params& setOptional(db::Params& params, const std::string& name, const std::optional<std::string>& value)
{
    // An absent value binds SQL NULL rather than an empty string.
    return value ? params.set(name, *value) : params.setNull(name);
}

} // namespace

void addPatient(db::Database& db, const PatientRow& p)
{
    db::Params params;
    params.set("ID", p.id).set("KANA", p.kana).set("NAME", p.name).set("SEX", p.sex).set("BIRTH", p.birth);
    setOptional(params, "ADR1", p.adr1);
    setOptional(params, "TEL", p.tel);
    setOptional(params, "BIKO", p.biko);
    // Dates are bound as parameters and turned into dates by TO_DATE with the ISO pattern.
    db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\",\"ADR1\",\"TEL\",\"BIKO\")"
            " VALUES (:ID,:KANA,:NAME,:SEX,TO_DATE(:BIRTH,'YYYY-MM-DD'),:ADR1,:TEL,:BIKO)",
            params);
}

void addHeader(db::Database& db, const HeaderRow& h)
{
    // FDOUJI and DMAX are always written as 0.
    db.exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"SCDTE\",\"KFLG\",\"BIKO\",\"DOUJI\",\"FDOUJI\","
            "\"DMAX\",\"STRDTE\") VALUES (:KNO,:ID,TO_DATE(:SCDTE,'YYYY-MM-DD'),:KFLG,:BIKO,:DOUJI,0,0,"
            "TO_DATE(:STRDTE,'YYYY-MM-DD'))",
            db::Params()
                .set("KNO", h.kno)
                .set("ID", h.id)
                .set("SCDTE", h.scdte)
                .set("KFLG", h.kflg)
                .set("BIKO", h.biko)
                .set("DOUJI", h.douji)
                .set("STRDTE", h.strdte));
}

void addDose(db::Database& db, const DoseRow& d)
{
    db.exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\")"
            " VALUES (:KNO,:WCD,:RNO,TO_DATE(:SDTE,'YYYY-MM-DD'),:JFLG,:WPTN)",
            db::Params()
                .set("KNO", d.kno)
                .set("WCD", d.wcd)
                .set("RNO", d.rno)
                .set("SDTE", d.sdte)
                .set("JFLG", d.jflg)
                .set("WPTN", d.wptn));
}

void closeDay(db::Database& db, Date d)
{
    db.exec("INSERT INTO \"RIMO\".\"M_CALNNO\" (\"DTE\") VALUES (TO_DATE(:D,'YYYY-MM-DD'))", db::Params().set("D", d));
}

void closeDays(db::Database& db, Date from, Date to, bool weekendsOnly)
{
    // generate_series includes both ends, ISODOW 6 and 7 are Saturday and Sunday, and with W false
    // every day passes; from a Friday to the next Monday with weekendsOnly closes two days. ON
    // CONFLICT DO NOTHING skips rows that hit a conflict instead of failing the whole insert.
    db.exec("INSERT INTO \"RIMO\".\"M_CALNNO\" (\"DTE\")"
            " SELECT g FROM generate_series(CAST(:F AS date), CAST(:T AS date), interval '1 day') g"
            " WHERE NOT CAST(:W AS boolean) OR EXTRACT(ISODOW FROM g) >= 6 ON CONFLICT DO NOTHING",
            db::Params().set("F", from).set("T", to).set("W", weekendsOnly ? "true" : "false"));
}

void emptyPlans(db::Database& db)
{
    // Doses go before headers and headers before patients, the reverse of how a dose names its
    // header's KNO and a header names its patient's ID.
    for (const char* table : {"D_VAKZINMSC", "D_VAKZINHSC", "M_KANJA", "M_CALNNO"})
        db.exec(std::string("DELETE FROM \"RIMO\".\"") + table + "\"");
}

void showAllVaccines(db::Database& db)
{
    db.exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 0");
}

} // namespace rimo::test
