#include "masters/PatientSearch.h"

#include "core/Text.h"
#include "db/Row.h"

namespace rimo {
namespace {

// A LIKE pattern that finds `text` anywhere, with its wildcards escaped.
std::string containsPattern(const std::string& text)
{
    std::string out = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

} // namespace

std::vector<PatientSearchRow> searchPatients(db::Database& db, const PatientFilter& f)
{
    std::string sql = "SELECT \"ID\", \"KANA\", \"NAME\", \"SEX\", \"POSTCD\","
                      " CAST((COALESCE(\"ADR1\",'') || COALESCE(\"ADR2\",'')) AS character varying(100)) AS \"ADR\","
                      " \"TEL\", \"BIRTH\", \"KEITAI\" FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" > 0";
    db::Params p;
    if (const std::string kana = trimmed(f.kana); !kana.empty()) {
        sql += " AND \"KANA\" LIKE :KANA";
        p.set("KANA", containsPattern(kana));
    }
    if (const std::string adr = trimmed(f.address); !adr.empty()) {
        sql += " AND \"ADR1\" LIKE :ADR";
        p.set("ADR", containsPattern(adr));
    }
    if (const std::string tel = trimmed(f.tel); !tel.empty()) {
        sql += " AND (\"KEITAI\" LIKE :TEL OR \"TEL\" LIKE :TEL)";
        p.set("TEL", containsPattern(tel));
    }
    if (f.birth) {
        sql += " AND \"BIRTH\" = TO_DATE(:BIRTH,'YYYY-MM-DD')";
        p.set("BIRTH", *f.birth);
    }
    if (f.sexIndex == 1 || f.sexIndex == 2) {
        sql += " AND \"SEX\" = :SEX";
        p.set("SEX", f.sexIndex - 1);
    }
    sql += " ORDER BY \"ID\"";
    std::vector<PatientSearchRow> rows;
    for (const auto& r : db.exec(sql, p)) {
        PatientSearchRow row;
        row.ID = db::intOf(db::col(r, "ID"));
        row.NAME = db::textOf(db::col(r, "NAME"));
        row.KANA = db::textOf(db::col(r, "KANA"));
        row.SEX = db::optIntOf(db::col(r, "SEX"));
        row.BIRTH = db::dateOf(db::col(r, "BIRTH"));
        row.POSTCD = db::textOf(db::col(r, "POSTCD"));
        row.ADR = db::textOf(db::col(r, "ADR"));
        row.TEL = db::textOf(db::col(r, "TEL"));
        row.KEITAI = db::textOf(db::col(r, "KEITAI"));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string sexText(const std::optional<int>& sex)
{
    if (sex == 0) return "男性";
    if (sex == 1) return "女性";
    return {};
}

} // namespace rimo
