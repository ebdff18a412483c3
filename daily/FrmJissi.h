#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Date.h"
#include "daily/Recording.h"
#include "masters/Lots.h"
#include "masters/Users.h"
#include "schedule/ScheduleStore.h"
#include "ui/AppContext.h"
#include "ui/FrmBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rimo::ui {

class TplDateEdit;
class TWakuLabel;

// The dose a recording is for, as the list that showed it had it.
struct JissiTarget {
    int KNO = 0, WCD = 0, RNO = 0;
    int ID = 0;
    std::string NAME, WNAME;
    Date day; // the date given the entry starts with
    // The line as the list showed it: a dose changed on another workstation
    // since is not written over.
    std::optional<schedule::StoredLine> seen;
};

// "実施入力": what is recorded with a dose given: the date given, the lot
// (picked from the vaccine's usable lots, typed, or scanned), the site, the
// doctor and a note. It opens with the recording's defaults, and with the
// focus on the first entry the defaults leave open, so that a dose with
// fitting defaults is recorded with Enter. "記録" checks the entries (a
// refusal is shown and its field gets the focus) and writes the record;
// "キャンセル" and Esc write nothing. Accepted when a record was written.
class TFrmJissi : public TFrmBase {
    Q_OBJECT
public:
    TFrmJissi(AppContext& context, Clock& clock, QWidget* parent = nullptr);

    // Set before the dialog is shown.
    JissiTarget target;

    TWakuLabel* lblPatient; // ID and name
    TWakuLabel* lblVakzin; // vaccine and dose number
    TplDateEdit* dtpJDte; // 実施日
    QComboBox* cmbLot; // ロット: editable
    TWakuLabel* lblLot; // the product and expiry of the lot in the field
    QComboBox* cmbSite; // 部位
    QComboBox* cmbDoc; // 医師: the doctors' names, their user ids as data
    QLineEdit* edtBiko; // 備考
    QPushButton* bbtnKiroku; // 記録
    QPushButton* bbtnCancel; // キャンセル

    void bbtnKirokuClick();
    // Turns the lot field's text into a lot (Enter in the field and "記録"
    // do): true when it names one or is empty; false after a warning, with
    // the focus on the field.
    bool resolveLotField();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Proc_Init();
    void fillLots();
    void setLot(const std::optional<Lot>& lot);
    QWidget* fieldOf(JissiField field) const;
    QWidget* firstOpenEntry() const;

    AppContext& context_;
    Clock& clock_;
    std::vector<Lot> lots_;
    // The lot the field's text stands for; empty while the text is typed.
    std::optional<Lot> lot_;
    bool shown_ = false;
};

} // namespace rimo::ui
