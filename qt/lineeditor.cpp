#include "qt/lineeditor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>

LineEditor::LineEditor(QLabel *line, Enter enter, Copy copy)
    : QObject(line)
    , m_line(line)
    , m_field(new QLineEdit(line->parentWidget()))
    , m_enter(std::move(enter))
    , m_copy(std::move(copy))
{
    // Across the panel, just below its caption: room for a value longer than the line.
    const QWidget *panel = line->parentWidget();
    const int margin = 8;
    m_field->setGeometry(margin, line->y() + 1, panel->width() - 2 * margin, line->height() + 6);
    m_field->setObjectName(QStringLiteral("LineEdit"));
    m_field->setAccessibleName(tr("Номинал"));
    m_field->setAccessibleDescription(tr("Введите номинал, например 4,7 кОм ±5%, и нажмите Enter"));
    m_field->hide();
    m_field->installEventFilter(this);
    line->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_enter(m_field->text()); });
}

void LineEditor::open()
{
    if (isOpen())
        return;
    m_focusBefore = QApplication::focusWidget();
    m_field->setText(m_line->text());
    m_field->selectAll();
    m_line->hide();
    m_field->show();
    m_field->setFocus(Qt::OtherFocusReason);
}

void LineEditor::close()
{
    if (!isOpen())
        return;
    QToolTip::hideText();
    // Escape or Enter puts the user back in the control they came from; hiding the field
    // alone would pass the focus to the first control of the window.
    if (m_field->hasFocus() && m_focusBefore && m_focusBefore->isVisible()
        && m_focusBefore->isEnabled())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_field->hide();
    m_line->show();
}

bool LineEditor::isOpen() const
{
    return !m_field->isHidden();
}

void LineEditor::showMessage(const QString &text)
{
    if (text.isEmpty())
        return;
    const QWidget *beside = isOpen() ? static_cast<QWidget *>(m_field) : m_line;
    QToolTip::showText(
        beside->mapToGlobal(QPoint(0, beside->height())), text, const_cast<QWidget *>(beside));
}

void LineEditor::showMenu(const QPoint &globalPos)
{
    QMenu menu(m_line);
    menu.addAction(tr("Копировать"), QKeySequence::Copy, this, [this] { m_copy(); });
    menu.addAction(tr("Ввести номинал…"), Qt::Key_F2, this, &LineEditor::open);
    for (const MenuAction &more : std::as_const(m_moreActions))
        menu.addAction(more.text, more.key, this, more.action);
    menu.exec(globalPos);
}

void LineEditor::addMenuAction(
    const QString &text, const QKeySequence &key, std::function<void()> action)
{
    m_moreActions.append({ text, key, std::move(action) });
}

bool LineEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_line) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            open();
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            showMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
    } else if (watched == m_field) {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Leaving the field gives up the value, as Escape does; a message box of our own
        // taking the focus for a moment is no leaving.
        if (event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
            && m_field->window()->isActiveWindow())
            close();
    }
    return QObject::eventFilter(watched, event);
}
