// Texts staff might type, run against every writing operation that stores
// text: each ends in a clear Japanese message and no change, or in a write
// that reads back exactly as typed (trailing blanks cut where the operation
// says so). Nothing crashes, nothing is half written.
#include <functional>

#include <gtest/gtest.h>

#include "core/Text.h"
#include "db/Row.h"
#include "masters/CustomPatterns.h"
#include "masters/KanaReading.h"
#include "masters/PatientRegister.h"
#include "masters/Users.h"
#include "masters/VaccineKinds.h"
#include "masters/Vaccines.h"
#include "schedule/CustomPatternPlan.h"
#include "tests/support/DbTest.h"

using namespace rimo;

namespace {

// what names the input in failure messages; text is what is typed into every field.
struct Input {
    const char* what;
    std::string text;
};

const std::vector<Input>& inputs()
{
    // Built once on first use. The 200-character text is too long for some fields, so refusal is
    // an expected outcome for it.
    static const std::vector<Input> all = {
        {"quote", "O'Brien \"Jr\""},
        {"backslash", "C:\\temp\\"},
        {"percent and underscore", "100%_done"},
        {"emoji", "🍼👶"},
        {"half-width katakana", "ﾔﾏﾀﾞ ﾊﾅｺ"},
        {"SQL text", "x'); DROP TABLE \"RIMO\".\"M_KANJA\"; --"},
        {"control characters", std::string("a\tb")},
        {"two characters", "あい"},
        {"too long", std::string(200, 'x')},
    };
    return all;
}

class BadInputTest : public test::DbTest {
protected:
    // The database is shared by the whole suite, so rows from earlier tests stay; the checks
    // compare counts taken before and after each write instead of absolute numbers.
    BadInputTest() : DbTest(DatabasePer::Suite, "bad") {}

    // Either a message and no new row, or the row reads back as expected.
    void expectWriteOrRefusal(const char* op, const Input& in, bool written, const ScriptedPrompter& p, int rowsBefore,
                              int rowsAfter, const std::string& stored, const std::string& expected)
    {
        // A reported success must read back as expected. A refusal must have prompted at least
        // once and must leave the row count unchanged. In both cases no transaction may stay open.
        if (written) {
            EXPECT_EQ(stored, expected) << op << ": " << in.what;
        } else {
            ASSERT_FALSE(p.records().empty()) << op << ": " << in.what << " refused without a word";
            EXPECT_EQ(rowsAfter, rowsBefore) << op << ": " << in.what;
        }
        EXPECT_FALSE(db().inTransaction()) << op;
    }
    int count(const char* table)
    {
        // Callers pass only literal table names, which are pasted into the quoted identifier.
        return db().exec(std::string("SELECT count(*) FROM \"RIMO\".\"") + table + "\"")[0][0].as<int>();
    }
};

} // namespace

