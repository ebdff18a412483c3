#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Prompter.h"
#include "db/Database.h"
#include "schedule/ScheduleStore.h"

namespace rimo {

// The places a dose is given at, as the recording offers them.
const std::vector<std::string>& injectionSites();

// What is recorded with a given dose: the administration record's entries.
struct TrecJissi {
    Date JDTE; // the date given
    int PRDCD = 0; // the lot's product; 0 with a lot number: found by the number
    std::string LOTNO; // empty: no lot recorded
    std::string PRDNM; // the product's name (shown, not stored)
    std::string SITE; // one of injectionSites(), or empty
    std::string DOCID; // a user marked as doctor, or empty
    std::string BIKO;
};

// The entry a refusal is about, for the screen to focus.
enum class JissiField { Date, Lot, Site, Doctor, Note };

struct JissiRefusal {
    std::string text;
    JissiField field = JissiField::Date;
};

// Proc_Jissi: marks one dose of a schedule as given (KBN 1) or not given
// (KBN 0) and keeps the header's completion flag and date in step, in one
// transaction. Recording a dose writes its date given and appends an
// administration record (date, lot, site, doctor, note, who and when);
// cancelling marks the dose's current record cancelled and clears the date.
// Records are never deleted. Recording a dose while an earlier dose of the
// same vaccine is still open asks first. Returns true when something was
// written.
class Recording {
public:
    static constexpr const char* kTitle = "実施処理";

    Recording(db::Database& db, Prompter& prompter, Clock& clock) : db_(db), prompter_(prompter), clock_(clock) {}

    // `seen` is the line as the caller's list showed it: when given, the
    // recording is refused if another workstation has since moved the dose
    // or changed its flag. Other lines of the schedule may change freely, so
    // two rooms recording different doses of one visit both succeed.
    // Recording (KBN 1) takes the defaults for today (Func_Defaults).
    bool Proc_Jissi(int KNO, int WCD, int RNO, int KBN, const std::optional<schedule::StoredLine>& seen = {});

    // Records the dose as given with `entry`, after Func_CheckEntry; a
    // refusal is shown as a warning, handed back in `refused` (for the screen
    // to focus its field) and nothing is written.
    bool Proc_Record(int KNO, int WCD, int RNO, TrecJissi entry, const std::optional<schedule::StoredLine>& seen = {},
                     std::optional<JissiRefusal>* refused = nullptr);

    // The entries a recording of vaccine WCD on `day` starts with: the day;
    // the lot (and site) last recorded for the vaccine that day, else the
    // only lot in use that has not expired; the oral route's site; the
    // logged-in user when a doctor, else the doctor last recorded that day,
    // else the only doctor.
    TrecJissi Func_Defaults(int WCD, Date day);

    // The checks of an entry for schedule KNO's vaccine WCD: a date given,
    // not before the birth date nor after today; a registered lot of this
    // vaccine, not expired on the date given (a lot named by its number
    // alone gets its product filled in); a known site; a doctor. Nothing
    // when the entry may be recorded.
    std::optional<JissiRefusal> Func_CheckEntry(int KNO, int WCD, TrecJissi& entry);

    // The check before a recording that names its dose by numbers (the
    // screens pick a dose from a list): the schedule, the vaccine and the dose
    // exist, and the dose is not already given (KBN 1) or not given (KBN 0),
    // which would change nothing. Returns the line as read, to hand to
    // Proc_Jissi as `seen`; nullopt after a warning that says what is wrong.
    std::optional<schedule::StoredLine> Func_CheckDose(int KNO, int WCD, int RNO, int KBN);

private:
    bool askAboutEarlierOpenDose(int KNO, int WCD, int RNO);
    bool write(int KNO, int WCD, int RNO, const TrecJissi* entry, const std::optional<schedule::StoredLine>& seen);
    std::string recorder() const;

    db::Database& db_;
    Prompter& prompter_;
    Clock& clock_;
};

} // namespace rimo
