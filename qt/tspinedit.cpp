#include "qt/tspinedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int ButtonWidth = 16;

QToolButton *makeButton(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    // A click steps once, on release; a held button repeats after 400 ms, then every 100 ms
    // while the pointer stays on it.
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(400);
    button->setAutoRepeatInterval(100);
    return button;
}

} // namespace

TSpinEdit::TSpinEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_up(makeButton(Qt::UpArrow, this))
    , m_down(makeButton(Qt::DownArrow, this))
{
    // An optional sign and up to nine digits: always within int, so reading never overflows.
    m_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[+-]?[0-9]{0,9}")), this));
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());

    connect(m_edit, &QLineEdit::textChanged, this, &TSpinEdit::changed);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

int TSpinEdit::value() const
{
    bool ok = false;
    const int typed = m_edit->text().toInt(&ok);
    return ok ? typed : m_minValue;
}

void TSpinEdit::setValue(int value)
{
    const QString text = QString::number(std::clamp(value, m_minValue, m_maxValue));
    if (text != m_edit->text())
        m_edit->setText(text);
}

// The size the band count was designed at, for layouts that ask.
QSize TSpinEdit::sizeHint() const
{
    return { 57, 30 };
}

// The typed text has nine digits at most, so the sum cannot overflow.
void TSpinEdit::stepBy(int steps)
{
    setValue(value() + steps);
}

bool TSpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        // With nothing selected here, Ctrl+C is left to the window.
        if (static_cast<QKeyEvent *>(event) == QKeySequence::Copy && !m_edit->hasSelectedText())
            return true;
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving for another control settles the value; the window losing activation or a
        // context menu opening does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            setValue(value());
    }
    return QWidget::eventFilter(watched, event);
}

void TSpinEdit::resizeEvent(QResizeEvent *)
{
    const int half = height() / 2;
    m_edit->setGeometry(0, 0, width() - ButtonWidth, height());
    m_up->setGeometry(width() - ButtonWidth, 0, ButtonWidth, half);
    m_down->setGeometry(width() - ButtonWidth, half, ButtonWidth, height() - half);
}
