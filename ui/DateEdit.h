#pragma once
#include <string>
#include <vector>

#include <QLineEdit>

#include "core/Date.h"
#include "core/Prompter.h"
#include "ui/DateEntry.h"

namespace rimo::ui {

// The date entry (`dtp…`) with Japanese era input. It shows the date in its
// display pattern (see core/Era.h formatDate) and may be left empty (null
// date) unless told otherwise.
//
// The year, month and day are edited one at a time: a click or the cursor
// keys select a part, digits overtype it (more digits than the part holds
// run on into the next part), "/" and Left/Right move between the parts,
// Up/Down step the part at the cursor. Alt+Down, F4 or the button at the
// right end drop down a calendar. A whole text typed over the selected field
// is read as parseDateText reads it (2027/1/10, R9.1.10, 令和9年1月10日 …).
// A text that is no date is answered, when the field is left, with a warning
// through the prompter; the field shows its last good date again and keeps
// the focus.
class TplDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TplDateEdit(QWidget* parent = nullptr, DateMode mode = DateMode::Day);

    // The warning "日付を正しく入力してください。" goes to `prompter` under the
    // screen's title; without a prompter the field only shows its last good
    // date again.
    void setPrompter(Prompter* prompter, std::string title);

    DateMode mode() const { return mode_; }
    void setMode(DateMode mode);
    // Default "yyyy/mm/dd" (year-month mode: "yyyy/mm").
    void setDisplayFormat(const QString& pattern);
    QString displayFormat() const { return pattern_; }
    void setAllowEmpty(bool allow) { allowEmpty_ = allow; }
    bool allowEmpty() const { return allowEmpty_; }

    // The date typed so far (when it reads as one) or the last good date.
    Date date() const;
    void setDate(Date date);
    // Reads the typed text; false (and the last good date shown again) when
    // it is no date.
    bool commit();

    void showCalendar();

signals:
    void dateChanged();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Piece {
        DatePart part;
        QString text;
        int digits;
    };

    std::optional<Date> typedDate() const;
    void leave();
    void showPieces(Date date);

    // The parts while the text is still made of them (it is not after free
    // typing, a paste or a deletion of more than one part).
    bool inParts() const;
    bool wholeSelected() const;
    int start(int piece) const;
    int current() const;
    int neighbour(int piece, int direction) const;
    void selectPiece(int piece);
    void setPieceText(int piece, const QString& text);
    bool typeInParts(const QString& typed);
    void typeDigit(QChar digit);
    void moveToPart(int direction);
    void step(int steps);

    DateMode mode_;
    QString pattern_;
    bool allowEmpty_ = true;
    Date date_;
    std::vector<Piece> pieces_;
    int typing_ = -1; // the part being overtyped, -1 when none
    Prompter* prompter_ = nullptr;
    std::string title_;
    bool refusing_ = false;
};

class TFrmBase;

// Hands every date field of a screen the screen's prompter, so that a text
// that is no date is warned about under the screen's title.
void setDatePrompter(TFrmBase* screen, Prompter& prompter);

} // namespace rimo::ui
