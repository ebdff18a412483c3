/*
 * A base form that pairs a list grid with an editor panel. The constructor builds the grid over a
 * model with the given columns, and each move of the current row fills the editor from that row.
 * Proc_Init runs once, on the first show. reloadKeepingEditor reloads through Proc_DispDBG and
 * moves back to a key without overwriting what the editor holds.
 */
#include "masters/FrmListEditor.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "masters/FrmMasterParts.h"
#include "ui/Grid.h"

namespace rimo::ui {

TFrmListEditor::TFrmListEditor(std::vector<GridColumn> columns, QWidget* parent) : TFrmBase(parent)
{
    model = new TGridModel(this);
    model->setColumns(std::move(columns));
    dbgMei = new TDBGrid(pnlClient);
    dbgMei->setObjectName(QStringLiteral("dbgMei"));
    dbgMei->setGridModel(model);
    // Tab leaves the grid instead of moving between its cells.
    dbgMei->setTabKeyNavigation(false);
    connect(dbgMei->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index, as when the list empties, fills nothing; the flag lets reloads
                // move the cursor without touching the editor.
                if (fillOnRowChange_ && current.isValid()) fillFromRow(current.row());
            });
}

void TFrmListEditor::placeListAndEditor(QLayout* editor, int listStretch, int editorStretch)
{
    // Passing pnlClient installs the layout on it; a widget takes only one layout, so call this
    // once.
    auto* layout = new QHBoxLayout(pnlClient);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(12);
    layout->addWidget(dbgMei, listStretch);
    layout->addLayout(editor, editorStretch);
}

QPushButton* TFrmListEditor::addDeleteButton(const QString& objectName, const QString& hint)
{
    QPushButton* button = addButton(QStringLiteral("　削　除"), QStringLiteral("cancel"), hint);
    button->setObjectName(objectName);
    return button;
}

QPushButton* TFrmListEditor::addSaveButton(const QString& caption, const QString& objectName, const QString& hint)
{
    QPushButton* button = addRightButton(this, caption, QStringLiteral("ok"), hint);
    button->setObjectName(objectName);
    return button;
}

void TFrmListEditor::locate(const QString& field, const QVariant& value)
{
    // A key not found in the list leaves the current row unchanged.
    const int row = model->findRow(field, value);
    if (row >= 0) dbgMei->setCurrentIndex(model->index(row, 0));
}

void TFrmListEditor::selectFirstRow()
{
    if (model->rowCount() > 0) dbgMei->setCurrentIndex(model->index(0, 0));
}

void TFrmListEditor::reloadKeepingEditor(const QString& field, const QVariant& value)
{
    // With the flag cleared, row changes during the reload do not call fillFromRow, which would
    // replace edits not yet saved.
    fillOnRowChange_ = false;
    Proc_DispDBG();
    locate(field, value);
    fillOnRowChange_ = true;
}

void TFrmListEditor::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // initialised_ limits Proc_Init to the first show, so hiding and showing the form again does
    // not repeat it.
    if (!initialised_) {
        initialised_ = true;
        Proc_Init();
    }
}

} // namespace rimo::ui
