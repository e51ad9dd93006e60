/*
 * Builds the editor window and keeps its widgets and the design document in step. Edits in the
 * stop bars, table, option fields, menus and colour picker go to the document as changes, and its
 * Changed signal brings Refresh, which writes the document back into the widgets. FRefreshing and
 * signal blockers keep that write-back from being taken for a new edit. FTableLook says which look
 * the stop table edits, and the bar of that look holds the selection. The undo stack's clean state
 * decides the title's modified mark and whether closing or opening asks to save first.
 */
#include "StudioWindow.h"
#include "ColorField.h"
#include "Colors.h"
#include "Contrast.h"
#include "CopyAs.h"
#include "FormFile.h"
#include "GradientText.h"
#include "IconFile.h"
#include "NamedComboBox.h"
#include "Presets.h"
#include "Preview.h"
#include "SlowMotion.h"
#include "Zoom.h"
#include "StopBar.h"

#include <lustrel/Button.h>
#include <lustrel/QtLooks.h>
#include <lustrel/components/Resources.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace studio {

using lustrel::Button;

namespace {

// Shown to the user as it stands, without tr(), and placed inside the translated phrases built
// around it.
QString LookTitle(EButtonState look)
{
    return QString::fromLatin1(LookName(look));
}

// Entry i belongs to check box i in FFontStyles and to title i in MakeOptions. Refresh and
// OptionsEdited both rely on that, so the three lists must be reordered together.
constexpr lustrel::TFontStyle kFontStyles[] = {lustrel::fsBold, lustrel::fsItalic, lustrel::fsUnderline,
                                               lustrel::fsStrikeOut};

} // namespace

// Builds the widgets first, then the menus, then the connections, and fills everything with one
// Refresh at the end. Refresh touches the previews, labels, fields and table without checking for
// null, so it must not run before all of them exist.
StudioWindow::StudioWindow(const ButtonDesign& design, const QString& path, const std::string& buttonName,
                           QWidget* parent, std::string opened)
    : QMainWindow(parent), FDocument(design), FPath(path), FButtonName(buttonName), FOpenedText(std::move(opened))
{
    ShowPath();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* looks = new QHBoxLayout;
    for (EButtonState look : kLooks) looks->addWidget(MakeLookColumn(look));
    layout->addLayout(looks);

    // The lower row: what to try and its slow motion on the left, the stops, the options. It fits a 1366x768
    // screen, so slow motion sits beside the looks' tools rather than under all of them.
    auto* lower = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* tryIt = new QGroupBox(tr("Try it"), central);
    auto* tryLayout = new QVBoxLayout(tryIt);
    FInteractive = new Button(QString(), tryIt);
    FInteractive->setAccessibleName(tr("Interactive button"));
    tryLayout->addWidget(FInteractive, 0, Qt::AlignCenter);
    auto* hint = new QLabel(tr("Hover it for the fade, click it for the shadow."), tryIt);
    hint->setWordWrap(true);
    tryLayout->addWidget(hint);
    auto* copy = new QToolButton(tryIt);
    copy->setText(tr("Copy as"));
    copy->setAccessibleName(tr("Copy the design as"));
    copy->setPopupMode(QToolButton::InstantPopup);
    tryLayout->addWidget(copy, 0, Qt::AlignCenter);
    left->addWidget(tryIt);
    // A view alone in a titled, named box with narrow margins.
    const auto boxed = [central](const QString& title, QWidget* view) {
        auto* box = new QGroupBox(title, central);
        box->setAccessibleName(title);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(view);
        return box;
    };
    // Created without a parent: adding it to the box's layout in boxed() gives it one, and with
    // that an owner.
    FSlowMotion = new SlowMotionView;
    QGroupBox* slowMotion = boxed(tr("Slow motion"), FSlowMotion);
    left->addWidget(slowMotion, 1);
    lower->addLayout(left);
    FZoom = new ZoomView;
    lower->addWidget(boxed(tr("Zoom"), FZoom), 1);
    lower->addWidget(MakeStopTable(), 1);
    lower->addWidget(MakeOptions());
    layout->addLayout(lower, 1);
    setCentralWidget(central);

    // Must come before copy->setMenu below, since FCopyMenu is created in here. The tool button
    // and the Edit menu then share one menu.
    MakeActions();
    QAction* showSlowMotion = menuBar()->addMenu(tr("&View"))->addAction(tr("&Slow motion"));
    showSlowMotion->setCheckable(true);
    // Set before the connection is made. The box starts out shown, so the check mark already
    // agrees with it and no toggle is needed.
    showSlowMotion->setChecked(true);
    connect(showSlowMotion, &QAction::toggled, slowMotion, &QWidget::setVisible);
    copy->setMenu(FCopyMenu);
    // The zoom gets pointers to the look previews and the interactive button, so this list can be
    // built only after MakeLookColumn has run for each look and FInteractive exists.
    std::vector<ZoomView::Source> zoomed;
    for (EButtonState look : kLooks) zoomed.push_back({tr("%1 look").arg(LookTitle(look)), FPreviews[look]});
    zoomed.push_back({tr("Try it"), FInteractive});
    FZoom->SetSources(zoomed);
    connect(&FDocument, &DesignDocument::Changed, this, &StudioWindow::Refresh);
    // Undoing back to the saved step makes the stack clean again, so the modified mark also
    // disappears without a save.
    connect(&FDocument.UndoStack(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });
    // Installed on the application, the filter sees key presses before the focused widget does.
    // Installed on the window alone, it would miss those sent to its child widgets.
    QApplication::instance()->installEventFilter(this);
    Refresh();
}

