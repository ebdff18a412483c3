#pragma once
#include "ui/AppContext.h"
#include "ui/FrmBase.h"
#include "masters/CustomPatterns.h"
#include "masters/VaccinePatterns.h"

class QComboBox;
class QPushButton;

namespace rimo::ui {

class TDBGrid;
class TGridModel;

// The pattern select dialog of the custom pattern editor: the vaccines that
// are not yet in the pattern being edited (the editor's working table) and
// the chosen vaccine's patterns. "選択" closes with OK and hands the chosen
// vaccine and pattern over in _WCD and _WPTN.
class TFrmSelVakPtn : public TFrmBase {
    Q_OBJECT
public:
    // `editor` is the open custom pattern editor whose pattern is extended.
    TFrmSelVakPtn(AppContext& ctx, CustomPatternEditor& editor, QWidget* parent = nullptr);

    int _WCD() const { return FWCD; }
    int _WPTN() const { return FWPTN; }

    QComboBox* cmbVakzin;
    TDBGrid* dbgMei;
    TGridModel* model;
    QPushButton* bbtnSel;

    void bbtnSelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Proc_Init();
    void Proc_DispDBG();

    AppContext& ctx_;
    CustomPatternEditor& editor_;
    PatternMaster patterns_;
    int FWCD = 0, FWPTN = 0;
    bool initialised_ = false;
};

} // namespace rimo::ui
