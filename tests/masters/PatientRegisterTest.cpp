/*
 * Tests patient registration and search against a database seeded for the fixture. It covers
 * insert and unchanged-save detection, refusals that set the focus field, and deletion with
 * confirmation. It also checks that texts containing quote and wildcard characters are stored and
 * matched literally, that age and birth texts come out right, and that kana readings are
 * normalized to half-width. Each PatientRegister reports through a ScriptedPrompter whose records
 * are checked for text and title. hanako() supplies a valid patient, which the cases change one
 * field at a time.
 */
#include <gtest/gtest.h>

#include "db/Row.h"
#include "masters/PatientRegister.h"
#include "masters/PatientSearch.h"
#include "schedule/DateRules.h"
#include "tests/support/DbTest.h"

using namespace rimo;

namespace {

Date d(const char* iso)
{
    // The parse result is dereferenced without a check, so only parseable ISO dates may be passed.
    return *Date::parse(iso);
}

Patient hanako()
{
    // A valid patient: the trailing blanks in NAME are expected to be cut on storage, and the
    // 2020-05-20 birth date is reused by the age and birth-filter cases.
    Patient p;
    p.ID = 101;
    p.KANA = "ﾔﾏﾀﾞ ﾊﾅｺ";
    p.NAME = "山田 花子  ";
    p.SEX = 1;
    p.BIRTH = d("2020-05-20");
    p.ADR1 = "東京都千代田区";
    p.TEL = "03-1234-5678";
    return p;
}

class PatientRegisterTest : public test::DbTest {
protected:
    PatientRegisterTest() : DbTest(DatabasePer::Test, "pat") {}
    int count() { return db().exec("SELECT count(*) FROM \"RIMO\".\"M_KANJA\"")[0][0].as<int>(); }
};

} // namespace

TEST_F(PatientRegisterTest, NewPatientIsInsertedAndAnUnchangedSaveWritesNothing)
{
    ScriptedPrompter prompter{{}, true};
    PatientRegister reg(db(), prompter, false);
    EXPECT_FALSE(reg.Proc_DspKanja(101).has_value());
    ASSERT_TRUE(reg.save(hanako()));
    const auto shown = reg.Proc_DspKanja(101);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->NAME, "山田 花子"); // trailing blanks cut
    EXPECT_EQ(shown->BIRTH, d("2020-05-20"));
    EXPECT_EQ(prompter.records().back().text, "登録します。\r\nよろしいですか？");

    // Unchanged: the confirmation is asked, then nothing is written or said.
    db().exec("UPDATE \"RIMO\".\"M_KANJA\" SET \"FAX\" = NULL");
    prompter.clear();
    EXPECT_FALSE(reg.save(hanako()));
    ASSERT_EQ(prompter.records().size(), 1u);

    // Only the mobile number changes: updated.
    Patient changed = hanako();
    changed.KEITAI = "090-0000-1111";
    // One changed field updates the existing row; the count stays 1, so there is no second insert.
    EXPECT_TRUE(reg.save(changed));
    EXPECT_EQ(reg.Proc_DspKanja(101)->KEITAI, "090-0000-1111");
    EXPECT_EQ(count(), 1);
}

