#pragma once

#include "form/mainformrules.h"
#include "qt/x11clipboard.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class LineEditor;
class PhotoEntry;
class QComboBox;
class QLineEdit;

namespace Ui {
class TMainForm;
}

// The one window: band count, five colour lists, the result line and the resistor picture.
// Its controls and their places come from mainunit.ui.
class TMainForm : public QWidget, private MainFormView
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
    void resizeEvent(QResizeEvent *event) override;

private:
    void runHandler(const std::function<void()> &handler);
    void enterValue(const std::optional<QString> &text);
    void paste();
    void pasted(const ClipboardRead &read);
    void pasteInto(QLineEdit *field);
    bool refusedPaste(const ClipboardRead &read);
    void refusePaste(const ValueEntry &refusal);
    void copyLine();
    QComboBox *list(Selector selector) const;

    // What the shared handler rules read and set.
    int bandCount() const override;
    int selectedIndex(Selector selector) const override;
    bool isShown(Selector selector) const override;
    void setShown(Selector selector, bool shown) override;
    std::string_view decimalSeparator() const override;
    void showResult(const ResultText &result) override;
    PictureSurface &picture() override;
    void pictureChanged(const PictureRect &area) override;
    void setBandCount(int count) override;
    void select(Selector selector, int index) override;
    void readLocale();

    std::unique_ptr<Ui::TMainForm> ui;
    std::string m_decimalSeparator;
    LineEditor *m_lineEditor;
    ClipboardReader *m_clipboard;
    PhotoEntry *m_photo;
};
