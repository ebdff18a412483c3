#pragma once
#include <functional>

#include <QString>

#include "ui/AppContext.h"

class QGridLayout;
class QToolButton;
class QWidget;

namespace rimo::ui {

class TNumberEdit;
class TWakuLabel;

// How a screen draws its patient rows; the screens differ in the width of
// their captions and in the size of the shown values.
struct PatientBandLook {
    int labelWidth = 90;
    // The number only shown (`lblID`) instead of typed with a search button.
    bool numberShownOnly = false;
    int nameWidth = 300; // the kana and the name
    int birthWidth = 230;
    bool largeKana = false; // the kana 20 pixels high in 12-pixel type, else 18 in 11
    int sexGap = 8; // between the birth date and "性　別"
    Qt::Alignment nameAlignment = Qt::AlignLeft; // of the kana and the name in their column
};

// The patient rows at the top of the schedule screens, in rows 0 to 3 of the
// screen's grid: "患者番号" with the number, the kana above "患者氏名", and
// "生年月日" with "性　別".
struct PatientBand {
    TNumberEdit* nedtID = nullptr; // with the search button `sbSrc`
    QToolButton* sbSrc = nullptr;
    TWakuLabel* lblID = nullptr; // where the number is only shown
    TWakuLabel* lblKANA = nullptr;
    TWakuLabel* lblNAME = nullptr;
    TWakuLabel* lblBIRTH = nullptr;
    TWakuLabel* lblSEX = nullptr;
};

// A shown value of the screens' forms: a framed label `width` wide, one
// entry row high.
TWakuLabel* shownValue(const QString& name, int width, QWidget* parent);

// Creates the rows' controls in `parent` and lays them out in `grid`.
PatientBand addPatientBand(QGridLayout* grid, QWidget* parent, const PatientBandLook& look);

// Leaving the number field for another control calls `show`; so does a
// patient picked in the search dialog, after which the field has the focus
// again. Neither while the field is disabled.
void connectPatientLookUp(const PatientBand& band, AppContext& context, QWidget* window, std::function<void()> show);

} // namespace rimo::ui