// Makes one look's column: preview, differences, contrast, stop bar, direction, frame colour and,
// except for the normal look, the reset and copy tools. The widgets go into arrays indexed by
// look, where Refresh finds them. The lambdas capture the look by value because they outlive this
// call.
QWidget* StudioWindow::MakeLookColumn(EButtonState look)
{
    auto* box = new QGroupBox(LookTitle(look), this);
    box->setAccessibleName(tr("%1 look").arg(LookTitle(look)));
    auto* column = new QVBoxLayout(box);

    FPreviews[look] = new Button(QString(), box);
    FPreviews[look]->setAccessibleName(tr("%1 look preview").arg(LookTitle(look)));
    column->addWidget(FPreviews[look], 0, Qt::AlignCenter);

    FMarks[look] = new QLabel(box);
    FMarks[look]->setAccessibleName(tr("%1 look differences").arg(LookTitle(look)));
    FMarks[look]->setWordWrap(true);
    // With the width hint ignored, a long list of differences wraps within the column instead of
    // widening it.
    FMarks[look]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(FMarks[look]);

    FContrast[look] = new QLabel(box);
    FContrast[look]->setAccessibleName(tr("%1 look caption contrast").arg(LookTitle(look)));
    // A warning is longer and bold: it wraps within the column instead of widening the window.
    FContrast[look]->setWordWrap(true);
    FContrast[look]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Room for two lines from the start, so a label that wraps to a second line does not push the
    // bar below it down. With a font height of 15 that is 2 * 15 + 2 = 32 pixels.
    FContrast[look]->setMinimumHeight(2 * FContrast[look]->fontMetrics().height() + 2);
    column->addWidget(FContrast[look]);

    FBars[look] = new StopBar(FDocument, look, box);
    column->addWidget(FBars[look]);
    // The table switches look first, because a row number means a stop of FTableLook. Selecting
    // the row then reports back to the same bar with the same index. An index of -1 only switches
    // the look and leaves the row selection alone.
    connect(FBars[look], &StopBar::SelectionChanged, this, [this, look](int index) {
        SetTableLook(look);
        if (index >= 0) FTable->selectRow(index);
    });
    // PickStopColor looks the index up in FTableLook's stops, so the table has to show this bar's
    // look before it is called.
    connect(FBars[look], &StopBar::ColorRequested, this, [this, look](int index) {
        SetTableLook(look);
        PickStopColor(index);
    });

    auto* form = new QFormLayout;
    // The items say how the bar above reads: its left end is the button's top or its left edge.
    FDirections[look] = new NamedComboBox(tr("%1 gradient direction").arg(LookTitle(look)), box);
    FDirections[look]->addItems({tr("Top to bottom"), tr("Left to right")});
    // The activated signal comes from a user's choice and not from setCurrentIndex, so Refresh can
    // set the box without causing an edit. Index 1 is left to right, the same mapping Refresh
    // uses.
    connect(FDirections[look], &QComboBox::activated, this,
            [this, look](int index) { FDocument.SetHorizontal(look, index == 1); });
    form->addRow(tr("Direction"), FDirections[look]);

    FFrames[look] = new ColorField(tr("%1 frame colour").arg(LookTitle(look)), box);
    connect(FFrames[look], &ColorField::ColorEntered, this,
            [this, look](const QColor& color) { FDocument.SetFrameColor(look, FromQColor(color)); });
    connect(FFrames[look], &ColorField::Refused, this, &StudioWindow::ShowRefusal);
    connect(FFrames[look], &ColorField::PickRequested, this, [this, look] { PickFrameColor(look); });
    form->addRow(tr("Frame"), FFrames[look]);
    column->addLayout(form);

    // The normal look is what the others are compared with and reset to, so it gets neither tool.
    if (look != lustrel::bsNormal) {
        auto* row = new QHBoxLayout;
        auto* reset = new QPushButton(tr("Reset to normal"), box);
        reset->setAccessibleName(tr("Reset the %1 look to normal").arg(LookTitle(look)));
        connect(reset, &QPushButton::clicked, this, [this, look] { FDocument.ResetToNormal(look); });
        auto* copy = new QToolButton(box);
        copy->setText(tr("Copy from"));
        copy->setAccessibleName(tr("Copy the %1 look from another").arg(LookTitle(look)));
        copy->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(copy);
        // A look is not offered as its own source. Both loop values are copied into the lambda,
        // which runs long after the loop has ended.
        for (EButtonState from : kLooks)
            if (from != look)
                menu->addAction(LookTitle(from), this, [this, look, from] { FDocument.CopyFrom(look, from); });
        copy->setMenu(menu);
        row->addWidget(reset);
        row->addWidget(copy);
        column->addLayout(row);
    }
    column->addStretch();
    return box;
}

// Builds the table of one look's stops with its look chooser. Rows are filled by RefreshTable.
// Edits leave through TableEdited, and a change of row goes to the matching bar, which holds the
// selection that RefreshTable later restores.
QWidget* StudioWindow::MakeStopTable()
{
    auto* box = new QGroupBox(tr("Stops"), this);
    auto* layout = new QVBoxLayout(box);
    // Which look's stops the table and the keys edit, in sight and chosen by keyboard too.
    FTableTitle = new NamedComboBox(tr("Look whose stops the table edits"), box);
    for (EButtonState look : kLooks) FTableTitle->addItem(tr("%1 gradient").arg(LookTitle(look)));
    // The item index is cast straight to the enum, and RefreshTable uses the enum as an index.
    // This holds as long as kLooks lists the looks in the order of their values, starting from
    // zero.
    connect(FTableTitle, &QComboBox::activated, this, [this](int index) { SetTableLook(EButtonState(index)); });
    layout->addWidget(FTableTitle);
    FTable = new QTableWidget(0, 2, box);
    // Both columns stay in view when the zoom beside it takes its share of a narrow window.
    FTable->setMinimumWidth(250);
    FTable->setHorizontalHeaderLabels({tr("Position (0-1000)"), tr("Colour")});
    FTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    FTable->horizontalHeader()->setStretchLastSection(true);
    FTable->verticalHeader()->hide();
    FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab goes on to the next control; arrows move between cells.
    FTable->setTabKeyNavigation(false);
    FTable->setAccessibleName(tr("Stop table"));
    // This signal also comes when the program sets a cell, so RefreshTable blocks the table's
    // signals while it fills the rows.
    connect(FTable, &QTableWidget::cellChanged, this, &StudioWindow::TableEdited);
    connect(FTable, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!FRefreshing) FBars[FTableLook]->SetSelected(row);
    });
    layout->addWidget(FTable);
    auto* color = new QPushButton(tr("Colour..."), box);
    color->setAccessibleName(tr("Pick the selected stop's colour"));
    // currentRow() is -1 when no cell is current. PickStopColor answers that with a message
    // instead of a picker.
    connect(color, &QPushButton::clicked, this, [this] { PickStopColor(FTable->currentRow()); });
    layout->addWidget(color);
    return box;
}

