#pragma once
#include <string>
#include <vector>

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace rimo::ui {

// The warning dialog of the single-vaccine editor: the findings of the check
// before saving, one per line; "OK" goes on with the save, "キャンセル"
// (or Esc, or closing the window) stops it.
class TFrmWarning : public QDialog {
    Q_OBJECT
public:
    explicit TFrmWarning(QWidget* parent = nullptr);

    void setLines(const std::vector<std::string>& lines);

    // Shows the lines modally over `owner`; true for OK.
    static bool ask(QWidget* owner, const std::vector<std::string>& lines);

    QLabel* lblHeading;
    QPlainTextEdit* memWarning;
    QPushButton* bbtnOK;
    QPushButton* bbtnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace rimo::ui
