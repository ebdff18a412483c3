#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

// One dose of the custom pattern being edited, as the editor lists it.
struct CustomPatternDose {
    int WCD = 0, WPTN = 0, RNO = 0, JNO = 0; // JNO 0: order not set yet
    std::string SKEY, JNOMK, WNAME, WSYURNM;
    int NINI = 0;
};

// recSC: a dose with the windows the check before saving needs.
struct recSC {
    int JNO = 0, WCD = 0;
    std::string WNAME;
    int WPTN = 0, RNO = 0, STRM = 0, ENDM = 0, KMON = 0;
};

// The custom pattern editor: works on the connection-local table "T_DYSC",
// created when the editor opens and dropped when it closes, and writes the
// pattern back in one transaction when saved.
class CustomPatternEditor {
public:
    static constexpr const char* kTitle = "独自予定パターン作成";

    // Creates the working table; throws when it cannot (one editor at a time).
    CustomPatternEditor(db::Database& db, Prompter& prompter);
    ~CustomPatternEditor();
    CustomPatternEditor(const CustomPatternEditor&) = delete;
    CustomPatternEditor& operator=(const CustomPatternEditor&) = delete;

    // Func_BefInsert: loads pattern FDYNO; its name, or nullopt on failure.
    std::optional<std::string> Func_BefInsert(int FDYNO);
    // Proc_AddW: every dose of a vaccine pattern, order 0.
    void Proc_AddW(int pWCD, int pWPTN);
    std::vector<CustomPatternDose> Proc_DispDBG();
    // The row "　更　新": sets the order of one dose after the two checks.
    bool setOrder(int WCD, int RNO, int JNO);
    // "接種順初期化" and "ワクチン削除", each after its question.
    bool resetOrders();
    bool removeVaccine(int WCD, const std::string& WNAME);

    // The vaccines the pattern select dialog offers: shown and not yet added.
    std::vector<std::pair<int, std::string>> addableVaccines();

    bool Func_BefCheck(const std::string& name);
    bool Func_Update(const std::string& name);
    // The bottom "　更　新": check and save; FDYNO() is the pattern's number.
    bool save(const std::string& name) { return Func_BefCheck(name) && Func_Update(name); }
    int FDYNO() const { return dyno_; }
    const std::vector<recSC>& arySC() const { return arySC_; }

private:
    db::Database& db_;
    Prompter& prompter_;
    int dyno_ = 0;
    std::vector<recSC> arySC_;
};

struct CustomPatternHeader {
    int DYNO = 0;
    std::string DYNM;
};

// The list of custom patterns: delete and copy.
class CustomPatternList {
public:
    static constexpr const char* kTitle = "独自予定パターン管理";

    CustomPatternList(db::Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    std::vector<CustomPatternHeader> load();
    bool remove(int DYNO);
    // The copy's number, or nullopt when declined or failed.
    std::optional<int> copy(const CustomPatternHeader& source);

private:
    db::Database& db_;
    Prompter& prompter_;
};

// A new custom pattern number inside the writing transaction, under the same
// advisory lock as schedule numbers, so two workstations never collide.
int Func_NewDYNO(db::Database& db);

} // namespace rimo
