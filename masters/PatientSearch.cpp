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
        // Readings match whatever kana and width they were typed in: both
        // sides are compared by their search key, the wildcards of the
        // typed text escaped after the key is made.
        sql += " AND \"RIMO\".\"KANA_KEY\"(\"KANA\") LIKE '%' || replace(replace(replace("
               "\"RIMO\".\"KANA_KEY\"(:KANA), '\\', '\\\\'), '%', '\\%'), '_', '\\_') || '%'";
        p.set("KANA", kana);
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
    // Read by position: with no condition the search lists every patient,
    // and looking each column up by name would cost more than the statement.
    const auto result = db.exec(sql, p);
    rows.reserve(result.size());
    for (const auto& r : result) {
        db::Fields f(r);
        PatientSearchRow row;
        row.ID = db::intOf(f[0]);
        row.KANA = db::textOf(f[1]);
        row.NAME = db::textOf(f[2]);
        row.SEX = db::optIntOf(f[3]);
        row.POSTCD = db::textOf(f[4]);
        row.ADR = db::textOf(f[5]);
        row.TEL = db::textOf(f[6]);
        row.BIRTH = db::dateOf(f[7]);
        row.KEITAI = db::textOf(f[8]);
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
