/*
 * Registers rimo print and its four subcommands, each of which renders one print and writes it to
 * a PDF file. Every callback converts its month or date options at parse time and stores a runner;
 * the runner connects, prepares a print job, keeps a GUI application alive while rendering, and
 * hands the Document to writeDocument, which reports the absolute path and page count. Months left
 * out fall back to the job's own months, and the overdue date to the job's default date.
 */
#include <filesystem>

#include <QDate>
#include <QGuiApplication>

#include "cli/Commands.h"
#include "core/Product.h"
#include "masters/NoraKanja.h"
#include "db/ServerClock.h"
#include "print/CalendarPrint.h"
#include "print/OverduePrint.h"
#include "print/PrintApplication.h"
#include "print/PrintRender.h"
#include "print/SchedulePrint.h"
#include "reports/RecordPrint.h"
#include "schedule/ScheduleStore.h"

namespace rimo::cli {
namespace {

using print::Document;

// "YYYY-MM" (or "YYYY/MM") as the first day of that month.
Date optionMonth(const std::string& text, const char* option)
{
    // E.g. "2024-05" has size 7 and text[4] '-', so "2024-05-01" is parsed; "2024/05" becomes
    // "2024/05/01"; text of any other length is parsed unchanged.
    const auto d = Date::parse(text + (text.size() == 7 ? (text[4] == '/' ? "/01" : "-01") : ""));
    // A failed parse or a date isStorableDate rejects becomes a CLI11 validation error thrown from
    // the callback.
    if (!d || !isStorableDate(*d))
        throw CLI::ValidationError(option, "年月は 1900-01 から 2099-12 の YYYY-MM で指定してください");
    return *d;
}

// The workstation's own date, which the calendar print starts from.
Date localToday()
{
    // Unlike the other prints, which use ServerClock or the job's own dates, this reads the local
    // clock through Qt.
    const QDate now = QDate::currentDate();
    return Date::fromYmd(now.year(), now.month(), now.day());
}

// Writes the pages and reports the file; false after an error message.
bool writeDocument(const Document& doc, const std::string& file, Prompter& prompter, Output& out)
{
    std::string error;
    // writePdf fills error on failure; the message names the file and that text.
    if (!print::writePdf(doc, file, &error)) {
        prompter.message(MsgKind::Error, doc.title, "PDF ファイルを作成できません。\r\n" + file + " : " + error);
        return false;
    }
    // Resolved against the current working directory, so the report shows where a relative -o
    // went.
    const std::string path = std::filesystem::absolute(file).string();
    out.data()["file"] = path;
    out.data()["pages"] = doc.pages.size();
    out.addLine(path + " に " + std::to_string(doc.pages.size()) + " 頁を出力しました。");
    return true;
}

// Shared by schedule and calendar; the options stay text until the callback runs optionMonth.
void addMonthOptions(CLI::App* cmd, std::string& from, std::string& to)
{
    cmd->add_option("--from", from, "印刷期間の開始年月 YYYY-MM");
    cmd->add_option("--to", to, "印刷期間の終了年月 YYYY-MM");
}

} // namespace

// rimo print schedule|calendar|overdue|record: the prints as PDF files.
void addPrintCommands(CLI::App& app, Context& ctx, Runner& run)
{
    auto* group = app.add_subcommand("print", "印刷（PDF ファイルに出力）");
    group->require_subcommand(1);

    struct ScheduleOptions {
        int kno = 0;
        // list layout and one month per page unless given.
        std::string layout = "list", from, to, file;
        int months = 1;
    };
    auto sc = std::make_shared<ScheduleOptions>();
    auto* scCmd = group->add_subcommand("schedule", "接種スケジュール印刷");
    scCmd->add_option("--kno", sc->kno, "管理番号")->required();
    scCmd->add_option("--layout", sc->layout, "list=接種予定一覧 strip=カレンダー(短冊) calendar=カレンダー")
        ->check(CLI::IsMember({"list", "strip", "calendar"}));
    // IsMember limits the value to 1, 2, 4 or 6; the help names it for the calendar layout.
    scCmd->add_option("--months-per-page", sc->months, "一枚月数（calendar）")
        ->check(numberValidator())
        ->check(CLI::IsMember({1, 2, 4, 6}));
    addMonthOptions(scCmd, sc->from, sc->to);
    scCmd->add_option("-o,--output", sc->file, "出力する PDF ファイル")->required();
    scCmd->callback([&ctx, &run, sc] {
        // An omitted month stays a blank Date, which the runner replaces with the schedule's own
        // month.
        const Date from = sc->from.empty() ? Date{} : optionMonth(sc->from, "--from");
        const Date to = sc->to.empty() ? Date{} : optionMonth(sc->to, "--to");
        // IsMember already limits layout to the three names, so anything other than strip or
        // calendar is list.
        const auto layout = sc->layout == "strip" ? print::ScheduleLayout::Strip
            : sc->layout == "calendar"            ? print::ScheduleLayout::Calendar
                                                  : print::ScheduleLayout::List;
        run = [&ctx, sc, from, to, layout] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            // A typed number may name no schedule at all; the print's own
            // message is for one deleted while its screen was open.
            if (!schedule::ScheduleStore(*db).exists(sc->kno)) {
                prompter.message(MsgKind::Warning, print::kScheduleMsgTitle, "存在しない管理番号です。");
                return out.finish(false, prompter);
            }
            print::SchedulePrint job(*db, prompter);
            // Runs only after the existence check; a false from it ends the run.
            if (!job.Proc_Init(sc->kno)) return out.finish(false, prompter);
            // Left out, the period is the schedule's first to last planned month.
            const Date first = from ? from : job.startMonth;
            // E.g. --from 2024-04 alone prints from April 2024 to the schedule's endMonth.
            const Date last = to ? to : job.endMonth;
            // The returned value is held in a local until the runner returns, across print and
            // writeDocument.
            const auto gui = print::ensureGuiApplication();
            const auto doc = job.print(layout, sc->months, first, last);
            // An empty document ends the run as failed without writing a file.
            if (!doc) return out.finish(false, prompter);
            return out.finish(writeDocument(*doc, sc->file, prompter, out), prompter);
        };
    });

