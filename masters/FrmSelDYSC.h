#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "masters/CustomPatterns.h"

class QPushButton;

namespace rimo::ui {

class TGridModel;
class TDBGrid;

// The list of custom schedule patterns: add and change open the pattern
// editor; delete and copy work on the list's current pattern.
class TFrmSelDYSC : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmSelDYSC(AppContext& ctx, QWidget* parent = nullptr);

    TDBGrid* dbgMei;
    TGridModel* model;
    QPushButton* bbtnAdd;
    QPushButton* bbtnUpd;
    QPushButton* bbtnDel;
    QPushButton* bbtnCopy;

    void Proc_DispDBG();
    void bbtnAddClick();
    void bbtnUpdClick();
    void bbtnDelClick();
    void bbtnCopyClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Proc_Init();
    void openEditor(int DYNO);
    void locate(int DYNO);
    int currentDYNO() const;

    AppContext& ctx_;
    CustomPatternList list_;
    bool initialised_ = false;
};

} // namespace rimo::ui
