/*
 * Shows one month as a grid of 42 day cells and lets a click on a day number switch that day
 * between open and closed through the MonthCalendar member. All widgets are made once in the
 * constructor. showMonth stores FintYY and FintMM, and Proc_DispCaln then refills every cell from
 * the holiday classification and the calendar's closed days. closed_ mirrors each cell's red or
 * black state. Clicks reach lblDayClick through this form's event filter, which is installed on
 * every day label.
 */
#include "masters/FrmMntCaln.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Text.h"
#include "masters/FrmMasterParts.h"
#include "masters/Holidays.h"
#include "ui/Labels.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

const QColor kPink(249, 201, 202);

// KFLG 1 gives sky blue, 2 and 3 give pink, and any other value white; Proc_DispCaln uses the
// result as a cell's background.
QColor cellColour(int KFLG)
{
    switch (KFLG) {
    case 1: return skyBlue();
    case 2:
    case 3: return kPink;
    default: return Qt::white;
    }
}

QPushButton* navButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setFixedSize(72, 30);
    // Not auto-default, so Enter in the dialog does not press a navigation button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFrmMntCaln::TFrmMntCaln(AppContext& ctx, QWidget* parent)
    : TFrmBase(parent), ctx_(ctx), calendar_(*ctx.db, ctx.prompter)
{
    // A fixed-size dialog with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTitle(QStringLiteral("ワクチン接種可能日カレンダー設定"));

    bbtnPrevYear = navButton(QStringLiteral("前年"), pnlClient);
    bbtnPrevMonth = navButton(QStringLiteral("前月"), pnlClient);
    bbtnNextMonth = navButton(QStringLiteral("翌月"), pnlClient);
    bbtnNextYear = navButton(QStringLiteral("翌年"), pnlClient);
    lblYear = new QLabel(pnlClient);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    lblYear->setFont(screenFont(22, true));
    lblMonth = new TWakuLabel(QString(), pnlClient);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    lblMonth->setFont(screenFont(22, true));
    lblMonth->setAlignment(Qt::AlignCenter);
    lblMonth->setFixedSize(64, 36);
    connect(bbtnPrevYear, &QPushButton::clicked, this, [this] { moveMonths(-12); });
    connect(bbtnPrevMonth, &QPushButton::clicked, this, [this] { moveMonths(-1); });
    connect(bbtnNextMonth, &QPushButton::clicked, this, [this] { moveMonths(1); });
    connect(bbtnNextYear, &QPushButton::clicked, this, [this] { moveMonths(12); });

    auto* nav = new QHBoxLayout;
    nav->setSpacing(6);
    nav->addWidget(bbtnPrevYear);
    nav->addWidget(bbtnPrevMonth);
    nav->addStretch(1);
    nav->addWidget(lblYear);
    nav->addSpacing(8);
    nav->addWidget(lblMonth);
    nav->addStretch(1);
    nav->addWidget(bbtnNextMonth);
    nav->addWidget(bbtnNextYear);

    // The 42 cells are built once; showing a month only updates them.
    pnlCaln = new QWidget(pnlClient);
    auto* grid = new QGridLayout(pnlCaln);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // Row 0 of the grid holds the weekday titles starting on Sunday; Sunday is pink with red text,
    // Saturday sky blue with blue text, the rest grey with black text.
    const char* const titles[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    for (int c = 0; c < 7; ++c) {
        auto* title = new QLabel(QString::fromLatin1(titles[c]), pnlCaln);
        title->setAlignment(Qt::AlignCenter);
        title->setFixedHeight(24);
        title->setFont(screenFont(13, true));
        const QColor fill = c == 0 ? kPink : c == 6 ? skyBlue() : QColor(230, 230, 230);
        const QColor text = c == 0 ? Qt::red : c == 6 ? Qt::blue : Qt::black;
        title->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; }").arg(fill.name(), text.name()));
        grid->addWidget(title, 0, c);
    }
    for (int n = 1; n <= kCells; ++n) {
        auto* cell = new QWidget(pnlCaln);
        cell->setObjectName(QStringLiteral("pnlDay%1").arg(n));
        cell->setAutoFillBackground(true);
        cell->setMinimumSize(76, 58);
        // Hidden cells keep their place, so the grid keeps its shape.
        QSizePolicy keep = cell->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        cell->setSizePolicy(keep);
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(2, 2, 2, 2);
        v->setSpacing(0);
        auto* day = new QLabel(cell);
        day->setObjectName(QStringLiteral("lblDay%1").arg(n));
        day->setFont(screenFont(22, true));
        day->setAlignment(Qt::AlignCenter);
        day->setCursor(Qt::PointingHandCursor);
        // Only the day number label is watched, so a click elsewhere in the cell does nothing.
        day->installEventFilter(this);
        auto* name = new QLabel(cell);
        name->setObjectName(QStringLiteral("lblS%1").arg(n));
        name->setFont(screenFont(10));
        name->setAlignment(Qt::AlignCenter);
        name->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        name->setFixedHeight(14);
        v->addWidget(day, 1);
        v->addWidget(name);
        pnlDay[n] = cell;
        lblDay[n] = day;
        lblS[n] = name;
        // Cell n goes to grid row 1 + (n-1)/7 and column (n-1)%7: cell 1 is the first week's
        // Sunday, cell 8 the second week's Sunday, and cell 42 the sixth week's Saturday.
        grid->addWidget(cell, 1 + (n - 1) / 7, (n - 1) % 7);
    }

    auto* notes = new QVBoxLayout;
    notes->setSpacing(0);
    notes->addWidget(new QLabel(QStringLiteral("赤字はワクチン接種できない日です。"), pnlClient));
    notes->addWidget(new QLabel(QStringLiteral("日付クリックで接種可・不可を切換えます。"), pnlClient));

    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(10, 8, 10, 6);
    layout->setSpacing(8);
    layout->addLayout(nav);
    layout->addWidget(pnlCaln, 1);
    layout->addLayout(notes);

    setFixedSize(600, 580);
}