    struct CalendarOptions {
        long long patient = 0;
        // Six months per page unless given.
        int months = 6;
        std::string from, to, file;
    };
    auto cal = std::make_shared<CalendarOptions>();
    auto* calCmd = group->add_subcommand("calendar", "カレンダーのみ印刷");
    calCmd->add_option("--patient", cal->patient, "患者番号");
    calCmd->add_option("--months-per-page", cal->months, "一枚月数")
        ->check(numberValidator())
        ->check(CLI::IsMember({1, 2, 4, 6}));
    addMonthOptions(calCmd, cal->from, cal->to);
    calCmd->add_option("-o,--output", cal->file, "出力する PDF ファイル")->required();
    calCmd->callback([&ctx, &run, cal] {
        const Date from = cal->from.empty() ? Date{} : optionMonth(cal->from, "--from");
        const Date to = cal->to.empty() ? Date{} : optionMonth(cal->to, "--to");
        run = [&ctx, cal, from, to] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            print::CalendarPrint job(*db, checkSiblingTable(*db));
            // Initialised with the workstation's date before the patient and the period are set.
            job.Proc_Init(localToday());
            // Without --patient the calendar has no name; a number must name a patient.
            if (!job.Proc_DspKanja(cal->patient) && cal->patient != 0) {
                prompter.message(MsgKind::Warning, print::kCalendarPrintTitle, "存在しない患者番号です。");
                return out.finish(false, prompter);
            }
            // --from alone moves the end with setEndToYear; --to alone changes only the end;
            // neither keeps what Proc_Init set.
            if (from) job.startMonth = from;
            if (to)
                job.endMonth = to;
            else if (from)
                job.setEndToYear();
            const auto gui = print::ensureGuiApplication();
            return out.finish(writeDocument(job.Proc_PrintPtn3(cal->months), cal->file, prompter, out), prompter);
        };
    });

    struct OverdueOptions {
        std::string date, file;
        int vaccine = 0;
    };
    auto od = std::make_shared<OverdueOptions>();
    auto* odCmd = group->add_subcommand("overdue", "ワクチン未接種一覧");
    odCmd->add_option("--date", od->date, "対象日付 yyyy-mm-dd（この日以前の未接種。省略時はサーバーの前日）");
    odCmd->add_option("--vaccine", od->vaccine, "対象ワクチンコード（省略時は全て）");
    odCmd->add_option("-o,--output", od->file, "出力する PDF ファイル")->required();
    odCmd->callback([&ctx, &run, od] {
        // An omitted date stays blank and the runner uses job.defaultDate.
        const Date date = od->date.empty() ? Date{} : optionDate(od->date, "--date");
        run = [&ctx, od, date] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            db::ServerClock clock(*db);
            print::OverduePrint job(*db, prompter, clock);
            job.Proc_Init();
            std::string vaccineText;
            // Looks up the name of --vaccine among the job's vaccines; the run goes on only if an
            // entry with that code has a non-empty name, also when --vaccine is left at 0.
            for (const auto& v : job.vaccines)
                if (v.WCD == od->vaccine) vaccineText = v.WNAME;
            if (vaccineText.empty()) {
                prompter.message(MsgKind::Warning, "ワクチン未接種一覧", "存在しないワクチンコードです。");
                return out.finish(false, prompter);
            }
            const auto gui = print::ensureGuiApplication();
            const auto doc = job.print(date ? date : job.defaultDate, od->vaccine, vaccineText);
            if (!doc) return out.finish(false, prompter);
            return out.finish(writeDocument(*doc, od->file, prompter, out), prompter);
        };
    });

    struct RecordOptions {
        int patient = 0;
        std::string file;
    };
    auto rec = std::make_shared<RecordOptions>();
    auto* recCmd = group->add_subcommand("record", "予防接種記録（患者ごとの接種済みの記録）");
    recCmd->add_option("--patient", rec->patient, "患者番号")->required();
    recCmd->add_option("-o,--output", rec->file, "出力する PDF ファイル")->required();
    recCmd->callback([&ctx, &run, rec] {
        run = [&ctx, rec] {
            CliPrompter prompter(ctx.yes, ctx.json, false);
            Output out(ctx.json);
            auto db = ctx.connect(prompter);
            if (!db) return out.finish(false, prompter);
            db::ServerClock clock(*db);
            // The record uses the clock's today, taken through the connection, not the local date
            // the calendar uses.
            const auto content = reports::loadRecord(*db, prompter, rec->patient, clock.today());
            if (!content) return out.finish(false, prompter);
            const auto gui = print::ensureGuiApplication();
            // layoutRecord's Document goes straight to writeDocument; there is no empty-document
            // case here.
            return out.finish(writeDocument(reports::layoutRecord(*content), rec->file, prompter, out), prompter);
        };
    });
}

} // namespace rimo::cli