TEST_F(BadInputTest, EveryTextOfEveryWrite)
{
    // Ids run from 1001, one per input, so every input writes rows under keys of its own; for
    // example, the ninth input, too long, uses 1009.
    int id = 1000;
    for (const auto& in : inputs()) {
        ++id;
        {
            ScriptedPrompter p({}, true);
            PatientRegister reg(db(), p, false);
            Patient pt;
            pt.ID = id;
            pt.NAME = in.text;
            pt.KANA = in.text;
            pt.BIKO = in.text;
            pt.ADR1 = in.text;
            // A birth date inside the allowed 1900 to 2099 range, so only the texts decide whether
            // the save goes through.
            pt.BIRTH = *Date::parse("2020-04-01");
            const int before = count("M_KANJA");
            const bool ok = reg.save(pt);
            const auto stored = reg.Proc_DspKanja(id);
            // Only NAME and BIKO are compared, each with its trailing blanks cut, since the
            // patient register trims them; KANA and ADR1 only have to be accepted or refused along
            // with the rest.
            expectWriteOrRefusal("patient", in, ok, p, before, count("M_KANJA"),
                                 stored ? stored->NAME + stored->BIKO : "",
                                 trimmedRight(in.text) + trimmedRight(in.text));
        }
        {
            ScriptedPrompter p({}, true);
            VaccineKindMaster kinds(db(), p);
            const int before = count("M_VAKZINSYU");
            const bool ok = kinds.save({id, in.text, "", 0, 7});
            const auto stored = kinds.find(id);
            expectWriteOrRefusal("vaccine kind", in, ok, p, before, count("M_VAKZINSYU"), stored ? stored->WSYUNM : "",
                                 in.text);
        }
        {
            ScriptedPrompter p({}, true);
            VaccineMaster vaccines(db(), p);
            const int before = count("M_VAKZIN");
            const bool ok = vaccines.save({id, in.text, in.text, "略", "記", 10, 0, 1, "", ""});
            const auto stored = vaccines.find(id);
            // The reading is stored as half-width katakana.
            expectWriteOrRefusal("vaccine", in, ok, p, before, count("M_VAKZIN"),
                                 stored ? stored->WNAME + stored->WKANA : "", in.text + toHalfKatakana(in.text));
        }
        {
            ScriptedPrompter p({}, true);
            UserMaster users(db(), p);
            const int before = count("M_USER");
            // At most ten characters of the input plus the id keep user ids unique per input; for
            // example, the too long input gives ten x followed by 1009.
            const std::string userId = leftChars(in.text, 10) + std::to_string(id);
            const bool ok = users.save({userId, "pw", in.text, in.text, 0});
            const auto stored = users.find(userId);
            expectWriteOrRefusal("user", in, ok, p, before, count("M_USER"), stored ? stored->USERNM : "", in.text);
        }
        {
            ScriptedPrompter p({}, true);
            const int before = count("M_DYSCH");
            bool ok = false;
            int dyno = 0;
            {
                CustomPatternEditor editor(db(), p);
                editor.Proc_AddW(40, 10);
                editor.setOrder(40, 1, 10);
                ok = editor.save(in.text);
                // FDYNO is read while the editor still exists, because the editor is destroyed at
                // the end of this scope.
                dyno = editor.FDYNO();
            }
            const auto stored = db().exec("SELECT \"DYNM\" FROM \"RIMO\".\"M_DYSCH\" WHERE \"DYNO\" = :D",
                                          db::Params().set("D", dyno));
            expectWriteOrRefusal("custom pattern", in, ok, p, before, count("M_DYSCH"),
                                 stored.empty() ? "" : db::textOf(stored[0][0]), in.text);
        }
        {
            ScriptedPrompter p({}, true);
            // The fixed clock gives a known today, a month before the planned start date.
            FixedClock clock({*Date::parse("2020-05-01"), 0});
            schedule::CustomPatternPlanner planner(db(), p, clock);
            const int before = count("D_VAKZINHSC");
            const bool ok = planner.create({id, *Date::parse("2020-06-01"), 3, in.text});
            // planner.FKNO() gives the key of the row just created, so its BIKO can be read back.
            const auto stored = db().exec("SELECT \"BIKO\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :K",
                                          db::Params().set("K", planner.FKNO()));
            expectWriteOrRefusal("schedule note", in, ok, p, before, count("D_VAKZINHSC"),
                                 stored.empty() ? "" : db::textOf(stored[0][0]), in.text);
        }
    }
    // The patients table is still there after the SQL text.
    EXPECT_GT(count("M_KANJA"), 0);
}

