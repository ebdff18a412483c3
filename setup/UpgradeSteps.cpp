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

// Step 4: the administration record (what was given, from which lot, by
// whom), the product and lot masters it draws on, the doctor flag of the
// users, and the audit trail of every write to schedules, records and
// masters. The Parts' tables keep their columns; the audit rows are
// written by triggers in the writing transaction, so no writer can miss one.
void administrationRecord(db::Database& db)
{
    static const char* const statements[] = {
        "ALTER TABLE \"RIMO\".\"M_USER\" ADD COLUMN IF NOT EXISTS \"DOCFLG\" smallint NOT NULL DEFAULT 0",
        "COMMENT ON COLUMN \"RIMO\".\"M_USER\".\"DOCFLG\" IS '医師フラグ'",

        "CREATE TABLE IF NOT EXISTS \"RIMO\".\"M_VAKZINPRD\" ("
        " \"PRDCD\" integer NOT NULL PRIMARY KEY,"
        " \"WCD\" integer NOT NULL,"
        " \"PRDNM\" character varying(60) NOT NULL,"
        " \"MAKER\" character varying(60),"
        " \"ROUTE\" smallint NOT NULL DEFAULT 0," // 1 皮下 2 筋肉内 3 経口 4 経皮
        " \"GTIN\" character varying(14) UNIQUE)",
        "COMMENT ON TABLE \"RIMO\".\"M_VAKZINPRD\" IS 'ワクチン製品マスタ'",
        "CREATE INDEX IF NOT EXISTS \"M_VAKZINPRD_WCD_idx\" ON \"RIMO\".\"M_VAKZINPRD\" (\"WCD\")",

        "CREATE TABLE IF NOT EXISTS \"RIMO\".\"M_VAKZINLOT\" ("
        " \"PRDCD\" integer NOT NULL REFERENCES \"RIMO\".\"M_VAKZINPRD\","
        " \"LOTNO\" character varying(20) NOT NULL,"
        " \"EXPDTE\" date NOT NULL,"
        " \"USEFLG\" smallint NOT NULL DEFAULT 1," // 1 in use, 0 retired
        " PRIMARY KEY (\"PRDCD\", \"LOTNO\"))",
        "COMMENT ON TABLE \"RIMO\".\"M_VAKZINLOT\" IS 'ワクチンロットマスタ'",
        "CREATE INDEX IF NOT EXISTS \"M_VAKZINLOT_LOTNO_idx\" ON \"RIMO\".\"M_VAKZINLOT\" (\"LOTNO\")",

        // One row per recording; cancelling marks the row, nothing deletes
        // it, and it keeps its schedule, patient, vaccine and dose after the
        // schedule is deleted or re-planned.
        "CREATE TABLE IF NOT EXISTS \"RIMO\".\"D_VAKZINREC\" ("
        " \"RECNO\" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
        " \"KNO\" integer NOT NULL,"
        " \"ID\" integer NOT NULL,"
        " \"WCD\" integer NOT NULL,"
        " \"RNO\" integer NOT NULL,"
        " \"JDTE\" date NOT NULL,"
        " \"PRDCD\" integer,"
        " \"LOTNO\" character varying(20),"
        " \"SITE\" character varying(20),"
        " \"DOCID\" character varying(24),"
        " \"BIKO\" character varying(128),"
        " \"RECUSER\" character varying(24) NOT NULL,"
        " \"RECDTM\" timestamp with time zone NOT NULL DEFAULT now(),"
        " \"CANFLG\" smallint NOT NULL DEFAULT 0,"
        " \"CANUSER\" character varying(24),"
        " \"CANDTM\" timestamp with time zone)",
        "COMMENT ON TABLE \"RIMO\".\"D_VAKZINREC\" IS '接種記録'",
        "CREATE INDEX IF NOT EXISTS \"D_VAKZINREC_DOSE_idx\" ON \"RIMO\".\"D_VAKZINREC\" (\"KNO\", \"WCD\", \"RNO\")",
        "CREATE INDEX IF NOT EXISTS \"D_VAKZINREC_ID_idx\" ON \"RIMO\".\"D_VAKZINREC\" (\"ID\")",
        "CREATE INDEX IF NOT EXISTS \"D_VAKZINREC_JDTE_idx\" ON \"RIMO\".\"D_VAKZINREC\" (\"JDTE\", \"WCD\")",
        "CREATE INDEX IF NOT EXISTS \"D_VAKZINREC_LOT_idx\" ON \"RIMO\".\"D_VAKZINREC\" (\"LOTNO\", \"PRDCD\")",

        "CREATE TABLE IF NOT EXISTS \"RIMO\".\"D_AUDIT\" ("
        " \"AUDNO\" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
        " \"AUDDTM\" timestamp with time zone NOT NULL,"
        " \"USERID\" character varying(64) NOT NULL,"
        " \"OPNM\" character varying(40) NOT NULL,"
        " \"TBLNM\" character varying(40) NOT NULL,"
        " \"DMLKBN\" character varying(6) NOT NULL,"
        " \"KNO\" integer,"
        " \"ID\" integer,"
        " \"KEYS\" jsonb NOT NULL,"
        " \"BEFORE\" jsonb,"
        " \"AFTER\" jsonb,"
        " \"TXID\" bigint NOT NULL)",
        "COMMENT ON TABLE \"RIMO\".\"D_AUDIT\" IS '変更履歴'",
        "CREATE INDEX IF NOT EXISTS \"D_AUDIT_KNO_idx\" ON \"RIMO\".\"D_AUDIT\" (\"KNO\", \"AUDNO\")",
        "CREATE INDEX IF NOT EXISTS \"D_AUDIT_ID_idx\" ON \"RIMO\".\"D_AUDIT\" (\"ID\", \"AUDNO\")",

        // One audit row per written row that changed. The user and the operation come from
        // the session (rimo.user, rimo.operation, set by the programs); a
        // write from elsewhere is marked with the database role. Passwords
        // are never copied into the trail.
        "CREATE OR REPLACE FUNCTION \"RIMO\".\"AUDIT_ROW\"() RETURNS trigger LANGUAGE plpgsql AS $$\n"
        "DECLARE\n"
        "  old_row jsonb := CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD) END;\n"
        "  new_row jsonb := CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW) END;\n"
        "  any_row jsonb := coalesce(new_row, old_row);\n"
        "  key_values jsonb := '{}';\n"
        "  key_name text;\n"
        "  schedule integer := (any_row ->> 'KNO')::integer;\n"
        "  patient integer := CASE WHEN TG_TABLE_NAME = 'M_USER' THEN NULL ELSE (any_row ->> 'ID')::integer END;\n"
        "BEGIN\n"
        "  -- a row written with the values it had is no change\n"
        "  IF old_row = new_row THEN RETURN NULL; END IF;\n"
        "  FOREACH key_name IN ARRAY TG_ARGV LOOP\n"
        "    key_values := key_values || jsonb_build_object(key_name, any_row -> key_name);\n"
        "  END LOOP;\n"
        "  IF old_row ? 'PASSW' THEN old_row := jsonb_set(old_row, '{PASSW}', '\"****\"'); END IF;\n"
        "  IF new_row ? 'PASSW' THEN new_row := jsonb_set(new_row, '{PASSW}', '\"****\"'); END IF;\n"
        "  IF patient IS NULL AND schedule IS NOT NULL THEN\n"
        "    SELECT \"ID\" INTO patient FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = schedule;\n"
        "  END IF;\n"
        "  INSERT INTO \"RIMO\".\"D_AUDIT\" (\"AUDDTM\", \"USERID\", \"OPNM\", \"TBLNM\", \"DMLKBN\", \"KNO\", \"ID\","
        " \"KEYS\", \"BEFORE\", \"AFTER\", \"TXID\")\n"
        "  VALUES (now(),\n"
        "          coalesce(nullif(current_setting('rimo.user', true), ''), 'db:' || session_user),\n"
        "          coalesce(nullif(current_setting('rimo.operation', true), ''),\n"
        "                   CASE TG_OP WHEN 'INSERT' THEN '登録' WHEN 'UPDATE' THEN '変更' ELSE '削除' END),\n"
        "          TG_TABLE_NAME, TG_OP, schedule, patient, key_values, old_row, new_row, txid_current());\n"
        "  RETURN NULL;\n"
        "END $$",

        "CREATE OR REPLACE FUNCTION \"RIMO\".\"REFUSE_CHANGE\"() RETURNS trigger LANGUAGE plpgsql AS $$\n"
        "BEGIN\n"
        "  RAISE EXCEPTION '% は % できません。', TG_TABLE_NAME, TG_OP USING ERRCODE = 'insufficient_privilege';\n"
        "END $$",
        "DROP TRIGGER IF EXISTS \"D_AUDIT_append_only\" ON \"RIMO\".\"D_AUDIT\"",
        "CREATE TRIGGER \"D_AUDIT_append_only\" BEFORE UPDATE OR DELETE ON \"RIMO\".\"D_AUDIT\""
        " FOR EACH ROW EXECUTE FUNCTION \"RIMO\".\"REFUSE_CHANGE\"()",
        "DROP TRIGGER IF EXISTS \"D_AUDIT_no_truncate\" ON \"RIMO\".\"D_AUDIT\"",
        "CREATE TRIGGER \"D_AUDIT_no_truncate\" BEFORE TRUNCATE ON \"RIMO\".\"D_AUDIT\""
        " FOR EACH STATEMENT EXECUTE FUNCTION \"RIMO\".\"REFUSE_CHANGE\"()",
        "DROP TRIGGER IF EXISTS \"D_VAKZINREC_kept\" ON \"RIMO\".\"D_VAKZINREC\"",
        "CREATE TRIGGER \"D_VAKZINREC_kept\" BEFORE DELETE ON \"RIMO\".\"D_VAKZINREC\""
        " FOR EACH ROW EXECUTE FUNCTION \"RIMO\".\"REFUSE_CHANGE\"()",
        "DROP TRIGGER IF EXISTS \"D_VAKZINREC_no_truncate\" ON \"RIMO\".\"D_VAKZINREC\"",
        "CREATE TRIGGER \"D_VAKZINREC_no_truncate\" BEFORE TRUNCATE ON \"RIMO\".\"D_VAKZINREC\""
        " FOR EACH STATEMENT EXECUTE FUNCTION \"RIMO\".\"REFUSE_CHANGE\"()",
    };
    for (const char* sql : statements) db.exec(sql);

    // The audited tables and their keys.
    static const char* const audited[][2] = {
        {"D_VAKZINHSC", "'KNO'"},
        {"D_VAKZINMSC", "'KNO', 'WCD', 'RNO'"},
        {"D_VAKZINREC", "'RECNO'"},
        {"M_KANJA", "'ID'"},
        {"M_VAKZIN", "'WCD'"},
        {"M_VAKZINSYU", "'WSYU'"},
        {"M_VAKZINPTN", "'WCD', 'WPTN'"},
        {"M_VAKZINSC", "'WCD', 'WPTN', 'RNO'"},
        {"M_DYSCH", "'DYNO'"},
        {"M_DYSCM", "'DYNO', 'WCD', 'WPTN', 'RNO'"},
        {"M_CALNNO", "'DTE'"},
        {"M_SYSTEM", "'CODE'"},
        {"M_USER", "'USERID'"},
        {"M_VAKZINPRD", "'PRDCD'"},
        {"M_VAKZINLOT", "'PRDCD', 'LOTNO'"},
    };
    for (const auto& [table, keys] : audited) {
        const std::string name = std::string("\"") + table + "_audit\"";
        const std::string on = std::string(" ON \"RIMO\".\"") + table + "\"";
        db.exec("DROP TRIGGER IF EXISTS " + name + on);
        db.exec("CREATE TRIGGER " + name + " AFTER INSERT OR UPDATE OR DELETE" + on
                + " FOR EACH ROW EXECUTE FUNCTION \"RIMO\".\"AUDIT_ROW\"(" + keys + ")");
    }
}

} // namespace

const std::vector<UpgradeStep>& upgradeSteps()
{
    static const std::vector<UpgradeStep> steps = {
        {1, "一覧と検索の索引", indexesForTheLists},
        {2, "接種規則の項目（待機期間の対象、年齢の単位、最終年齢、間隔の起点）", scheduleRuleColumns},
        {3, "かな検索の照合キー", kanaSearchKey},
        {4, "接種記録、製品とロット、医師、変更履歴", administrationRecord},
    };
    return steps;
}

} // namespace rimo::setup
