/*
 * Shared machinery for grids of doses: row colouring, the "実施"/"取消" popup, the recording buttons,
 * their enabling by the current row, and the recording of the current row's dose. A screen calls
 * colourDoseRows, makeDosePopup and addDoseButtons once while it is built, then enableDoseActions
 * whenever the current row or the rows change. Each press of "実施" or "取消" reaches
 * recordCurrentDose through the `record` callback the screen passed in. recordCurrentDose reads
 * the row's fields by name, writes through TFrmJissi or Recording, reloads the list through the
 * screen's callback and makes the same dose current again.
 */
#include "daily/FrmDoseList.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>

#include "daily/FrmJissi.h"
#include "daily/Recording.h"
#include "db/Failure.h"
#include "ui/FrmBase.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

namespace rimo::ui {

void colourDoseRows(TDBGrid* grid, TGridModel* model)
{
    // One colour object for every row and every grid; the rule reads it, never changes it.
    static const QColor given(191, 223, 255);
    // Only JFLG exactly 1 gets the blue background; any other value, null included, shows white.
    model->setBackgroundRule([](const TGridModel& m, int row, int) -> std::optional<QColor> {
        return m.value(row, "JFLG").toInt() == 1 ? given : QColor(Qt::white);
    });
    // The grid is captured, so the rule asks for the current row at paint time; a row changes
    // colour as soon as it is repainted after the current row moves.
    model->setForegroundRule([grid](const TGridModel&, int row, int) -> std::optional<QColor> {
        return row == grid->currentRow() ? QColor(Qt::blue) : QColor(Qt::black);
    });
}

DosePopup makeDosePopup(TDBGrid* grid)
{
    DosePopup popup;
    // The grid parents the menu, so the menu is deleted along with the grid.
    popup.ppmSC = new QMenu(grid);
    popup.ppmSC->setObjectName(QStringLiteral("ppmSC"));
    popup.mnuJissi = popup.ppmSC->addAction(QStringLiteral("実施"));
    popup.mnuTorikesi = popup.ppmSC->addAction(QStringLiteral("取消"));
    // CustomContextMenu makes a right click emit customContextMenuRequested instead of showing a
    // default menu; the handler below decides what to show.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu* menu = popup.ppmSC;
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu, [grid, menu](const QPoint& at) {
        // A right click on an empty grid (current row -1) shows nothing. `at` is in viewport
        // coordinates, hence the mapping through viewport() to place the menu under the pointer.
        if (grid->currentRow() >= 0) menu->popup(grid->viewport()->mapToGlobal(at));
    });
    return popup;
}

DoseButtons addDoseButtons(QBoxLayout* band, QPushButton* closeButton, const DosePopup& popup,
                           std::function<void(int KBN)> record, std::function<void()> postpone)
{
    // The new buttons get the close button's parent, so they sit in the same band widget as it.
    QWidget* parent = closeButton->parentWidget();
    const auto add = [&](const QString& caption, const QString& icon, const char* name) {
        QPushButton* button = TFrmBase::makeButton(caption, icon, parent);
        button->setObjectName(QString::fromLatin1(name));
        // The insert index is looked up again for each button, and each insert pushes the close
        // button one place right. Enki, Torikesi and Jissi therefore end up in that order, all
        // before the close button.
        band->insertWidget(band->indexOf(closeButton), button);
        return button;
    };
    DoseButtons buttons;
    buttons.bbtnEnki = add(QStringLiteral("接種延期"), QStringLiteral("calendar"), "bbtnEnki");
    buttons.bbtnTorikesi = add(QStringLiteral("　取　消"), QStringLiteral("cancel"), "bbtnTorikesi");
    buttons.bbtnJissi = add(QStringLiteral("　実　施"), QStringLiteral("ok"), "bbtnJissi");
    // Menu item and button send the same KBN, so the screen has a single path for recording.
    QObject::connect(popup.mnuJissi, &QAction::triggered, parent, [record] { record(1); });
    QObject::connect(popup.mnuTorikesi, &QAction::triggered, parent, [record] { record(0); });
    QObject::connect(buttons.bbtnJissi, &QPushButton::clicked, parent, [record] { record(1); });
    QObject::connect(buttons.bbtnTorikesi, &QPushButton::clicked, parent, [record] { record(0); });
    // `postpone` is moved into the lambda; the caller's copy is left empty.
    QObject::connect(buttons.bbtnEnki, &QPushButton::clicked, parent, [postpone = std::move(postpone)] { postpone(); });
    return buttons;
}

