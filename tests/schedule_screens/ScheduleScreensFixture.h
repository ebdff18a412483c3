#pragma once
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include "core/Prompter.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "db/Database.h"
#include "db/Row.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/support/TestCluster.h"
#include "ui/AppContext.h"
#include "ui/GridModel.h"

namespace rimo::test {

inline Date day(const char* iso)
{
    return *Date::parse(iso);
}

// One database with the initial masters for the whole executable, emptied of
// patients, schedules and closed days before every test; a fresh settings
// folder and a scripted prompter per test.
class ScheduleScreens : public ::testing::Test {
protected:
    static const std::string& conninfo()
    {
        static const std::string info = TestCluster::instance().createSetupDatabase("sscr");
        return info;
    }
    void SetUp() override
    {
        settings = std::make_unique<Settings>(
            freshUserFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        context = std::make_unique<ui::AppContext>(
            ui::AppContext{session, *settings, prompter, std::make_unique<db::Database>(conninfo())});
        for (const char* table : {"D_VAKZINMSC", "D_VAKZINHSC", "M_KANJA", "M_CALNNO"})
            db().exec(std::string("DELETE FROM \"RIMO\".\"") + table + "\"");
        db().exec("UPDATE \"RIMO\".\"M_VAKZIN\" SET \"DSPFLG\" = 0");
    }
    void TearDown() override
    {
        // A modal left open by a failed test must not block the next one.
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }
    db::Database& db() { return *context->db; }

    void addPatient(int id, Date birth, const std::string& name = "山田　花子", const std::string& kana = "ﾔﾏﾀﾞ ﾊﾅｺ",
                    int sex = 1)
    {
        db().exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\")"
                  " VALUES (:ID,:KANA,:NAME,:SEX,TO_DATE(:BIRTH,'YYYY-MM-DD'))",
                  db::Params().set("ID", id).set("KANA", kana).set("NAME", name).set("SEX", sex).set("BIRTH", birth));
    }
    struct Line {
        int WCD, RNO;
        Date SDTE;
        int JFLG = 0;
        int WPTN = 10;
    };
    void addSchedule(int kno, int id, const std::vector<Line>& lines, const std::string& biko = {})
    {
        db().exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"SCDTE\",\"KFLG\",\"BIKO\",\"DOUJI\","
                  "\"FDOUJI\",\"DMAX\",\"STRDTE\") VALUES (:KNO,:ID,TO_DATE('2024-01-05','YYYY-MM-DD'),0,:BIKO,0,0,0,"
                  "TO_DATE('2024-01-05','YYYY-MM-DD'))",
                  db::Params().set("KNO", kno).set("ID", id).set("BIKO", biko));
        for (const Line& l : lines) addLine(kno, l);
    }
    void addLine(int kno, const Line& l)
    {
        db().exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\")"
                  " VALUES (:KNO,:WCD,:RNO,TO_DATE(:SDTE,'YYYY-MM-DD'),:JFLG,:WPTN)",
                  db::Params()
                      .set("KNO", kno)
                      .set("WCD", l.WCD)
                      .set("RNO", l.RNO)
                      .set("SDTE", l.SDTE)
                      .set("JFLG", l.JFLG)
                      .set("WPTN", l.WPTN));
    }
    void closeDay(Date d)
    {
        db().exec("INSERT INTO \"RIMO\".\"M_CALNNO\" (\"DTE\") VALUES (TO_DATE(:D,'YYYY-MM-DD'))",
                  db::Params().set("D", d));
    }
    // The schedule's lines as "WCD/RNO yyyy-mm-dd JFLG WPTN", by vaccine and dose.
    std::vector<std::string> lines(int kno)
    {
        std::vector<std::string> out;
        for (const auto& r : db().exec("SELECT \"WCD\", \"RNO\", TO_CHAR(\"SDTE\",'YYYY-MM-DD'), \"JFLG\", \"WPTN\""
                                       " FROM \"RIMO\".\"D_VAKZINMSC\" WHERE \"KNO\" = :K ORDER BY \"WCD\", \"RNO\"",
                                       db::Params().set("K", kno)))
            out.push_back(db::textOf(r[0]) + "/" + db::textOf(r[1]) + " " + db::textOf(r[2]) + " " + db::textOf(r[3])
                          + " " + db::textOf(r[4]));
        return out;
    }
    int count(const std::string& sql, db::Params params = {}) { return db::intOf(db().exec(sql, params)[0][0]); }
    bool headerExists(int kno)
    {
        return count("SELECT COUNT(*) FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :K", db::Params().set("K", kno))
            == 1;
    }

    // What was said to the user, as "kind|title|text".
    std::vector<std::string> said() const
    {
        std::vector<std::string> out;
        for (const PromptRecord& r : prompter.records())
            out.push_back(std::string(kindName(r.kind)) + "|" + r.title + "|" + r.text);
        return out;
    }

    Session session;
    std::unique_ptr<Settings> settings;
    ScriptedPrompter prompter;
    std::unique_ptr<ui::AppContext> context;
};

// The texts of one column of a grid, top to bottom.
inline QStringList columnTexts(const ui::TGridModel& model, int column)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.text(r, column);
    return out;
}

inline QStringList comboTexts(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Waits until `window` has closed; false after five seconds.
inline bool closesSoon(QWidget* window)
{
    return QTest::qWaitFor([window] { return !window->isVisible(); }, 5000);
}

// Runs `handle` on the next modal window, which must be a `T`; any other
// window is a failure and is closed so that the test goes on.
template <typename T>
void onNextModalOf(std::function<void(T*)> handle)
{
    onNextModal([handle](QWidget* modal) {
        if (T* window = qobject_cast<T*>(modal)) {
            handle(window);
            return;
        }
        ADD_FAILURE() << "unexpected window " << modal->metaObject()->className();
        modal->close();
    });
}

// Saves a picture of `window` into $RIMO_SHOT_DIR when that is set, for a
// person to look at; does nothing otherwise.
inline void shot(QWidget* window, const char* name)
{
    const char* folder = std::getenv("RIMO_SHOT_DIR");
    if (!folder) return;
    QApplication::processEvents();
    window->grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
}

} // namespace rimo::test