TEST_F(PatientRegisterTest, RefusalsPointAtTheirField)
{
    struct Case {
        const char* what;
        Patient p;
        const char* text;
        PatientField focus;
    };
    Patient noId = hanako(), blankName = hanako(), noBirth = hanako(), bigId = hanako(), longName = hanako(),
            oldBirth = hanako(), longBiko = hanako();
    noId.ID = 0;
    blankName.NAME = "   ";
    noBirth.BIRTH = Date();
    // One more than 2147483647, the top of the allowed range.
    bigId.ID = 2147483648LL;
    longName.NAME = "";
    // 51 characters, each three bytes in UTF-8 (153 bytes in all); the limit of 50 counts
    // characters.
    for (int i = 0; i < 51; ++i) longName.NAME += "あ";
    // One day before the allowed range starting in 1900.
    oldBirth.BIRTH = d("1899-12-31");
    longBiko.BIKO = std::string(101, 'b');
    const Case cases[] = {
        {"no number", noId, "患者番号が未入力です。", PatientField::ID},
        {"blank name", blankName, "氏名が未入力です。", PatientField::NAME},
        {"no birth", noBirth, "生年月日が未入力です。", PatientField::BIRTH},
        {"number too big", bigId, "患者番号は1から2147483647までの数字で入力してください。", PatientField::ID},
        {"name too long", longName, "氏名は50文字以内で入力してください。", PatientField::NAME},
        {"birth before 1900", oldBirth, "生年月日は1900年から2099年までの日付を入力してください。",
         PatientField::BIRTH},
        {"note too long", longBiko, "備考は100文字以内で入力してください。", PatientField::BIKO},
    };
    for (const auto& c : cases) {
        // A fresh prompter and register per case make the case's message the only record.
        ScriptedPrompter prompter{{}, true};
        PatientRegister reg(db(), prompter, false);
        PatientField focus = PatientField::None;
        EXPECT_FALSE(reg.save(c.p, &focus)) << c.what;
        ASSERT_EQ(prompter.records().size(), 1u) << c.what;
        EXPECT_EQ(prompter.records()[0].text, c.text) << c.what;
        EXPECT_EQ(prompter.records()[0].title, "患者登録") << c.what;
        EXPECT_EQ(focus, c.focus) << c.what;
    }
    EXPECT_EQ(count(), 0);
}

TEST_F(PatientRegisterTest, DeleteAsksAndLeavesSchedulesAlone)
{
    ScriptedPrompter prompter{{}, true};
    PatientRegister reg(db(), prompter, false);
    ASSERT_TRUE(reg.save(hanako()));
    // A schedule header for patient 101; it must survive the patient's deletion.
    db().exec("INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (1,101,0)");
    EXPECT_FALSE(reg.remove(102));
    EXPECT_EQ(prompter.lastText(), "存在しない患者番号です。");
    // This prompter answers the confirmation with false, so the row stays.
    ScriptedPrompter no{{false}};
    PatientRegister declined(db(), no, false);
    EXPECT_FALSE(declined.remove(101));
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(reg.remove(101));
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(db().exec("SELECT count(*) FROM \"RIMO\".\"D_VAKZINHSC\"")[0][0].as<int>(), 1);
}

TEST_F(PatientRegisterTest, TextsAreStoredAndFoundExactly)
{
    ScriptedPrompter prompter{{}, true};
    PatientRegister reg(db(), prompter, false);
    // Quote, percent, underscore, backslash and emoji must round-trip unchanged, with IDs 1 to 5.
    const std::vector<std::string> kanas = {"ｵ'ﾌﾞﾗｲｴﾝ", "100%ﾃｽﾄ", "A_B\\C", "😀ｴﾓｼﾞ", "ﾔﾏﾀﾞ"};
    long long id = 1;
    for (const auto& k : kanas) {
        Patient p = hanako();
        p.ID = id++;
        p.KANA = k;
        ASSERT_TRUE(reg.save(p)) << k;
        EXPECT_EQ(reg.Proc_DspKanja(p.ID)->KANA, k);
    }
    struct Case {
        std::string filter;
        std::vector<int> ids;
    };
    // Each filter matches only the rows containing it literally: "_" and "%" do not act as
    // wildcards, and an empty filter returns all five in ID order.
    const Case cases[] = {{"'", {1}}, {"%", {2}},  {"_", {3}},           {"\\", {3}},
                          {"😀", {4}}, {"ﾔﾏ", {5}}, {"", {1, 2, 3, 4, 5}}};
    for (const auto& c : cases) {
        PatientFilter f;
        f.kana = c.filter;
        std::vector<int> ids;
        for (const auto& r : searchPatients(db(), f)) ids.push_back(r.ID);
        EXPECT_EQ(ids, c.ids) << c.filter;
    }
    PatientFilter women;
    // Every row has SEX 1; sexIndex 2 matches all of them and 1 matches none.
    women.sexIndex = 2;
    EXPECT_EQ(searchPatients(db(), women).size(), 5u);
    women.sexIndex = 1;
    EXPECT_TRUE(searchPatients(db(), women).empty());
    PatientFilter byBirth;
    byBirth.birth = d("2020-05-20");
    // "1234" is part of the stored telephone number, so only the birth date decides the two
    // results.
    byBirth.tel = "1234";
    EXPECT_EQ(searchPatients(db(), byBirth).size(), 5u);
    byBirth.birth = d("2020-05-21");
    EXPECT_TRUE(searchPatients(db(), byBirth).empty());
}