// Builds the fields for the options shared by all looks. Most of them end in OptionsEdited, which
// reads them together; the font colour and the icon have handlers of their own and change just
// their part of the options.
QWidget* StudioWindow::MakeOptions()
{
    auto* box = new QGroupBox(tr("Button"), this);
    auto* form = new QFormLayout(box);
    // Returns the widget it has named, so a field can be named in the same call that puts it into
    // the form.
    const auto named = [](QWidget* widget, const QString& name) {
        widget->setAccessibleName(name);
        return widget;
    };
    FCaption = new QLineEdit(box);
    FFontName = new QLineEdit(box);
    FFontHeight = new QSpinBox(box);
    FFontHeight->setRange(-200, 200);
    FFontColor = new ColorField(tr("Font colour"), box);
    connect(FFontColor, &ColorField::ColorEntered, this, [this](const QColor& color) {
        // The form may state a system colour: it stays until a different colour is chosen.
        if (FromQColor(color) == lustrel::ColorToRGB(FDocument.Design().Options.FontColor)) return;
        ButtonOptions options = FDocument.Design().Options;
        options.FontColor = FromQColor(color);
        FDocument.SetOptions(options);
    });
    connect(FFontColor, &ColorField::Refused, this, &StudioWindow::ShowRefusal);
    // The options are fetched again inside the lambda for each colour shown. The picker does not
    // block the window, so another option may have changed since it opened, and a copy taken at
    // opening would undo that change.
    connect(FFontColor, &ColorField::PickRequested, this, [this] {
        PickColor(ToQColor(FDocument.Design().Options.FontColor), tr("Font colour"),
                  [this](const QColor& color, int gesture) {
                      ButtonOptions options = FDocument.Design().Options;
                      options.FontColor = FromQColor(color);
                      FDocument.SetOptions(options, gesture);
                  });
    });
    // In the same order as kFontStyles, since the index ties a title to its flag.
    const QString styleTitles[] = {tr("Bold"), tr("Italic"), tr("Underline"), tr("Strike-out")};
    auto* styleRow = new QHBoxLayout;
    for (size_t i = 0; i < FFontStyles.size(); ++i) {
        FFontStyles[i] = new QCheckBox(styleTitles[i], box);
        FFontStyles[i]->setAccessibleName(styleTitles[i]);
        styleRow->addWidget(FFontStyles[i]);
    }
    FIcon = new QLabel(box);
    FIcon->setAccessibleName(tr("Icon"));
    auto* chooseIcon = new QPushButton(tr("Icon file..."), box);
    chooseIcon->setAccessibleName(tr("Choose an icon file"));
    connect(chooseIcon, &QPushButton::clicked, this, &StudioWindow::ChooseIcon);
    FClearIcon = new QPushButton(tr("No icon"), box);
    FClearIcon->setAccessibleName(tr("Clear the icon"));
    connect(FClearIcon, &QPushButton::clicked, this, &StudioWindow::ClearIcon);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(FIcon, 1);
    iconRow->addWidget(chooseIcon);
    iconRow->addWidget(FClearIcon);
    FWidth = new QSpinBox(box);
    FHeight = new QSpinBox(box);
    FWidth->setRange(1, 1024);
    FHeight->setRange(1, 1024);
    FRound = new QCheckBox(tr("Round corners"), box);
    FShowRect = new QCheckBox(tr("Frame"), box);
    FShowInner = new QCheckBox(tr("Inner frame"), box);
    FInnerIncrement = new QSpinBox(box);
    FInnerIncrement->setRange(0, 255);
    FHoverStyle = new NamedComboBox(tr("Hover style"), box);
    // The item order is the stored value: OptionsEdited casts the index to the enum and Refresh
    // does the reverse. An item inserted in the middle would shift the meaning of those after it.
    // The click effects below follow the same rule.
    FHoverStyle->addItems({tr("Blend"), tr("Stretch")});
    FEffectStyle = new NamedComboBox(tr("Click effect"), box);
    FEffectStyle->addItems({tr("Perspective"), tr("Revers"), tr("Zoom"), tr("Sine")});

    // In a form label a single & marks a mnemonic and is not drawn, so the doubled one is what
    // shows the user a plain &.
    form->addRow(tr("Caption (&& for a mnemonic)"), named(FCaption, tr("Caption")));
    form->addRow(tr("Font"), named(FFontName, tr("Font name")));
    form->addRow(tr("Font height (negative: pixels)"), named(FFontHeight, tr("Font height")));
    form->addRow(tr("Font colour"), FFontColor);
    form->addRow(tr("Font style"), styleRow);
    form->addRow(tr("Icon"), iconRow);
    form->addRow(tr("Width"), named(FWidth, tr("Width")));
    form->addRow(tr("Height"), named(FHeight, tr("Height")));
    auto* drawRow = new QHBoxLayout;
    drawRow->addWidget(named(FRound, tr("Round corners")));
    drawRow->addWidget(named(FShowRect, tr("Frame")));
    drawRow->addWidget(named(FShowInner, tr("Inner frame")));
    drawRow->addStretch();
    form->addRow(tr("Draw"), drawRow);
    form->addRow(tr("Inner frame increment"), named(FInnerIncrement, tr("Inner frame increment")));
    form->addRow(tr("Hover"), FHoverStyle);
    form->addRow(tr("Click effect"), FEffectStyle);

    // Connected only now that every field exists. Setting a range can itself change a value: a
    // spin box starts at 0, and a range from 1 to 1024 moves it to 1. An earlier connection would
    // have run OptionsEdited while later fields were still missing. The text fields report on
    // Return or on leaving, so a typed word is not one edit per letter.
    connect(FCaption, &QLineEdit::editingFinished, this, &StudioWindow::OptionsEdited);
    connect(FFontName, &QLineEdit::editingFinished, this, &StudioWindow::OptionsEdited);
    for (QSpinBox* spin : {FFontHeight, FWidth, FHeight, FInnerIncrement})
        connect(spin, &QSpinBox::valueChanged, this, &StudioWindow::OptionsEdited);
    for (QCheckBox* check : {FRound, FShowRect, FShowInner, FFontStyles[0], FFontStyles[1], FFontStyles[2],
                             FFontStyles[3]})
        connect(check, &QCheckBox::toggled, this, &StudioWindow::OptionsEdited);
    for (QComboBox* combo : {FHoverStyle, FEffectStyle})
        connect(combo, &QComboBox::activated, this, &StudioWindow::OptionsEdited);
    return box;
}

