#pragma once

#include "colorcode/bandselection.h"
#include "window/ui_mainunit.h"

#include <QWidget>

#include <string>

// The application's title; the window's caption is the same text.
inline constexpr char ApplicationTitle[]
    = "Определение сопротивления резистора по цветовой маркировке";

// The one window: band count, five colour lists, the result line and the resistor picture.
// Its controls and their places come from mainunit.ui.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);

    // The handlers. They may throw; where they are bound to events, the error is shown to the
    // user instead of leaving the handler.
    void FormCreate();
    void ComboBox1Change(); // the one update routine
    void SpinEdit1Change();

protected:
    void changeEvent(QEvent *event) override;

private:
    using Handler = void (TMainForm::*)();
    void runHandler(Handler handler);
    TBandSelection bandSelection() const;
    void readLocale();

    Ui::TMainForm ui;
    std::string m_decimalSeparator;
};
