#pragma once
#include <string>

#include <QDialog>

#include "core/Prompter.h"
#include "core/Settings.h"

class QLineEdit;
class QPushButton;

namespace rimo::ui {

// The data source dialog of the first start: one name, "設　定" or
// "キャンセル". On OK `FSource` holds the name as typed (trailing blanks
// included); `FPass` stays empty.
class TFrmDBSetting : public QDialog {
    Q_OBJECT
public:
    TFrmDBSetting(const Settings& settings, Prompter& prompter, QWidget* parent = nullptr);

    std::string FSource;
    std::string FPass;

    QLineEdit* edtSource;
    QPushButton* bbtnSet;
    QPushButton* bbtnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bbtnSetClick();

    const Settings& settings_;
    Prompter& prompter_;
};

} // namespace rimo::ui
