#include "cli/Commands.h"
#include "daily/Recording.h"
#include "db/ServerClock.h"
#include "masters/Lots.h"

namespace rimo::cli {

// rimo record: marks a dose as given with its administration record (or,
// with --undo, cancels the recording). Entries left out take the defaults
// of the recording screen.
void addRecordCommand(CLI::App& app, Context& ctx, Runner& run)
{
    struct Options {
        int kno = 0, wcd = 0, rno = 0, product = 0;
        bool undo = false, noLot = false;
        std::string date, lot, gs1, site, doctor, note;
    };
    auto opts = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("record", "接種を実施済み（--undo で取消）にし、接種記録を残します");
    cmd->add_option("--kno", opts->kno, "管理番号")->required();
    cmd->add_option("--wcd", opts->wcd, "ワクチンコード")->required();
    cmd->add_option("--rno", opts->rno, "回数（連番）")->required();
    cmd->add_option("--date", opts->date, "実施日 yyyy-mm-dd（省略時は本日）")->check(dateValidator());
    cmd->add_option("--lot", opts->lot,
                    "ロット番号（省略時はその日に最後に記録したロット、または使用中の唯一のロット）");
    cmd->add_option("--product", opts->product, "ロットの製品コード（同じロット番号が複数の製品にあるとき）");
    cmd->add_option("--gs1", opts->gs1,
                    "包装のバーコード（GS1: (01)GTIN (17)有効期限 (10)ロット）。未登録のロットは --yes で登録します");
    cmd->add_flag("--no-lot", opts->noLot, "ロットを記録しません");
    cmd->add_option("--site", opts->site, "部位（右上腕、左上腕、右大腿、左大腿、右三角筋、左三角筋、経口、その他）");
    cmd->add_option("--doctor", opts->doctor, "医師のユーザーID");
    cmd->add_option("--note", opts->note, "備考");
    cmd->add_flag("--undo", opts->undo, "実施を取り消します（接種記録は取消済みとして残ります）");
    cmd->get_option("--gs1")->excludes("--lot")->excludes("--no-lot")->excludes("--product");
    cmd->get_option("--lot")->excludes("--no-lot");
    cmd->callback([&ctx, &run, opts] {
        run = [&ctx, opts] {
            // Recording has no confirmation of its own: the question about an
            // earlier open dose is a further one, answered by --yes.
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            db::ServerClock clock(*db);
            Recording recording(*db, prompter, clock);
            const int kbn = opts->undo ? 0 : 1;
            // The numbers name a dose that must exist and change; the line as
            // checked is the one written, or nothing when another
            // workstation changed it in between.
            const auto line = recording.Func_CheckDose(opts->kno, opts->wcd, opts->rno, kbn);
            if (!line) return out.finish(false, prompter);
            if (opts->undo) {
                const bool ok = recording.Proc_Jissi(opts->kno, opts->wcd, opts->rno, 0, line);
                if (ok) out.addLine("実施を取り消しました。");
                return out.finish(ok, prompter);
            }
            const Date day = opts->date.empty() ? clock.today() : optionDate(opts->date, "--date");
            TrecJissi entry = recording.Func_Defaults(opts->wcd, day);
            if (!opts->gs1.empty()) {
                // The package's barcode names product, lot and expiry; an
                // unknown lot of a known product is added on --yes.
                const auto lot = Lots(*db, prompter, Recording::kTitle).resolveEntry(opts->gs1, opts->wcd);
                if (!lot) return out.finish(false, prompter);
                entry.LOTNO = lot->LOTNO;
                entry.PRDCD = lot->PRDCD;
                entry.PRDNM = lot->PRDNM;
            } else if (opts->noLot || !opts->lot.empty()) {
                entry.LOTNO = opts->lot;
                entry.PRDCD = opts->product;
                entry.PRDNM.clear();
            }
            if (!opts->site.empty()) entry.SITE = opts->site;
            if (!opts->doctor.empty()) entry.DOCID = opts->doctor;
            entry.BIKO = opts->note;
            const bool ok = recording.Proc_Record(opts->kno, opts->wcd, opts->rno, entry, line);
            if (ok) {
                out.addLine("実施済みにしました。");
                out.addLine("実施日 " + entry.JDTE.slashed() + "　ロット "
                            + (entry.LOTNO.empty() ? "なし" : entry.LOTNO) + "　部位 "
                            + (entry.SITE.empty() ? "なし" : entry.SITE) + "　医師 "
                            + (entry.DOCID.empty() ? "なし" : entry.DOCID));
                out.data()["JDTE"] = entry.JDTE.iso();
                out.data()["LOTNO"] = entry.LOTNO;
                out.data()["SITE"] = entry.SITE;
                out.data()["DOCID"] = entry.DOCID;
            }
            return out.finish(ok, prompter);
        };
    });
}

} // namespace rimo::cli