// Fills the menu bar with File, Edit and Presets. The constructor adds View after this returns,
// which puts it last.
void StudioWindow::MakeActions()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open..."), this, &StudioWindow::Open);
    open->setShortcut(QKeySequence::Open);
    QAction* save = file->addAction(tr("&Save"), this, &StudioWindow::Save);
    save->setShortcut(QKeySequence::Save);
    // The platform's Save As keys may be none: the documented keys always.
    file->addAction(tr("Save &as..."), this, &StudioWindow::AskSaveAs)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    file->addAction(tr("&Import theme..."), this, &StudioWindow::ImportTheme);
    file->addAction(tr("&Export theme..."), this, &StudioWindow::ExportTheme);
    file->addSeparator();
    // Quitting goes through close(), so closeEvent still gets to ask about unsaved changes.
    file->addAction(tr("&Quit"), this, &QWidget::close)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // The stack's own actions enable themselves and name the step they would undo or redo. Their
    // shortcuts serve where the focused widget does not claim the keys; eventFilter covers the
    // text fields, which do.
    QAction* undo = FDocument.UndoStack().createUndoAction(this, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = FDocument.UndoStack().createRedoAction(this, tr("&Redo"));
    // The platform's redo keys may hold Ctrl+Shift+Z already; twice in one list, Qt finds it ambiguous and
    // does nothing.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(keys)) redoKeys << keys;
    redo->setShortcuts(redoKeys);
    edit->addAction(undo);
    edit->addAction(redo);
    MakePresetMenu();
    edit->addSeparator();
    FCopyMenu = edit->addMenu(tr("&Copy as"));
    for (CopyFormat format : kCopyFormats)
        FCopyMenu->addAction(tr(CopyFormatTitle(format)), this, [this, format] { CopyAs(format); });
}

// The screenshot run calls this between showing the window and grabbing it, so the picture does
// not depend on frames still waiting to be made.
void StudioWindow::MakePendingFrames()
{
    FSlowMotion->MakePendingFrames();
}

// Builds the preset menus, whose contents are read on opening: the demo's once, the user's own
// again at each opening.
void StudioWindow::MakePresetMenu()
{
    QMenu* presets = menuBar()->addMenu(tr("&Presets"));
    QMenu* demo = presets->addMenu(tr("&Demo"));
    // Read when first shown: reading the demo's form is not worth delaying the window for.
    connect(demo, &QMenu::aboutToShow, this, [this, demo] {
        // The menu is filled once. A failure also leaves an entry, the disabled message, so a form
        // that could not be read is not tried again in this window.
        if (!demo->isEmpty()) return;
        try {
            // A missing resource is not an error here: the menu stays empty and gets the disabled
            // note below. The presets come from a temporary list, so each action keeps its own
            // copy.
            if (const auto data = lustrel::FindResource("TFORM1"))
                for (const Preset& preset :
                     FormPresets(std::string_view(reinterpret_cast<const char*>(data->data()), data->size())))
                    demo->addAction(QString::fromStdString(preset.Name), this, [this, preset] {
                        FDocument.SetDesign(WithPreset(FDocument.Design(), preset.Design),
                                            tr("Preset %1").arg(QString::fromStdString(preset.Name)));
                    });
        } catch (const lustrel::Exception& error) {
            demo->addAction(QString::fromStdString(error.Message()))->setEnabled(false);
        }
        if (demo->isEmpty()) demo->addAction(tr("(the demo's form is not built in)"))->setEnabled(false);
    });
    QMenu* mine = presets->addMenu(tr("&Mine"));
    connect(mine, &QMenu::aboutToShow, this, [this, mine] {
        // Rebuilt at each opening, because presets may have been saved, renamed or deleted since
        // the last one.
        mine->clear();
        const QStringList names = UserPresetNames();
        if (names.isEmpty()) mine->addAction(tr("(none saved yet)"))->setEnabled(false);
        for (const QString& name : names)
            mine->addAction(name, this, [this, name] {
                // The preset is loaded when chosen, not when listed, so a file that has become
                // unreadable in between is reported here and the design stays as it was.
                try {
                    FDocument.SetDesign(WithPreset(FDocument.Design(), LoadUserPreset(name)), tr("Preset %1").arg(name));
                } catch (const lustrel::Exception& error) {
                    QMessageBox::critical(this, tr("Presets"), QString::fromStdString(error.Message()));
                }
            });
    });
    presets->addAction(tr("&Save as preset..."), this, &StudioWindow::SavePreset);
    presets->addAction(tr("&Rename a preset..."), this, &StudioWindow::RenamePreset);
    presets->addAction(tr("&Delete a preset..."), this, &StudioWindow::DeletePreset);
}

// Returns the text and reports acceptance separately through ok, which must not be null. A caller
// can then tell a cancelled dialog from one accepted with an empty field.
QString StudioWindow::AskText(const QString& title, const QString& label, const QString& text, bool* ok)
{
    // A dialog wide enough for its title: the static helper sizes it to the field alone.
    QInputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    // For a title 200 pixels wide this gives 200 + 160 = 360. For one of 100 pixels the sum is
    // 260, so the minimum of 320 applies.
    dialog.setMinimumWidth(std::max(320, dialog.fontMetrics().horizontalAdvance(title) + 160));
    *ok = dialog.exec() == QDialog::Accepted;
    return dialog.textValue();
}

