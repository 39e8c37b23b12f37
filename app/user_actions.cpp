/*
 * Pairs each command with the TForm1 member function it runs, its keys and, for toolbar commands,
 * a button's place, glyph and hint. Handlers and button fields are pointers to members, so the
 * table itself needs no window; a TForm1 is supplied when an entry is used. Entries ending in an
 * empty {} leave the button's name null.
 */
#include "user_actions.h"

#include "main_window.h"

namespace {

// On macOS Qt maps this modifier to the Command key.
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

}  // namespace

const std::vector<UserAction>& userActions() {
    // Built on the first call, then shared. Left edges add up the widths in tool_bar.h: 93 + 31
    // puts a separator at 124, and its 8 pixels put the next button at 132; changing a width means
    // recomputing them.
    static const std::vector<UserAction> kActions = {
        {"SaveAction",
         &TForm1::SaveBtnClick,
         {QKeySequence(kCtrl | Qt::Key_S)},
         {"SaveBtn", 0, u'\uE105', u"Kabuledger.csvとして保存", &TForm1::SaveBtn}},
        {"DeleteRowsAction",
         &TForm1::DelBtnClick,
         {QKeySequence(kCtrl | Qt::Key_Minus),
          QKeySequence(kCtrl | Qt::KeypadModifier | Qt::Key_Minus)},
         {"DelBtn", 31, u'\uF166', u"行を削除", &TForm1::DelBtn}},
        // "+" takes Shift on most keyboards.
        {"InsertRowsAction",
         &TForm1::InsertBtnClick,
         {QKeySequence(kCtrl | Qt::Key_Plus),
          QKeySequence(kCtrl | Qt::ShiftModifier | Qt::Key_Plus),
          QKeySequence(kCtrl | Qt::KeypadModifier | Qt::Key_Plus)},
         {"InsertBtn", 62, u'\uF164', u"行を追加", &TForm1::InsertBtn}},
        {"CalculateAction",
         &TForm1::CalcBtnClick,
         {QKeySequence(Qt::Key_F9)},
         {"CalcBtn", 93, u'\uE1D0', u"配当金計算", &TForm1::CalcBtn}},
        {"ImportAction",
         &TForm1::ReadCsvBtnClick,
         {QKeySequence(kCtrl | Qt::Key_O)},
         {"ReadCsvBtn", 132, u'\uE19C', u"SBIからCSVインポート", &TForm1::ReadCsvBtn, "ToolButton1",
          124, &TForm1::ToolButton1}},
        {"ChartAction",
         &TForm1::ChartBtnClick,
         {QKeySequence(Qt::Key_F10)},
         {"ChartBtn", 171, u'\uE9D2', u"配当グラフ", &TForm1::ChartBtn, "ToolButton2", 163,
          &TForm1::ToolButton2}},
        // While a cell is being edited, its editor claims these keys for its own text.
        {"UndoAction", &TForm1::undoChange, {QKeySequence(kCtrl | Qt::Key_Z)}, {}},
        {"RedoAction",
         &TForm1::redoChange,
         {QKeySequence(kCtrl | Qt::ShiftModifier | Qt::Key_Z), QKeySequence(kCtrl | Qt::Key_Y)},
         {}},
        {"CopyAction", &TForm1::copyCells, QKeySequence::keyBindings(QKeySequence::Copy), {}},
        {"PasteAction", &TForm1::pasteCells, QKeySequence::keyBindings(QKeySequence::Paste), {}},
    };
    return kActions;
}
