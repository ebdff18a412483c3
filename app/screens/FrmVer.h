#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace rimo::ui {

// The about box: the product's title (handed over in `FstrName`), the
// version of this build, a notice line and a link that writes a mail to the
// support address.
class TFrmVer : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVer(QWidget* parent = nullptr);

    QString FstrName;

    QLabel* lblName;
    QLabel* lblVersion;
    QLabel* lblNotice;
    QLabel* lblMail;
    QPushButton* bbtnOK;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Where the link of the about box writes to.
inline constexpr const char* kSupportMail = "support@example.com";

} // namespace rimo::ui
