/*
 * Builds the patient rows that the schedule screens share and connects the patient number field to
 * a lookup. addPatientBand creates either a read-only number label or a number field with a search
 * button, as the look asks. It then adds the kana, name, birth and sex labels and lays them all
 * out in rows 0 to 3 of the caller's grid. connectPatientLookUp ties the field's exit and the
 * search button to the caller's `show` callback. It uses band.nedtID and band.sbSrc, so it suits
 * only a band built with numberShownOnly false.
 */
#include "schedule/FrmPatientBand.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

#include "masters/FrmMasterParts.h"
#include "masters/FrmSrcKanja.h"
#include "ui/Labels.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"

namespace rimo::ui {
TWakuLabel* shownValue(const QString& name, int width, QWidget* parent)
{
    // Every shown value is 24 pixels high; the kana label later overrides this to 18 or 20.
    auto* label = new TWakuLabel(QString(), parent);
    label->setObjectName(name);
    label->setFixedSize(width, 24);
    return label;
}

PatientBand addPatientBand(QGridLayout* grid, QWidget* parent, const PatientBandLook& look)
{
    PatientBand band;
    // Only one of the two forms is created: lblID, or nedtID with sbSrc; the members of the other
    // form stay null in the returned band.
    if (look.numberShownOnly) {
        band.lblID = shownValue(QStringLiteral("lblID"), 110, parent);
        band.lblID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        band.nedtID = new TNumberEdit(parent);
        band.nedtID->setObjectName(QStringLiteral("nedtID"));
        // The upper limit has ten digits, which is more than an int holds, so users of the value
        // must check its range.
        band.nedtID->setLimits(0, 9999999999LL, 10);
        band.nedtID->setFixedSize(110, 24);
        band.nedtID->setToolTip(QStringLiteral("患者番号を入力してください。"));
        band.sbSrc = makeSearchButton(parent);
    }
    band.lblKANA = shownValue(QStringLiteral("lblKANA"), look.nameWidth, parent);
    band.lblKANA->setFixedHeight(look.largeKana ? 20 : 18);
    band.lblKANA->setFont(screenFont(look.largeKana ? 12 : 11));
    band.lblNAME = shownValue(QStringLiteral("lblNAME"), look.nameWidth, parent);
    band.lblBIRTH = shownValue(QStringLiteral("lblBIRTH"), look.birthWidth, parent);
    band.lblSEX = shownValue(QStringLiteral("lblSEX"), 60, parent);
    band.lblSEX->setAlignment(Qt::AlignCenter);

    // Every caption gets the same look.labelWidth, so column 0 lines up across the rows.
    const auto caption = [&](const QString& text, TFieldLabel::Kind kind) {
        return fieldLabel(text, parent, look.labelWidth, kind);
    };
    const auto shown = TFieldLabel::Kind::Shown;
    if (look.numberShownOnly) {
        grid->addWidget(caption(QStringLiteral("患者番号"), shown), 0, 0);
        grid->addWidget(band.lblID, 0, 1, Qt::AlignLeft);
    } else {
        auto* number = new QHBoxLayout;
        number->setSpacing(4);
        number->addWidget(band.nedtID);
        number->addWidget(band.sbSrc);
        number->addStretch(1);
        grid->addWidget(caption(QStringLiteral("患者番号"), TFieldLabel::Kind::Input), 0, 0);
        grid->addLayout(number, 0, 1);
    }
    // Row 1 has no caption in column 0, so the kana sits directly above the name.
    grid->addWidget(band.lblKANA, 1, 1, look.nameAlignment);
    grid->addWidget(caption(QStringLiteral("患者氏名"), shown), 2, 0);
    grid->addWidget(band.lblNAME, 2, 1, look.nameAlignment);
    auto* birth = new QHBoxLayout;
    birth->setSpacing(6);
    birth->addWidget(band.lblBIRTH);
    birth->addSpacing(look.sexGap);
    birth->addWidget(caption(QStringLiteral("性　別"), shown));
    birth->addWidget(band.lblSEX);
    birth->addStretch(1);
    grid->addWidget(caption(QStringLiteral("生年月日"), shown), 3, 0);
    grid->addLayout(birth, 3, 1);
    return band;
}

void connectPatientLookUp(const PatientBand& band, AppContext& context, QWidget* window, std::function<void()> show)
{
    TNumberEdit* field = band.nedtID;
    // Leaving a disabled field does not trigger the lookup.
    onExit(field, [field, show] {
        if (field->isEnabled()) show();
    });
    // The lambda holds `context` by reference, so the AppContext must outlive `window`; Qt ends
    // the connection when `window` is destroyed.
    QObject::connect(band.sbSrc, &QToolButton::clicked, window, [&context, window, field, show] {
        if (!field->isEnabled()) return;
        const auto id = pickPatient(context, window);
        // When the search is cancelled, the field, the screen and the focus stay as they were.
        if (!id) return;
        field->setValue(*id);
        show();
        field->setFocus();
    });
}

} // namespace rimo::ui
