// rimo export fhir: the bundle's content, its validity against the FHIR R4
// JSON schema (checked by tests/fhir/validate.js under Node.js), the file it
// writes and the command line's refusals.
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/Database.h"
#include "tests/support/RimoCli.h"

using namespace rimo;
using nlohmann::json;
using test::shellQuoted;
namespace fs = std::filesystem;

namespace {

std::string fhirFolder()
{
    return test::sourceDir() + "/tests/fhir";
}

unsigned modeOf(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

json readJson(const fs::path& file)
{
    std::ifstream in(file);
    return json::parse(in);
}

// The doctor dr1, product 1 of vaccine 10 (intramuscular) with lot A001, and:
// patient 7 with a recorded dose (lot, site, doctor, note), a dose marked
// given before the administration record existed and a cancelled record;
// patient 8 with a recorded dose without lot, site or doctor; patient 9
// with no dose at all.
class CliFhir : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The validator's packages, as on a fresh clone.
        if (!fs::exists(fhirFolder() + "/node_modules/ajv/package.json"))
            test::runCommand("cd " + shellQuoted(fhirFolder()) + " && npm ci --no-audit --no-fund 2>&1");

        dsn() = test::TestCluster::instance().createSetupDatabase("clifhir");
        db::Database db(dsn());
        const char* const rows[] = {
            "INSERT INTO \"RIMO\".\"M_USER\" (\"USERID\",\"PASSW\",\"USERNM\",\"RANK\",\"DOCFLG\")"
            " VALUES ('dr1','x','医師 一郎',2,1)",
            "INSERT INTO \"RIMO\".\"M_VAKZINPRD\" (\"PRDCD\",\"WCD\",\"PRDNM\",\"MAKER\",\"ROUTE\")"
            " VALUES (1,10,'製品甲','メーカーＡ',2)",
            "INSERT INTO \"RIMO\".\"M_VAKZINLOT\" (\"PRDCD\",\"LOTNO\",\"EXPDTE\") VALUES (1,'A001',DATE '2099-12-31')",
            "INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\",\"POSTCD\",\"ADR1\",\"ADR2\","
            "\"TEL\",\"KEITAI\") VALUES (7,'ヨボウ ハナコ','予防 花子',1,DATE '2023-01-10','113-0033',"
            "'東京都文京区本郷1-2-3','コーポ101','03-1234-5678','090-1234-5678')",
            "INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"KANA\",\"NAME\",\"SEX\",\"BIRTH\")"
            " VALUES (8,'キロク　ジロウ','記録　次郎',0,DATE '2023-05-01')",
            "INSERT INTO \"RIMO\".\"M_KANJA\" (\"ID\",\"NAME\",\"SEX\",\"BIRTH\") VALUES (9,'未接種',0,DATE "
            "'2023-06-01')",
            "INSERT INTO \"RIMO\".\"D_VAKZINHSC\" (\"KNO\",\"ID\",\"KFLG\") VALUES (700,7,0), (800,8,0)",
            "INSERT INTO \"RIMO\".\"D_VAKZINMSC\" (\"KNO\",\"WCD\",\"RNO\",\"SDTE\",\"JFLG\",\"JDTE\",\"WPTN\") VALUES"
            " (700,10,1,DATE '2024-03-01',1,DATE '2024-03-10',10),"
            " (700,10,2,DATE '2024-04-15',1,NULL,10),"
            " (700,10,3,DATE '2024-07-10',0,NULL,10),"
            " (800,10,1,DATE '2024-04-01',1,DATE '2024-04-02',10)",
            "INSERT INTO \"RIMO\".\"D_VAKZINREC\" "
            "(\"RECNO\",\"KNO\",\"ID\",\"WCD\",\"RNO\",\"JDTE\",\"PRDCD\",\"LOTNO\","
            "\"SITE\",\"DOCID\",\"BIKO\",\"RECUSER\",\"RECDTM\",\"CANFLG\",\"CANUSER\",\"CANDTM\") VALUES"
            " (1,700,7,10,1,DATE '2024-03-10',1,'A001','左上腕','dr1','発熱なし','dr1','2024-03-10 10:15:00+09',0,"
            "NULL,NULL),"
            " (2,700,7,10,3,DATE '2024-07-10',1,'A001','右上腕','dr1',NULL,'dr1','2024-07-10 09:00:00+09',1,'dr1',"
            "'2024-07-10 09:30:00+09'),"
            " (3,800,8,10,1,DATE '2024-04-02',NULL,NULL,NULL,NULL,NULL,'SYSTEM','2024-04-02 11:00:00+09',0,NULL,NULL)",
        };
        for (const char* sql : rows) db.exec(sql);
    }

