#pragma once
#include <QLineEdit>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "masters/KanaReading.h"
#include "masters/PatientRegister.h"

class QGroupBox;
class QRadioButton;
class QToolButton;

namespace rimo::ui {

class TNumberEdit;
class TplDateEdit;
class TWakuLabel;

// The name field of the register: what the input method commits here adds
// its reading to the kana field.
class TNameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNameEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    void setKanaField(QLineEdit* kana) { kana_ = kana; }

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QLineEdit* kana_ = nullptr;
    ReadingCapture capture_;
};

// The patient register: a typed patient number shows that patient for
// editing or deletion, or a blank form that saving turns into a new patient.
class TFrmMntKanja : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmMntKanja(AppContext& context, QWidget* parent = nullptr);

    // Shows the patient of the number field (blank form when there is none).
    void Proc_DspKanja();
    // The birth and age texts of the entered birth date.
    void Proc_DispAge();

    TNumberEdit* nedtID;
    QToolButton* sbSrc;
    QLineEdit* edtKana;
    TNameEdit* edtName;
    QGroupBox* rgSex;
    QRadioButton* rdSex[2]; // 男性, 女性
    TplDateEdit* pdeBirth;
    TWakuLabel* lblBIRTH;
    TWakuLabel* lblAGE;
    QLineEdit* edtPost;
    QLineEdit* edtAdr1;
    QLineEdit* edtAdr2;
    QLineEdit* edtTEL;
    QLineEdit* edtFAX;
    QLineEdit* edtKeitai;
    QLineEdit* edtEMail;
    QLineEdit* edtBiko;
    QPushButton* bbtnExec; // 登録
    QPushButton* bbtnDel; // 削除

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Patient entries() const;
    void nedtIDExit();
    void sbSrcClick();
    void bbtnExecClick();
    void bbtnDelClick();
    QWidget* fieldOf(PatientField field) const;

    AppContext& context_;
    PatientRegister register_;
    bool shown_ = false;
};

} // namespace rimo::ui
