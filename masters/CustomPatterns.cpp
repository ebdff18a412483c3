/*
 * Edits and manages custom schedule patterns, each stored as a header in M_DYSCH with its doses in
 * M_DYSCM. CustomPatternEditor copies a pattern's doses into the connection-local table T_DYSC.
 * The user then adds vaccines and sets or resets dose orders in that copy, touching nothing
 * stored. Func_BefCheck validates the name and the orders and fills arySC_. Func_Update rewrites
 * the stored doses from arySC_, so it needs Func_BefCheck to run first, which save enforces.
 * CustomPatternList loads, deletes and copies whole patterns, taking new numbers from
 * Func_NewDYNO.
 */
#include "masters/CustomPatterns.h"

#include "core/DoseKey.h"
#include "core/Text.h"
#include "db/Row.h"
#include "masters/MasterWrite.h"
#include "schedule/ScheduleNumber.h"

namespace rimo {

int Func_NewDYNO(db::Database& db)
{
    // The lock is transaction-scoped and holds until the caller's transaction ends. A second
    // workstation therefore waits here instead of reading the same highest number.
    db.exec("SELECT pg_advisory_xact_lock(:KEY::bigint)", db::Params().set("KEY", schedule::kKnoLockKey));
    const auto r = db.exec(
        "SELECT \"DYNO\" AS MDYNO FROM \"RIMO\".\"M_DYSCH\"\n ORDER BY \"DYNO\" DESC OFFSET 0 LIMIT 1");
    // An empty table starts at 1; otherwise the result is the highest number plus one.
    return r.empty() ? 1 : db::intOf(r[0][0]) + 1;
}

CustomPatternEditor::CustomPatternEditor(db::Database& db, Prompter& prompter) : db_(db), prompter_(prompter)
{
    // CREATE fails if T_DYSC already exists on this connection, which makes the constructor throw.
    db_.exec("CREATE LOCAL TEMP TABLE \"T_DYSC\"\n(\n  \"WCD\" integer NOT NULL,\n  \"WPTN\" integer NOT NULL,\n"
             "  \"RNO\" integer NOT NULL,\n  \"JNO\" integer,\n  CONSTRAINT \"T_DYSC_pkey\" PRIMARY KEY "
             "(\"WCD\",\"WPTN\",\"RNO\")\n)\n"
             "WITH (\n  OIDS=FALSE\n);");
}

CustomPatternEditor::~CustomPatternEditor()
{
    // Errors are swallowed so the destructor never throws.
    try {
        db_.tryExec("DROP TABLE \"T_DYSC\"");
    } catch (...) {
    }
}

std::optional<std::string> CustomPatternEditor::Func_BefInsert(int FDYNO)
{
    try {
        const db::Params p = db::Params().set("DYNO", FDYNO);
        const auto header = db_.exec("SELECT * FROM \"RIMO\".\"M_DYSCH\" WHERE \"DYNO\" = :DYNO", p);
        // A missing header gives an empty name, but any doses with that number still load.
        std::string name = header.empty() ? std::string() : db::textOf(db::col(header[0], "DYNM"));
        db_.exec("INSERT INTO \"T_DYSC\"\n (\"WCD\", \"WPTN\", \"RNO\", \"JNO\")\n"
                 " SELECT \"WCD\", \"WPTN\", \"RNO\", \"JNO\" FROM \"RIMO\".\"M_DYSCM\"\n  WHERE \"DYNO\" = :DYNO",
                 p);
        // dyno_ is set only after both statements succeed; on failure it keeps its previous value.
        dyno_ = FDYNO;
        return name;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void CustomPatternEditor::Proc_AddW(int pWCD, int pWPTN)
{
    const db::Params key = db::Params().set("WCD", pWCD).set("WPTN", pWPTN);
    const auto r = db_.exec("SELECT * FROM \"RIMO\".\"M_VAKZINPTN\" WHERE \"WCD\" = :WCD AND \"WPTN\" = :WPTN", key);
    // Inserts one row for each RNO from 1 to KAISU, each with order 0; an unknown pattern gives 0
    // rows. A pattern whose doses are already present hits T_DYSC's primary key and throws.
    const int kaisu = r.empty() ? 0 : db::intOf(db::col(r[0], "KAISU"));
    for (int rno = 1; rno <= kaisu; ++rno)
        db_.exec("INSERT INTO \"T_DYSC\" (\"WCD\",\"WPTN\",\"RNO\",\"JNO\")\n VALUES (:WCD, :WPTN, :RNO, 0)",
                 db::Params().set("WCD", pWCD).set("WPTN", pWPTN).set("RNO", rno));
}

std::vector<CustomPatternDose> CustomPatternEditor::Proc_DispDBG()
{
    std::vector<CustomPatternDose> out;
    // Columns are read by position in select-list order. JNOMK is empty for the unset order 0, and
    // TO_CHAR with '999' pads the number.
    for (const auto& r : db_.exec("SELECT T.\"WCD\", T.\"WPTN\", T.\"RNO\", T.\"JNO\"\n"
                                  ", (CASE WHEN T.\"JNO\" = 0 THEN ''\n   ELSE TO_CHAR(T.\"JNO\",'999') END) AS JNOMK\n"
                                  ", V.\"WNAME\"\n, V.\"NINI\"\n, S.\"WSYURNM\"\n  FROM \"T_DYSC\" T\n"
                                  " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON T.\"WCD\" = V.\"WCD\"\n"
                                  " LEFT JOIN \"RIMO\".\"M_VAKZINSYU\" S ON V.\"WSYU\" = S.\"WSYU\"\n"
                                  " ORDER BY T.\"JNO\",T.\"WCD\",T.\"WPTN\",T.\"RNO\"")) {
        CustomPatternDose d;
        d.WCD = db::intOf(r[0]);
        d.WPTN = db::intOf(r[1]);
        d.RNO = db::intOf(r[2]);
        d.JNO = db::intOf(r[3]);
        d.SKEY = doseKey(d.WCD, d.RNO);
        d.JNOMK = db::textOf(r[4]);
        d.WNAME = db::textOf(r[5]);
        d.NINI = db::intOf(r[6]);
        d.WSYURNM = db::textOf(r[7]);
        out.push_back(std::move(d));
    }
    return out;
}

bool CustomPatternEditor::setOrder(int WCD, int RNO, int JNO)
{
    const db::Params p = db::Params().set("WCD", WCD).set("RNO", RNO).set("JNO", JNO);
    // Rejects the change when another dose of the same vaccine already holds this order.
    if (!db_.exec("SELECT * FROM \"T_DYSC\"\n WHERE \"WCD\" = :WCD\n   AND \"RNO\" != :RNO\n   AND \"JNO\" = :JNO", p)
             .empty()) {
        prompter_.message(MsgKind::Information, kTitle, "同じワクチンで既にその順番は使用されています。");
        return false;
    }
    // Orders may not go backwards within a vaccine. For example, dose 1 at order 5 blocks setting
    // dose 2 to 3.
    if (!db_.exec("SELECT * FROM \"T_DYSC\"\n WHERE \"WCD\" = :WCD\n   AND \"RNO\" < :RNO\n   AND \"JNO\" > :JNO", p)
             .empty()) {
        prompter_.message(MsgKind::Information, kTitle, "過去接種回に指定された順番より大きいものがあります。");
        return false;
    }
    db_.exec("UPDATE \"T_DYSC\" SET \"JNO\" = :JNO\n WHERE \"WCD\" = :WCD\n   AND \"RNO\" = :RNO", p);
    return true;
}

bool CustomPatternEditor::resetOrders()
{
    if (!prompter_.ask(MsgKind::Information, kTitle, "接種順を初期化します。よろしいですか？")) return false;
    try {
        // Only the working table changes; the stored pattern stays as it was until saved.
        db_.exec("UPDATE \"T_DYSC\" SET \"JNO\" = 0");
        return true;
    } catch (const std::exception&) {
        prompter_.message(MsgKind::Warning, kTitle, "初期化に失敗しました。");
        return false;
    }
}

bool CustomPatternEditor::removeVaccine(int WCD, const std::string& WNAME)
{
    if (!prompter_.ask(MsgKind::Information, kTitle, WNAME + "を削除します。よろしいですか？")) return false;
    // Removes every dose of the vaccine from T_DYSC, whatever its WPTN.
    db_.exec("DELETE FROM \"T_DYSC\" WHERE \"WCD\" = :WCD", db::Params().set("WCD", WCD));
    return true;
}

std::vector<std::pair<int, std::string>> CustomPatternEditor::addableVaccines()
{
    std::vector<std::pair<int, std::string>> out;
    for (const auto& r :
         db_.exec("SELECT V.\"WCD\", V.\"WNAME\" FROM \"RIMO\".\"M_VAKZIN\" V WHERE V.\"DSPFLG\" = 0"
                  " AND NOT EXISTS (SELECT * FROM \"T_DYSC\" WHERE V.\"WCD\" = \"WCD\") ORDER BY V.\"WCD\""))
        out.emplace_back(db::intOf(r[0]), db::textOf(r[1]));
    return out;
}

bool CustomPatternEditor::Func_BefCheck(const std::string& name)
{
    // A name made only of trailing spaces counts as empty.
    if (trimmedRight(name).empty()) {
        prompter_.message(MsgKind::Warning, kTitle, "独自予定パターン名称が入力されていません。");
        return false;
    }
    if (hasControlCharacter(name)) {
        prompter_.message(MsgKind::Warning, kTitle, controlCharacterText("独自予定パターン名称"));
        return false;
    }
    if (charCount(name) > 50) {
        prompter_.message(MsgKind::Warning, kTitle, "独自予定パターン名称は50文字以内で入力してください。");
        return false;
    }
    // Every dose needs an order before the window checks can compare orders.
    if (!db_.exec("SELECT * FROM \"T_DYSC\" WHERE \"JNO\" = 0").empty()) {
        prompter_.message(MsgKind::Warning, kTitle, "全ての接種順を入力する必要があります。");
        return false;
    }
    arySC_.clear();
    // Joining M_VAKZINSC on RNO - 1 takes KMON from the previous dose's row. A first dose has no
    // such row, so its KMON reads as 0.
    for (const auto& r :
         db_.exec("SELECT\n  T.*\n, V.\"WNAME\"\n, P.\"STRM\", P.\"ENDM\"\n, S.\"KMON\"\n  FROM \"T_DYSC\" T\n"
                  " LEFT JOIN \"RIMO\".\"M_VAKZINPTN\" P ON T.\"WCD\" = P.\"WCD\" AND T.\"WPTN\" = P.\"WPTN\"\n"
                  " LEFT JOIN \"RIMO\".\"M_VAKZINSC\" S ON T.\"WCD\" = S.\"WCD\" AND T.\"WPTN\" = S.\"WPTN\""
                  " AND (T.\"RNO\" - 1) = S.\"RNO\"\n"
                  " LEFT JOIN \"RIMO\".\"M_VAKZIN\" V ON T.\"WCD\" = V.\"WCD\"\n"
                  " ORDER BY T.\"JNO\", T.\"WCD\", T.\"RNO\"")) {
        recSC s;
        s.JNO = db::intOf(db::col(r, "JNO"));
        s.WCD = db::intOf(db::col(r, "WCD"));
        s.WNAME = db::textOf(db::col(r, "WNAME"));
        s.WPTN = db::intOf(db::col(r, "WPTN"));
        s.RNO = db::intOf(db::col(r, "RNO"));
        // NULL values from missing joined rows read as 0 through intOf's fallback.
        s.STRM = db::intOf(db::col(r, "STRM"));
        s.ENDM = db::intOf(db::col(r, "ENDM"));
        s.KMON = db::intOf(db::col(r, "KMON"));
        arySC_.push_back(std::move(s));
    }
    for (size_t i = 0; i < arySC_.size(); ++i) {
        const recSC& a = arySC_[i];
        // Only first doses are tested, each against every other dose.
        if (a.RNO != 1) continue;
        for (size_t j = 0; j < arySC_.size(); ++j) {
            if (j == i) continue;
            const recSC& b = arySC_[j];
            // Rejects when a dose ordered before a has a nonzero KMON above a's ENDM. For example,
            // a.ENDM 12 and b.KMON 18 fail.
            if (b.JNO < a.JNO && b.KMON != 0 && a.ENDM < b.KMON) {
                prompter_.message(MsgKind::Warning, kTitle,
                                  a.WNAME + "の初回接種以前に" + b.WNAME + "（接種可能月齢" + std::to_string(b.KMON)
                                      + "ヶ月）があるため接種可能期間外となります。登録できません。");
                return false;
            }
            // Also rejects when another first dose ordered at or before a has an STRM above a's
            // ENDM. For example, a.ENDM 6 and b.STRM 9 fail.
            if (b.RNO == 1 && a.JNO >= b.JNO && a.ENDM < b.STRM) {
                prompter_.message(MsgKind::Warning, kTitle,
                                  a.WNAME + "の初回接種以前に" + b.WNAME
                                      + "の接種があるため接種可能期間外となります。登録できません。");
                return false;
            }
        }
    }
    return true;
}

bool CustomPatternEditor::Func_Update(const std::string& name)
{
    // A local copy is used so dyno_ changes only when the write succeeds. A failed new pattern
    // leaves dyno_ at 0, and the next save takes a fresh number.
    int dyno = dyno_;
    const bool written = writeOrWarn(db_, prompter_, kTitle, "作成に失敗しました。", [&] {
        // An existing pattern keeps its number: its doses are deleted and rewritten and its header
        // renamed.
        if (dyno != 0) {
            db::Params p = db::Params().set("DYNO", dyno).set("DYNM", name);
            db_.exec("DELETE FROM \"RIMO\".\"M_DYSCM\"\n WHERE \"DYNO\" = :DYNO", p);
            db_.exec("UPDATE \"RIMO\".\"M_DYSCH\" SET \"DYNM\" = :DYNM\n WHERE \"DYNO\" = :DYNO", p);
        } else {
            // The number is taken inside the write so the advisory lock also covers the header
            // insert.
            dyno = Func_NewDYNO(db_);
            db_.exec("INSERT INTO \"RIMO\".\"M_DYSCH\"\n (\"DYNO\", \"DYNM\") VALUES\n (:DYNO , :DYNM )",
                     db::Params().set("DYNO", dyno).set("DYNM", name));
        }
        // Writes the doses exactly as the last Func_BefCheck read them into arySC_.
        for (const recSC& s : arySC_)
            db_.exec("INSERT INTO \"RIMO\".\"M_DYSCM\"\n (\"DYNO\", \"WCD\", \"WPTN\", \"RNO\", \"JNO\") VALUES\n"
                     " (:DYNO , :WCD , :WPTN , :RNO , :JNO)",
                     db::Params()
                         .set("DYNO", dyno)
                         .set("WCD", s.WCD)
                         .set("WPTN", s.WPTN)
                         .set("RNO", s.RNO)
                         .set("JNO", s.JNO));
    });
    if (written) dyno_ = dyno;
    return written;
}

std::vector<CustomPatternHeader> CustomPatternList::load()
{
    std::vector<CustomPatternHeader> out;
    for (const auto& r : db_.exec("SELECT * FROM \"RIMO\".\"M_DYSCH\" ORDER BY \"DYNO\""))
        out.push_back({db::intOf(db::col(r, "DYNO")), db::textOf(db::col(r, "DYNM"))});
    return out;
}

bool CustomPatternList::remove(int DYNO)
{
    if (!prompter_.ask(MsgKind::Information, kTitle, "独自予定を削除します。よろしいですか？")) return false;
    // Deletes both the header and its doses, and returns false when the write fails.
    return writeOrWarn(db_, prompter_, kTitle, "削除に失敗しました。", [&] {
        const db::Params p = db::Params().set("DYNO", DYNO);
        db_.exec("DELETE FROM \"RIMO\".\"M_DYSCH\" WHERE \"DYNO\" = :DYNO", p);
        db_.exec("DELETE FROM \"RIMO\".\"M_DYSCM\" WHERE \"DYNO\" = :DYNO", p);
    });
}

std::optional<int> CustomPatternList::copy(const CustomPatternHeader& source)
{
    if (!prompter_.ask(MsgKind::Information, kTitle, "「" + source.DYNM + "」を複写します。よろしいですか？"))
        return std::nullopt;
    // "-COPY" is added only while the name has fewer than 46 characters. That keeps the copy
    // within the 50 characters Func_BefCheck allows, since 45 + 5 = 50.
    const std::string name = charCount(source.DYNM) < 46 ? source.DYNM + "-COPY" : source.DYNM;
    int dyno = 0;
    const bool written = writeOrWarn(db_, prompter_, kTitle, "コピーに失敗しました。", [&] {
        dyno = Func_NewDYNO(db_);
        db_.exec("INSERT INTO \"RIMO\".\"M_DYSCH\" (\"DYNO\",\"DYNM\") VALUES (:DYNO,:DYNM)",
                 db::Params().set("DYNO", dyno).set("DYNM", name));
        // The cast gives the new number a type inside the select list; the rows are copied from
        // the source pattern.
        db_.exec("INSERT INTO \"RIMO\".\"M_DYSCM\"\n(\"DYNO\",\"WCD\",\"WPTN\",\"RNO\",\"JNO\")\n"
                 " SELECT :NDYNO::integer, \"WCD\",\"WPTN\",\"RNO\",\"JNO\" FROM \"RIMO\".\"M_DYSCM\"\n  WHERE "
                 "\"DYNO\" = :DYNO",
                 db::Params().set("NDYNO", dyno).set("DYNO", source.DYNO));
    });
    // A failed write yields nullopt even when a number was already taken.
    if (!written) return std::nullopt;
    return dyno;
}

} // namespace rimo
