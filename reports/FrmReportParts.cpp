/*
 * Asks for a CSV file through a non-native Qt save dialog and writes the lines there. A
 * function-local static remembers the folder of the last file written, and every later call
 * proposes that folder.
 */
#include "reports/FrmReportParts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/Cursors.h"

namespace rimo::reports {

bool saveCsvAs(QWidget* parent, Prompter& prompter, const std::string& title, const QString& proposedName,
               const std::vector<CsvLine>& lines)
{
    // The static is set to the documents folder on the first call. It is updated only after a
    // successful write, so a cancelled or failed save keeps the previous folder.
    static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(parent, QStringLiteral("CSV ファイルに保存"), folder, QStringLiteral("CSV (*.csv)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(proposedName);
    // An empty selection is treated as a cancel, so constFirst below always has a file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString file = dialog.selectedFiles().constFirst();
    bool written;
    {
        ui::BusyCursor busy;
        // The busy cursor covers only the write and is restored before any error message is shown.
        written = writeCsv(QDir::toNativeSeparators(file).toStdString(), lines);
    }
    if (!written) {
        prompter.message(MsgKind::Error, title, csvFailureText(QDir::toNativeSeparators(file).toStdString()));
        return false;
    }
    folder = QFileInfo(file).absolutePath();
    return true;
}

} // namespace rimo::reports
