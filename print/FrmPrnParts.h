#pragma once
#include "ui/Cursors.h"
#include <QString>

#include "core/Date.h"
#include "core/Prompter.h"

class QComboBox;
class QGridLayout;
class QPushButton;
class QWidget;

namespace rimo::ui {
class TFieldLabel;
class TplDateEdit;
class TWakuLabel;
} // namespace rimo::ui

namespace rimo::print {

struct PrintPatient;

using ui::BusyCursor;
using ui::CursorSafePrompter;

// A field heading of the print dialogs: dark blue for entries, dark grey for
// shown values.
ui::TFieldLabel* fieldHeading(const QString& text, bool input, QWidget* parent, int width = 76);

// The patient block shared by the print dialogs, in rows 0 to 3 of `grid`:
// "患者番号" with the caller's number field (shown or typed) and "性別",
// "患者氏名" with the kana above the name, "生年月日", "備　考".
struct PatientBlock {
    ui::TWakuLabel* lblKANA;
    ui::TWakuLabel* lblNAME;
    ui::TWakuLabel* lblBIRTH;
    ui::TWakuLabel* lblSEX;
    ui::TWakuLabel* lblBIKO;

    PatientBlock(QGridLayout* grid, QWidget* number, bool numberIsInput, QWidget* parent);
    static constexpr int kRows = 4;
    // Kana, name, birth date in the era form, sex; the remark when `withRemark`.
    void show(const PrintPatient& patient, bool withRemark);
    void clear();
};

// "一枚月数": the choices "１ヶ月" to "６ヶ月" and the months they put on a page.
QComboBox* monthsPerPageBox(QWidget* parent);
int monthsPerPage(const QComboBox* box);

// "印刷期間": two year-month fields joined by "～", "生" after the first and
// "年" after the second, laid into `grid` at `row` from column 1.
struct PeriodFields {
    ui::TplDateEdit* dtpFrom;
    ui::TplDateEdit* dtpTo;
    QPushButton* bbtnBirth;
    QPushButton* bbtnYear;

    PeriodFields(QGridLayout* grid, int row, QWidget* parent);
};

} // namespace rimo::print
