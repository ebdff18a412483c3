#include "daily/Recording.h"

#include "db/Failure.h"
#include "db/Row.h"

namespace rimo {

namespace {

constexpr const char* kJissiTitle = "実施処理";

} // namespace

std::optional<schedule::StoredLine> Recording::Func_CheckDose(int KNO, int WCD, int RNO, int KBN)
{
    const auto refuse = [&](const std::string& text) {
        prompter_.message(MsgKind::Warning, kJissiTitle, text);
        return std::nullopt;
    };
    schedule::ScheduleStore store(db_);
    if (!store.exists(KNO)) return refuse("存在しない管理番号です。");
    const auto vaccine = db_.exec("SELECT \"WNAME\" FROM \"RIMO\".\"M_VAKZIN\" WHERE \"WCD\" = :WCD",
                                  db::Params().set("WCD", WCD));
    const std::string code = "ワクチンコード" + std::to_string(WCD);
    if (vaccine.empty()) return refuse(code + "は登録されていません。");
    const std::string name = db::textOf(vaccine[0][0]) + "（" + code + "）";
    const std::string dose = name + "の" + std::to_string(RNO) + "回目";

    const auto lines = store.readLines(KNO);
    bool planned = false;
    for (const schedule::StoredLine& l : lines) {
        if (l.WCD != WCD) continue;
        planned = true;
        if (l.RNO != RNO) continue;
        if (KBN == 1 && l.JFLG == 1) return refuse(dose + "は既に実施済みです。");
        if (KBN == 0 && l.JFLG != 1) return refuse(dose + "は実施されていません。");
        return l;
    }
    if (!planned) return refuse("このスケジュールに" + name + "の接種予定はありません。");
    return refuse("このスケジュールに" + dose + "の接種予定はありません。");
}

bool Recording::Proc_Jissi(int KNO, int WCD, int RNO, int KBN, const std::optional<schedule::StoredLine>& seen)
{
    db::Params p;
    p.set("KNO", KNO).set("WCD", WCD).set("RNO", RNO).set("KBN", KBN);
    if (KBN == 1) {
        const auto earlier = db_.exec("SELECT * FROM \"RIMO\".\"D_VAKZINMSC\"\n"
                                      " WHERE \"KNO\" = :KNO AND \"WCD\" = :WCD AND \"RNO\" < :RNO AND \"JFLG\" = 0\n"
                                      " ORDER BY \"RNO\" DESC",
                                      p);
        if (!earlier.empty()) {
            const std::string text = db::dateOf(db::col(earlier[0], "SDTE")).slashed()
                + "未接種ですが今回実施してよろしいですか？";
            if (!prompter_.ask(MsgKind::Information, "実施処理", text)) return false;
        }
    }
    try {
        db::Transaction tx(db_);
        // Writers of one schedule take its header row first, so a recording
        // and a postponement of the same schedule on two workstations run one
        // after the other and the completion flag always matches the lines.
        schedule::ScheduleStore store(db_);
        if (seen)
            store.lockLineUnchanged(KNO, *seen);
        else
            store.lockHeader(KNO);
        // The line was deleted on another workstation: nothing to record.
        if (!store.setGiven(KNO, WCD, RNO, KBN)) throw db::DbError("schedule line not found");
        store.refreshCompletion(KNO, clock_.now());
        tx.commit();
        return true;
    } catch (const schedule::ScheduleChanged&) {
        prompter_.message(MsgKind::Warning, "実施処理", schedule::kScheduleChangedText);
        return false;
    } catch (const std::exception& e) {
        // The scoped transaction has rolled back what it began.
        prompter_.message(MsgKind::Error, "接種スケジュール作成", db::withReason("実施処理に失敗しました。", e));
        return false;
    }
}

} // namespace rimo
