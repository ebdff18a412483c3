/*
 * Generates the benchmark clinic in three stages that must run in this order. First CalendarFill
 * stores the closed days. Then patients are inserted in bulk. Then schedules are planned one at a
 * time by Func_CreateAuto, reading each patient's birth date back from the table just filled. Rows
 * are gathered column by column in ArrayText buffers and written with unnest() inserts every 5000
 * patients or every 1000 schedules. A single mt19937, seeded from the size, drives all the random
 * choices made here.
 */
#include "bench/DataSet.h"

#include <cstdlib>
#include <random>
#include <sstream>

#include "core/Clock.h"
#include "core/Prompter.h"
#include "db/Row.h"
#include "masters/CalendarFill.h"
#include "schedule/AutoSchedule.h"
#include "schedule/ClosedDays.h"

namespace rimo::bench {
namespace {

// The data set's fixed "today". Only doses planned before it can be marked given, and schedule
// dates are clipped to it.
const Date kToday = *Date::parse("2026-12-12");

// A PostgreSQL array literal of texts or numbers, for unnest() inserts.
class ArrayText {
public:
    void add(const std::string& v)
    {
        // text_ always holds at least the opening brace, so a size above one means an element is
        // already there and a comma is needed. Each element is quoted, and its quotes and
        // backslashes are escaped, so names containing spaces stay a single element. Example:
        // add("a") then add("b") gives str() == {"a","b"}.
        text_ += text_.size() > 1 ? ",\"" : "\"";
        for (char c : v) {
            if (c == '"' || c == '\\') text_ += '\\';
            text_ += c;
        }
        text_ += '"';
    }
    void add(long long v) { add(std::to_string(v)); }
    // The closing brace is added only to the returned copy, so more elements can still be added to
    // the buffer.
    std::string str() const { return text_ + "}"; }
    void clear() { text_ = "{"; }

private:
    std::string text_ = "{";
};

// The kana and kanji tables run in parallel: index f picks the same family name from both, and
// index g does the same for the given-name tables. The distributions below (0 to 19 and 0 to 9)
// match their lengths.
const char* const kFamily[] = {"ｻﾄｳ",  "ｽｽﾞｷ", "ﾀｶﾊｼ", "ﾀﾅｶ",   "ｲﾄｳ",  "ﾜﾀﾅﾍﾞ", "ﾔﾏﾓﾄ", "ﾅｶﾑﾗ", "ｺﾊﾞﾔｼ", "ｶﾄｳ",
                               "ﾖｼﾀﾞ", "ﾔﾏﾀﾞ", "ｻｻｷ",  "ﾔﾏｸﾞﾁ", "ﾏﾂﾓﾄ", "ｲﾉｳｴ",  "ｷﾑﾗ",  "ﾊﾔｼ",  "ｼﾐｽﾞ",  "ﾔﾏｻﾞｷ"};
const char* const kFamilyKanji[] = {"佐藤", "鈴木", "高橋",   "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤",
                                    "吉田", "山田", "佐々木", "山口", "松本", "井上", "木村", "林",   "清水", "山崎"};
const char* const kGiven[] = {"ﾊﾙﾄ", "ﾒｲ", "ｿｳﾀ", "ﾕｲ", "ﾐﾅﾄ", "ﾂﾑｷﾞ", "ﾘｸ", "ﾋﾏﾘ", "ｱｵｲ", "ﾕﾅ"};
const char* const kGivenKanji[] = {"陽翔", "芽依", "蒼大", "結衣", "湊", "紬", "陸", "陽葵", "葵", "結菜"};

void insertPatients(db::Database& db, const DataSetSize& size, std::mt19937& rng)
{
    // Birth dates spread over 365 * 10 + 300 = 3950 days counted from firstBirth.
    std::uniform_int_distribution<int> family(0, 19), given(0, 9), day(0, 365 * 10 + 300);
    const Date firstBirth = *Date::parse("2016-01-01");
    ArrayText ids, kanas, names, sexes, births, tels;
    const auto flush = [&] {
        db.exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\",\"TEL\",\"ADR1\")"
                " SELECT i, k, n, s, b::timestamptz, t, '東京都千代田区' FROM unnest(:I::int[], :K::text[], :N::text[],"
                " :S::int[], :B::date[], :T::text[]) AS u(i, k, n, s, b, t)",
                db::Params()
                    .set("I", ids.str())
                    .set("K", kanas.str())
                    .set("N", names.str())
                    .set("S", sexes.str())
                    .set("B", births.str())
                    .set("T", tels.str()));
        // The buffers are reset to "{" after each batch, so the next batch starts empty.
        for (auto* a : {&ids, &kanas, &names, &sexes, &births, &tels}) a->clear();
    };
    for (int id = 1; id <= size.patients; ++id) {
        const int f = family(rng), g = given(rng);
        ids.add(id);
        kanas.add(std::string(kFamily[f]) + " " + kGiven[g]);
        names.add(std::string(kFamilyKanji[f]) + " " + kGivenKanji[g]);
        // Sex follows the parity of the given name's index: even indexes give 0 and odd ones give
        // 1.
        sexes.add(g % 2);
        births.add(firstBirth.addDays(day(rng)).iso());
        // Example: patient 12345 gets 03-4345-4346, because 12345 mod 9000 is 3345 and 12345 mod
        // 8999 is 3346.
        tels.add("03-" + std::to_string(1000 + id % 9000) + "-" + std::to_string(1000 + id % 8999));
        if (id % 5000 == 0) flush();
    }
    // The remainder after the last full batch of 5000. When the count is an exact multiple of
    // 5000, there is nothing left and no flush is made.
    if (size.patients % 5000) flush();
}

} // namespace

