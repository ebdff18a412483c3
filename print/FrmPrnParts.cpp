/*
 * Builds the widgets shared by the print dialogs: field headings, the patient block, the
 * months-per-page box and the period line. Each one is parented to the caller's widget and laid
 * into the caller's grid. The constructors create and place the widgets once; PatientBlock::show
 * and clear then only change label text. monthsPerPage maps the box's index back through kMonths,
 * so kMonths must keep the same order as the box's items.
 */
#include "print/FrmPrnParts.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "print/PrintTexts.h"
#include "print/SchedulePrint.h"
#include "ui/DateEdit.h"
#include "ui/Labels.h"
#include "ui/Style.h"

namespace rimo::print {
namespace {

// Height of one label row in the shared blocks; the combo boxes and date edits add 2 to it.
constexpr int kRowHeight = 22;
// The months per page for each item of monthsPerPageBox, by index.
constexpr int kMonths[] = {1, 2, 4, 6};

// An empty framed label with the given object name and the row height; its text is set later by
// show or clear.
ui::TWakuLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* label = new ui::TWakuLabel(QString(), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedHeight(kRowHeight);
    return label;
}

} // namespace

ui::TFieldLabel* fieldHeading(const QString& text, bool input, QWidget* parent, int width)
{
    // Entry and shown headings differ only in their Kind; the width defaults to 76 in the
    // declaration.
    auto* label = new ui::TFieldLabel(text, input ? ui::TFieldLabel::Kind::Input : ui::TFieldLabel::Kind::Shown,
                                      parent);
    label->setFixedSize(width, kRowHeight);
    return label;
}

PatientBlock::PatientBlock(QGridLayout* grid, QWidget* number, bool numberIsInput, QWidget* parent)
{
    lblKANA = valueLabel(parent, "lblKANA");
    lblKANA->setFont(ui::screenFont(11));
    // The kana line is smaller, 11 pt and 18 high, so kana and name together fill the name
    // heading's height.
    lblKANA->setFixedHeight(18);
    lblNAME = valueLabel(parent, "lblNAME");
    lblBIRTH = valueLabel(parent, "lblBIRTH");
    lblSEX = valueLabel(parent, "lblSEX");
    lblSEX->setFixedWidth(60);
    lblBIKO = valueLabel(parent, "lblBIKO");

    // The caller's widget, shown or editable, is sized here and placed in the first row beside the
    // sex value.
    number->setFixedSize(110, kRowHeight);
    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    first->addWidget(number);
    first->addStretch(1);
    first->addWidget(fieldHeading(QStringLiteral("性別"), false, parent));
    first->addWidget(lblSEX);
    grid->addWidget(fieldHeading(QStringLiteral("患者番号"), numberIsInput, parent), 0, 0);
    grid->addLayout(first, 0, 1);

    auto* name = new QVBoxLayout;
    name->setSpacing(0);
    name->addWidget(lblKANA);
    name->addWidget(lblNAME);
    auto* nameHeading = fieldHeading(QStringLiteral("患者氏名"), false, parent);
    // Matches the two stacked labels: 18 for the kana plus kRowHeight for the name.
    nameHeading->setFixedHeight(18 + kRowHeight);
    grid->addWidget(nameHeading, 1, 0);
    grid->addLayout(name, 1, 1);

    grid->addWidget(fieldHeading(QStringLiteral("生年月日"), false, parent), 2, 0);
    grid->addWidget(lblBIRTH, 2, 1);
    grid->addWidget(fieldHeading(QStringLiteral("備　考"), false, parent), 3, 0);
    grid->addWidget(lblBIKO, 3, 1);
}

void PatientBlock::show(const PrintPatient& patient, bool withRemark)
{
    lblKANA->setText(QString::fromStdString(patient.KANA));
    lblNAME->setText(QString::fromStdString(patient.NAME));
    lblBIRTH->setText(QString::fromStdString(printBirthText(patient.BIRTH)));
    // Any nonzero SEX reads as female and zero as male.
    lblSEX->setText(patient.SEX != 0 ? QStringLiteral("女性") : QStringLiteral("男性"));
    // Without withRemark the remark is cleared, so no text is left over from an earlier patient.
    lblBIKO->setText(withRemark ? QString::fromStdString(patient.HBIKO) : QString());
}

void PatientBlock::clear()
{
    // The labels are cast to QLabel only so the initializer list has one element type.
    for (QLabel* label : {static_cast<QLabel*>(lblKANA), static_cast<QLabel*>(lblNAME), static_cast<QLabel*>(lblBIRTH),
                          static_cast<QLabel*>(lblSEX), static_cast<QLabel*>(lblBIKO)})
        label->clear();
}

QComboBox* monthsPerPageBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cmbMsu"));
    box->addItems(
        {QStringLiteral("１ヶ月"), QStringLiteral("２ヶ月"), QStringLiteral("４ヶ月"), QStringLiteral("６ヶ月")});
    box->setFixedSize(90, kRowHeight + 2);
    return box;
}

int monthsPerPage(const QComboBox* box)
{
    const int i = box->currentIndex();
    // Indexes 0 to 3 map through kMonths, so index 2 gives 4; no selection (-1) or any other index
    // gives 6.
    return i >= 0 && i < 4 ? kMonths[i] : 6;
}

PeriodFields::PeriodFields(QGridLayout* grid, int row, QWidget* parent)
{
    auto yearMonth = [parent](const char* name) {
        auto* edit = new ui::TplDateEdit(parent, ui::DateMode::YearMonth);
        edit->setObjectName(QString::fromLatin1(name));
        // An empty field is allowed, so either end of the period may be left blank.
        edit->setAllowEmpty(true);
        edit->setFixedSize(100, kRowHeight + 2);
        return edit;
    };
    auto small = [parent](const QString& caption, const char* name) {
        auto* button = new QPushButton(caption, parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(28, kRowHeight + 2);
        // Not auto-default, so these small buttons do not become the dialog's default button when
        // focused.
        button->setAutoDefault(false);
        return button;
    };
    dtpFrom = yearMonth("dtpFrom");
    dtpTo = yearMonth("dtpTo");
    bbtnBirth = small(QStringLiteral("生"), "bbtnBirth");
    bbtnYear = small(QStringLiteral("年"), "bbtnYear");

    auto* line = new QHBoxLayout;
    line->setSpacing(2);
    line->addWidget(dtpFrom);
    line->addWidget(bbtnBirth);
    line->addSpacing(4);
    line->addWidget(new QLabel(QStringLiteral("～"), parent));
    line->addSpacing(4);
    line->addWidget(dtpTo);
    line->addWidget(bbtnYear);
    line->addStretch(1);
    // Entry-style heading in column 0; the stretch at the end of the line keeps the fields to the
    // left in column 1.
    grid->addWidget(fieldHeading(QStringLiteral("印刷期間"), true, parent), row, 0);
    grid->addLayout(line, row, 1);
}

} // namespace rimo::print
