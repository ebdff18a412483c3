/*
 * Checks rimo::Settings, which reads and writes rimo.ini in the folder it is given. Each test
 * works in its own empty folder, which is removed afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Settings.h"

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep folders apart across tests and across parallel
        // runs.
        folder = fs::temp_directory_path()
            / ("rimo-settings-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(SettingsTest, MissingFileReportsFalseAndKeepsTheValue)
{
    rimo::Settings s(folder);
    int i = 7;
    std::string t = "keep";
    // With no file, the getters return false and leave their output arguments unchanged.
    EXPECT_FALSE(s.Func_GetIniInt("AUTOSC", "DOUJI", i));
    EXPECT_FALSE(s.Func_GetIniStr("RIMODB", "SOURCE", t));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(t, "keep");
}

TEST_F(SettingsTest, WritesCreateFileAndSectionAndKeepValuesExactly)
{
    rimo::Settings s(folder);
    // Trailing spaces are stored and read back exactly.
    EXPECT_TRUE(s.Func_UpdIniStr("RIMODB", "SOURCE", "rimo-local  "));
    EXPECT_TRUE(s.Func_UpdIniInt("AUTOSC", "DMAX", 3));
    EXPECT_TRUE(s.Func_UpdIniStr("RIMODB", "USER", "admin"));
    std::string t;
    int i = -1;
    // Section and key names match regardless of case.
    EXPECT_TRUE(s.Func_GetIniStr("rimodb", "source", t));
    EXPECT_EQ(t, "rimo-local  ");
    EXPECT_TRUE(s.Func_GetIniInt("AUTOSC", "DMAX", i));
    EXPECT_EQ(i, 3);
    // Once the file exists, a missing key or section still returns true, with 0 or an empty
    // string.
    EXPECT_TRUE(s.Func_GetIniInt("AUTOSC", "MISSING", i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(s.Func_GetIniStr("NOSECTION", "KEY", t));
    EXPECT_EQ(t, "");

    // Both keys of RIMODB stay in one section.
    std::ifstream in(folder / "rimo.ini");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    // Keys added to an existing section join it, and a new section is appended after a blank line.
    EXPECT_EQ(all, "[RIMODB]\nSOURCE=rimo-local  \nUSER=admin\n\n[AUTOSC]\nDMAX=3\n");
}

TEST_F(SettingsTest, ReadsWindowsLineEndsAndKeepsForeignLines)
{
    {
        std::ofstream out(folder / "rimo.ini", std::ios::binary);
        // Written with CR LF line ends, a comment line and a line without '=', all of which must
        // survive a rewrite.
        out << "; note\r\n[MAINSELECT]\r\nSUMI=1\r\nJUNK\r\n";
    }
    rimo::Settings s(folder);
    EXPECT_EQ(s.readInt("MAINSELECT", "SUMI"), 1);
    s.Func_UpdIniInt("MAINSELECT", "SUMI", 0);
    // The third argument of readInt is a default, which is not used here because the key exists.
    EXPECT_EQ(s.readInt("MAINSELECT", "SUMI", 5), 0);
    std::ifstream in(folder / "rimo.ini");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(all.find("; note"), std::string::npos);
    EXPECT_NE(all.find("JUNK"), std::string::npos);
}

TEST_F(SettingsTest, AWriteIntoAMissingFolderFails)
{
    rimo::Settings s(folder / "missing");
    // A write into a folder that does not exist throws std::runtime_error; the folder is not
    // created.
    EXPECT_THROW(s.Func_UpdIniStr("RIMODB", "SOURCE", "x"), std::runtime_error);
}
