#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Date.h"
#include "core/Prompter.h"
#include "db/Database.h"

namespace rimo {

// The schedule header with its patient, as the detail screen's band shows it.
// The patient's fields are empty when the patient was deleted.
struct DetailHeader {
    int KNO = 0, ID = 0;
    std::string KANA, NAME;
    std::optional<int> SEX;
    Date BIRTH;
    std::string BIKO;
    Date SCDTE;
    std::string birthText; // 平成26（2014）年12月31日
    std::string sexText; // "女性" or "男性"; empty without a patient
};

// One planned dose of the schedule.
struct DetailRow {
    int KNO = 0, WCD = 0, RNO = 0;
    Date SDTE;
    int JFLG = 0;
    Date JDTE;
    int WPTN = 0;
    std::string SKEY; // vaccine code and dose number as fixed-width text
    std::string WNAME, WSYURNM;
    std::string JMK; // "済" when given
};

// The per-patient detail of one schedule without its window: the header and
// patient, the first and last planned dates, the schedule's own vaccines for
// the filter, and its doses. Recording goes through Recording::Proc_Jissi.
class ScheduleDetail {
public:
    static constexpr const char* kTitle = "ワクチン接種スケジュール";

    ScheduleDetail(db::Database& db, Prompter& prompter) : db_(db), prompter_(prompter) {}

    int FKNO = 0;

    // Reads the header, the date range and the vaccine filter. False when the
    // header is gone or the schedule has no line: its warning was shown and
    // the screen closes.
    bool Proc_Init();

    const DetailHeader& header() const { return header_; }
    Date FBirth() const { return header_.BIRTH; }
    Date firstDate() const { return first_; } // "接種開始"
    Date lastDate() const { return last_; } // "接種終了"
    // The schedule's vaccines in code order (the filter after "全て").
    const std::vector<std::pair<int, std::string>>& vaccines() const { return vaccines_; }

    // The doses, only vaccine `WCD` when it is not 0, only those not given
    // when `hideGiven`, by planned date, vaccine and dose number.
    std::vector<DetailRow> Proc_DispDBG(int WCD, bool hideGiven);

    // The age at a dose as "1才2ヶ月"; empty without a date or a birth date.
    static std::string ageAt(Date SDTE, Date birth);

private:
    db::Database& db_;
    Prompter& prompter_;
    DetailHeader header_;
    Date first_, last_;
    std::vector<std::pair<int, std::string>> vaccines_;
};

} // namespace rimo
