#pragma once
#include <optional>
#include <string>
#include <vector>

#include "schedule/SingleVaccineEditor.h"
#include "tests/schedule/ScheduleFixture.h"

namespace rimo::test {

// Makes every row statement matching `condition` on `table` fail, so that a
// test can break the last statement of a write; removed again on scope exit.
class FailingStatement {
public:
    FailingStatement(db::Database& db, std::string table, const std::string& event, const std::string& condition)
        : db_(db), table_(std::move(table))
    {
        db_.exec(
            "CREATE OR REPLACE FUNCTION \"RIMO\".rimo_test_fail() RETURNS trigger AS $$ BEGIN IF " + condition
            + " THEN RAISE EXCEPTION 'broken on purpose'; END IF; RETURN COALESCE(NEW, OLD); END $$ LANGUAGE plpgsql");
        db_.exec("CREATE TRIGGER rimo_test_fail BEFORE " + event + " ON \"RIMO\".\"" + table_
                 + "\" FOR EACH ROW EXECUTE FUNCTION \"RIMO\".rimo_test_fail()");
    }
    ~FailingStatement()
    {
        db_.exec("DROP TRIGGER IF EXISTS rimo_test_fail ON \"RIMO\".\"" + table_ + "\"");
        db_.exec("DROP FUNCTION IF EXISTS \"RIMO\".rimo_test_fail()");
    }

private:
    db::Database& db_;
    std::string table_;
};

// Schedules written row by row, and the single-vaccine editor over them.
// Patient 7 is born on 2020-04-01.
class EditorDbTest : public ScheduleDbTest {
protected:
    void SetUp() override
    {
        ScheduleDbTest::SetUp();
        addPatient(db(), 7, day("2020-04-01"));
    }

    void header(int kno, int id, const char* strdte, const char* biko = "")
    {
        addHeader(db(), {.kno = kno, .id = id, .scdte = day("2020-05-01"), .strdte = day(strdte), .biko = biko});
    }
    // The doses of one vaccine, numbered from 1.
    void lines(int kno, int wcd, int wptn, const std::vector<const char*>& dates, int jflg = 0)
    {
        for (size_t i = 0; i < dates.size(); ++i)
            addDose(db(),
                    {.kno = kno, .wcd = wcd, .rno = int(i) + 1, .sdte = day(dates[i]), .jflg = jflg, .wptn = wptn});
    }

    // An editor as the list opens it, with vaccine `pick` chosen (0: none)
    // and the given dates in rows 1, 2, ... (no automatic dates).
    schedule::SingleVaccineEditor& open(int mode, int kno, int pick, const char* start = nullptr,
                                        const std::vector<const char*>& more = {})
    {
        ed.emplace(db(), prompter, clock);
        ed->FUPDKBN = mode;
        ed->FID = 7;
        ed->FKNO = kno;
        ed->FWCD = mode == 2 ? pick : 0;
        EXPECT_TRUE(ed->Func_LoadPatient());
        ed->Func_LoadSchedule();
        EXPECT_TRUE(ed->Func_LoadVaccines());
        for (size_t i = 0; i < ed->vaccines().size(); ++i)
            if (ed->vaccines()[i].WCD == pick) ed->select(int(i));
        if (start) {
            EXPECT_TRUE(ed->setDate(1, day(start)));
        }
        for (size_t i = 0; i < more.size(); ++i) EXPECT_TRUE(ed->setDate(int(i) + 2, day(more[i])));
        return *ed;
    }

    // Every header and line as text, to compare before and after a write.
    std::string snapshot()
    {
        std::string s;
        for (const char* sql : {"SELECT * FROM \"RIMO\".\"D_VAKZINHSC\" ORDER BY \"KNO\"",
                                "SELECT * FROM \"RIMO\".\"D_VAKZINMSC\" ORDER BY \"KNO\", \"WCD\", \"RNO\""})
            for (const auto& r : db().exec(sql)) {
                for (const auto& f : r) s += (f.is_null() ? "NULL" : f.c_str()) + std::string("|");
                s += "\n";
            }
        return s;
    }
    // The stored dates of one vaccine.
    std::vector<std::string> storedDates(int kno, int wcd)
    {
        std::vector<std::string> out;
        for (const auto& r : db().exec("SELECT TO_CHAR(\"SDTE\",'YYYY-MM-DD') FROM \"RIMO\".\"D_VAKZINMSC\""
                                       " WHERE \"KNO\" = :KNO AND \"WCD\" = :WCD ORDER BY \"RNO\"",
                                       db::Params().set("KNO", kno).set("WCD", wcd)))
            out.push_back(r[0].c_str());
        return out;
    }
    // The selected vaccine's dates in the editor's rows 1 to n.
    std::vector<std::string> rowDates(int n)
    {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) out.push_back(ed->date(i).iso());
        return out;
    }

    std::optional<schedule::SingleVaccineEditor> ed;
};

} // namespace rimo::test