// Returns an empty string both when there is nothing to choose from and when the dialog is
// cancelled, so callers need just one check. With no presets it says so in the status bar and
// opens no dialog.
QString StudioWindow::AskPreset(const QString& title)
{
    const QStringList names = UserPresetNames();
    if (names.isEmpty()) {
        statusBar()->showMessage(tr("There are no presets of your own yet"), 5000);
        return QString();
    }
    QInputDialog dialog(this);
    dialog.setWindowTitle(title);
    dialog.setLabelText(tr("Preset"));
    dialog.setComboBoxItems(names);
    dialog.setMinimumWidth(std::max(320, dialog.fontMetrics().horizontalAdvance(title) + 160));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

// Asks for the preset and then for its new name, starting from the old one. The message shows the
// name RenameUserPreset returns rather than the text that was typed.
void StudioWindow::RenamePreset()
{
    const QString from = AskPreset(tr("Rename a preset"));
    if (from.isEmpty()) return;
    bool ok = false;
    const QString to = AskText(tr("Rename the preset %1").arg(from), tr("New name"), from, &ok);
    if (!ok) return;
    try {
        statusBar()->showMessage(tr("Renamed to %1").arg(RenameUserPreset(from, to)), 5000);
    } catch (const lustrel::Exception& error) {
        QMessageBox::critical(this, tr("Rename a preset"), QString::fromStdString(error.Message()));
    }
}

// The question's answer must be Yes. Closing the box or choosing No leaves the preset in place.
void StudioWindow::DeletePreset()
{
    const QString name = AskPreset(tr("Delete a preset"));
    if (name.isEmpty() ||
        QMessageBox::question(this, tr("Delete a preset"), tr("Delete the preset %1?").arg(name)) != QMessageBox::Yes)
        return;
    try {
        DeleteUserPreset(name);
        statusBar()->showMessage(tr("Deleted the preset %1").arg(name), 5000);
    } catch (const lustrel::Exception& error) {
        QMessageBox::critical(this, tr("Delete a preset"), QString::fromStdString(error.Message()));
    }
}

void StudioWindow::SavePreset()
{
    bool ok = false;
    const QString name = AskText(tr("Save as preset"), tr("Name"), QString::fromStdString(FButtonName), &ok);
    if (!ok) return;
    // The check for an existing preset uses the file name made from the typed text, because that
    // is what is compared with the saved names. An empty result skips the question and goes on to
    // SaveUserPreset, whose exception, if there is one, is shown below.
    const QString file = PresetFileName(name);
    if (!file.isEmpty() && UserPresetNames().contains(file) &&
        QMessageBox::question(this, tr("Save as preset"), tr("Replace the preset %1?").arg(file)) != QMessageBox::Yes)
        return;
    try {
        statusBar()->showMessage(tr("Saved %1").arg(SaveUserPreset(name, FDocument.Design())), 5000);
    } catch (const lustrel::Exception& error) {
        QMessageBox::critical(this, tr("Save as preset"), QString::fromStdString(error.Message()));
    }
}

// Puts the design on the clipboard as text in the chosen format. The gradient format is about one
// look, the one the stop table shows, and its message names that look. A design without a button
// name goes out as "Lustrel1", the name SaveAs uses too.
void StudioWindow::CopyAs(CopyFormat format)
{
    try {
        const std::string text = CopyText(format, {&FDocument.Design(), FTableLook,
                                                   FButtonName.empty() ? std::string("Lustrel1") : FButtonName,
                                                   FPath.toStdString()});
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        statusBar()->showMessage(format == CopyFormat::Gradient
                                     ? tr("Copied the %1 gradient").arg(LookTitle(FTableLook))
                                     : tr("Copied as %1").arg(tr(CopyFormatTitle(format))),
                                 5000);
    } catch (const lustrel::Exception& error) {
        QMessageBox::critical(this, tr("Copy as"), QString::fromStdString(error.Message()));
    }
}

// Writes the whole document into the widgets. It runs once at the end of construction, on each
// Changed signal, and when Undo drops unapplied typing. It must not change the document, and the
// flag set here turns OptionsEdited away while the fields hold a mix of old and new values.
void StudioWindow::Refresh()
{
    FRefreshing = true;
    const ButtonDesign& design = FDocument.Design();
    for (EButtonState look : kLooks) {
        ShowDesign(*FPreviews[look], design, look, false);
        // Lists which parts of this look depart from the normal one. A look with other stops and
        // another frame reads "differs: stops, frame".
        const LookDifferences differences = DifferencesFromNormal(design, look);
        QStringList marks;
        if (differences.Stops) marks << tr("stops");
        if (differences.Direction) marks << tr("direction");
        if (differences.Frame) marks << tr("frame");
        FMarks[look]->setText(look == lustrel::bsNormal ? tr("the look the others start from")
                              : marks.isEmpty()         ? tr("same as normal")
                                                        : tr("differs: %1").arg(marks.join(QStringLiteral(", "))));
        const LookContrast contrast = CaptionContrast(design, look);
        const QString ratio = tr("Caption contrast %1:1").arg(contrast.Ratio, 0, 'f', 1);
        FContrast[look]->setText(contrast.Enough() ? ratio : tr("%1 - under %2:1").arg(ratio).arg(kMinimumContrast));
        // A style sheet set again re-polishes the label even when it is the same: only a change is applied.
        const QString sheet = contrast.Enough() ? QString() : QStringLiteral("color: #B00000; font-weight: bold");
        if (FContrast[look]->styleSheet() != sheet) FContrast[look]->setStyleSheet(sheet);
        FContrast[look]->setToolTip(tr("%1 caption on an average face of %2 (WCAG 2)")
                                        .arg(HexText(contrast.Caption), HexText(contrast.Face)));
        FDirections[look]->setCurrentIndex(design.Look(look).Horizontal ? 1 : 0);
        FFrames[look]->SetColor(ToQColor(design.Look(look).Frame));
    }
    ShowDesign(*FInteractive, design, lustrel::bsNormal, true);
    FSlowMotion->SetDesign(design);

    const ButtonOptions& options = design.Options;
    // Setting a spin box or check box emits the same signal as a user's edit. OptionsEdited reads
    // all the fields at once, so without blocking, the first changed one would send the others'
    // old values towards the document. The blockers last until the function returns.
    const QSignalBlocker blockers[] = {QSignalBlocker(FFontHeight), QSignalBlocker(FWidth), QSignalBlocker(FHeight),
                                       QSignalBlocker(FInnerIncrement), QSignalBlocker(FRound),
                                       QSignalBlocker(FShowRect), QSignalBlocker(FShowInner),
                                       QSignalBlocker(FFontStyles[0]), QSignalBlocker(FFontStyles[1]),
                                       QSignalBlocker(FFontStyles[2]), QSignalBlocker(FFontStyles[3])};
    // Typing not yet applied stays; Return or leaving applies it, Ctrl+Z drops it.
    if (!FCaption->isModified()) FCaption->setText(QString::fromStdString(options.Caption));
    if (!FFontName->isModified()) FFontName->setText(QString::fromStdString(options.FontName));
    FFontHeight->setValue(options.FontHeight);
    FFontColor->SetColor(ToQColor(options.FontColor));
    // A nonzero result means the style's bit is set, so each box shows its own bit of the combined
    // value.
    for (size_t i = 0; i < FFontStyles.size(); ++i) FFontStyles[i]->setChecked(options.FontStyle & kFontStyles[i]);
    const QImage icon = options.Icon.empty() ? QImage() : IconImage(options.Icon);
    // An image that cannot be decoded counts as no icon. Otherwise the size shown is in logical
    // pixels: 64 x 64 pixels at a device ratio of 2 reads "32 x 32".
    if (icon.isNull()) FIcon->setText(tr("none"));
    else FIcon->setText(tr("%1 x %2").arg(icon.deviceIndependentSize().width()).arg(icon.deviceIndependentSize().height()));
    FClearIcon->setEnabled(!icon.isNull());
    FWidth->setValue(options.Width);
    FHeight->setValue(options.Height);
    FRound->setChecked(options.Round);
    FShowRect->setChecked(options.ShowRect);
    FShowInner->setChecked(options.ShowInner);
    FInnerIncrement->setValue(options.InnerIncrement);
    // The two combo boxes need no blocker, since just their activated signal is connected and
    // setCurrentIndex does not emit it.
    FHoverStyle->setCurrentIndex(options.HoverStyle);
    FEffectStyle->setCurrentIndex(options.EffectStyle);
    FRefreshing = false;
    // Called after the flag is cleared, because RefreshTable sets and clears the same flag itself
    // and would otherwise end this function's protection early.
    RefreshTable();
}

// Fills the table from FTableLook's stops, one row per stop in the document's order, so a row
// number is also a stop index. Refresh, SetTableLook and TableEdited use it. New items replace the
// old ones, which also wipes a refused entry from its cell.
void StudioWindow::RefreshTable()
{
    FRefreshing = true;
    const QSignalBlocker blocker(FTable);
    FTableTitle->setCurrentIndex(FTableLook);
    FTable->setAccessibleName(tr("%1 stop table").arg(LookTitle(FTableLook)));
    const std::vector<GradientStop>& stops = FDocument.Design().Look(FTableLook).Stops;
    FTable->setRowCount(int(stops.size()));
    for (int row = 0; row < int(stops.size()); ++row) {
        FTable->setItem(row, 0, new QTableWidgetItem(QString::number(stops[size_t(row)].Position)));
        auto* color = new QTableWidgetItem(HexText(stops[size_t(row)].Color));
        // A colour in the decoration role is drawn as a small swatch beside the text.
        color->setData(Qt::DecorationRole, ToQColor(stops[size_t(row)].Color));
        FTable->setItem(row, 1, color);
    }
    // The bar's selection is restored rather than the table's own. After a change of look, the old
    // row number would point at a stop of another gradient.
    const int selected = FBars[FTableLook]->Selected();
    if (selected >= 0) FTable->selectRow(selected);
    FRefreshing = false;
}

// Applies one edited cell, position or colour. Input that cannot be used changes nothing in the
// document: a message says what is accepted, and the final RefreshTable puts the stored value back
// into the cell.
void StudioWindow::TableEdited(int row, int column)
{
    if (FRefreshing) return;
    // Copied before anything is changed, because RefreshTable replaces the items. The item exists,
    // since RefreshTable creates both cells of each row.
    const QString text = FTable->item(row, column)->text().trimmed();
    if (column == 0) {
        bool ok = false;
        const int position = text.toInt(&ok);
        // "1000" is accepted, while "1001", "-1" and "12.5" are refused, the last because toInt
        // does not read fractions. The bar selects the index MoveStop returns rather than the
        // edited row, and it does so before RefreshTable, which takes the selection from the bar.
        if (ok && position >= kFirstPosition && position <= kLastPosition) {
            FBars[FTableLook]->SetSelected(int(FDocument.MoveStop(FTableLook, size_t(row), position)));
            RefreshTable();
            return;
        }
        statusBar()->showMessage(tr("A position is a whole number from 0 to 1000"), 5000);
    } else {
        if (const std::optional<QColor> color = ParseColorText(text)) {
            FDocument.SetStopColor(FTableLook, size_t(row), FromQColor(*color));
            RefreshTable(); // a name or #rgb shows as #RRGGBB, also when the colour was already in use
            return;
        }
        ShowRefusal(ColorTextRule());
    }
    RefreshTable();
}

// Reads all the fields into one set of options, whichever of them was edited. Caption text still
// being typed is therefore applied as well when, for example, a check box is clicked.
void StudioWindow::OptionsEdited()
{
    if (FRefreshing) return;
    // Starts from the document's options, so the font colour and the icon, which are not read
    // here, keep their values.
    ButtonOptions options = FDocument.Design().Options;
    options.Caption = FCaption->text().toStdString();
    options.FontName = FFontName->text().toStdString();
    options.FontHeight = FFontHeight->value();
    // Rebuilt from nothing, so that clearing a box removes its flag. Bold and underline checked
    // gives fsBold | fsUnderline.
    options.FontStyle = 0;
    for (size_t i = 0; i < FFontStyles.size(); ++i)
        if (FFontStyles[i]->isChecked()) options.FontStyle |= kFontStyles[i];
    options.Width = FWidth->value();
    options.Height = FHeight->value();
    options.Round = FRound->isChecked();
    options.ShowRect = FShowRect->isChecked();
    options.ShowInner = FShowInner->isChecked();
    options.InnerIncrement = FInnerIncrement->value();
    options.HoverStyle = lustrel::EHoverStyle(FHoverStyle->currentIndex());
    options.EffectStyle = lustrel::EEffectStyle(FEffectStyle->currentIndex());
    // Cleared before SetOptions: Refresh leaves a modified text field alone, so while still
    // marked, these two would not follow the document.
    FCaption->setModified(false);
    FFontName->setModified(false);
    FDocument.SetOptions(options);
}

// Reads an icon file into the options. An exception from IconFileData comes before SetOptions, so
// the icon in use stays when a file is refused.
void StudioWindow::ChooseIcon()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Icon file"), QString(), tr("Icons and images (*.ico *.png *.bmp *.jpg *.jpeg *.gif);;All files (*)"));
    if (path.isEmpty()) return;
    try {
        ButtonOptions options = FDocument.Design().Options;
        options.Icon = IconFileData(path);
        FDocument.SetOptions(options);
    } catch (const lustrel::Exception& error) {
        QMessageBox::critical(this, tr("Icon file"), QString::fromStdString(error.Message()));
    }
}