    void SetUp() override
    {
        char templ[] = "/tmp/rimo-fhir-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        folder_ = templ;
    }
    void TearDown() override { fs::remove_all(folder_); }

    static std::string& dsn()
    {
        static std::string s;
        return s;
    }
    static test::CliRun rimo(const std::string& args)
    {
        return test::rimoCmd("--dsn " + shellQuoted(dsn()) + " " + args);
    }
    // The exit status of the schema check and what it printed.
    static test::CliRun validate(const fs::path& file)
    {
        std::string out = test::runCommand("node " + shellQuoted(fhirFolder() + "/validate.js") + " "
                                           + shellQuoted(file.string()) + " 2>&1; echo \"EXIT:$?\"");
        const auto pos = out.rfind("EXIT:");
        return {std::stoi(out.substr(pos + 5)), out.substr(0, pos)};
    }
    // A bundle written with -o: the envelope must name the file.
    json exported(const std::string& selection, const std::string& name)
    {
        const fs::path file = folder_ / name;
        const auto run = rimo("--json export fhir " + selection + " -o " + shellQuoted(file.string()));
        EXPECT_EQ(run.status, 0) << run.out;
        const json envelope = json::parse(run.out);
        EXPECT_TRUE(envelope["ok"]);
        EXPECT_EQ(envelope["file"], fs::absolute(file).string());
        const auto check = validate(file);
        EXPECT_EQ(check.status, 0) << check.out;
        return readJson(file);
    }
    static std::vector<json> resourcesOf(const json& bundle, const std::string& type)
    {
        std::vector<json> out;
        for (const json& e : bundle["entry"])
            if (e["resource"]["resourceType"] == type) out.push_back(e["resource"]);
        return out;
    }

    fs::path folder_;
};

} // namespace

TEST_F(CliFhir, OnePatientsBundleIsValidAndMatchesTheExpectedOne)
{
    const ::mode_t oldMask = ::umask(022);
    json bundle = exported("--patient 7", "patient7.json");
    ::umask(oldMask);
    // Patient data: readable by its owner only.
    EXPECT_EQ(modeOf(folder_ / "patient7.json"), 0600u);

    // Field by field against the hand-written bundle; only the moment of
    // the export differs from one run to the next.
    EXPECT_TRUE(bundle["timestamp"].is_string());
    json expected = readJson(fhirFolder() + "/expected-patient.json");
    expected.erase("timestamp");
    bundle.erase("timestamp");
    const std::string id = bundle.value("id", "");
    expected["id"] = id;
    expected["identifier"]["value"] = "urn:uuid:" + id;
    const json differences = json::diff(expected, bundle);
    EXPECT_TRUE(differences.empty()) << differences.dump(2);

    // Standard output carries the same bundle and nothing else.
    const std::string out = test::runCommand(test::binaryDir() + "/rimo --dsn " + shellQuoted(dsn())
                                             + " export fhir --patient 7 2>/dev/null");
    json again = json::parse(out);
    again.erase("timestamp");
    EXPECT_EQ(again, bundle);
}