TEST_F(BadInputTest, NumbersAndDatesOutsideTheirRange)
{
    ScriptedPrompter p({}, true);
    PatientRegister reg(db(), p, false);
    struct Case {
        long long id;
        const char* birth;
        const char* text;
    };
    // 2147483648 is one past the largest 32-bit int, 9999999999 is far beyond it, and -5 is below
    // 1. The two dates lie one day outside the 1900 to 2099 range.
    const Case cases[] = {
        {2147483648LL, "2020-04-01", "患者番号は1から2147483647までの数字で入力してください。"},
        {9999999999LL, "2020-04-01", "患者番号は1から2147483647までの数字で入力してください。"},
        {-5, "2020-04-01", "患者番号は1から2147483647までの数字で入力してください。"},
        {5, "1899-12-31", "生年月日は1900年から2099年までの日付を入力してください。"},
        {5, "2100-01-01", "生年月日は1900年から2099年までの日付を入力してください。"},
    };
    for (const auto& c : cases) {
        Patient pt;
        pt.ID = c.id;
        pt.NAME = "名前";
        pt.BIRTH = *Date::parse(c.birth);
        EXPECT_FALSE(reg.save(pt)) << c.id << " " << c.birth;
        EXPECT_EQ(p.lastText(), c.text);
    }
    // A fresh prompter, so lastText can only be the kind master's message.
    ScriptedPrompter q;
    VaccineKindMaster kinds(db(), q);
    EXPECT_FALSE(kinds.save({50, "種別", "略", 9, 1}));
    EXPECT_EQ(q.lastText(), "間隔を正しく入力してください。");
}