// Empties the icon data and keeps the other options. Refresh then shows "none" and disables the
// button that leads here.
void StudioWindow::ClearIcon()
{
    ButtonOptions options = FDocument.Design().Options;
    options.Icon.clear();
    FDocument.SetOptions(options);
}

// Both parts go into one arg() call, which fills the places in a single pass. With two calls in a
// row, a button name containing "%2" would have the path put into it.
void StudioWindow::ShowPath()
{
    // Qt shows "[*]" as "*" while the window is marked modified, and not at all otherwise.
    setWindowTitle(FPath.isEmpty() ? tr("Lustrel Studio[*]")
                                   : tr("Lustrel Studio - %1 in %2[*]").arg(QString::fromStdString(FButtonName), FPath));
}

// Returns true when the current design may be closed or replaced: nothing has changed, it was
// saved just now, or the user discards it. Escape counts as Cancel.
bool StudioWindow::MaySetWorkAside()
{
    if (FDocument.UndoStack().isClean()) return true;
    QMessageBox question(QMessageBox::Warning, tr("Lustrel Studio"),
                         tr("Save the changes to %1?").arg(FButtonName.empty() ? tr("the design")
                                                                                : QString::fromStdString(FButtonName)),
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question.setInformativeText(tr("Without saving, they are lost."));
    question.setDefaultButton(QMessageBox::Save);
    question.setEscapeButton(QMessageBox::Cancel);
    switch (question.exec()) {
    // Save's result is passed on, so a failed write or a cancelled file dialog stops the closing
    // or opening too.
    case QMessageBox::Save: return Save();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

void StudioWindow::closeEvent(QCloseEvent* event)
{
    // An ignored event keeps the window open. An open colour picker is dismissed only after this
    // check, so cancelling the close leaves it in use.
    if (!MaySetWorkAside()) {
        event->ignore();
        return;
    }
    if (FPicker) FPicker->reject();
    event->accept();
}

void StudioWindow::SetTableLook(EButtonState look)
{
    // Callers may pass the look already shown. Returning here spares a rebuild of the table, which
    // would replace its items.
    if (look == FTableLook) return;
    FTableLook = look;
    RefreshTable();
}

void StudioWindow::ShowRefusal(const QString& message)
{
    // Stays for eight seconds, longer than the five of the messages that report success.
    statusBar()->showMessage(message, 8000);
}

// Opens the picker for one stop of the look in the table. The index may come from a bar or from
// the table's current row, so it is checked against the stops, and -1 or an index past the end
// ends with a message.
void StudioWindow::PickStopColor(int index)
{
    const std::vector<GradientStop>& stops = FDocument.Design().Look(FTableLook).Stops;
    if (index < 0 || index >= int(stops.size())) {
        statusBar()->showMessage(tr("Select a stop first"), 5000);
        return;
    }
    // Held by value for the lambda: the picker leaves the window usable, and the table may show
    // another look by the time a colour arrives.
    const EButtonState look = FTableLook;
    PickColor(ToQColor(stops[size_t(index)].Color),
              tr("%1 stop at %2").arg(LookTitle(look)).arg(stops[size_t(index)].Position),
              [this, look, index](const QColor& color, int gesture) {
                  FDocument.SetStopColor(look, size_t(index), FromQColor(color), gesture);
              });
}

// Works from the look it is given and leaves the table alone, since a frame colour belongs to no
// stop.
void StudioWindow::PickFrameColor(EButtonState look)
{
    PickColor(ToQColor(FDocument.Design().Look(look).Frame), tr("%1 frame colour").arg(LookTitle(look)),
              [this, look](const QColor& color, int gesture) { FDocument.SetFrameColor(look, FromQColor(color), gesture); });
}

// Opens a picker that does not block and returns at once. The apply function is called later,
// possibly many times, with the gesture number that ties those calls together, so what it captures
// must outlive the caller's local variables.
void StudioWindow::PickColor(const QColor& initial, const QString& title,
                             std::function<void(const QColor&, int)> apply)
{
    // A picker still open is accepted first, which keeps its current colour and ends its pick
    // before a new gesture begins.
    if (FPicker && FPicker->isVisible()) FPicker->accept();
    // The design's own colours first among the swatches, so that a colour already used is one click away.
    QList<QColor> used;
    const ButtonDesign& design = FDocument.Design();
    for (EButtonState look : kLooks) {
        for (const GradientStop& stop : design.Look(look).Stops) used << ToQColor(stop.Color);
        used << ToQColor(design.Look(look).Frame);
    }
    used << ToQColor(design.Options.FontColor);
    // Counts the swatches filled so far and is also the next free place. For the colours A, B, A,
    // the first two go to places 0 and 1, the third is found among them and skipped, and the count
    // stays 2. Places beyond the count keep their earlier colours.
    int swatch = 0;
    for (const QColor& color : used) {
        bool seen = false;
        for (int i = 0; i < swatch; ++i) seen = seen || QColorDialog::customColor(i) == color;
        if (!seen && swatch < QColorDialog::customCount()) QColorDialog::setCustomColor(swatch++, color);
    }
    auto* picker = new QColorDialog(initial, this);
    // Shown without exec(), the dialog has no caller waiting to delete it, so it deletes itself
    // once closed.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setWindowTitle(title);
    picker->setAccessibleName(title);
    FPicker = picker;
    // Every colour shown is one gesture: the look follows the picker live, and the whole pick is one step.
    const int gesture = FDocument.BeginGesture();
    // Live preview: an invalid colour is passed over, and a valid one goes to the document under
    // the same gesture number.
    connect(picker, &QColorDialog::currentColorChanged, this, [apply, gesture](const QColor& color) {
        if (color.isValid()) apply(color, gesture);
    });
    connect(picker, &QColorDialog::colorSelected, this, [apply, gesture](const QColor& color) { apply(color, gesture); });
    // Cancelling applies the colour the picker opened with, under the same gesture, because the
    // live preview has already changed the document.
    connect(picker, &QDialog::rejected, this, [apply, gesture, initial] { apply(initial, gesture); });
    // Closed, it is deleted later: until then nothing it says is a pick.
    connect(picker, &QDialog::finished, this, [this, picker] { picker->disconnect(this); });
    picker->show();
}

// Undoes or redoes one document step. When a text field holds unapplied typing, the key press is
// spent on dropping that typing, for redo as well, and the document's history does not move.
void StudioWindow::Undo(bool redo)
{
    // Typing not yet applied is dropped first: the field shows the document again.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && edit->isModified()) {
        // Must come before Refresh, which does not overwrite a caption or font name still marked
        // as modified.
        edit->setModified(false);
        Refresh();
        if (FTable->isAncestorOf(edit)) FTable->setFocus();
        return;
    }
    if (redo) FDocument.UndoStack().redo();
    else FDocument.UndoStack().undo();
}

// Takes the undo and redo keys away from this window's widgets and sends them to Undo. Key presses
// in dialogs pass through, since window() is then the dialog, so fields there keep their own undo.
// The widget check comes first because the cast is not valid for other objects.
bool StudioWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A text field keeps Ctrl+Z for its own undo, which would show text the design does not hold: in this
    // window the keys undo and redo the document wherever the focus is.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Shift+Z is tested by itself because a platform's standard redo keys need not
        // include it. It matches the shortcut list in MakeActions.
        const bool redo = key->matches(QKeySequence::Redo) ||
                          key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z);
        if (redo || key->matches(QKeySequence::Undo)) {
            Undo(redo);
            // True ends the event here, so the focused field does not also undo its own text.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns whether the design is now on file, which MaySetWorkAside relies on before the design is
// closed or replaced.
bool StudioWindow::Save()
{
    if (FPath.isEmpty()) {
        AskSaveAs();
        // AskSaveAs returns nothing, so success is read from its effects: a cancelled dialog or a
        // failed write leaves the path empty.
        return !FPath.isEmpty() && FDocument.UndoStack().isClean();
    }
    try {
        const bool written = SaveButtonToFile(FPath, FButtonName, FDocument.Design(), FOpenedText);
        // Reached also when the file already held this design. Either way the file and the
        // document agree, so this step becomes the clean one.
        FDocument.UndoStack().setClean();
        statusBar()->showMessage(written ? tr("Saved %1 into %2").arg(QString::fromStdString(FButtonName), FPath)
                                         : tr("%1 already holds this design").arg(FPath),
                                 5000);
        return true;
    } catch (const lustrel::Exception& error) {
        QMessageBox::critical(this, windowTitle(),
                              tr("Nothing was written.\n%1").arg(QString::fromStdString(error.Message())));
        return false;
    }
}

// Suggests the current path, if there is one. A cancelled dialog changes nothing.
void StudioWindow::AskSaveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save as"), FPath,
                                                      tr("Form descriptions (*.form *.dfm);;All files (*)"));
    if (!path.isEmpty()) SaveAs(path);
}

