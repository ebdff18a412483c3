#pragma once
#include <optional>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace rimo::ui {

class TDBGrid;
class TGridModel;
class TplDateEdit;

// The patient search dialog: filters patients by kana, telephone, address,
// birth date and sex, lists them, and hands back the chosen number. The
// caller shows it modally and reads _ID() after it closes with OK.
class TFrmSrcKanja : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmSrcKanja(AppContext& context, QWidget* parent = nullptr);

    int _ID() const { return FintID; }
    void set_ID(int id) { FintID = id; }

    // "絞込": runs the search with the filters and replaces the list.
    void Proc_DispDBG();

    QLineEdit* edtName;
    QLineEdit* edtTel;
    QLineEdit* edtAdr;
    TplDateEdit* dtpBirth;
    QCheckBox* cbBirth;
    QGroupBox* rdgSex;
    QRadioButton* rdSex[3]; // 全て, 男性, 女性
    QPushButton* bbtnSrc;
    TDBGrid* dbgMei;
    TGridModel* model;
    QPushButton* bbtnOk;
    QPushButton* bbtnCancel; // the frame's close button as the cancel button

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bbtnOkClick();
    int sexIndex() const;

    AppContext& context_;
    int FintID = 0;
};

// The small magnifier button (`sbSrc`) that stands beside a patient number.
QToolButton* makeSearchButton(QWidget* parent);

// Opens the patient search over `parent`: the chosen number, or nothing when
// the dialog was cancelled.
std::optional<int> pickPatient(AppContext& context, QWidget* parent);

} // namespace rimo::ui
