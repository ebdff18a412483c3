#pragma once
#include <memory>

#include "ui/FrmBase.h"
#include "core/Prompter.h"
#include "db/Database.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QPushButton;

namespace rimo::ui {
class TFieldLabel;
}

namespace rimo::setup {

// The one window of the setup program: a data source name and " 実　行",
// which connects, creates what is missing, applies the pending upgrade steps
// and loads the initial masters, showing each step in the progress line. On
// success the window closes; on failure it stays open for another try,
// keeping an open connection.
class TFrmFstMain : public ui::TFrmBase {
    Q_OBJECT
public:
    explicit TFrmFstMain(Prompter& prompter, QWidget* parent = nullptr);
    ~TFrmFstMain() override;

    // The connection of an earlier press, if any.
    db::Database* connection() const { return db_.get(); }

    QLineEdit* edtOdbc;
    QLabel* lblMsg;
    QPushButton* bbtnUpdate;
    QRadioButton* rdCurrent; // a new database starts with today's schedule
    QRadioButton* rdSeed; // or with the first release's masters
    QPushButton* bbtnAddCurrent; // adds today's schedule to a database
    QCheckBox* cbCloseDays; // a new database closes Sundays, holidays and the year end

    void bbtnUpdateClick();
    void bbtnAddCurrentClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Func_Connect();
    void showProgress(const std::string& text);

    Prompter& prompter_;
    std::unique_ptr<db::Database> db_;
};

} // namespace rimo::setup
