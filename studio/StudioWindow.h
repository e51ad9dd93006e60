#pragma once
// The studio's window: the five looks side by side as live buttons with a stop bar each, an interactive
// button, the stop table of the look in hand, and the button's options. Every edit goes through the document.

#include "CopyAs.h"
#include "DesignDocument.h"

#include <QColorDialog>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace lustrel {
class Button;
}

namespace studio {

class ColorField;
class SlowMotionView;
class StopBar;
class ZoomView;

class StudioWindow : public QMainWindow {
    Q_OBJECT

public:
    // `path` is the form the design came from (empty: none, and Ctrl+S has nowhere to save), `opened` its text
    // as read: a value undone back to it is saved as that text wrote it.
    StudioWindow(const ButtonDesign& design, const QString& path, const std::string& buttonName,
                 QWidget* parent = nullptr, std::string opened = {});

    DesignDocument& Document() { return FDocument; }
    // Makes what waits for the window's first paint (the slow-motion frames) now: for a screenshot.
    void MakePendingFrames();
    ZoomView& Zoom() const { return *FZoom; }
    // The live button that shows one look.
    lustrel::Button* Preview(EButtonState look) const { return FPreviews[look]; }
    // Saves into the form it opened; false (after a message) when that failed or there is no form.
    bool Save();
    // Saves into `path`: the form it opened (or a new form holding only this button) with this button's design.
    // Later saves go there. False (after a message) when that failed; nothing is half-written.
    bool SaveAs(const QString& path);
    // With unsaved edits, asks whether to save them, drop them or keep on editing; true when the work may be set
    // aside (saved, or dropped on purpose).
    bool MaySetWorkAside();
    // The look whose stops the table shows and the keys edit.
    EButtonState TableLook() const { return FTableLook; }
    void SetTableLook(EButtonState look);
    // The colour picker open now (it is not modal), or null.
    QColorDialog* Picker() const { return FPicker; }
    // Opens the picker on a stop's colour (the table's look) or a look's frame colour; it previews as it moves.
    void PickStopColor(int index);
    void PickFrameColor(EButtonState look);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeLookColumn(EButtonState look);
    QWidget* MakeStopTable();
    QWidget* MakeOptions();
    void MakeActions();
    void Refresh();
    void RefreshTable();
    void TableEdited(int row, int column);
    void OptionsEdited();
    // One picker at a time: `apply` takes each colour it shows as one step, and the first colour back on cancel.
    void PickColor(const QColor& initial, const QString& title, std::function<void(const QColor&, int)> apply);
    void ShowRefusal(const QString& message);
    void Undo(bool redo);
    void ChooseIcon();
    void ClearIcon();
    void AskSaveAs();
    void ShowPath();
    void ImportTheme();
    void ExportTheme();
    void Open();
    // The design as text on the clipboard; the gradient is that of the look whose bar was used last.
    void CopyAs(CopyFormat format);
    // The demo's looks, the user's, and saving the design as one of the user's.
    void MakePresetMenu();
    void SavePreset();
    void RenamePreset();
    void DeletePreset();
    QString AskText(const QString& title, const QString& label, const QString& text, bool* ok);
    // One of the user's presets, or empty.
    QString AskPreset(const QString& title);

    DesignDocument FDocument;
    QString FPath;
    std::string FButtonName;
    std::string FOpenedText;
    EButtonState FTableLook = lustrel::bsNormal;
    bool FRefreshing = false;

    std::array<lustrel::Button*, lustrel::kButtonStateCount> FPreviews{};
    std::array<QLabel*, lustrel::kButtonStateCount> FMarks{};
    std::array<QLabel*, lustrel::kButtonStateCount> FContrast{};
    std::array<StopBar*, lustrel::kButtonStateCount> FBars{};
    std::array<QComboBox*, lustrel::kButtonStateCount> FDirections{};
    std::array<ColorField*, lustrel::kButtonStateCount> FFrames{};
    lustrel::Button* FInteractive = nullptr;
    QMenu* FCopyMenu = nullptr;
    SlowMotionView* FSlowMotion = nullptr;
    ZoomView* FZoom = nullptr;
    QComboBox* FTableTitle = nullptr;
    QPointer<QColorDialog> FPicker;
    QTableWidget* FTable = nullptr;

    QLineEdit* FCaption = nullptr;
    QLineEdit* FFontName = nullptr;
    QSpinBox* FFontHeight = nullptr;
    ColorField* FFontColor = nullptr;
    std::array<QCheckBox*, 4> FFontStyles{}; // bold, italic, underline, strike-out
    QLabel* FIcon = nullptr;
    QPushButton* FClearIcon = nullptr;
    QSpinBox* FWidth = nullptr;
    QSpinBox* FHeight = nullptr;
    QCheckBox* FRound = nullptr;
    QCheckBox* FShowRect = nullptr;
    QCheckBox* FShowInner = nullptr;
    QSpinBox* FInnerIncrement = nullptr;
    QComboBox* FHoverStyle = nullptr;
    QComboBox* FEffectStyle = nullptr;
};

} // namespace studio
