#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "print/PrintRender.h"
#include "tests/print/PrintFixture.h"

using namespace rimo;
namespace fs = std::filesystem;

namespace {

unsigned modeOf(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

} // namespace

// A print names patients: a new PDF is readable by its owner only, even
// under the usual umask. A file that is there already keeps the mode its
// owner gave it.
TEST(PdfFileMode, ANewPdfIsOwnerOnlyAnExistingOneKeepsItsMode)
{
    test::ensureFonts();
    print::PrintKit kit;
    kit.BeginDoc(print::Orientation::Portrait, "接種予定一覧");
    kit.FontName("ＭＳ 明朝");
    kit.FontSize(12);
    kit.TextOutLT(200, 200, "山田 花子");
    const print::Document doc = kit.EndDoc();

    char templ[] = "/tmp/rimo-pdfmode-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const fs::path folder = templ;
    const mode_t oldMask = ::umask(022);

    const fs::path created = folder / "new.pdf";
    std::string error;
    EXPECT_TRUE(print::writePdf(doc, created.string(), &error)) << error;
    EXPECT_EQ(modeOf(created), 0600u);
    EXPECT_GT(fs::file_size(created), 0u);

    const fs::path shared = folder / "shared.pdf";
    std::ofstream(shared) << "old";
    ::chmod(shared.c_str(), 0640);
    EXPECT_TRUE(print::writePdf(doc, shared.string(), &error)) << error;
    EXPECT_EQ(modeOf(shared), 0640u);
    EXPECT_GT(fs::file_size(shared), 3u);

    ::umask(oldMask);
    fs::remove_all(folder);
}
