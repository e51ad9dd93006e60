/*
 * Keeps a form and its top-level window in step. Reading a description calls the setters in the
 * published property table; they store their value in the form and touch the window just when
 * there is one, so they work before and after the window exists. Making a form visible creates the
 * handles, places the window, shows it and then gives a control the focus. Closing runs through
 * the window's close event back into the form, which clears its visible state and tells the
 * application.
 */
#include <lustrel/components/Forms.h>

#include <lustrel/components/FormReader.h>
#include <lustrel/components/Resources.h>
#include <lustrel/graphics/Surface.h>
#include "Window_p.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>

namespace lustrel {

// The form's window -------------------------------------------------------------------------------------------

class TFormWindow : public TWindow {
public:
    TFormWindow(TForm* form, Qt::WindowFlags flags) : TWindow(form, nullptr, flags) {}

protected:
    // The form's own surface is its colour; its controls paint themselves on top.
    void paintEvent(QPaintEvent* event) override
    {
        auto* form = dynamic_cast<TForm*>(Control());
        if (!form) return;
        // The stored colour may be a negative system colour, so it is resolved before its bytes
        // are taken apart as red, green and blue.
        const TColor rgb = ColorToRGB(form->Color());
        QPainter(this).fillRect(event->rect(), QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    }

    void closeEvent(QCloseEvent* event) override
    {
        // Accepted before the form is asked anything, so the window still closes when DoClose
        // throws.
        event->accept();
        auto* form = dynamic_cast<TForm*>(Control());
        if (!form) return;
        // Exceptions never cross into Qt.
        try {
            form->DoClose();
        } catch (...) {
            HandleCurrentException();
        }
    }
};

// TForm ----------------------------------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner), FFont(std::make_unique<TFont>())
{
    // The qualified call bypasses TForm::SetVisible, which would create and show a window in the
    // middle of construction.
    TWinControl::SetVisible(false);
}

// The int merely selects this overload; its value is not used.
TForm::TForm(TComponent* AOwner, int) : TForm(AOwner) {}

TForm::~TForm()
{
    // The components go while the form is whole: they may reach back into it as they end.
    DestroyComponents();
    if (Application) Application->FormDestroyed(this);
}

// Own entries are found before those of the parent table, WinControlClassInfo. The table is built
// on the first call and shared by all forms, which is why the setters receive the form as an
// argument.
const TClassInfo& TForm::PublishedProperties()
{
    using namespace published;
    constexpr int64_t maxSide = TSurface::MaxSide;
    static const TClassInfo info{
        "TForm",
        &WinControlClassInfo(),
        {
            Set<TForm, TBorderIcons>("BorderIcons",
                                     {{"biSystemMenu", biSystemMenu},
                                      {"biMinimize", biMinimize},
                                      {"biMaximize", biMaximize},
                                      {"biHelp", biHelp}},
                                     &TForm::SetBorderIcons),
            Enumeration<TForm, TFormBorderStyle>("BorderStyle",
                                                 {{"bsNone", bsNone},
                                                  {"bsSingle", bsSingle},
                                                  {"bsSizeable", bsSizeable},
                                                  {"bsDialog", bsDialog},
                                                  {"bsToolWindow", bsToolWindow},
                                                  {"bsSizeToolWin", bsSizeToolWin}},
                                                 &TForm::SetBorderStyle),
            String<TForm>("Caption", &TForm::SetCaption),
            Integer<TForm>("ClientHeight", 0, maxSide, [](TForm& f, int64_t v) { f.SetClientHeight(int(v)); }),
            Integer<TForm>("ClientWidth", 0, maxSide, [](TForm& f, int64_t v) { f.SetClientWidth(int(v)); }),
            published::Color<TForm>("Color", &TForm::SetColor),
            Object<TForm>("Font", FontClassInfo(), &TForm::Font),
            Boolean<TForm>("OldCreateOrder", &TForm::SetOldCreateOrder),
            Enumeration<TForm, TPosition>("Position",
                                          {{"poDesigned", poDesigned},
                                           {"poDefault", poDefault},
                                           {"poDefaultPosOnly", poDefaultPosOnly},
                                           {"poDefaultSizeOnly", poDefaultSizeOnly},
                                           {"poScreenCenter", poScreenCenter},
                                           {"poDesktopCenter", poDesktopCenter},
                                           {"poMainFormCenter", poMainFormCenter},
                                           {"poOwnerFormCenter", poOwnerFormCenter}},
                                          &TForm::SetPosition),
            Integer<TForm>("PixelsPerInch", 1, maxSide, [](TForm& f, int64_t v) { f.SetPixelsPerInch(int(v)); }),
            Integer<TForm>("TextHeight", 0, maxSide, [](TForm& f, int64_t v) { f.SetTextHeight(int(v)); }),
        },
        {},
    };
    return info;
}

// Reads the description registered under the class name in upper case: a class named TMainForm is
// looked up as TMAINFORM. Throws EResNotFound when there is none.
void TForm::ReadFormResource(const TClassInfo& formClass)
{
    std::string name = formClass.Name;
    // std::toupper is undefined for negative char values, hence the step through unsigned char.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto data = FindResource(name);
    if (!data) throw EResNotFound("Resource " + name + " not found");
    ReadForm(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), *this, formClass);
    // SetVisible stops early while the form is loading, so a form described as visible has no
    // window yet and is shown here.
    if (Visible()) Show();
}

// Without a widget the text is just stored, and WindowCreated applies it later.
void TForm::SetCaption(const AnsiString& caption)
{
    FCaption = caption;
    if (QWidget* w = Widget()) w->setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    FBorderIcons = icons;
    UpdateWindowFlags();
}

// The style decides both the window's buttons and whether its size is locked, so both are
// refreshed.
void TForm::SetBorderStyle(TFormBorderStyle style)
{
    FBorderStyle = style;
    UpdateWindowFlags();
    UpdateFixedSize();
}

void TForm::SetColor(TColor color)
{
    FColor = color;
    if (QWidget* w = Widget()) w->update();
}

namespace {

// CustomizeWindowHint turns off Qt's default decorations, so the window gets just the hints added
// here. A bsDialog form with biSystemMenu and biMinimize has a title, a system menu and a close
// button, but no minimize button.
Qt::WindowFlags FlagsFor(TBorderIcons icons, TFormBorderStyle style)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    // A borderless window returns early, so the icons have no effect on it.
    if (style == bsNone) return flags | Qt::FramelessWindowHint;
    // This assigns rather than adds, replacing Qt::Window with Qt::Tool; it must come before the
    // other hints, or it would drop them.
    if (style == bsToolWindow || style == bsSizeToolWin) flags = Qt::Tool | Qt::CustomizeWindowHint;
    flags |= Qt::WindowTitleHint;
    if (icons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Dialogs and tool windows have neither button.
    const bool plain = style == bsSingle || style == bsSizeable;
    if (plain && (icons & biSystemMenu) && (icons & biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
    if (plain && (icons & biSystemMenu) && (icons & biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

bool FixedSize(TFormBorderStyle style)
{
    return style != bsSizeable && style != bsSizeToolWin;
}

} // namespace

std::unique_ptr<TWindow> TForm::CreateWindowWidget(QWidget*)
{
    // The flags come from the current fields, so icons and style set before the window existed
    // take effect now.
    return std::make_unique<TFormWindow>(this, FlagsFor(FBorderIcons, FBorderStyle));
}

// Applies the caption and size lock that the setters could not pass on while there was no widget.
// The colour needs no step, as paintEvent reads it from the form.
void TForm::WindowCreated()
{
    QWidget* w = Widget();
    w->setWindowTitle(QString::fromStdString(FCaption));
    UpdateFixedSize();
}

void TForm::UpdateWindowFlags()
{
    QWidget* w = Widget();
    if (!w) return;
    // Read before setWindowFlags, which hides the window; asked afterwards, a shown form would
    // count as hidden and stay so.
    const bool shown = w->isVisible();
    w->setWindowFlags(FlagsFor(FBorderIcons, FBorderStyle));
    if (shown) w->show(); // changing the flags hides a window
}

// Locks the window at the form's present Width and Height, or unlocks it, depending on the style.
// It has to run again after a change of bounds or style.
void TForm::UpdateFixedSize()
{
    QWidget* w = Widget();
    if (!w) return;
    if (FixedSize(FBorderStyle)) {
        w->setFixedSize(Width(), Height());
    } else {
        // setFixedSize pinned both the minimum and the maximum, so both are released;
        // QWIDGETSIZE_MAX is Qt's value for no maximum.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    // A fixed size would hold the window at its old size.
    if (QWidget* w = Widget()) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // With the limits lifted the base can resize, and UpdateFixedSize then locks a fixed style at
    // the new size: a 300 x 200 dialog set to 400 x 250 ends with both limits at 400 x 250.
    TWinControl::SetBounds(left, top, width, height);
    UpdateFixedSize();
}

void TForm::SetVisible(bool visible)
{
    // Runs ahead of the loading check, so the wish to be visible is kept for ReadFormResource to
    // act on.
    TWinControl::SetVisible(visible);
    // A description that makes the form visible shows it once it has been read whole.
    if (ComponentState().Contains(csLoading)) return;
    if (!visible) {
        if (QWidget* w = Widget()) w->hide();
        return;
    }
    // Widget() may be null until the handles exist, so this comes first. Placing the window before
    // show keeps it from appearing in one spot and jumping to another.
    CreateHandleTree();
    PlaceOnScreen();
    QWidget* w = Widget();
    w->show();
    w->activateWindow();
    FocusFirstControl();
}

bool TForm::Showing() const
{
    // Asks the window rather than the stored flag: a form marked visible that has no window yet is
    // not showing.
    return Widget() && Widget()->isVisible();
}

void TForm::Close()
{
    // Goes through QWidget::close, so this call and the user's close button share one path:
    // closeEvent, then DoClose.
    if (QWidget* w = Widget()) w->close();
}

void TForm::DoClose()
{
    // The base version is called because TForm::SetVisible would also hide a window that Qt is
    // already closing.
    TWinControl::SetVisible(false);
    if (Application) Application->FormClosed(this);
}

// Centres the form in an area chosen by FPosition; for the designed and default positions the area
// stays empty and the bounds are left alone. A 400 x 300 form in an area of 1920 x 1040 at (0, 0)
// goes to (760, 370).
void TForm::PlaceOnScreen()
{
    QRect area;
    if (FPosition == poScreenCenter) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    } else if (FPosition == poDesktopCenter) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableVirtualGeometry();
    } else if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
        TForm* other = FPosition == poOwnerFormCenter ? dynamic_cast<TForm*>(Owner()) : nullptr;
        // An owner that is not a form, or no owner at all, falls back to the main form.
        if (!other && Application) other = Application->MainForm();
        // A form cannot be centred over itself, nor over a form without a window; both cases use
        // the primary screen instead.
        if (other && other != this && other->Widget()) area = other->Widget()->frameGeometry();
        else if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    }
    if (area.isEmpty()) return;
    // The frame is not known before the window manager has added it, so the client area is centred.
    SetBounds(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2, Width(), Height());
}

// Takes the first control in index order that is a tab stop and can take the focus; if none
// qualifies, the focus stays where it is.
void TForm::FocusFirstControl()
{
    for (int i = 0; i < ControlCount(); ++i) {
        TWinControl* control = Controls(i);
        if (control->TabStop() && control->CanFocus()) {
            control->SetFocus();
            return;
        }
    }
}

namespace {

// The reader insists on the outer object's class; a header it cannot parse falls to the reader's message.
std::string OuterClassName(std::string_view description)
{
    static const std::regex header(R"(^\s*object\s+[A-Za-z_]\w*\s*:\s*([A-Za-z_]\w*))");
    // Searching the first 1024 bytes bounds the work on a long description, and substr copes with
    // a shorter one. The match refers into this string, so it must outlive the match.
    const std::string head(description.substr(0, 1024));
    std::smatch match;
    // "object MainForm: TMainForm" gives TMainForm.
    return std::regex_search(head, match, header) ? match[1].str() : std::string("TForm");
}

} // namespace

TDescribedForm::TDescribedForm(std::string_view description, const TReadObserver& observer, TFormOutline* outline)
    : TForm(nullptr)
{
    // The class record is filled in before ReadForm uses it. It takes its name from the
    // description and TForm's table as parent, so TForm's properties can be found through it.
    // Unlike ReadFormResource, this constructor does not show the form.
    FClass.Name = OuterClassName(description);
    FClass.Parent = &TForm::PublishedProperties();
    ReadForm(description, *this, FClass, observer, outline);
}

} // namespace lustrel