void TFrmMntCaln::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // The current month is shown on the first show only, so hiding and showing the screen again
    // keeps the month the user moved to.
    if (!initialised_) {
        initialised_ = true;
        const QDate today = QDate::currentDate();
        showMonth(today.year(), today.month());
    }
}

void TFrmMntCaln::showMonth(int year, int month)
{
    FintYY = year;
    FintMM = month;
    Proc_DispCaln();
}

void TFrmMntCaln::moveMonths(int months)
{
    // Months are counted as one running index so that a move crosses year ends. From January 2024,
    // one month back gives 2024*12 + 0 - 1 = 24287, which yields year 24287/12 = 2023 and month
    // 24287%12 + 1 = 12.
    const int index = FintYY * 12 + (FintMM - 1) + months;
    showMonth(index / 12, index % 12 + 1);
}

void TFrmMntCaln::Proc_DispCaln()
{
    // Year and month are shown in full-width digits through HanToZen.
    lblYear->setText(QString::fromStdString(HanToZen(std::to_string(FintYY))) + QStringLiteral("年"));
    lblMonth->setText(QString::fromStdString(HanToZen(std::to_string(FintMM))));
    // Cell n shows day n - FintStrDay; with FintStrDay 3, day 1 lands in cell 4, and cells 1 to 3
    // stay hidden.
    FintStrDay = MonthCalendar::Func_StrDay(FintYY, FintMM);
    const int days = Date::daysInMonth(FintYY, FintMM);
    const std::set<int> closed = calendar_.closedDays(FintYY, FintMM);

    // The whole month changes at once: no cell paints before all are set.
    pnlCaln->setUpdatesEnabled(false);
    for (int n = 1; n <= kCells; ++n) {
        const int day = n - FintStrDay;
        const bool inMonth = day >= 1 && day <= days;
        // Cells outside the month are hidden but keep their place. Their closed flag is cleared so
        // that isClosedCell reports false for them.
        pnlDay[n]->setVisible(inMonth);
        if (!inMonth) {
            closed_[n] = false;
            continue;
        }
        const TrecHol hol = classifyDay(Date::fromYmd(FintYY, FintMM, day));
        fillBackground(pnlDay[n], cellColour(hol.KFLG));
        lblDay[n]->setText(QString::number(day));
        lblS[n]->setText(QString::fromStdString(hol.SYUK));
        // A day is drawn red when its number is in the month's stored closed set.
        setDayColour(n, closed.count(day) > 0);
    }
    pnlCaln->setUpdatesEnabled(true);
}

void TFrmMntCaln::setDayColour(int cell, bool closed)
{
    // closed_ is the state a click toggles, so it is always set together with the colour.
    closed_[cell] = closed;
    QPalette palette = lblDay[cell]->palette();
    palette.setColor(QPalette::WindowText, closed ? Qt::red : Qt::black);
    lblDay[cell]->setPalette(palette);
}

bool TFrmMntCaln::isClosedCell(int cell) const
{
    return cell >= 1 && cell <= kCells && closed_[cell];
}

void TFrmMntCaln::lblDayClick(int cell)
{
    const int day = cell - FintStrDay;
    // A click on a cell outside the month is ignored.
    if (day < 1 || day > Date::daysInMonth(FintYY, FintMM)) return;
    const bool close = !closed_[cell];
    // The colour changes before the store is written, so a successful switch needs no redraw of
    // the month.
    setDayColour(cell, close);
    // A failed switch shows the month as it is stored, not as clicked.
    if (!calendar_.switchDay(Date::fromYmd(FintYY, FintMM, day), close)) Proc_DispCaln();
}

bool TFrmMntCaln::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on one of the 42 day labels counts as a click. That event is
    // consumed, and every other event goes on to the base filter.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        for (int n = 1; n <= kCells; ++n)
            if (watched == lblDay[n]) {
                lblDayClick(n);
                return true;
            }
    return TFrmBase::eventFilter(watched, event);
}

} // namespace rimo::ui
