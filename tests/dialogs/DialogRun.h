#pragma once
// Helpers for driving the real dialogs in their own modal loops.
#include <QString>
#include <QWidget>
#include <functional>

// Runs `action` once `w` is the active modal window again (after whatever it
// opened on top of itself has closed). The action must close `w` in the end.
void WhenActive(QWidget* w, std::function<void()> action, int timeoutMs = 10000);

// Answers the next modal window other than `except` (a message box) by
// recording its text into *text (when given) and clicking `button`.
void AnswerBox(const QString& button, QString* text = nullptr, QWidget* except = nullptr);

class QAbstractSpinBox;
class QLineEdit;
// The edit box inside a spin edit, where the user types.
QLineEdit* TextBox(QAbstractSpinBox* spin);