// Every text entry of every master refuses C0 and C1 control characters with
// a warning naming the entry as its screen labels it, and writes nothing.
TEST_F(BadInputTest, ControlCharactersAreRefusedNamingTheEntry)
{
    // Covers an escape sequence, LF, CR, TAB, NUL, DEL, and a two-byte UTF-8 C1 character.
    const std::vector<std::string> controls = {"\x1b[2J", "\n", "\r", "\t", std::string(1, '\0'), "\x7f", "\xC2\x9B"};
    // The control character sits between two kana, so trimming the ends cannot remove it and the
    // check has to catch it.
    const auto with = [](const std::string& control) { return "あ" + control + "い"; };

    // The patient register: the refusal also moves the focus to the entry.
    struct PatientCase {
        // A pointer to member lets one loop place the text in each patient field in turn.
        std::string Patient::*member;
        const char* label;
        PatientField field;
    };
    const PatientCase patientCases[] = {
        {&Patient::KANA, "カナ", PatientField::KANA},         {&Patient::NAME, "氏名", PatientField::NAME},
        {&Patient::POSTCD, "郵便番号", PatientField::POSTCD}, {&Patient::ADR1, "住所１", PatientField::ADR1},
        {&Patient::ADR2, "住所２", PatientField::ADR2},       {&Patient::TEL, "TEL", PatientField::TEL},
        {&Patient::KEITAI, "携帯", PatientField::KEITAI},     {&Patient::FAX, "FAX", PatientField::FAX},
        {&Patient::MAIL, "Email", PatientField::MAIL},        {&Patient::BIKO, "備考", PatientField::BIKO},
    };
    const int patients = count("M_KANJA");
    for (const auto& c : patientCases) {
        for (const auto& control : controls) {
            ScriptedPrompter p({}, true);
            PatientRegister reg(db(), p, false);
            Patient pt;
            pt.ID = 2001;
            pt.NAME = "予防 花子";
            pt.BIRTH = *Date::parse("2020-04-01");
            pt.*c.member = with(control);
            // focus starts at None, so a match with c.field proves that save set it.
            PatientField focus = PatientField::None;
            EXPECT_FALSE(reg.save(pt, &focus)) << c.label;
            ASSERT_EQ(p.records().size(), 1u) << c.label; // refused before the confirmation
            EXPECT_EQ(p.records()[0].kind, MsgKind::Warning);
            EXPECT_EQ(p.records()[0].text, std::string(c.label) + "に制御文字が含まれています。");
            EXPECT_EQ(focus, c.field) << c.label;
        }
    }
    // None of the 70 refused saves (10 fields times 7 controls) added a patient row.
    EXPECT_EQ(count("M_KANJA"), patients);

    // Trailing blanks, line ends among them, are still cut before the check.
    {
        ScriptedPrompter p({}, true);
        PatientRegister reg(db(), p, false);
        Patient pt;
        pt.ID = 2002;
        // The blank and the CR LF at the end are cut, so the saved name has no control characters
        // left and is accepted.
        pt.NAME = "予防 太郎 \r\n";
        pt.BIRTH = *Date::parse("2020-04-01");
        ASSERT_TRUE(reg.save(pt)) << p.lastText();
        EXPECT_EQ(reg.Proc_DspKanja(2002)->NAME, "予防 太郎");
    }

    struct WriteCase {
        const char* label;
        const char* table;
        // write performs one save with the given prompter and text and returns whether it
        // succeeded.
        std::function<bool(Prompter&, const std::string&)> write;
    };
    const std::vector<WriteCase> writes = {
        {"ユーザーＩＤ", "M_USER",
         [&](Prompter& p, const std::string& t) {
             return UserMaster(db(), p).save({t, "pw", "名前", "かな", 2});
         }},
        {"パスワード", "M_USER",
         [&](Prompter& p, const std::string& t) {
             // The same id ctl is used every time, because a refused save writes nothing that
             // could clash.
             return UserMaster(db(), p).save({"ctl", t, "名前", "かな", 2});
         }},
        {"かな", "M_USER",
         [&](Prompter& p, const std::string& t) {
             return UserMaster(db(), p).save({"ctl", "pw", "名前", t, 2});
         }},
        {"ユーザー名", "M_USER",
         [&](Prompter& p, const std::string& t) {
             return UserMaster(db(), p).save({"ctl", "pw", t, "かな", 2});
         }},
        {"ワクチン名称", "M_VAKZIN",
         [&](Prompter& p, const std::string& t) {
             return VaccineMaster(db(), p).save({3001, "かな", t, "略", "記", 10, 0, 0, "", ""});
         }},
        {"かな名", "M_VAKZIN",
         [&](Prompter& p, const std::string& t) {
             return VaccineMaster(db(), p).save({3001, t, "名称", "略", "記", 10, 0, 0, "", ""});
         }},
        {"ワクチン略称", "M_VAKZIN",
         [&](Prompter& p, const std::string& t) {
             return VaccineMaster(db(), p).save({3001, "かな", "名称", t, "記", 10, 0, 0, "", ""});
         }},
        {"ワクチン記号", "M_VAKZIN",
         [&](Prompter& p, const std::string& t) {
             return VaccineMaster(db(), p).save({3001, "かな", "名称", "略", t, 10, 0, 0, "", ""});
         }},
        {"ワクチン種別", "M_VAKZINSYU",
         [&](Prompter& p, const std::string& t) {
             return VaccineKindMaster(db(), p).save({3001, t, "", 1, 4});
         }},
        {"種別略称", "M_VAKZINSYU",
         [&](Prompter& p, const std::string& t) {
             return VaccineKindMaster(db(), p).save({3001, "種別", t, 1, 4});
         }},
        {"独自予定パターン名称", "M_DYSCH",
         [&](Prompter& p, const std::string& t) {
             CustomPatternEditor editor(db(), p);
             editor.Proc_AddW(40, 10);
             editor.setOrder(40, 1, 10);
             return editor.save(t);
         }},
    };
    for (const auto& w : writes) {
        // Counted once per entry, before all seven attempts, so any write by any attempt shows up
        // in the check after the loop.
        const int before = count(w.table);
        for (const auto& control : controls) {
            ScriptedPrompter p({}, true);
            EXPECT_FALSE(w.write(p, with(control))) << w.label;
            ASSERT_EQ(p.records().size(), 1u) << w.label; // refused before the confirmation
            EXPECT_EQ(p.lastText(), std::string(w.label) + "に制御文字が含まれています。")
                << escapeControlCharacters(control);
            EXPECT_EQ(p.records().back().kind, MsgKind::Warning);
        }
        EXPECT_EQ(count(w.table), before) << w.label;
    }
}
