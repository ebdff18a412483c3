/*
 * Runs the user maintenance window on top of TFrmListEditor: a grid of users next to an editor for
 * ID, password, kana, name and the doctor flag. Proc_Init loads the list, sorts it by USERID and
 * selects the first row. Leaving the ID field either jumps to the matching user or clears the
 * other fields for a new one. Saving and deleting go through master_, and the grid is then
 * reloaded.
 */
#include "masters/FrmMntUser.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Text.h"
#include "masters/FrmMasterParts.h"
#include "ui/Grid.h"
#include "ui/GridModel.h"

namespace rimo::ui {
// Five columns are shown; Proc_DispDBG also stores DOCFLG in each row, and fillFromRow reads it
// for the check box.
TFrmMntUser::TFrmMntUser(AppContext& ctx, QWidget* parent)
    : TFrmListEditor({{QStringLiteral("USERID"), QStringLiteral("ID"), 25},
                      {QStringLiteral("PASSW"), QStringLiteral("パスワード"), 25},
                      {QStringLiteral("USERNM"), QStringLiteral("ユーザー名"), 30},
                      {QStringLiteral("USERKANA"), QStringLiteral("かな"), 20},
                      {QStringLiteral("DOCMK"), QStringLiteral("医師"), 8, Qt::AlignCenter}},
                     parent),
      ctx_(ctx), master_(*ctx.db, ctx.prompter)
{
    setTitle(QStringLiteral("ユーザーメンテ"));
    resize(860, 442);

    // Black on white rows; the selected row framed as in every list.
    QPalette palette = dbgMei->palette();
    // Both the active and the inactive groups are set, so the rows keep black on white when the
    // window loses focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    dbgMei->setPalette(palette);

    edtID = textField(pnlClient, "edtID", 24, "ユーザーＩＤを入力してください。", false);
    edtPass = textField(pnlClient, "edtPass", 24, "パスワードを入力してください。", false);
    edtKana = textField(pnlClient, "edtKana", 50, "ユーザー名を入力してください。", true);
    edtName = textField(pnlClient, "edtName", 50, "ユーザー名を入力してください。", true);

    chkDoc = new QCheckBox(QStringLiteral("医師"), pnlClient);
    chkDoc->setObjectName(QStringLiteral("chkDoc"));
    chkDoc->setToolTip(QStringLiteral("実施入力で医師として選べるユーザーはチェックしてください。"));

    rgrpRank = new QGroupBox(QStringLiteral("ユーザー権限"), pnlClient);
    rgrpRank->setObjectName(QStringLiteral("rgrpRank"));
    rgrpRank->setToolTip(QStringLiteral("このユーザーの権限を選択してください。"));
    auto* ranks = new QVBoxLayout(rgrpRank);
    for (const char* rank : {"一般ユーザー", "更新ユーザー", "管理者"})
        ranks->addWidget(new QRadioButton(QString::fromUtf8(rank), rgrpRank));
    rgrpRank->hide();

    auto* editor = new QGridLayout;
    editor->setHorizontalSpacing(6);
    editor->setVerticalSpacing(10);
    editor->addWidget(fieldLabel(QStringLiteral("ユーザーID"), pnlClient, 110), 0, 0);
    editor->addWidget(edtID, 0, 1);
    editor->addWidget(fieldLabel(QStringLiteral("パスワード"), pnlClient, 110), 1, 0);
    editor->addWidget(edtPass, 1, 1);
    editor->addWidget(fieldLabel(QStringLiteral("か　な"), pnlClient, 110), 2, 0);
    editor->addWidget(edtKana, 2, 1);
    editor->addWidget(fieldLabel(QStringLiteral("ユーザー名"), pnlClient, 110), 3, 0);
    editor->addWidget(edtName, 3, 1);
    editor->addWidget(chkDoc, 4, 1);
    editor->addWidget(rgrpRank, 5, 0, 1, 2);
    editor->setRowStretch(6, 1);
    editor->setColumnStretch(1, 1);

    placeListAndEditor(editor, 11, 7);

    bbtnDelete = addDeleteButton(QStringLiteral("bbtnDelete"), QStringLiteral("削除します。"));
    bbtnInsert = addSaveButton(QStringLiteral("　更　新"), QStringLiteral("bbtnInsert"),
                               QStringLiteral("登録します。"));
    connect(bbtnInsert, &QPushButton::clicked, this, &TFrmMntUser::bbtnInsertClick);
    connect(bbtnDelete, &QPushButton::clicked, this, &TFrmMntUser::bbtnDeleteClick);
    // Leaving the ID field is what looks up an existing user.
    onExit(edtID, [this] { edtIDExit(); });

    setTabOrder(edtID, edtPass);
    setTabOrder(edtPass, edtKana);
    setTabOrder(edtKana, edtName);
    setTabOrder(edtName, chkDoc);
}

void TFrmMntUser::Proc_Init()
{
    // Loads the rows, sorts them by ID, sizes the columns once rows exist, and then makes the
    // first user current.
    Proc_DispDBG();
    model->sortByField(QStringLiteral("USERID"));
    dbgMei->applyColumnWidths();
    selectFirstRow();
    edtID->setFocus();
}

void TFrmMntUser::Proc_DispDBG()
{
    std::vector<TGridModel::Row> rows;
    for (const User& u : master_.Proc_DispDBG())
        rows.push_back({QString::fromStdString(u.USERID), QString::fromStdString(u.PASSW),
                        QString::fromStdString(u.USERNM), QString::fromStdString(u.USERKANA), u.DOCFLG,
                        u.DOCFLG == 1 ? QStringLiteral("○") : QString()});
    model->setRows({"USERID", "PASSW", "USERNM", "USERKANA", "DOCFLG", "DOCMK"}, std::move(rows));
    model->resort();
}

void TFrmMntUser::fillFromRow(int row)
{
    edtID->setText(model->value(row, "USERID").toString());
    edtPass->setText(model->value(row, "PASSW").toString());
    edtKana->setText(model->value(row, "USERKANA").toString());
    edtName->setText(model->value(row, "USERNM").toString());
    // Only a DOCFLG of exactly 1 checks the box.
    chkDoc->setChecked(model->value(row, "DOCFLG").toInt() == 1);
}

void TFrmMntUser::edtIDExit()
{
    const auto found = master_.find(edtID->text().toStdString());
    // An unknown ID keeps the typed ID and empties the rest, so the next save creates a user with
    // that ID.
    if (!found) {
        edtPass->clear();
        edtKana->clear();
        edtName->clear();
        chkDoc->setChecked(false);
        return;
    }
    // The match is located by the USERID that master_ returns, not by the typed text.
    locate(QStringLiteral("USERID"), QString::fromStdString(found->USERID));
}

void TFrmMntUser::bbtnInsertClick()
{
    User u;
    u.USERID = edtID->text().toStdString();
    u.PASSW = edtPass->text().toStdString();
    u.USERKANA = edtKana->text().toStdString();
    u.USERNM = edtName->text().toStdString();
    u.DOCFLG = chkDoc->isChecked() ? 1 : 0;
    // On a refusal, focus goes to the first of ID, password and name that is blank after trimming
    // the right end. A refusal for any other reason falls through to the reload below.
    if (!master_.save(u)) {
        // A refused entry keeps the focus on its field.
        if (trimmedRight(u.USERID).empty()) return edtID->setFocus();
        if (trimmedRight(u.PASSW).empty()) return edtPass->setFocus();
        if (trimmedRight(u.USERNM).empty()) return edtName->setFocus();
    }
    // The reload keeps the editor's contents and looks up the row by the right-trimmed ID, the
    // form compared in the checks above.
    reloadKeepingEditor(QStringLiteral("USERID"), QString::fromStdString(trimmedRight(u.USERID)));
    edtID->setFocus();
}

void TFrmMntUser::bbtnDeleteClick()
{
    std::optional<User> current;
    // With no current row, remove gets an empty optional; the session's user ID goes along with
    // the one to delete.
    if (const int row = dbgMei->currentRow(); row >= 0) {
        current.emplace();
        current->USERID = model->value(row, "USERID").toString().toStdString();
    }
    if (!master_.remove(current, ctx_.session.FstrUserID)) return;
    // After a successful delete the list is read again and the first row is made current.
    Proc_DispDBG();
    selectFirstRow();
    edtID->setFocus();
}

} // namespace rimo::ui
