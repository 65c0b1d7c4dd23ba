#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

// Typing a value in place of the result line: the line becomes an edit field holding its own
// text; Enter hands the text over, Escape or leaving the field puts the line back as it was.
// A right-click on the line offers copying it and typing a value.
class LineEditor : public QObject
{
    Q_OBJECT

public:
    // What Enter does with the text; the window closes the field when it takes the value.
    using Enter = std::function<void(const QString &text)>;
    using Copy = std::function<void()>;

    LineEditor(QLabel *line, Enter enter, Copy copy);

    void open();
    void close();
    bool isOpen() const;
    QLineEdit *field() const { return m_field; }

    // A short message beside the line (or the field, while it is open).
    void showMessage(const QString &text);

    // One more command in the line's context menu, after its own.
    void addMenuAction(const QString &text, const QKeySequence &key, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMenu(const QPoint &globalPos);

    QLabel *m_line;
    QLineEdit *m_field;
    Enter m_enter;
    Copy m_copy;
    QPointer<QWidget> m_focusBefore; // the control the user was in when the field opened
    struct MenuAction
    {
        QString text;
        QKeySequence key;
        std::function<void()> action;
    };
    QList<MenuAction> m_moreActions;
};
