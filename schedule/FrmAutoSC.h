#pragma once
#include <vector>

#include <QTreeWidget>

#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "core/Date.h"
#include "db/ServerClock.h"
#include "schedule/AutoSchedule.h"
#include "schedule/AgeRules.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace rimo::ui {

class TNumberEdit;
class TplDateEdit;
class TWakuLabel;

// One of the four vaccine lists of the automatic schedule screen: columns
// "CD", "名称", "種別"; several rows may be selected and dragged to the
// other list of the same pair (the same tag: 0 routine, 1 voluntary).
class TVakzinList : public QTreeWidget {
    Q_OBJECT
public:
    // The drag's data names the list the rows come from.
    static constexpr const char* kMimeType = "application/x-rimo-vakzin-list";

    TVakzinList(int tag, const char* name, QWidget* parent = nullptr);
    int tag() const { return tag_; }

    void addVaccine(int WCD, const QString& WNAME, const QString& WSYURNM);
    // The vaccines in list order.
    std::vector<schedule::TargetVaccine> vaccines() const;
    std::vector<int> codes() const;
    // Selects the rows of these codes only.
    void selectCodes(const std::vector<int>& codes);

    // True when rows of `source` may be dropped here: another list of the
    // same pair.
    bool acceptsFrom(const TVakzinList* source) const;
    // What a drop does: every selected row of `source`, in list order, moves
    // to the end of this list. False (nothing moved) when refused.
    bool moveSelectedFrom(TVakzinList* source);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TVakzinList* sourceOf(const QDropEvent* event) const;

    int tag_;
};

// The automatic schedule screen: the patient, the start date, the day
// options and the vaccines to plan; "　作　成" plans and stores the schedule.
// The caller reads FKNO after it closes (0: nothing stored).
class TFrmAutoSC : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmAutoSC(AppContext& context, QWidget* parent = nullptr);

    int FKNO = 0;
    Date FBirth;

    // Shows the patient of the number field and the age on the start date.
    void Proc_DspKanja();
    void Proc_DispAge();

    TNumberEdit* nedtID;
    QToolButton* sbSrc;
    TWakuLabel* lblKANA;
    TWakuLabel* lblNAME;
    TWakuLabel* lblBIRTH;
    TWakuLabel* lblSEX;
    TplDateEdit* dtpSDte;
    QPushButton* BitBtn1; // 次接種可能日
    TWakuLabel* lblAGE;
    QRadioButton* rdSinai;
    QRadioButton* rdSuru;
    QCheckBox* cbDouji;
    TNumberEdit* nedtDmax;
    TVakzinList* lstvTS;
    TVakzinList* lstvTSG;
    TVakzinList* lstvNS;
    TVakzinList* lstvNSG;
    QLineEdit* edtBiko;
    QPushButton* bbtnExec;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Proc_Init();
    void Proc_Vakzin();
    void applyDoujiRule();
    // Proc_DspKanja for the number field, a failure reported.
    void lookUpPatient();
    void BitBtn1Click();
    void bbtnExecClick();
    void saveOptions();

    AppContext& context_;
    schedule::AgeRules ages_;
    db::ServerClock clock_;
    bool shown_ = false;
};

} // namespace rimo::ui