void generateDataSet(db::Database& db, const DataSetSize& size, const std::function<void(const std::string&)>& progress)
{
    std::mt19937 rng(size.seed);
    // One prompter serves the calendar fill and every plan. It is cleared before each plan, so
    // lastText reports that plan's own message.
    ScriptedPrompter yes({}, true);

    progress("closed days 2016-2028");
    CalendarFillOptions closedDays;
    closedDays.from = *Date::parse("2016-01-01");
    closedDays.to = *Date::parse("2028-12-31");
    closedDays.sundaysAndHolidays = true;
    closedDays.weekdays[6] = true;
    closedDays.yearEnd = true;
    CalendarFill(db, yes).Proc_Update(closedDays);

    progress("patients");
    insertPatients(db, size, rng);

    progress("schedules");
    const std::vector<schedule::TargetVaccine> routine = {{10, "ヒブワクチン"},       {20, "小児用肺炎球菌（１３価）"},
                                                          {30, "４種混合"},           {40, "ＢＣＧ"},
                                                          {50, "麻疹、風疹（ＭＲ）"}, {60, "水痘"}};
    const std::vector<schedule::TargetVaccine> voluntary = {{100, "ロタウイルス"},   {110, "おたふく"},
                                                            {120, "インフルエンザ"}, {130, "Ｂ型肝炎"},
                                                            {140, "Ａ型肝炎"},       {150, "日本脳炎"}};
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    schedule::RangeClosedDays closed(db, 366 * 14);
    FixedClock clock({kToday, 9 * 3600});

    ArrayText hKno, hId, hScdte, hKflg, hDouji, hFdouji, hDmax, hStart;
    ArrayText mKno, mWcd, mRno, mSdte, mJflg, mWptn;
    const auto flush = [&] {
        db.exec(
            "INSERT INTO \"RIMO\".\"D_VAKZINHSC\" "
            "(\"KNO\",\"ID\",\"SCDTE\",\"KFLG\",\"DOUJI\",\"FDOUJI\",\"DMAX\",\"STRDTE\")"
            " SELECT k, i, s::timestamptz, f, d, fd, dm, st::timestamptz FROM unnest(:K::int[], :I::int[], :S::date[],"
            " :F::int[], :D::int[], :FD::int[], :DM::int[], :ST::date[]) AS u(k, i, s, f, d, fd, dm, st)",
            db::Params()
                .set("K", hKno.str())
                .set("I", hId.str())
                .set("S", hScdte.str())
                .set("F", hKflg.str())
                .set("D", hDouji.str())
                .set("FD", hFdouji.str())
                .set("DM", hDmax.str())
                .set("ST", hStart.str()));
        db.exec(
            "INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\")"
            " SELECT k, w, r, s::timestamptz, j, p FROM unnest(:K::int[], :W::int[], :R::int[], :S::date[], :J::int[],"
            " :P::int[]) AS u(k, w, r, s, j, p)",
            db::Params()
                .set("K", mKno.str())
                .set("W", mWcd.str())
                .set("R", mRno.str())
                .set("S", mSdte.str())
                .set("J", mJflg.str())
                .set("P", mWptn.str()));
        for (auto* a : {&hKno, &hId, &hScdte, &hKflg, &hDouji, &hFdouji, &hDmax, &hStart, &mKno, &mWcd, &mRno, &mSdte,
                        &mJflg, &mWptn})
            a->clear();
    };

    int kno = 0;
    // Stops once the wanted number of schedules is stored, or after twice that many attempts.
    // Attempts whose plan fails are skipped and not counted.
    for (int n = 0; kno < size.schedules && n < 2 * size.schedules; ++n) {
        // The first size.patients attempts take each patient in turn (patient n + 1), and later
        // attempts pick a random patient for a catch-up. Example: with 50000 patients and 60000
        // schedules, attempts 0 to 49999 cover every patient once.
        const int patient = n < size.patients ? n + 1 : 1 + int(rng() % unsigned(size.patients));
        // One query per attempt reads the birth date from the table filled above.
        const auto birth = db::dateOf(db.exec("SELECT \"BIRTH\" FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = :ID",
                                              db::Params().set("ID", patient))[0][0]);
        schedule::AutoScInput in;
        in.patientId = patient;
        // Most families come at two months; a second schedule is a catch-up later on.
        in.startDate = birth.addMonths(n < size.patients ? 2 : 12 + int(rng() % 24)).addDays(int(rng() % 20));
        in.douji = chance(rng) < 0.85;
        in.firstAlone = in.douji && chance(rng) < 0.3;
        // With simultaneous vaccination, dmax is drawn from {0, 0, 2, 3, 4}, so 0 comes up twice
        // as often as each other value. Without it, dmax is 0.
        in.dmax = in.douji ? std::vector<int>{0, 0, 2, 3, 4}[rng() % 5] : 0;
        // A catch-up leaves out the vaccines of infancy only (BCG, rotavirus, hepatitis B).
        const bool catchUp = n >= size.patients;
        const auto infantOnly = [](int wcd) { return wcd == 40 || wcd == 100 || wcd == 130; };
        for (const auto& v : routine)
            if (!catchUp || (chance(rng) < 0.3 && !infantOnly(v.WCD))) in.vaccines.push_back(v);
        for (const auto& v : voluntary)
            if ((!catchUp || !infantOnly(v.WCD)) && chance(rng) < (infantOnly(v.WCD) ? 0.6 : 0.5))
                in.vaccines.push_back(v);
        // An empty choice falls back to voluntary[2], so every plan asks for at least one vaccine.
        if (in.vaccines.empty()) in.vaccines.push_back(voluntary[2]);
        yes.clear();
        const auto plan = schedule::Func_CreateAuto(db, yes, clock, in, true, &closed);
        if (!plan.ok) { // a catch-up beyond every window: the clinic would not make it either
            if (getenv("RIMO_DATASET_DEBUG") && !yes.records().empty()) progress("skipped: " + yes.lastText());
            continue;
        }
        // kno counts stored schedules only, so schedule numbers run 1, 2, 3 … without gaps even
        // when attempts are skipped.
        ++kno;
        bool complete = true;
        for (const auto& dose : plan.doses) {
            // A dose is given only when it is planned before today, and then with chance 0.93. A
            // single dose not given leaves the whole schedule with KFLG 0.
            const bool given = dose.SDTE < kToday && chance(rng) < 0.93;
            complete = complete && given;
            mKno.add(kno);
            mWcd.add(dose.WCD);
            mRno.add(dose.RNO);
            mSdte.add(dose.SDTE.iso());
            mJflg.add(given ? 1 : 0);
            mWptn.add(dose.WPTN);
        }
        hKno.add(kno);
        hId.add(patient);
        // SCDTE is the start date, but no later than today.
        hScdte.add(std::min(in.startDate, kToday).iso());
        hKflg.add(complete ? 1 : 0);
        hDouji.add(in.douji ? 1 : 0);
        hFdouji.add(in.firstAlone ? 1 : 0);
        hDmax.add(in.dmax);
        hStart.add(in.startDate.iso());
        // Every 1000th stored schedule writes both tables' batches, and every 10000th also reports
        // progress.
        if (kno % 1000 == 0) {
            flush();
            if (kno % 10000 == 0) progress(std::to_string(kno) + " schedules");
        }
    }
    // Writes the last partial batch. After an exact multiple of 1000 the arrays are "{}", and the
    // unnest inserts add no rows.
    flush();
    // As the server's autovacuum leaves a clinic's tables: statistics made,
    // and the visibility map set so that covering indexes answer alone.
    db.exec("VACUUM ANALYZE");
    progress("done: " + std::to_string(kno) + " schedules");
}

} // namespace rimo::bench
