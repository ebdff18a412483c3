#pragma once
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "schedule/TrecDYREC.h"

namespace rimo::schedule {

inline constexpr const char* kDokujiTitle = "接種スケジュール独自予定作成";
inline constexpr const char* kDokujiScreenTitle = "接種スケジュール独自予定パターン作成";

struct CustomPlanInput {
    long long patientId = 0;
    Date startDate;
    int DYNO = 0; // 0: no pattern chosen
    std::string note;
};

// Creation of a schedule from a custom pattern: the doses of each order
// number share one day, the groups follow in ascending order, each no earlier
// than the waiting period of the group before it, the previous dose of the
// same vaccine allows and the pattern's start age.
class CustomPatternPlanner {
public:
    // The entry a refused check points at, for the screen to focus.
    enum class Focus { None, Patient, StartDate, Pattern, Note };

    CustomPatternPlanner(db::Database& db, Prompter& prompter, Clock& clock)
        : db_(db), prompter_(prompter), clock_(clock)
    {
    }

    bool Func_BefCheck(const CustomPlanInput& in);
    bool Func_SetArray(const CustomPlanInput& in);
    bool Func_Update(const CustomPlanInput& in);
    // "　作　成": all three; with `dryRun` nothing is stored. True when the
    // plan was made (and, unless dry, stored as FKNO()).
    bool create(const CustomPlanInput& in, bool dryRun = false);

    int FKNO() const { return kno_; }
    Date FBirth() const { return birth_; }
    Focus focus() const { return focus_; }
    const std::vector<TrecDYREC>& aryDYREC() const { return ary_; }

private:
    db::Database& db_;
    Prompter& prompter_;
    Clock& clock_;
    int kno_ = 0;
    Date birth_;
    Focus focus_ = Focus::None;
    std::vector<TrecDYREC> ary_;
};

} // namespace rimo::schedule
