#include "setup/UpgradeSteps.h"

namespace rimo::setup {
namespace {

// Step 1: the indexes of the daily lists and the kana search. Databases of
// earlier releases may have any of them already.
void indexesForTheLists(db::Database& db)
{
    static const char* const statements[] = {
        // the day list: the doses of one day without visiting the table
        "CREATE INDEX IF NOT EXISTS \"D_VAKZINMSC_DAY_idx\" ON \"RIMO\".\"D_VAKZINMSC\" (\"SDTE\")"
        " INCLUDE (\"KNO\", \"WCD\", \"RNO\", \"JFLG\", \"WPTN\")",
        // the overdue list: the doses not given up to a date, in the list's
        // order, so each page is read from where the last one ended
        "CREATE INDEX IF NOT EXISTS \"D_VAKZINMSC_OVERDUE_idx\" ON \"RIMO\".\"D_VAKZINMSC\""
        " (\"SDTE\", \"KNO\", \"WCD\", \"RNO\") WHERE \"JFLG\" = 0",
        // which, with the day list's index, replace the dates-only indexes
        // of early development builds
        "DROP INDEX IF EXISTS \"RIMO\".\"D_VAKZINMSC_OPEN_idx\"",
        "DROP INDEX IF EXISTS \"RIMO\".\"D_VAKZINMSC_SDTE_idx\"",
        // the pattern-in-use check of the pattern master
        "CREATE INDEX IF NOT EXISTS \"D_VAKZINMSC_WCD_idx\" ON \"RIMO\".\"D_VAKZINMSC\" (\"WCD\", \"WPTN\")",
        // one patient's schedules
        "CREATE INDEX IF NOT EXISTS \"D_VAKZINHSC_ID_idx\" ON \"RIMO\".\"D_VAKZINHSC\" (\"ID\")",
        "CREATE INDEX IF NOT EXISTS \"M_VAKZIN_WSYU_idx\" ON \"RIMO\".\"M_VAKZIN\" (\"WSYU\")",
    };
    for (const char* sql : statements) db.exec(sql);
    // The kana search looks for any part of the reading: a trigram index
    // serves it. The extension may be missing or not ours to create; the
    // search then still works, only slower, so neither failure stops the
    // step (each runs under a savepoint of the step's transaction).
    if (db.tryExec("CREATE EXTENSION IF NOT EXISTS pg_trgm"))
        for (const char* column : {"KANA", "ADR1", "TEL", "KEITAI"})
            db.tryExec(std::string("CREATE INDEX IF NOT EXISTS \"M_KANJA_") + column
                       + "_trgm_idx\" ON \"RIMO\".\"M_KANJA\""
                         " USING gin (\""
                       + column + "\" gin_trgm_ops)");
}

// Step 2: what today's national schedule needs of the masters. Every new
// column's empty or default value keeps the rules as they were.
void scheduleRuleColumns(db::Database& db)
{
    static const char* const statements[] = {
        // whom a kind's waiting period holds back: 0 every other dose,
        // 1 only doses of vaccines of the same kind
        "ALTER TABLE \"RIMO\".\"M_VAKZINSYU\" ADD COLUMN IF NOT EXISTS \"WAITKBN\" smallint NOT NULL DEFAULT 0",
        // the unit of a pattern's window: 0 month age, 1 days of age,
        // 2 school-year age
        "ALTER TABLE \"RIMO\".\"M_VAKZINPTN\" ADD COLUMN IF NOT EXISTS \"AGEKBN\" smallint NOT NULL DEFAULT 0",
        // the last age (in the window's unit) for every dose of the pattern
        "ALTER TABLE \"RIMO\".\"M_VAKZINPTN\" ADD COLUMN IF NOT EXISTS \"LASTM\" integer",
        // the dose an interval counts from; empty: the dose before
        "ALTER TABLE \"RIMO\".\"M_VAKZINSC\" ADD COLUMN IF NOT EXISTS \"BRNO\" integer",
    };
    for (const char* sql : statements) db.exec(sql);
}

// Step 3: a search key for readings, so that a patient is found whether the
// reading is typed in hiragana, katakana of either width or with blanks,
// also among rows stored before readings were converted on entry. The key is
// NFKC (half-width katakana become full-width, voicing marks join), without
// blanks, hiragana as katakana; the search compares keys on both sides.
void kanaSearchKey(db::Database& db)
{
    db.exec("CREATE OR REPLACE FUNCTION \"RIMO\".\"KANA_KEY\"(text) RETURNS text"
            " LANGUAGE sql IMMUTABLE PARALLEL SAFE AS"
            " $$ SELECT translate(replace(normalize($1, NFKC), ' ', ''),"
            " '"
            "ぁあぃいぅうぇえぉおかがきぎくぐけげこごさざしじすずせぜそぞただちぢっつづてでとどなにぬねのはばぱひびぴふ"
            "ぶぷへべぺほぼぽまみむめもゃやゅゆょよらりるれろゎわゐゑをんゔゕゖ', "
            "'ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノハバパヒビピ"
            "フブプヘベペホボポマミムメモャヤュユョヨラリルレロヮワヰヱヲンヴヵヶ') $$");
    if (db.tryExec("CREATE EXTENSION IF NOT EXISTS pg_trgm"))
        db.tryExec("CREATE INDEX IF NOT EXISTS \"M_KANJA_KANAKEY_trgm_idx\" ON \"RIMO\".\"M_KANJA\""
                   " USING gin (\"RIMO\".\"KANA_KEY\"(\"KANA\") gin_trgm_ops)");
}

} // namespace

const std::vector<UpgradeStep>& upgradeSteps()
{
    static const std::vector<UpgradeStep> steps = {
        {1, "一覧と検索の索引", indexesForTheLists},
        {2, "接種規則の項目（待機期間の対象、年齢の単位、最終年齢、間隔の起点）", scheduleRuleColumns},
        {3, "かな検索の照合キー", kanaSearchKey},
    };
    return steps;
}

} // namespace rimo::setup
