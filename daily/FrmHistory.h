#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"

namespace rimo::ui {

class TDBGrid;
class TGridModel;

// "変更履歴": every write to one schedule (its header, its doses and their
// administration records), oldest first: when, who, the operation, what was
// written, its keys and what changed. Texts a column cuts off show whole as
// tooltips. Set FKNO before showing; read-only.
class TFrmHistory : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmHistory(AppContext& context, QWidget* parent = nullptr);

    int FKNO = 0;
    // Shown above the list: whose schedule it is.
    QString subject;

    void Proc_DispDBG();

    QLabel* lblSubject;
    TDBGrid* dbgHist;
    TGridModel* model;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& context_;
    bool shown_ = false;
};

} // namespace rimo::ui
