/*
 * Copies one patient from the sibling system's table into RIMO.M_KANJA. Func_NoraKanja reads the
 * active sibling row and builds one parameter set from it. Inside one transaction it then inserts
 * or updates that patient by ID. checkSiblingTable runs the same read with ID 1 only to see
 * whether the table can be queried.
 */
#include "masters/NoraKanja.h"

#include "db/Row.h"

namespace rimo {

bool Func_NoraKanja(db::Database& db, bool Fnora, int pID)
{
    // A zero ID or a switched-off sibling system copies nothing and returns false. So does a
    // patient who is missing or inactive in the sibling table, which the next query finds.
    if (pID == 0 || !Fnora) return false;
    try {
        const auto sibling = db.exec("SELECT * FROM \"NORA2\".\"M_KANJA\" WHERE \"ID\" = :ID AND \"ACTKBN\" = 1",
                                     db::Params().set("ID", pID));
        if (sibling.empty()) return false;
        const auto& s = sibling[0];
        db::Params p;
        p.set("ID", pID);
        for (const char* name : {"KANA", "NAME", "POSTCD", "ADR1", "ADR2", "TEL", "FAX", "MAIL", "BIKO"})
            p.set(name, db::textOf(db::col(s, name)));
        const Date birth = db::dateOf(db::col(s, "BIRTH"));
        // A null sibling birth date is written as this fixed date rather than left null, because
        // both the insert and the update pass BIRTH through TO_DATE.
        p.set("BIRTH", birth.isNull() ? std::string("1899-12-30") : birth.iso());
        p.set("SEX", db::intOf(db::col(s, "SEX")));

        db::Transaction tx(db, "患者取込");
        // The existence check runs inside the transaction. An error in the check or the write
        // therefore rolls back together and ends in the catch below.
        const bool isNew = db.exec("SELECT * FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = :ID", p).empty();
        if (isNew) {
            p.set("KEITAI", "");
            db.exec("INSERT INTO \"RIMO\".\"M_KANJA\"\n"
                    "( \"ID\", \"KANA\", \"NAME\", \"SEX\", \"BIRTH\", \"POSTCD\", \"ADR1\", \"ADR2\"\n"
                    ", \"TEL\", \"KEITAI\", \"FAX\", \"MAIL\", \"BIKO\") VALUES\n"
                    "(:ID,:KANA,:NAME,:SEX,TO_DATE(:BIRTH,'YYYY-MM-DD'),:POSTCD,:ADR1,:ADR2\n"
                    ",:TEL,:KEITAI,:FAX,:MAIL,:BIKO)",
                    p);
        } else {
            db.exec("UPDATE \"RIMO\".\"M_KANJA\" SET\n"
                    "  \"KANA\" = :KANA, \"NAME\" = :NAME, \"SEX\" = :SEX, \"BIRTH\" = TO_DATE(:BIRTH,'YYYY-MM-DD')\n"
                    ", \"POSTCD\" = :POSTCD, \"ADR1\" = :ADR1, \"ADR2\" = :ADR2\n"
                    ", \"TEL\" = :TEL, \"FAX\" = :FAX, \"MAIL\" = :MAIL\n"
                    ", \"BIKO\" = :BIKO\n"
                    " WHERE \"ID\" = :ID",
                    p);
        }
        tx.commit();
        return true;
    } catch (const std::exception&) {
        // The scoped transaction has rolled back what it began.
        return false;
    }
}

bool checkSiblingTable(db::Database& db)
{
    return db.tryExec("SELECT * FROM \"NORA2\".\"M_KANJA\" WHERE \"ID\" = :ID AND \"ACTKBN\" = 1",
                      db::Params().set("ID", 1));
}

} // namespace rimo
