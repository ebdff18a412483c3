/*
 * Collects the options for filling the closed-day calendar: a period, whether to clear the
 * calendar first, which weekdays are closed, and a December-to-January window. On the first show,
 * Proc_Init proposes a period and restores the other choices from the settings file. The period
 * starts the day after the last filled period, or on the first of the server's current month. The
 * run button commits both dates and gathers the options. CalendarFill then checks them with
 * Func_ChkBef and runs execute under a wait cursor. Every close passes through done, which writes
 * the choices back.
 */
#include "masters/FrmSetCaln.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/ServerClock.h"
#include "masters/FrmMasterParts.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"

namespace rimo::ui {
namespace {

constexpr const char* kSection = "SETCALN";
const char* const kLongDate = "yyyy\"年\"m\"月\"d\"日\"";

// Speaks through the screen's prompter with the normal pointer: the busy
// pointer of a running job gives way while a message or question is up.
class PointerFreePrompter : public Prompter {
public:
    // Wraps a prompter so that each message or question is shown with the override cursor lifted;
    // the job's cursor returns once the prompt is answered.
    explicit PointerFreePrompter(Prompter& inner) : inner_(inner) {}
    void message(MsgKind kind, const std::string& title, const std::string& text) override
    {
        Normal normal;
        inner_.message(kind, title, text);
    }
    bool ask(MsgKind kind, const std::string& title, const std::string& text) override
    {
        Normal normal;
        return inner_.ask(kind, title, text);
    }

private:
    // On construction Normal pops one override cursor if any is set, and its destructor pushes a
    // wait cursor back. This pairs each prompt with the BusyPointer that bbtnExecClick holds
    // around execute.
    struct Normal {
        // busy is a default member initialiser, so it is evaluated before the constructor body
        // restores the cursor.
        bool busy = QApplication::overrideCursor() != nullptr;
        Normal()
        {
            if (busy) QApplication::restoreOverrideCursor();
        }
        ~Normal()
        {
            if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    };
    Prompter& inner_;
};

// Holds a wait cursor for the length of a scope and pops it however the scope is left, including
// by an exception from execute.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

TNumberEdit* dayField(QWidget* parent, const char* name)
{
    auto* edit = new TNumberEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Day fields accept 1 to 31; the same limits serve the December day and the January day.
    edit->setLimits(1, 31, 2);
    edit->setFixedWidth(40);
    return edit;
}

} // namespace

TFrmSetCaln::TFrmSetCaln(AppContext& ctx, QWidget* parent) : TFrmBase(parent), ctx_(ctx)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("ワクチン接種不可能日自動設定"));

    dtpFDte = new TplDateEdit(pnlClient);
    dtpFDte->setObjectName(QStringLiteral("dtpFDte"));
    dtpTDte = new TplDateEdit(pnlClient);
    dtpTDte->setObjectName(QStringLiteral("dtpTDte"));
    for (TplDateEdit* d : {dtpFDte, dtpTDte}) {
        d->setDisplayFormat(QString::fromUtf8(kLongDate));
        d->setAllowEmpty(false);
        d->setFixedWidth(170);
    }
    cbDel = new QCheckBox(QStringLiteral("接種不可能日を初期化後再設定を行う場合チェック"), pnlClient);
    cbDel->setObjectName(QStringLiteral("cbDel"));
    auto* delNote = new QLabel(QStringLiteral("接種不可能日を初期化後再設定を行う場合チェックにチェックしない場合、"
                                              "本処理は既に設定された接種不可能日は変更しません。"),
                               pnlClient);
    delNote->setWordWrap(true);
    delNote->setStyleSheet(QStringLiteral("QLabel { color: #404040; }"));

    auto* days = new QGroupBox(QStringLiteral("以下のチェックした曜日は接種不可能とする"), pnlClient);
    auto* dayRow = new QHBoxLayout(days);
    // Index 0 is empty so that cb[n], the settings key "CB"+n and the captions share one
    // numbering: 1 is "日・祝・祭" and 2 to 7 are Monday to Saturday.
    const char* const captions[] = {"", "日・祝・祭", "月", "火", "水", "木", "金", "土"};
    // The boxes are added in the order 2 to 7 and then 1, so the row reads Monday to Saturday with
    // the Sunday and holiday box last, while each index keeps its meaning.
    for (int n : {2, 3, 4, 5, 6, 7, 1}) {
        cb[n] = new QCheckBox(QString::fromUtf8(captions[n]), days);
        cb[n]->setObjectName(QStringLiteral("cb%1").arg(n));
        dayRow->addWidget(cb[n]);
    }
    dayRow->addStretch(1);

