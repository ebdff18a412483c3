#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"

class QPushButton;

namespace rimo::ui {

// The records and reports menu: a patient's vaccination record, the monthly
// counts of doses given and the lot recall list.
class TFrmReportMenu : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmReportMenu(AppContext& context, QWidget* parent = nullptr);

    QPushButton* bbtnRecord; // 接種記録
    QPushButton* bbtnMonthly; // 月別接種件数
    QPushButton* bbtnRecall; // ロット回収

    // "接種記録": the patient chosen in the patient search, then the preview
    // of their record.
    void bbtnRecordClick();
    // The preview of the record of patient `id`; a warning for an unknown one.
    void showRecord(int id);

private:
    QPushButton* menuButton(const QString& caption, const char* name, const QString& hint);
    void openMonthlyCounts();
    void openLotRecall();

    AppContext& context_;
};

} // namespace rimo::ui