void enableDoseActions(const DoseButtons& buttons, const DosePopup& popup, TDBGrid* grid, TGridModel* model,
                       Postpone postpone)
{
    const int row = grid->currentRow();
    const bool any = row >= 0;
    // Any non-zero JFLG counts as given here: such a row can only be cancelled, an open row can
    // only be recorded.
    const bool given = any && model->value(row, "JFLG").toInt() != 0;
    buttons.bbtnJissi->setEnabled(any && !given);
    popup.mnuJissi->setVisible(any && !given);
    buttons.bbtnTorikesi->setEnabled(any && given);
    popup.mnuTorikesi->setVisible(any && given);
    // Example: a given row under Postpone::OpenDoses disables "接種延期", under AnyDose enables it,
    // and under Never it stays off for every row.
    buttons.bbtnEnki->setEnabled(any && (postpone == Postpone::AnyDose || (postpone == Postpone::OpenDoses && !given)));
}

void recordCurrentDose(AppContext& ctx, Clock& clock, TDBGrid* grid, TGridModel* model, int KBN, Date day,
                       const std::function<void()>& reload)
{
    const int row = grid->currentRow();
    // No current row: nothing is written and the list is not reloaded.
    if (row < 0) return;
    // SKEY is kept so the row can be found again after the reload replaces every row.
    const QString skey = model->value(row, "SKEY").toString();
    const int KNO = model->value(row, "KNO").toInt();
    const int WCD = model->value(row, "WCD").toInt();
    const int RNO = model->value(row, "RNO").toInt();
    // The line as the list shows it: a dose moved or recorded on another
    // workstation since the list was read is not written over.
    schedule::StoredLine seen;
    seen.WCD = WCD;
    seen.RNO = RNO;
    seen.SDTE = dateOfGridValue(model->value(row, "SDTE"));
    seen.JFLG = model->value(row, "JFLG").toInt();
    try {
        // Recording opens the entry dialog, which writes or refuses by itself. Cancelling calls
        // Proc_Jissi directly with KBN 0 and asks for no entries.
        if (KBN == 1) {
            JissiTarget target;
            target.KNO = KNO;
            target.WCD = WCD;
            target.RNO = RNO;
            target.ID = model->value(row, "ID").toInt();
            target.NAME = model->value(row, "NAME").toString().toStdString();
            target.WNAME = model->value(row, "WNAME").toString().toStdString();
            // A dose is never given on a later day than today.
            const Date today = clock.today();
            // Example: with today 10 May, a planned day of 12 May starts the dialog at 10 May, 8
            // May stays 8 May, and a null day gives 10 May.
            target.day = !day || day > today ? today : day;
            target.seen = seen;
            TFrmJissi dialog(ctx, clock, grid->window());
            dialog.target = target;
            dialog.exec();
        } else {
            // `seen` goes along, so a line changed since the list was read is not overwritten.
            Recording(*ctx.db, ctx.prompter, clock).Proc_Jissi(KNO, WCD, RNO, KBN, seen);
        }
    } catch (const std::exception& e) {
        // A failure is reported; the list is still reloaded below.
        db::reportFailure(ctx.prompter, MsgKind::Error, "実施処理", e);
    }
    // The list is reloaded after every press, whether the write was done, refused, cancelled in
    // the dialog or failed.
    reload();
    // The row is found again by its schedule, vaccine and dose number. The
    // day list holds many schedules, where the same vaccine and dose number
    // alone would land on another child's row, and the next press of
    // "実施" or "取消" would then write that child's dose.
    for (int r = 0; r < model->rowCount(); ++r) {
        // The SKEY comparison is a case-insensitive prefix match and the first hit wins. When no
        // row matches, the current row stays wherever the reload left it.
        if (model->value(r, "KNO").toInt() == KNO
            && model->value(r, "SKEY").toString().startsWith(skey, Qt::CaseInsensitive)) {
            grid->setCurrentIndex(model->index(r, 0));
            break;
        }
    }
}

} // namespace rimo::ui