TEST_F(CliFhir, PeriodBundleHoldsEveryPatientWithADoseInItOnce)
{
    const json bundle = exported("--from 2024-03-01 --to 2024-04-30", "period.json");
    EXPECT_EQ(bundle["type"], "collection");

    std::map<std::string, std::string> patientUrls; // fullUrl -> id
    for (const json& e : bundle["entry"])
        if (e["resource"]["resourceType"] == "Patient") patientUrls[e["fullUrl"]] = e["resource"]["id"];
    const auto patients = resourcesOf(bundle, "Patient");
    ASSERT_EQ(patients.size(), 2u);
    EXPECT_EQ(patients[0]["id"], "patient-7");
    EXPECT_EQ(patients[1]["id"], "patient-8");

    // The doses of the period (the cancelled record of July is outside), by
    // date; each refers to its patient's entry.
    const auto doses = resourcesOf(bundle, "Immunization");
    ASSERT_EQ(doses.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"2024-03-10", "patient-7"}, {"2024-04-02", "patient-8"}, {"2024-04-15", "patient-7"}};
    for (size_t i = 0; i < doses.size(); ++i) {
        EXPECT_EQ(doses[i]["occurrenceDateTime"], expected[i].first) << i;
        EXPECT_EQ(doses[i]["status"], "completed") << i;
        EXPECT_EQ(patientUrls[doses[i]["patient"]["reference"]], expected[i].second) << i;
    }

    // A name with a full-width blank: split there, joined with a half-width one.
    EXPECT_EQ(patients[1]["name"][0]["text"], "記録 次郎");
    EXPECT_EQ(patients[1]["name"][1]["family"], "キロク");
    EXPECT_EQ(patients[1]["gender"], "male");
    EXPECT_FALSE(patients[1].contains("telecom"));
    EXPECT_FALSE(patients[1].contains("address"));
    // A record without product, site or doctor leaves those elements out.
    for (const char* element : {"lotNumber", "expirationDate", "site", "route", "manufacturer", "performer"})
        EXPECT_FALSE(doses[1].contains(element)) << element;
    EXPECT_EQ(doses[1]["recorded"], "2024-04-02T11:00:00+09:00");

    // A period without doses: a valid bundle with no entries.
    const json empty = exported("--from 2020-01-01 --to 2020-12-31", "empty.json");
    EXPECT_FALSE(empty.contains("entry"));
}

TEST_F(CliFhir, TheSchemaCheckRefusesAnInvalidBundle)
{
    json bundle = exported("--patient 7", "valid.json");
    bundle["entry"][0]["resource"]["gender"] = "girl";
    bundle["entry"][1]["resource"].erase("vaccineCode");
    const fs::path file = folder_ / "invalid.json";
    std::ofstream(file) << bundle.dump();
    const auto check = validate(file);
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_NE(check.out.find("/entry/0/resource/gender"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("vaccineCode"), std::string::npos) << check.out;
}

TEST_F(CliFhir, RefusalsWriteNothing)
{
    const std::string file = (folder_ / "out.json").string();
    struct Case {
        std::string args;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {"--patient 99", 1, "存在しない患者番号です。"},
        {"", 2, "--patient か、--from と --to の組のどちらか一方を指定してください。"},
        {"--patient 7 --from 2024-01-01 --to 2024-12-31", 2, "どちらか一方"},
        {"--from 2024-01-01", 2, "--from と --to の両方"},
        {"--from 2024-05-01 --to 2024-04-30", 2, "--from 以後の日付"},
        {"--from 2024-13-01 --to 2024-12-31", 2, "--from"},
        {"--patient -1", 2, "--patient"},
    };
    for (const Case& c : cases) {
        const auto run = rimo("export fhir " + c.args + " -o " + shellQuoted(file));
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.text), std::string::npos) << c.args << "\n" << run.out;
        EXPECT_FALSE(fs::exists(file)) << c.args;
    }
    // The refusal in the envelope too.
    const auto unknown = rimo("--json export fhir --patient 99");
    EXPECT_EQ(unknown.status, 1);
    const json envelope = json::parse(unknown.out);
    EXPECT_FALSE(envelope["ok"]);
    EXPECT_EQ(envelope["messages"][0]["text"], "存在しない患者番号です。");
}

TEST_F(CliFhir, AnExistingFileKeepsItsModeAndAnUnwritableOneIsAFailure)
{
    const fs::path shared = folder_ / "shared.json";
    std::ofstream(shared) << "old";
    ::chmod(shared.c_str(), 0640);
    ASSERT_EQ(rimo("export fhir --patient 8 -o " + shellQuoted(shared.string())).status, 0);
    EXPECT_EQ(modeOf(shared), 0640u);
    EXPECT_EQ(readJson(shared)["entry"][0]["resource"]["id"], "patient-8");

    const auto failed = rimo("export fhir --patient 8 -o " + shellQuoted((folder_ / "no/such/dir.json").string()));
    EXPECT_EQ(failed.status, 1) << failed.out;
    EXPECT_NE(failed.out.find("ファイルを作成できません。"), std::string::npos) << failed.out;
}