TEST(PatientTexts, BirthAndAgeTexts)
{
    struct Case {
        const char* today;
        const char* age;
    };
    // For a birth on 2020-05-20: on 06-19 the 20th has not come, giving 1 year 0 months; on 06-20
    // the month is complete; on 2021-05-19 the year is one day short, giving 0 years 11 months.
    const Case cases[] = {{"2021-06-19", "1才0ヶ月"}, {"2021-06-20", "1才1ヶ月"}, {"2021-05-19", "0才11ヶ月"}};
    for (const auto& c : cases) EXPECT_EQ(schedule::ageText(d(c.today), d("2020-05-20")), c.age) << c.today;
    EXPECT_EQ(birthText(d("2012-05-03")), "平成24（2012）年5月3日生");
    // An empty birth date yields an empty age text.
    EXPECT_EQ(schedule::ageText(d("2021-01-01"), Date()), "");
}

// Readings are stored in the column's form however they are typed, and
// found whatever kana, width and blanks the search uses, also among rows
// stored in other forms before readings were converted.
TEST_F(PatientRegisterTest, ReadingsAreStoredHalfWidthAndFoundHoweverTyped)
{
    ScriptedPrompter prompter{{}, true};
    PatientRegister reg(db(), prompter, false);
    Patient typed = hanako();
    // Hiragana with an ideographic space is stored as half-width katakana with an ASCII space.
    typed.KANA = "やまだ　はなこ";
    ASSERT_TRUE(reg.save(typed)) << prompter.lastText();
    EXPECT_EQ(reg.Proc_DspKanja(typed.ID)->KANA, "ﾔﾏﾀﾞ ﾊﾅｺ");

    // 26 voiced kana fit as typed but not as 52 half-width characters.
    Patient tooLong = hanako();
    tooLong.ID = 102;
    tooLong.KANA.clear();
    for (int i = 0; i < 26; ++i) tooLong.KANA += "だ";
    PatientField focus = PatientField::None;
    EXPECT_FALSE(reg.save(tooLong, &focus));
    EXPECT_EQ(prompter.lastText(), "カナは50文字以内で入力してください。");
    EXPECT_EQ(focus, PatientField::KANA);
    // The refused patient was not stored.
    EXPECT_FALSE(reg.Proc_DspKanja(102));

    // Rows written directly in hiragana, full-width katakana and half-width forms, bypassing the
    // conversion on save.
    db().exec("INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"BIRTH\") VALUES"
              " (201, 'やまだ たろう', '山田 太郎', DATE '2020-01-01'),"
              " (202, 'ヤマダ　ジロウ', '山田 次郎', DATE '2020-01-01'),"
              " (203, 'ﾔﾏﾓﾄ', '山本', DATE '2020-01-01')");
    struct Case {
        const char* filter;
        std::vector<int> ids;
    };
    // Blanks are ignored on both sides: "だた" matches 201 across the space in "やまだ たろう". The
    // full-width "％" matches nothing rather than everything.
    const Case cases[] = {
        {"やまだ", {101, 201, 202}},
        {"ヤマダ", {101, 201, 202}},
        {"ﾔﾏﾀﾞ", {101, 201, 202}},
        {"やま だ", {101, 201, 202}},
        {"ﾔﾏ", {101, 201, 202, 203}},
        {"だた", {201}},
        {"ﾀﾞﾀ", {201}},
        {"％", {}},
    };
    for (const auto& c : cases) {
        PatientFilter f;
        f.kana = c.filter;
        std::vector<int> ids;
        for (const auto& r : searchPatients(db(), f)) ids.push_back(r.ID);
        EXPECT_EQ(ids, c.ids) << c.filter;
    }
}
