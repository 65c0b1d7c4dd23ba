#pragma once

#include "colorcode/bandselection.h"
#include "window/mainunit_form.h" // ApplicationTitle

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class TMainForm;
}

// The one window: band count, five colour lists, the result line and the resistor picture.
// Its controls and their places come from mainunit.ui.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The handlers. They may throw; where they are bound to events, the error is shown to the
    // user instead of leaving the handler.
    void FormCreate();
    void ComboBox1Change(); // the one update routine
    void SpinEdit1Change();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Handler = void (TMainForm::*)();
    void runHandler(Handler handler);
    TBandSelection bandSelection() const;
    void readLocale();
    void setLineSelectable(bool selectable);

    std::unique_ptr<Ui::TMainForm> ui;
    std::string m_decimalSeparator;
};
