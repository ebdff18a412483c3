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

#include "db/Row.h"
#include "tests/support/JissiDialog.h"
#include "tests/support/ScreenTest.h"
#include "ui/GridModel.h"

namespace rimo::test {

// One database with the initial masters per suite, emptied of patients,
// schedules and closed days, every vaccine shown, before every test.
class ScheduleScreens : public ScreenTest {
protected:
    ScheduleScreens() : ScreenTest(DatabasePer::Suite, "sscr") {}
    void SetUp() override
    {
        ScreenTest::SetUp();
        showAllVaccines(db());
    }

    void addPatient(int id, Date birth, const std::string& name = "山田　花子", const std::string& kana = "ﾔﾏﾀﾞ ﾊﾅｺ",
                    int sex = 1)
    {
        test::addPatient(db(), {.id = id, .birth = birth, .name = name, .kana = kana, .sex = sex});
    }
    struct Line {
        int WCD, RNO;
        Date SDTE;
        int JFLG = 0;
        int WPTN = 10;
    };
    // A schedule made and started on 2024-01-05, one dose a day.
    void addSchedule(int kno, int id, const std::vector<Line>& lines, const std::string& biko = {})
    {
        addHeader(db(), {.kno = kno, .id = id, .scdte = day("2024-01-05"), .strdte = day("2024-01-05"), .biko = biko});
        for (const Line& l : lines) addLine(kno, l);
    }
    void addLine(int kno, const Line& l)
    {
        addDose(db(), {.kno = kno, .wcd = l.WCD, .rno = l.RNO, .sdte = l.SDTE, .jflg = l.JFLG, .wptn = l.WPTN});
    }
    void closeDay(Date d) { test::closeDay(db(), d); }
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
};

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
