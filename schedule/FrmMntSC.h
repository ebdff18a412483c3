#pragma once
#include <array>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "db/ServerClock.h"
#include "print/FrmPrnParts.h"
#include "schedule/SingleVaccineEditor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace rimo::ui {

class TNumberEdit;
class TplDateEdit;
class TWakuLabel;

// The single-vaccine schedule editor: adds one vaccine with its dose dates
// to a patient's schedule (FUPDKBN 1; the schedule is created when FKNO is 0)
// or changes the dates of a vaccine already in it (FUPDKBN 2, FWCD). The
// caller sets the four fields before exec(); after a close with OK, FKNO is
// the schedule stored into. Any other close stored nothing.
class TFrmMntSC : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmMntSC(AppContext& context, QWidget* parent = nullptr);

    int FUPDKBN = 1;
    int FID = 0;
    int FKNO = 0;
    int FWCD = 0;

    // Date row n (1 = the start date, 2 to 7 = doses) and its parts.
    TplDateEdit* dateField(int n) const { return dtpDates[size_t(n - 1)]; }
    QPushButton* nextDayButton(int n) const { return bbtnNextDays[size_t(n - 1)]; }
    QLabel* closedMark(int n) const { return lblSCs[size_t(n - 1)]; }
    TWakuLabel* ageLabel(int n) const { return lblAGEs[size_t(n - 1)]; }
    // Whether dose row n (2 to 7) is shown.
    bool rowShown(int n) const;

    // The working logic behind the screen (for the caller's tests).
    const schedule::SingleVaccineEditor& editor() const { return editor_; }

    TWakuLabel* lblID;
    TWakuLabel* lblKANA;
    TWakuLabel* lblNAME;
    TWakuLabel* lblBIRTH;
    TWakuLabel* lblSEX;
    QComboBox* cmbVakzin;
    QLabel* lblSYUNM;
    QLabel* lblNINI;
    QRadioButton* rdSinai;
    QRadioButton* rdSuru;
    QCheckBox* cbDouji;
    TNumberEdit* nedtDmax;
    QPushButton* bbtnAutoDay;
    QPushButton* bbtnToDay;
    std::array<TplDateEdit*, schedule::kDoseRows> dtpDates{}; // dtpSDte, dtpSDte2 … dtpSDte7
    std::array<QPushButton*, schedule::kDoseRows> bbtnNextDays{};
    std::array<QLabel*, schedule::kDoseRows> lblSCs{};
    std::array<TWakuLabel*, schedule::kDoseRows> lblAGEs{};
    std::array<QLabel*, schedule::kDoseRows> lblRows{}; // "２回目" …; [0] unused
    QLineEdit* edtBiko;
    QPushButton* bbtnExec;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Proc_Init();
    // Proc_Disp: the dose rows the pattern needs, each with its mark and age.
    void Proc_Disp();
    void showDates();
    void showVaccine();
    void readOptions();
    void applyDoujiRule();
    void dateEdited(int n);
    void vaccineChanged(int index);
    void nextDayClick(int n);
    void toDayClick();
    void autoDayClick();
    void bbtnExecClick();
    // Runs a handler; a database error is reported, the screen stays.
    template <typename F>
    void guarded(F&& f);

    AppContext& context_;
    CursorSafePrompter prompter_;
    db::ServerClock clock_;
    schedule::SingleVaccineEditor editor_;
    bool shown_ = false;
    bool syncing_ = false; // the screen itself is writing the controls
};

} // namespace rimo::ui
