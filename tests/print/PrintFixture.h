#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <gtest/gtest.h>

#include "core/Prompter.h"
#include "db/Database.h"
#include "print/PrintApplication.h"
#include "print/PrintKit.h"
#include "tests/support/TestCluster.h"

namespace rimo::test {

inline Date day(const char* iso) { return *Date::parse(iso); }

// Fonts for measuring: one offscreen application for the whole executable.
inline void ensureFonts()
{
    static std::unique_ptr<QGuiApplication> app = print::ensureGuiApplication();
}

// A database with the initial masters, emptied of patients and schedules
// before every test.
class PrintDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureFonts();
        if (conninfo().empty()) conninfo() = TestCluster::instance().createSetupDatabase("print");
    }
    static std::string& conninfo()
    {
        static std::string info;
        return info;
    }
    void SetUp() override
    {
        db_.emplace(conninfo());
        db_->exec("DELETE FROM \"RIMO\".\"D_VAKZINMSC\"");
        db_->exec("DELETE FROM \"RIMO\".\"D_VAKZINHSC\"");
        db_->exec("DELETE FROM \"RIMO\".\"M_KANJA\"");
    }
    db::Database& db() { return *db_; }

    void addPatient(int id, const std::string& name, Date birth, int sex = 0)
    {
        db().exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\")"
                  " VALUES (:ID, 'ヨミ', :NAME, :SEX, TO_DATE(:BIRTH,'YYYY-MM-DD'))",
                  db::Params().set("ID", id).set("NAME", name).set("SEX", sex).set("BIRTH", birth));
    }
    void addHeader(int kno, int id, const std::string& note = "")
    {
        db().exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\",\"BIKO\",\"DOUJI\",\"FDOUJI\",\"DMAX\")"
                  " VALUES (:KNO, :ID, 0, :BIKO, 1, 0, 0)",
                  db::Params().set("KNO", kno).set("ID", id).set("BIKO", note));
    }
    void addDose(int kno, int wcd, int rno, Date sdte, int jflg = 0)
    {
        db().exec("INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"WPTN\")"
                  " VALUES (:KNO, :WCD, :RNO, TO_DATE(:SDTE,'YYYY-MM-DD'), :JFLG, 10)",
                  db::Params().set("KNO", kno).set("WCD", wcd).set("RNO", rno).set("SDTE", sdte).set("JFLG", jflg));
    }

    std::optional<db::Database> db_;
    ScriptedPrompter prompter;
};

// Reading recorded pages.
inline std::vector<const print::Op*> textOps(const print::Page& page)
{
    std::vector<const print::Op*> out;
    for (const auto& op : page.ops)
        if (op.kind == print::OpKind::TextOut || op.kind == print::OpKind::TextRect) out.push_back(&op);
    return out;
}

inline std::vector<std::string> texts(const print::Page& page)
{
    std::vector<std::string> out;
    for (const auto* op : textOps(page)) out.push_back(op->text);
    return out;
}

// The first text op with exactly this text; null when there is none.
inline const print::Op* findText(const print::Page& page, const std::string& text)
{
    for (const auto* op : textOps(page))
        if (op->text == text) return op;
    return nullptr;
}

inline int countText(const print::Page& page, const std::string& text)
{
    int n = 0;
    for (const auto* op : textOps(page)) n += op->text == text;
    return n;
}

inline bool hasLine(const print::Page& page, int x1, int x2, int y1, int y2)
{
    for (const auto& op : page.ops)
        if (op.kind == print::OpKind::Line && op.x1 == x1 && op.x2 == x2 && op.y1 == y1 && op.y2 == y2) return true;
    return false;
}

} // namespace rimo::test
