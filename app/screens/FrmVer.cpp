/*
 * Builds the version dialog: a framed box with the program name and version, a notice, a mail
 * label and an OK button. The name comes from FstrName, which the caller assigns after
 * construction. An event filter on the mail label gives it a hand cursor and blue text on hover,
 * and opens a mail message on release.
 */
#include "app/screens/FrmVer.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/Product.h"
#include "ui/Style.h"

namespace rimo::ui {

TFrmVer::TFrmVer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setFont(screenFont(13));

    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Sunken);
    fillBackground(box, Qt::white);
    lblName = new QLabel(box);
    lblName->setFont(screenFont(16, true));
    lblName->setAlignment(Qt::AlignCenter);
    // RIMO_PRODUCT_VERSION must expand to a string literal for QStringLiteral to accept it.
    lblVersion = new QLabel(QStringLiteral("Version %1").arg(QStringLiteral(RIMO_PRODUCT_VERSION)), box);
    lblVersion->setAlignment(Qt::AlignCenter);
    auto* inside = new QVBoxLayout(box);
    inside->setContentsMargins(20, 16, 20, 16);
    inside->setSpacing(8);
    inside->addWidget(lblName);
    inside->addWidget(lblVersion);

    lblNotice = new QLabel(QStringLiteral("本プログラムは小児科の予防接種スケジュール管理のためのソフトウェアです。"),
                           this);
    lblNotice->setWordWrap(true);
    lblMail = new QLabel(QStringLiteral("不具合・ご質問等はこちらまで"), this);
    lblMail->setToolTip(QString::fromLatin1(kSupportMail));
    lblMail->installEventFilter(this);

    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setDefault(true);
    bbtnOK->setFixedSize(103, 33);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblMail);
    bottom->addStretch(1);
    bottom->addWidget(bbtnOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(box);
    layout->addWidget(lblNotice);
    layout->addLayout(bottom);
    setFixedWidth(420);

    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmVer::showEvent(QShowEvent* event)
{
    // FstrName is read here rather than in the constructor because it is assigned between
    // construction and exec.
    lblName->setText(FstrName);
    QDialog::showEvent(event);
    centreOnScreen(this);
}

bool TFrmVer::eventFilter(QObject* watched, QEvent* event)
{
    // Only the mail label's events are handled here; every other watched object goes to the base
    // class.
    if (watched != lblMail) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        lblMail->setCursor(Qt::PointingHandCursor);
        lblMail->setStyleSheet(QStringLiteral("color: blue;"));
        break;
    case QEvent::Leave:
        lblMail->unsetCursor();
        // An empty style sheet returns the label to the dialog's default colour.
        lblMail->setStyleSheet(QString());
        break;
    case QEvent::MouseButtonRelease:
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:%1").arg(QString::fromLatin1(kSupportMail))));
        // Returning true consumes the release, so the label does not handle it any further.
        return true;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rimo::ui
