/*
 * Resolves help/index.html under the given folder, or the program's own, and opens it with the
 * desktop's default handler only when a regular file is there.
 */
#include "app/screens/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace rimo::ui {

QString helpFile(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("help/index.html"));
}

bool openHelp(const QString& programFolder)
{
    const QString file = helpFile(programFolder);
    if (!QFileInfo(file).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

bool openHelp()
{
    return openHelp(QCoreApplication::applicationDirPath());
}

} // namespace rimo::ui
