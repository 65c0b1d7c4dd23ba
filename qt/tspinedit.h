#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// An integer field with up/down buttons that keeps what the user types, even out of range,
// until the focus leaves it for another control; only then is the value pulled into range.
// changed() fires on every change of the text, typing included.
class TSpinEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    int minValue() const { return m_minValue; }
    void setMinValue(int value) { m_minValue = value; }
    int maxValue() const { return m_maxValue; }
    void setMaxValue(int value) { m_maxValue = value; }

    // The typed value as it stands; text that is no integer reads as the minimum.
    int value() const;
    // Sets the value pulled into range; no change is signalled if the text stays the same.
    void setValue(int value);
    void stepBy(int steps);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    QSize sizeHint() const override;

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLineEdit *m_edit;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_minValue = 0;
    int m_maxValue = 100;
};
