#include "print/PrintFonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>

namespace rimo::print {
namespace {

// The print face of the forms and the faces that can stand in for it.
const QStringList& minchoFaces()
{
    static const QStringList faces{"IPAexMincho",       "IPAex明朝",     "IPAMincho",          "IPA明朝",
                                   "Noto Serif CJK JP", "Noto Serif JP", "Source Han Serif JP"};
    return faces;
}

// The Mincho faces with a real bold weight: IPAex Mincho has none, and a
// bold drawn from it prints as regular.
const QStringList& boldMinchoFaces()
{
    static const QStringList faces = QStringList{"Noto Serif CJK JP", "Noto Serif JP", "Source Han Serif JP"}
        + minchoFaces();
    return faces;
}

// A tiny image that reports the print resolution, so that metrics come out
// as they will on the page and not at the screen's resolution.
const QImage& measuringDevice()
{
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(kPrintDpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return image;
}

} // namespace

QFont qtFont(const Font& font, double points)
{
    QFont f;
    const QString name = QString::fromStdString(font.name);
    const QStringList& faces = font.bold ? boldMinchoFaces() : minchoFaces();
    if (name.contains(QStringLiteral("明朝")) || name.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive))
        f.setFamilies(faces);
    else
        f.setFamilies(QStringList{name} + faces);
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(points > 0 ? points : 1);
    f.setBold(font.bold);
    f.setKerning(false);
    return f;
}

double textWidthUnits(const Font& font, const std::string& text)
{
    const QImage& device = measuringDevice();
    const QFontMetricsF metrics(qtFont(font), &device);
    return metrics.horizontalAdvance(QString::fromStdString(text)) * 254.0 / device.logicalDpiX();
}

} // namespace rimo::print
