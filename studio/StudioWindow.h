#pragma once
// The studio's window: the five looks side by side as live buttons with a stop bar each, an interactive
// button, the stop table of the look in hand, and the button's options. Every edit goes through the document.

#include "CopyAs.h"
#include "DesignDocument.h"

#include <QMainWindow>

#include <array>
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

class SlowMotionView;
class StopBar;

class StudioWindow : public QMainWindow {
    Q_OBJECT

public:
    // `path` is the form the design came from (empty: none, and Ctrl+S has nowhere to save).
    StudioWindow(const ButtonDesign& design, const QString& path, const std::string& buttonName,
                 QWidget* parent = nullptr);

    DesignDocument& Document() { return FDocument; }
    // Makes what waits for the window's first paint (the slow-motion frames) now: for a screenshot.
    void MakePendingFrames();
    // The live button that shows one look.
    lustrel::Button* Preview(EButtonState look) const { return FPreviews[look]; }
    // Saves into the form it opened; false (after a message) when that failed or there is no form.
    bool Save();
    // Saves into `path`: the form it opened (or a new form holding only this button) with this button's design.
    // Later saves go there. False (after a message) when that failed; nothing is half-written.
    bool SaveAs(const QString& path);

private:
    QWidget* MakeLookColumn(EButtonState look);
    QWidget* MakeStopTable();
    QWidget* MakeOptions();
    void MakeActions();
    void Refresh();
    void RefreshTable();
    void TableEdited(int row, int column);
    void ChooseStopColor();
    void ChooseFrameColor(EButtonState look);
    void OptionsEdited();
    void ChooseFontColor();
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

    DesignDocument FDocument;
    QString FPath;
    std::string FButtonName;
    EButtonState FTableLook = lustrel::bsNormal;
    bool FRefreshing = false;

    std::array<lustrel::Button*, lustrel::kButtonStateCount> FPreviews{};
    std::array<QLabel*, lustrel::kButtonStateCount> FMarks{};
    std::array<QLabel*, lustrel::kButtonStateCount> FContrast{};
    std::array<StopBar*, lustrel::kButtonStateCount> FBars{};
    std::array<QComboBox*, lustrel::kButtonStateCount> FDirections{};
    std::array<QLineEdit*, lustrel::kButtonStateCount> FFrames{};
    lustrel::Button* FInteractive = nullptr;
    QMenu* FCopyMenu = nullptr;
    SlowMotionView* FSlowMotion = nullptr;
    QLabel* FTableTitle = nullptr;
    QTableWidget* FTable = nullptr;

    QLineEdit* FCaption = nullptr;
    QLineEdit* FFontName = nullptr;
    QSpinBox* FFontHeight = nullptr;
    QLineEdit* FFontColor = nullptr;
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