    cbNen = new QCheckBox(QStringLiteral("年末年始期間接種不可設定を行う場合チェック"), pnlClient);
    cbNen->setObjectName(QStringLiteral("cbNen"));
    nedtFDay = dayField(pnlClient, "nedtFDay");
    nedtTDay = dayField(pnlClient, "nedtTDay");
    connect(cbNen, &QCheckBox::clicked, this, &TFrmSetCaln::cbNenClick);

    lblFDte = new TWakuLabel(QString(), pnlClient);
    lblFDte->setObjectName(QStringLiteral("lblFDte"));
    lblTDte = new TWakuLabel(QString(), pnlClient);
    lblTDte->setObjectName(QStringLiteral("lblTDte"));
    for (QLabel* l : {lblFDte, lblTDte}) l->setFixedSize(110, 24);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    form->addWidget(fieldLabel(QStringLiteral("期　間"), pnlClient, 110), 0, 0);
    auto* period = new QHBoxLayout;
    period->addWidget(dtpFDte);
    period->addWidget(new QLabel(QStringLiteral("～"), pnlClient));
    period->addWidget(dtpTDte);
    period->addStretch(1);
    form->addLayout(period, 0, 1);
    form->addWidget(cbDel, 1, 0, 1, 2);
    form->addWidget(delNote, 2, 0, 1, 2);
    form->addWidget(days, 3, 0, 1, 2);
    form->addWidget(cbNen, 4, 0, 1, 2);
    form->addWidget(fieldLabel(QStringLiteral("年末年始期間"), pnlClient, 110), 5, 0);
    auto* yearEnd = new QHBoxLayout;
    yearEnd->addWidget(new QLabel(QStringLiteral("12月"), pnlClient));
    yearEnd->addWidget(nedtFDay);
    yearEnd->addWidget(new QLabel(QStringLiteral("日"), pnlClient));
    yearEnd->addWidget(new QLabel(QStringLiteral("～"), pnlClient));
    yearEnd->addWidget(new QLabel(QStringLiteral("1月"), pnlClient));
    yearEnd->addWidget(nedtTDay);
    yearEnd->addWidget(new QLabel(QStringLiteral("日"), pnlClient));
    yearEnd->addStretch(1);
    form->addLayout(yearEnd, 5, 1);
    form->addWidget(fieldLabel(QStringLiteral("前回指定期間"), pnlClient, 110, TFieldLabel::Kind::Shown), 6, 0);
    auto* last = new QHBoxLayout;
    last->addWidget(lblFDte);
    last->addWidget(new QLabel(QStringLiteral("～"), pnlClient));
    last->addWidget(lblTDte);
    last->addStretch(1);
    form->addLayout(last, 6, 1);
    form->setRowStretch(7, 1);
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(14, 10, 14, 8);
    layout->addLayout(form);

    bbtnExec = addRightButton(this, QStringLiteral("　実　行"), QStringLiteral("run"));
    bbtnExec->setObjectName(QStringLiteral("bbtnExec"));
    connect(bbtnExec, &QPushButton::clicked, this, &TFrmSetCaln::bbtnExecClick);

    setFixedSize(560, 470);
    setDatePrompter(this, ctx_.prompter);
}

void TFrmSetCaln::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    if (!initialised_) {
        initialised_ = true;
        Proc_Init();
    }
}