// Writes the design to a new path and moves the window over to it. The path and name change only
// after the write has succeeded, so a failure leaves the window on its old file with its changes
// still marked unsaved.
bool StudioWindow::SaveAs(const QString& path)
{
    try {
        const std::string name = FButtonName.empty() ? std::string("Lustrel1") : FButtonName;
        // The current file is read again from disk as the source for the new one. A design that
        // has no file yet passes an empty source.
        const std::string source = FPath.isEmpty() ? std::string() : ReadTextFile(FPath);
        SaveButtonAs(source, path, name, FDocument.Design(), FOpenedText);
        FPath = path;
        FButtonName = name;
        FDocument.UndoStack().setClean();
        ShowPath();
        statusBar()->showMessage(tr("Saved %1 as %2").arg(QString::fromStdString(FButtonName), FPath), 5000);
        return true;
    } catch (const lustrel::Exception& error) {
        QMessageBox::critical(this, tr("Save as"),
                              tr("Nothing was written.\n%1").arg(QString::fromStdString(error.Message())));
        return false;
    }
}

// A theme brings looks and options as one undoable step; caption, font, size and icon stay.
void StudioWindow::ImportTheme()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Import a theme"), QString(),
                                                      tr("Themes (*.json);;All files (*)"));
    if (path.isEmpty()) return;
    QString error;
    // Theme files report failure through a null result and an error text rather than an exception,
    // hence no try block here. The design is not touched on failure.
    const std::optional<lustrel::TButtonTheme> theme = lustrel::ThemeFromFile(path, &error);
    if (!theme) {
        QMessageBox::critical(this, tr("Import theme"), error);
        return;
    }
    FDocument.SetDesign(WithTheme(FDocument.Design(), *theme), tr("Import theme %1").arg(QFileInfo(path).fileName()));
}

