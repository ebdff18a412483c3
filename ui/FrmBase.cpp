/*
 * Lays out the shared dialog frame top to bottom in one zero-margin vertical layout: a painted
 * title band of fixed height, the client panel that takes all spare height, and a fixed-height
 * button band. In that band a stretch pushes the close button to the right. addButton inserts at a
 * running index ahead of that stretch, so added buttons line up from the left in call order. A
 * KeyPreview, which setEscCloses forwards to, is attached to the dialog, and placeWindow runs
 * once, on the first show.
 */
#include "ui/FrmBase.h"

#include <QScreen>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Product.h"
#include "ui/Icons.h"
#include "ui/KeyPreview.h"
#include "ui/Panel.h"
#include "ui/Style.h"

namespace rimo::ui {
namespace {

// The title band: cream with a light vertical gradient.
class TitleBand : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The gradient runs vertically over the band's full height, from near-white at the top to
        // slightly darker cream.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(255, 255, 252));
        gradient.setColorAt(1, colour(kCreamBgr).darker(106));
        p.fillRect(rect(), gradient);
        p.setPen(colour(kCreamBgr).darker(125));
        // A darker one-pixel line along the bottom row sets the band off from the content.
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

} // namespace

TFrmBase::TFrmBase(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    // Drops the context-help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(screenFont(13));
    setStyleSheet(focusColourSheet());
    resize(624, 442);

    frame_ = new QVBoxLayout(this);
    frame_->setContentsMargins(0, 0, 0, 0);
    frame_->setSpacing(0);

    pnlTitle = new TitleBand(this);
    pnlTitle->setFixedHeight(kTitleHeight);
    auto* titleLayout = new QHBoxLayout(pnlTitle);
    titleLayout->setContentsMargins(4, 0, 4, 0);
    lblTitle = new QLabel(pnlTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFont(screenFont(16, true));
    lblTitle->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour(kTitleTextBgr).name()));
    titleLayout->addWidget(lblTitle);
    frame_->addWidget(pnlTitle);

    pnlClient = new TPanel(colour(kCreamBgr), this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    // Stretch factor 1 gives the client panel all height left over by the two fixed bands.
    frame_->addWidget(pnlClient, 1);

    pnlBottom = new TPanel(colour(kButtonBandBgr), this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(kBandHeight);
    band_ = new QHBoxLayout(pnlBottom);
    band_->setContentsMargins(8, 0, 8, 0);
    band_->setSpacing(6);
    // The stretch sits at index 0, with the close button after it at index 1.
    band_->addStretch(1);
    bbtnClose = makeButton(QStringLiteral("　閉じる"), QStringLiteral("close"), pnlBottom);
    bbtnClose->setObjectName(QStringLiteral("bbtnClose"));
    band_->addWidget(bbtnClose);
    frame_->addWidget(pnlBottom);
    // Closing goes through reject, so exec() returns QDialog::Rejected.
    connect(bbtnClose, &QPushButton::clicked, this, &QDialog::reject);

    keys_ = new KeyPreview(this, true);
}

void TFrmBase::setTitle(const QString& title)
{
    lblTitle->setText(title);
}

QString TFrmBase::title() const
{
    return lblTitle->text();
}

void TFrmBase::setTitlePixelSize(int pixelSize)
{
    lblTitle->setFont(screenFont(pixelSize, true));
}

void TFrmBase::setBandColour(const QColor& c)
{
    pnlBottom->setColour(c);
}

void TFrmBase::setEscCloses(bool on)
{
    keys_->setEscCloses(on);
}

QPushButton* TFrmBase::makeButton(const QString& caption, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    // Keeps Enter from pressing a band button just because it has the focus.
    button->setAutoDefault(false);
    if (!icon.isEmpty()) button->setIcon(rimoIcon(icon));
    return button;
}

QPushButton* TFrmBase::addButton(const QString& caption, const QString& icon, const QString& hint)
{
    QPushButton* button = makeButton(caption, icon, pnlBottom);
    if (!hint.isEmpty()) button->setToolTip(hint);
    // Inserting at 0, then 1, and so on puts each button before the stretch: after two calls the
    // band reads first, second, stretch, close.
    band_->insertWidget(added_++, button);
    return button;
}

void TFrmBase::placeWindow()
{
    // A maximised window skips centring and takes the screen's available geometry.
    if (windowState() & Qt::WindowMaximized) {
        // A maximised screen fills the work area even where no window
        // manager carries out the request.
        if (QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
        return;
    }
    centreOnScreen(this);
}

void TFrmBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // placed_ restricts placement to the first show, so showing the window again does not move it
    // back.
    if (!placed_) {
        placed_ = true;
        placeWindow();
    }
}

} // namespace rimo::ui
