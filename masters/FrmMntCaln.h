#pragma once
#include <array>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "masters/MonthCalendar.h"

class QLabel;
class QPushButton;

namespace rimo::ui {

class TWakuLabel;

// The month calendar of closed days: every day of the shown month in a grid
// of 42 cells, coloured by weekday and holiday; a click on a day number
// switches the day between open (black) and closed (red).
class TFrmMntCaln : public TFrmBase {
    Q_OBJECT
public:
    static constexpr int kCells = 42;

    explicit TFrmMntCaln(AppContext& ctx, QWidget* parent = nullptr);

    int FintYY = 0, FintMM = 0;
    int FintStrDay = 0;

    QPushButton* bbtnPrevYear; // 前年
    QPushButton* bbtnPrevMonth; // 前月
    QPushButton* bbtnNextMonth; // 翌月
    QPushButton* bbtnNextYear; // 翌年
    QLabel* lblYear;
    TWakuLabel* lblMonth;
    QWidget* pnlCaln;
    // Cells 1 ... 42 (index 0 unused).
    std::array<QWidget*, kCells + 1> pnlDay{};
    std::array<QLabel*, kCells + 1> lblDay{};
    std::array<QLabel*, kCells + 1> lblS{};

    // Shows a month (on opening: the workstation's current month).
    void Proc_DispCaln();
    void showMonth(int year, int month);
    void moveMonths(int months);
    // A click on the day number of cell n.
    void lblDayClick(int cell);
    // True when the cell's number shows the day closed (red).
    bool isClosedCell(int cell) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setDayColour(int cell, bool closed);

    AppContext& ctx_;
    MonthCalendar calendar_;
    std::array<bool, kCells + 1> closed_{};
    bool initialised_ = false;
};

} // namespace rimo::ui
