#include "daily/Recording.h"

#include <cstdio>

#include "db/Row.h"

namespace rimo {
namespace {

std::string timestampText(const DateTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", t.secondsOfDay / 3600, t.secondsOfDay / 60 % 60,
                  t.secondsOfDay % 60);
    return t.date.iso() + buf;
}

} // namespace

bool Recording::Proc_Jissi(int KNO, int WCD, int RNO, int KBN)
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
        db_.exec("SELECT \"KNO\" FROM \"RIMO\".\"D_VAKZINHSC\" WHERE \"KNO\" = :KNO FOR UPDATE", p);
        const auto updated = db_.exec("UPDATE \"RIMO\".\"D_VAKZINMSC\" SET \"JFLG\" = :KBN\n"
                                      " WHERE \"KNO\" = :KNO AND \"WCD\" = :WCD AND \"RNO\" = :RNO",
                                      p);
        // The line was deleted on another workstation: nothing to record.
        if (updated.affected_rows() != 1) throw db::DbError("schedule line not found");
        const bool complete = db_.exec("SELECT * FROM \"RIMO\".\"D_VAKZINMSC\"\n WHERE \"KNO\" = :KNO AND \"JFLG\" = 0", p)
                                  .empty();
        p.set("KFLG", complete ? 1 : 0).set("KDTE", timestampText(clock_.now()));
        db_.exec("UPDATE \"RIMO\".\"D_VAKZINHSC\" SET \"KFLG\" = :KFLG\n"
                 " , \"KDTE\" = TO_TIMESTAMP(:KDTE,'YYYY-MM-DD HH24:MI:SS')\n"
                 " WHERE \"KNO\" = :KNO",
                 p);
        tx.commit();
        return true;
    } catch (const std::exception&) {
        // The scoped transaction has rolled back what it began.
        prompter_.message(MsgKind::Error, "接種スケジュール作成", "実施処理に失敗しました。");
        return false;
    }
}

} // namespace rimo
