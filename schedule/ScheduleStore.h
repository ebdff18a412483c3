#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/DateTime.h"
#include "db/Database.h"

namespace rimo::schedule {

// What a writer says when the schedule it computed from was changed on
// another workstation in the meantime.
inline constexpr const char* kScheduleChangedText =
    "他の端末でスケジュールが変更されました。開き直してからもう一度行ってください。";

// One dose line of a schedule exactly as it is stored.
struct StoredLine {
    int WCD = 0, RNO = 0;
    Date SDTE;
    int JFLG = 0; // 1 = given
    Date JDTE;
    int WPTN = 0;

    friend bool operator==(const StoredLine&, const StoredLine&) = default;
};

// The header of a new schedule.
struct NewHeader {
    long long ID = 0;
    Date SCDTE; // the day it was made
    std::string BIKO;
    int DOUJI = 0, FDOUJI = 0, DMAX = 0;
    Date STRDTE;
};

// The schedule's lines are no longer those a writer computed from: the
// writer wrote nothing.
class ScheduleChanged : public std::runtime_error {
public:
    ScheduleChanged() : std::runtime_error("schedule changed on another workstation") {}
};

// The one owner of the schedule tables D_VAKZINHSC and D_VAKZINMSC: every
// write to a schedule goes through here. Writers of one schedule take turns
// on its header row (lockHeader), inside the writing transaction that the
// caller holds open. A writer that computed its result from lines it read
// earlier asks requireUnchanged under the lock, so a change another
// workstation committed meanwhile is never overwritten.
class ScheduleStore {
public:
    explicit ScheduleStore(db::Database& db) : db_(db) {}

    // Locks the header row until the transaction ends; false when there is
    // no such schedule.
    bool lockHeader(int kno);
    // Whether the schedule exists (a read, no lock).
    bool exists(int kno);
    // The patient of the schedule; nothing when there is no such schedule.
    std::optional<int> patientOf(int kno);
    // Every line of the schedule, by vaccine and dose number.
    std::vector<StoredLine> readLines(int kno);
    // Locks the header and checks that the schedule's lines are exactly
    // `seen`, dates included; throws ScheduleChanged otherwise, and
    // db::DbError when the schedule is gone.
    void lockUnchanged(int kno, const std::vector<StoredLine>& seen);
    // Locks the header and checks one line's planned date and given flag;
    // throws ScheduleChanged when the line differs or is gone, and
    // db::DbError when the schedule is gone.
    void lockLineUnchanged(int kno, const StoredLine& seen);

    // A new schedule with the next free number; returns the number.
    int insertSchedule(const NewHeader& header, const std::vector<StoredLine>& lines);
    void insertLine(int kno, const StoredLine& line);
    // Replaces every line of the schedule.
    void replaceLines(int kno, const std::vector<StoredLine>& lines);
    // Sets one line's planned date; false when the line is gone.
    bool setPlannedDate(int kno, int wcd, int rno, Date sdte);
    // Moves every dose planned on day `from` to `to`.
    void moveDay(int kno, Date from, Date to);
    // The header's remark, day rules, day made and first planned date.
    void updateHeader(int kno, const NewHeader& header);

    // Sets one line's given flag and date given (null clears it); false when
    // the line is gone.
    bool setGiven(int kno, int wcd, int rno, int jflg, Date jdte = {});
    // Whether no line of the schedule is open any more.
    bool isComplete(int kno);
    // The completion flag from the lines, stamped with the moment of the
    // recording.
    void refreshCompletion(int kno, const DateTime& now);

    // Deletes the schedule with all its lines.
    void deleteSchedule(int kno);
    // Removes one vaccine's lines. When none is left the header goes too
    // (true); otherwise the header's first date and completion follow what
    // remains (false).
    bool deleteVaccine(int kno, int wcd);

private:
    db::Database& db_;
};

} // namespace rimo::schedule