void TFrmSetCaln::Proc_Init()
{
    CalendarFill fill(*ctx_.db, ctx_.prompter);
    Date from;
    // With a previous period, it is shown and the new period continues from the day after its end.
    // For example, a period that ended on a month's last day gives the first of the next month.
    if (const auto last = fill.lastPeriod()) {
        lblFDte->setText(QString::fromStdString(last->first.iso()));
        lblTDte->setText(QString::fromStdString(last->second.iso()));
        from = last->second.addDays(1);
    } else {
        const Date today = db::Func_GetServerDtm(*ctx_.db).date;
        from = Date::fromYmd(today.year(), today.month(), 1);
    }
    dtpFDte->setDate(from);
    // The proposed end is the day before twelve months on, so a start on the first of a month ends
    // on the last day of the month before, a year later.
    dtpTDte->setDate(from.addMonths(12).addDays(-1));

    const Settings& ini = ctx_.settings;
    // The clear-first choice and the seven day boxes are stored as 1 for checked; any other stored
    // value leaves the box unchecked.
    cbDel->setChecked(ini.readInt(kSection, "CBDEL") == 1);
    for (int n = 1; n <= 7; ++n) cb[n]->setChecked(ini.readInt(kSection, "CB" + std::to_string(n)) == 1);
    // An FDAY of 0 selects the defaults: the window switched on, from December 29 to January 3.
    // CBNEN and TDAY are read only when FDAY is non-zero.
    if (const int fday = ini.readInt(kSection, "FDAY"); fday != 0) {
        cbNen->setChecked(ini.readInt(kSection, "CBNEN") == 1);
        nedtFDay->setValue(fday);
        nedtTDay->setValue(ini.readInt(kSection, "TDAY"));
    } else {
        cbNen->setChecked(true);
        nedtFDay->setValue(29);
        nedtTDay->setValue(3);
    }
    // setChecked does not emit clicked, so the day fields' enabled state is brought in line by
    // calling the handler directly.
    cbNenClick();
    bbtnExec->setFocus();
}

void TFrmSetCaln::cbNenClick()
{
    nedtFDay->setEnabled(cbNen->isChecked());
    nedtTDay->setEnabled(cbNen->isChecked());
}

CalendarFillOptions TFrmSetCaln::options() const
{
    CalendarFillOptions o;
    o.from = dtpFDte->date();
    o.to = dtpTDte->date();
    o.clearFirst = cbDel->isChecked();
    o.sundaysAndHolidays = cb[1]->isChecked();
    // weekdays counts Monday as 1: cb[2] goes to weekdays[1] and cb[7] to weekdays[6]. cb[1] goes
    // to sundaysAndHolidays instead, and weekdays[0] is not set here.
    for (int n = 2; n <= 7; ++n) o.weekdays[size_t(n - 1)] = cb[n]->isChecked();
    o.yearEnd = cbNen->isChecked();
    o.decemberDay = int(nedtFDay->value());
    o.januaryDay = int(nedtTDay->value());
    return o;
}

void TFrmSetCaln::bbtnExecClick()
{
    // Both pickers are committed before options() reads their dates.
    dtpFDte->commit();
    dtpTDte->commit();
    // The check and the run both speak through the wrapper, so their questions and messages appear
    // with the normal pointer even while the BusyPointer below is held.
    PointerFreePrompter prompter(ctx_.prompter);
    CalendarFill fill(*ctx_.db, prompter);
    const CalendarFillOptions o = options();
    // When the check fails nothing runs, and focus returns to the start date.
    if (!fill.Func_ChkBef(o)) {
        dtpFDte->setFocus();
        return;
    }
    BusyPointer busy; // gives way to the question and the closing message
    fill.execute(o);
}

void TFrmSetCaln::saveSettings()
{
    const Settings& ini = ctx_.settings;
    // The settings folder is created before the first key is written.
    ensureFolder(ini.folder());
    ini.Func_UpdIniInt(kSection, "CBDEL", cbDel->isChecked() ? 1 : 0);
    // Keys CB1 to CB7 follow the cb indexes and are read back the same way in Proc_Init.
    for (int n = 1; n <= 7; ++n) ini.Func_UpdIniInt(kSection, "CB" + std::to_string(n), cb[n]->isChecked() ? 1 : 0);
    ini.Func_UpdIniInt(kSection, "CBNEN", cbNen->isChecked() ? 1 : 0);
    ini.Func_UpdIniInt(kSection, "FDAY", int(nedtFDay->value()));
    ini.Func_UpdIniInt(kSection, "TDAY", int(nedtTDay->value()));
}

// OK, cancel and the close button all end here, so the choices are saved even when no run took
// place.
void TFrmSetCaln::done(int result)
{
    try {
        saveSettings();
    } catch (const std::exception&) {
        // The choices are a convenience: a settings file that cannot be
        // written must not keep the screen from closing.
    }
    TFrmBase::done(result);
}

} // namespace rimo::ui
