#pragma once
#include <vector>

#include "ui/FrmBase.h"
#include "ui/GridModel.h"

class QLayout;
class QPushButton;

namespace rimo::ui {

class TDBGrid;

// The shape of the plain masters: the stored rows listed at the left, the
// editor of one row at the right, "　削　除" at the left of the button band
// and the save button at its right. Making a row current fills the editor,
// except while the screen itself reloads the list after a save.
class TFrmListEditor : public TFrmBase {
    Q_OBJECT
public:
    TDBGrid* dbgMei;
    TGridModel* model;

    // Reads the list again (the sort of the list is kept).
    virtual void Proc_DispDBG() = 0;

protected:
    TFrmListEditor(std::vector<GridColumn> columns, QWidget* parent);

    // Fills the editor from a row of the list.
    virtual void fillFromRow(int row) = 0;
    // Runs once, when the screen first shows.
    virtual void Proc_Init() = 0;

    // The list and the editor side by side in the client area.
    void placeListAndEditor(QLayout* editor, int listStretch, int editorStretch);
    QPushButton* addDeleteButton(const QString& objectName, const QString& hint = {});
    QPushButton* addSaveButton(const QString& caption, const QString& objectName, const QString& hint = {});

    // Makes the row whose `field` holds `value` current, if there is one.
    void locate(const QString& field, const QVariant& value);
    void selectFirstRow();
    // After a save: the list read again and the saved row made current, while
    // the editor keeps what was typed.
    void reloadKeepingEditor(const QString& field, const QVariant& value);

    void showEvent(QShowEvent* event) override;

private:
    bool fillOnRowChange_ = true;
    bool initialised_ = false;
};

} // namespace rimo::ui