// Writes the theme part of the design to a file. Exporting is not saving: the undo stack is not
// marked clean, so unsaved changes still count as unsaved.
void StudioWindow::ExportTheme()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export the theme"), QString(),
                                                      tr("Themes (*.json);;All files (*)"));
    if (path.isEmpty()) return;
    QString error;
    if (!lustrel::WriteThemeFile(path, ThemeOf(FDocument.Design()), &error)) {
        QMessageBox::critical(this, tr("Export theme"), error);
        return;
    }
    statusBar()->showMessage(tr("Exported the theme to %1").arg(path), 5000);
}

// Replaces the design with a button from another form. The question about unsaved work comes
// before the file dialog, and cancelling either one leaves everything as it was.
void StudioWindow::Open()
{
    if (!MaySetWorkAside()) return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open a form description"), FPath,
                                                      tr("Form descriptions (*.form *.dfm);;All files (*)"));
    if (path.isEmpty()) return;
    try {
        const std::string text = ReadTextFile(path);
        const std::vector<std::string> names = ButtonNames(text);
        QStringList items;
        for (const std::string& name : names) items << QString::fromStdString(name);
        // Thrown so that a form without a suitable button ends in the same message box as a file
        // that cannot be read.
        if (items.isEmpty()) throw lustrel::Exception(path.toStdString() + ": the description holds no TLustrel");
        // Starts as true because a form with a single button opens without a question, and then
        // nothing else sets it.
        bool ok = true;
        const QString name = items.size() == 1 ? items[0]
                                               : QInputDialog::getItem(this, tr("Open"), tr("Button"), items, 0,
                                                                       false, &ok);
        if (!ok) return;
        // The button is read before the first member changes. If this throws, the window still has
        // its old path, name and design, which belong together.
        const FormButton button = ReadButton(text, name.toStdString());
        FPath = path;
        FButtonName = button.Name;
        // Kept for later saves, which pass the text as it was when opened along with the design.
        FOpenedText = text;
        ShowPath();
        FDocument.Load(button.Design);
    } catch (const lustrel::Exception& error) {
        QMessageBox::critical(this, tr("Open"), QString::fromStdString(error.Message()));
    }
}

} // namespace studio
