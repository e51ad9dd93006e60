/*
 * Exercises a Win32-style window API whose layered windows are drawn by Qt widgets. Window
 * procedures append their messages to one process-wide log, which the fixture clears before each
 * test, and the fixture also picks the kind of host widget and checks that the test left no window
 * behind. A typical test creates a window, shows it, feeds it pixels through UpdateLayeredWindow
 * and then looks at the result through the reader functions, PrintWindow or the host widget
 * itself. Order matters there: a window has no host widget until it has been both shown and
 * updated.
 */
#include <lustrel/windows/HelperWindows.h>
#include "HelperWindows_p.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace lustrel;

namespace {

// A function-local static, because window procedures get no context argument through which a test
// could hand them its own list.
std::vector<std::pair<HWND, UINT>>& Log()
{
    static std::vector<std::pair<HWND, UINT>> log;
    return log;
}

// Records the message first and then lets the default handler decide, so creation goes through and
// the log holds the messages in the order they arrived.
LRESULT LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Log().emplace_back(window, message);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Answering -1 to WM_CREATE makes CreateWindowExA fail. Other messages are logged too, which lets
// a test see the WM_DESTROY that follows the refusal.
LRESULT RefusingProc(HWND window, UINT message, WPARAM, LPARAM)
{
    Log().emplace_back(window, message);
    return message == WM_CREATE ? -1 : 0;
}

// Answers 0 to WM_CREATE, so the window does come into being and the exception is raised only when
// it is destroyed.
LRESULT ThrowingProc(HWND, UINT message, WPARAM, LPARAM)
{
    if (message == WM_DESTROY) throw std::runtime_error("destroy");
    return 0;
}

// Builds a record that registration accepts when the name and procedure are good; the fields not
// set here stay zero or null. The record only points at the name, so the caller's buffer must live
// until RegisterClassExA has returned.
WNDCLASSEXA ClassRecord(const char* name, WNDPROC procedure)
{
    WNDCLASSEXA record{};
    record.cbSize = sizeof(WNDCLASSEXA);
    record.style = CS_HREDRAW | CS_VREDRAW;
    record.lpfnWndProc = procedure;
    record.lpszMenuName = "";
    record.lpszClassName = name;
    return record;
}

// Registration is process-wide: each class is registered once, whichever test comes first.
void RegisterOnce(const char* name, WNDPROC procedure)
{
    const WNDCLASSEXA record = ClassRecord(name, procedure);
    // The result is dropped on purpose: from the second test on the name is already taken and the
    // call returns 0, while the class from the first call stays usable.
    RegisterClassExA(&record);
}

// Lets a unique_ptr end a window through DestroyWindow. When an ASSERT leaves a test early, the
// window is still destroyed before TearDown counts. A failed creation gives a null pointer, for
// which unique_ptr does not call the deleter.
struct TDestroyer {
    void operator()(TWindow* window) const { DestroyWindow(window); }
};
using TOwnedWindow = std::unique_ptr<TWindow, TDestroyer>;

// WS_EX_LAYERED is the bit that UpdateLayeredWindow insists on; a window created without it has
// its updates refused.
constexpr DWORD ShadowExStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST;

// Creates a hidden 10 by 10 popup at the origin, since WS_VISIBLE is not among the styles. The
// result is null when creation fails, so callers check it first.
TOwnedWindow NewWindow(const char* className = "HwTest.Logging", DWORD exStyle = ShadowExStyle)
{
    return TOwnedWindow(CreateWindowExA(exStyle, className, "Shadow", WS_POPUP | WS_CLIPSIBLINGS, 0, 0, 10, 10,
                                        nullptr, nullptr, nullptr, nullptr));
}

// The context only points at the surface, so the surface has to outlive every use of the returned
// context.
TDeviceContext ContextOn(TSurface& surface)
{
    TDeviceContext dc;
    dc.Surface = &surface;
    return dc;
}

// A source whose every pixel is distinct.
TSurface PatternSurface(int width, int height)
{
    TSurface surface(width, height);
    // Column goes into the red byte and row into the green one, so pixel (1, 2) is 0xFF01025A.
    // Pixels stay distinct only while width and height are at most 256; a larger x would spill
    // into the alpha byte.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) surface.Row(y)[x] = 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x5A;
    return surface;
}

// Takes points and sizes by value so that tests can write them as braces. The alpha goes in as the
// constant opacity of the whole update, and the zero after it says that the source's own per-pixel
// alpha is not to be used.
bool Update(HWND window, TPoint position, TSize size, TSurface& source, TPoint sourcePoint, BYTE alpha)
{
    TDeviceContext dc = ContextOn(source);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
    return UpdateLayeredWindow(window, nullptr, &position, &size, &dc, &sourcePoint, 0, &blend, ULW_ALPHA);
}

// What PrintWindow puts into a surface of the given size over a sentinel.
TSurface Printed(HWND window, int width, int height)
{
    // The sentinel cannot be mistaken for content: PatternSurface pixels always end in 5A, and the
    // black that stands for missing source pixels is 0xFF000000.
    TSurface surface(width, height, 0xFF123456);
    TDeviceContext dc = ContextOn(surface);
    EXPECT_TRUE(PrintWindow(window, &dc, 0));
    return surface;
}

// Gives each test an empty log and the top-level host, and compares the number of live windows
// before and after it.
class HelperWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterOnce("HwTest.Logging", LoggingProc);
        Log().clear();
        // Taken before the test body creates anything, so windows that already exist in the
        // process do not count against the test.
        FBaseline = HelperWindowCount();
        const THelperWindowHost host = THelperWindowHost::TopLevel;
        SetHelperWindowHostOverride(&host);
    }
    void TearDown() override
    {
        SetHelperWindowHostOverride(nullptr);
        // Runs after the test body's locals are gone, so windows held in a TOwnedWindow have been
        // destroyed by now. A handle that was released and not destroyed shows up here.
        EXPECT_EQ(HelperWindowCount(), FBaseline);
    }

private:
    int FBaseline = 0;
};

using HelperWindowClass = HelperWindowFixture;
using HelperWindowLifetime = HelperWindowFixture;
using HelperWindowUpdate = HelperWindowFixture;
using HelperWindowTopLevelHost = HelperWindowFixture;

// Classes ---------------------------------------------------------------------------------------------------------

TEST_F(HelperWindowClass, RefusesMalformedRecordsAndTakenNames)
{
    // Longer than the 256 characters Win32 allows for a class name. It is a named variable because
    // the case's record keeps a pointer into it.
    const std::string longName(300, 'n');
    struct Case {
        const char* what;
        WNDCLASSEXA record;
    };
    WNDCLASSEXA wrongSize = ClassRecord("HwTest.Bad", LoggingProc);
    // Four bytes short, as from a caller built against a smaller structure; the size has to match
    // exactly.
    wrongSize.cbSize = sizeof(WNDCLASSEXA) - 4;
    const Case cases[] = {
        {"wrong size", wrongSize},
        {"no procedure", ClassRecord("HwTest.Bad", nullptr)},
        {"no name", ClassRecord(nullptr, LoggingProc)},
        {"empty name", ClassRecord("", LoggingProc)},
        {"name too long", ClassRecord(longName.c_str(), LoggingProc)},
        {"name taken", ClassRecord("HwTest.Logging", LoggingProc)},
        {"name taken, other case", ClassRecord("hwtest.LOGGING", LoggingProc)},
    };
    // The two "name taken" rows rely on SetUp having registered HwTest.Logging. The second of them
    // shows that class names are compared without regard to case.
    for (const Case& c : cases) EXPECT_EQ(RegisterClassExA(&c.record), 0) << c.what;
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
    // Two of the refused records carried this name, so a window of that class would mean that a
    // refused record had been stored anyway.
    EXPECT_EQ(NewWindow("HwTest.Bad"), nullptr);
}

TEST_F(HelperWindowClass, CopiesTheRecordAndGivesDistinctAtoms)
{
    // A writable array rather than a literal, because it is changed after registration. Both names
    // in this test must be new to the process, since a taken name would yield 0 instead of an
    // atom.
    char name[] = "HwTest.Copied";
    const WNDCLASSEXA first = ClassRecord(name, LoggingProc);
    const ATOM copied = RegisterClassExA(&first);
    name[0] = 'X'; // the registry must not keep the caller's buffer
    const WNDCLASSEXA second = ClassRecord("HwTest.Other", LoggingProc);
    const ATOM other = RegisterClassExA(&second);
    EXPECT_NE(copied, 0);
    EXPECT_NE(other, 0);
    EXPECT_NE(copied, other);
    // The lookup has to succeed under the original spelling although the caller's buffer now reads
    // "XwTest.Copied".
    EXPECT_NE(NewWindow("HwTest.Copied"), nullptr);
}

// Lifetime --------------------------------------------------------------------------------------------------------

TEST_F(HelperWindowLifetime, ProcedureSeesCreateShowAndDestroyInOrder)
{
    const int before = HelperWindowCount();
    // Released from its owner because the test destroys the window itself and then goes on using
    // the old handle value.
    HWND window = NewWindow().release();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(HelperWindowCount(), before + 1);
    EXPECT_EQ(GetWindowTextA(window), "Shadow");
    EXPECT_FALSE(IsWindowVisible(window));

    // ShowWindow returns whether the window was visible before the call, not whether it succeeded:
    // false the first time, true the second.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNOACTIVATE));
    EXPECT_TRUE(ShowWindow(window, SW_SHOWNOACTIVATE)) << "already visible: no second message";
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(HelperWindowHostWidget(window), nullptr) << "shows nothing before its first update";

    EXPECT_TRUE(DestroyWindow(window));
    // WM_SHOWWINDOW is expected once although ShowWindow ran twice, since only a change of
    // visibility is announced.
    const std::vector<std::pair<HWND, UINT>> expected{
        {window, WM_CREATE}, {window, WM_SHOWWINDOW}, {window, WM_DESTROY}};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(HelperWindowCount(), before);

    // The handle is stale now: every call refuses it.
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(ShowWindow(window, SW_HIDE));
    TRect rect;
    EXPECT_FALSE(GetWindowRect(window, &rect));
    // On a live window null outputs are accepted, so the failure here can only come from the stale
    // handle.
    EXPECT_FALSE(GetLayeredWindowAttributes(window, nullptr, nullptr, nullptr));
    // An unchanged length shows that none of the refused calls reached the window procedure.
    EXPECT_EQ(Log().size(), expected.size());
    EXPECT_FALSE(DestroyWindow(nullptr));
}

TEST_F(HelperWindowLifetime, CreationFailsWithoutLeavingAWindow)
{
    RegisterOnce("HwTest.Refusing", RefusingProc);
    const int before = HelperWindowCount();
    EXPECT_EQ(NewWindow("HwTest.Unknown"), nullptr);
    EXPECT_EQ(NewWindow(nullptr), nullptr);
    // An unknown or null class name is turned down before any procedure runs. This must be checked
    // before the refusing class below adds its own entries.
    EXPECT_TRUE(Log().empty());

    EXPECT_EQ(NewWindow("HwTest.Refusing"), nullptr);
    // The refused window still gets WM_DESTROY after its WM_CREATE, so a procedure can release
    // what it set up before refusing. No further message may come in between.
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].second, UINT{WM_CREATE});
    EXPECT_EQ(Log()[1].second, UINT{WM_DESTROY});

    TWindow* parent = NewWindow().release();
    // A non-null parent makes creation fail, even though class, style and size are all acceptable.
    EXPECT_EQ(CreateWindowExA(0, "HwTest.Logging", "", WS_POPUP, 0, 0, 1, 1, parent, nullptr, nullptr, nullptr),
              nullptr);
    DestroyWindow(parent);
    EXPECT_EQ(HelperWindowCount(), before);
}

TEST_F(HelperWindowLifetime, WindowGoesEvenWhenItsProcedureThrowsOnDestroy)
{
    RegisterOnce("HwTest.Throwing", ThrowingProc);
    const int before = HelperWindowCount();
    // Held as a plain handle: if TDestroyer threw from inside the unique_ptr's destructor, which
    // is noexcept, the whole process would be terminated.
    HWND window = NewWindow("HwTest.Throwing").release();
    ASSERT_NE(window, nullptr);
    // The procedure's exception travels out through DestroyWindow to the caller, but the window
    // must be off the books by then. The second DestroyWindow below therefore returns false
    // instead of throwing again.
    EXPECT_THROW(DestroyWindow(window), std::runtime_error);
    EXPECT_EQ(HelperWindowCount(), before);
    EXPECT_FALSE(DestroyWindow(window));
}

// Updates and readers ---------------------------------------------------------------------------------------------

TEST_F(HelperWindowUpdate, ReadersAnswerTheLastUpdate)
{
    TOwnedWindow window = NewWindow();
    ASSERT_NE(window, nullptr);
    TSurface source = PatternSurface(6, 5);

    // Takes source columns 1 to 4 and rows 2 to 4 of a 6 by 5 surface, so the whole update lies
    // inside the source and no black is filled in.
    ASSERT_TRUE(Update(window.get(), {40, 30}, {4, 3}, source, {1, 2}, 128));
    TRect rect;
    ASSERT_TRUE(GetWindowRect(window.get(), &rect));
    // Right and bottom are exclusive: 40 + 4 = 44 and 30 + 3 = 33.
    EXPECT_EQ(rect, Rect(40, 30, 44, 33));
    TColor key = 1;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window.get(), &key, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, DWORD{LWA_ALPHA});
    // Each output may be null on its own, and a call with none at all still succeeds for a layered
    // window.
    EXPECT_TRUE(GetLayeredWindowAttributes(window.get(), nullptr, &alpha, nullptr));
    EXPECT_TRUE(GetLayeredWindowAttributes(window.get(), nullptr, nullptr, nullptr));

    // The content is the source from (1, 2), without the opacity; the rest of the target keeps its pixels.
    const TSurface printed = Printed(window.get(), 6, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // Printed pixel (0, 0) is source pixel (1, 2), 0xFF01025A, and (3, 2) is source pixel
            // (4, 4). Pixel (4, 0) lies past the window's width of 4 and keeps the sentinel.
            const uint32_t expected = x < 4 && y < 3 ? source.Pixel(x + 1, y + 2) : 0xFF123456u;
            EXPECT_EQ(printed.Pixel(x, y), expected) << x << "," << y;
        }

    // Null position, size and source keep what the last update set.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, 0};
    // Only the blend is given, so the opacity goes from 128 to 200 while rectangle and content
    // stay.
    ASSERT_TRUE(UpdateLayeredWindow(window.get(), nullptr, nullptr, nullptr, nullptr, nullptr, 0, &blend, ULW_ALPHA));
    ASSERT_TRUE(GetWindowRect(window.get(), &rect));
    EXPECT_EQ(rect, Rect(40, 30, 44, 33));
    ASSERT_TRUE(GetLayeredWindowAttributes(window.get(), nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 200);
    // A single pixel is enough to show that the content still starts at source point (1, 2).
    EXPECT_EQ(Printed(window.get(), 1, 1).Pixel(0, 0), source.Pixel(1, 2));

    // Without ULW_ALPHA the window is opaque.
    ASSERT_TRUE(UpdateLayeredWindow(window.get(), nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0));
    ASSERT_TRUE(GetLayeredWindowAttributes(window.get(), nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 255);
}

// Where an update asks for pixels its surface does not have, the window holds opaque black there,
// and the part that does exist keeps its place.
TEST_F(HelperWindowUpdate, SourceOutsideItsSurfaceComesOutBlack)
{
    TOwnedWindow window = NewWindow();
    ASSERT_NE(window, nullptr);
    TSurface source = PatternSurface(5, 4);
    struct Case {
        TPoint sourcePoint;
        TSize size;
    };
    const Case cases[] = {
        {{3, -1}, {4, 3}},           // past the right and above the top
        {{-2, 2}, {3, 4}},           // left of and below the surface
        {{10, 10}, {2, 2}},          // wholly outside
        {{INT_MIN, INT_MAX}, {3, 3}} // far outside, without overflowing
    };
    for (const Case& c : cases) {
        // The same window serves all the cases, so each update also has to replace what the
        // previous case left in it.
        ASSERT_TRUE(Update(window.get(), {0, 0}, c.size, source, c.sourcePoint, 255));
        const TSurface printed = Printed(window.get(), c.size.cx, c.size.cy);
        for (int y = 0; y < c.size.cy; ++y)
            for (int x = 0; x < c.size.cx; ++x) {
                // Computed in 64 bits because INT_MAX + 1 would overflow an int in the last case.
                const int64_t sx = int64_t{c.sourcePoint.X} + x, sy = int64_t{c.sourcePoint.Y} + y;
                // For source point (3, -1), printed (0, 1) reads source (3, 0) and is inside,
                // while (2, 1) would read column 5 of a surface 5 wide and (0, 0) would read row
                // -1; both of those are black.
                const bool inside = sx >= 0 && sy >= 0 && sx < 5 && sy < 4;
                const uint32_t expected = inside ? source.Pixel(int(sx), int(sy)) : 0xFF000000u;
                EXPECT_EQ(printed.Pixel(x, y), expected) << c.sourcePoint.X << "," << c.sourcePoint.Y << " @" << x
                                                         << "," << y;
            }
    }
}

TEST_F(HelperWindowUpdate, PrintWindowStaysInsideTheTargetAndItsClip)
{
    TOwnedWindow window = NewWindow();
    ASSERT_NE(window, nullptr);
    TSurface source = PatternSurface(8, 8);
    ASSERT_TRUE(Update(window.get(), {0, 0}, {8, 8}, source, {0, 0}, 255));

    // Smaller than the 8 by 8 window, so the copy has to stop at the target's edges. Pixel (2, 1)
    // is the last one that fits.
    TSurface small(3, 2, 0xFF123456);
    TDeviceContext smallDc = ContextOn(small);
    ASSERT_TRUE(PrintWindow(window.get(), &smallDc, 0));
    EXPECT_EQ(small.Pixel(2, 1), source.Pixel(2, 1));

    TSurface clipped(4, 4, 0xFF123456);
    TDeviceContext clippedDc = ContextOn(clipped);
    // The clip covers columns and rows 1 and 2 only, as its right and bottom are exclusive.
    clippedDc.Clip = Rect(1, 1, 3, 3);
    TRect changed;
    clippedDc.OnChange = [&](const TRect& r) { changed = r; };
    ASSERT_TRUE(PrintWindow(window.get(), &clippedDc, 0));
    // The change callback reports the area really drawn, which is the clip and not the whole
    // target.
    EXPECT_EQ(changed, Rect(1, 1, 3, 3));
    EXPECT_EQ(clipped.Pixel(0, 0), 0xFF123456u);
    // Clipping hides pixels but does not move them: target (1, 1) still shows source (1, 1).
    EXPECT_EQ(clipped.Pixel(1, 1), source.Pixel(1, 1));
    EXPECT_EQ(clipped.Pixel(3, 3), 0xFF123456u);

    // A context made without a surface has nothing to draw on and is refused like a null one.
    TDeviceContext noSurface;
    EXPECT_FALSE(PrintWindow(window.get(), &noSurface, 0));
    EXPECT_FALSE(PrintWindow(window.get(), nullptr, 0));
}

TEST_F(HelperWindowUpdate, RefusedUpdatesChangeNothing)
{
    TOwnedWindow window = NewWindow();
    // Created without WS_EX_LAYERED, for the row that tries to update a window that is not
    // layered.
    TOwnedWindow plain = NewWindow("HwTest.Logging", WS_EX_TOOLWINDOW);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(plain, nullptr);
    TSurface source = PatternSurface(4, 4);
    // The state that has to survive each refusal: a 2 by 2 rectangle at (5, 6) with opacity 90.
    // The refused updates use other values, so one that was partly applied would show.
    ASSERT_TRUE(Update(window.get(), {5, 6}, {2, 2}, source, {0, 0}, 90));

    TDeviceContext dc = ContextOn(source);
    TDeviceContext noSurface;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 10, 0};
    // With a width of 3, a rectangle starting at INT_MAX - 1 would end at INT_MAX + 2, which no
    // int can hold.
    const TPoint origin{0, 0}, nearEnd{INT_MAX - 1, 0};
    // The sizes fail for different reasons: a negative side, a width one past MaxSide, and an area
    // of 400 million pixels.
    const TSize ok{3, 3}, negative{-1, 3}, tooWide{TSurface::MaxSide + 1, 1}, tooLarge{20000, 20000};
    struct Case {
        const char* what;
        HWND window;
        const TPoint* position;
        const TSize* size;
        HDC source;
        const BLENDFUNCTION* blend;
        DWORD flags;
    };
    // Each row spoils one argument and leaves the others valid, so a refusal can be traced to that
    // argument.
    const Case cases[] = {
        {"negative size", window.get(), &origin, &negative, &dc, &blend, ULW_ALPHA},
        {"side too long", window.get(), &origin, &tooWide, &dc, &blend, ULW_ALPHA},
        {"area too large", window.get(), &origin, &tooLarge, &dc, &blend, ULW_ALPHA},
        {"past the coordinate range", window.get(), &nearEnd, &ok, &dc, &blend, ULW_ALPHA},
        {"source without surface", window.get(), &origin, &ok, &noSurface, &blend, ULW_ALPHA},
        {"alpha without blend", window.get(), &origin, &ok, &dc, nullptr, ULW_ALPHA},
        {"unknown flags", window.get(), &origin, &ok, &dc, &blend, 0x100},
        {"not layered", plain.get(), &origin, &ok, &dc, &blend, ULW_ALPHA},
        {"no window", nullptr, &origin, &ok, &dc, &blend, ULW_ALPHA},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(UpdateLayeredWindow(c.window, nullptr, c.position, c.size, c.source, &origin, 0, c.blend,
                                         c.flags))
            << c.what;
        TRect rect;
        BYTE alpha = 0;
        ASSERT_TRUE(GetWindowRect(window.get(), &rect));
        ASSERT_TRUE(GetLayeredWindowAttributes(window.get(), nullptr, &alpha, nullptr));
        // The rectangle is checked after each case, including those aimed at the other window or
        // at none: 5 + 2 = 7 and 6 + 2 = 8.
        EXPECT_EQ(rect, Rect(5, 6, 7, 8)) << c.what;
        EXPECT_EQ(alpha, 90) << c.what;
        EXPECT_EQ(Printed(window.get(), 2, 2).Pixel(1, 1), source.Pixel(1, 1)) << c.what;
    }
}

TEST_F(HelperWindowUpdate, ControlWindowsAnswerTheirWidgetsScreenRectangle)
{
    TWinControl top(nullptr);
    top.SetBounds(30, 40, 100, 80);
    auto* child = new TWinControl(&top);
    child->SetParent(&top);
    child->SetBounds(5, 6, 10, 12);
    // The handles must exist before Handle() is passed to the readers, and the top widget is shown
    // because the child cannot be visible without it.
    top.CreateHandleTree();
    top.Widget()->show();
    TRect rect;
    ASSERT_TRUE(GetWindowRect(child->Handle(), &rect));
    // The child's bounds are relative to its parent, the answer is in screen coordinates: 30 + 5 =
    // 35 and 40 + 6 = 46, then 10 and 12 more for right and bottom.
    EXPECT_EQ(rect, Rect(35, 46, 45, 58));
    EXPECT_TRUE(IsWindowVisible(child->Handle()));
    EXPECT_FALSE(GetWindowRect(nullptr, &rect));
    EXPECT_FALSE(GetWindowRect(child->Handle(), nullptr));
    EXPECT_FALSE(DestroyWindow(child->Handle())) << "a control's window is not the platform's to free";
}

// Top-level host --------------------------------------------------------------------------------------------------

TEST_F(HelperWindowTopLevelHost, IsAnUnmanagedClickThroughWindowThatNeverTakesFocus)
{
    TOwnedWindow window = NewWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    TSurface source(10, 10, 0xFFFF0000);
    // The host widget appears only now; showing the window was not enough by itself.
    ASSERT_TRUE(Update(window.get(), {100, 100}, {10, 10}, source, {0, 0}, 255));
    QWidget* host = HelperWindowHostWidget(window.get());
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isWindow());
    EXPECT_EQ(host->windowType(), Qt::ToolTip);
    const Qt::WindowFlags flags = host->windowFlags();
    for (const Qt::WindowType flag : {Qt::WindowStaysOnTopHint, Qt::FramelessWindowHint,
                                      Qt::WindowTransparentForInput, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_TRUE(host->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(host->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(host->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(host->focusPolicy(), Qt::NoFocus);
    // Showing the window must not take activation away from whatever window had it.
    EXPECT_NE(QApplication::activeWindow(), host);

    ShowWindow(window.get(), SW_HIDE);
    EXPECT_EQ(HelperWindowHostWidget(window.get()), nullptr);
    // The widget is still read after the hide, so hiding may take it off the screen and out of the
    // reader's answer but must not delete it.
    EXPECT_FALSE(host->isVisible());
}

TEST_F(HelperWindowTopLevelHost, KeepsItsGeometryWhileUpdatesFitAndGrowsWhenOneDoesNot)
{
    TOwnedWindow window = NewWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    TSurface source(200, 200, 0xFFFF0000);
    ASSERT_TRUE(Update(window.get(), {100, 100}, {40, 20}, source, {0, 0}, 255));
    QWidget* host = HelperWindowHostWidget(window.get());
    ASSERT_NE(host, nullptr);
    const QRect first = host->geometry();
    // The update is 40 by 20 around (120, 110). Doubled to 80 by 40 around the same point, it
    // starts at (120 - 40, 110 - 20).
    EXPECT_EQ(first, QRect(80, 90, 80, 40)) << "twice the first rectangle, around its centre";

    // The last step updates to (80, 90) with size 80 by 40, which fills the host exactly; a
    // rectangle touching the edges still counts as fitting.
    for (const TPoint grow : {TPoint{2, 1}, TPoint{10, 5}, TPoint{20, 10}}) {
        ASSERT_TRUE(Update(window.get(), {100 - grow.X, 100 - grow.Y}, {40 + 2 * grow.X, 20 + 2 * grow.Y}, source,
                           {0, 0}, 128));
        EXPECT_EQ(HelperWindowHostWidget(window.get()), host);
        EXPECT_EQ(host->geometry(), first) << grow.X;
    }

    // Starts at x = 70, left of the host's edge at 80, so the host has to grow. It must remain the
    // same widget.
    ASSERT_TRUE(Update(window.get(), {70, 80}, {100, 60}, source, {0, 0}, 128));
    EXPECT_EQ(HelperWindowHostWidget(window.get()), host);
    EXPECT_TRUE(host->geometry().contains(QRect(70, 80, 100, 60))) << "grown to hold the new rectangle";
    TRect rect;
    ASSERT_TRUE(GetWindowRect(window.get(), &rect));
    EXPECT_EQ(rect, Rect(70, 80, 170, 140)) << "the reader gives the update's rectangle, not the host's";
}

TEST_F(HelperWindowTopLevelHost, DrawsTheUpdateWithItsOpacityInPerPixelAlpha)
{
    TOwnedWindow window = NewWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    TSurface source(10, 10, 0xFFFF0000);
    // This first update fixes the host's geometry. The smaller one that follows fits inside it,
    // which leaves host area that was painted before and must now be empty.
    ASSERT_TRUE(Update(window.get(), {100, 100}, {10, 10}, source, {0, 0}, 255));
    ASSERT_TRUE(Update(window.get(), {102, 101}, {6, 8}, source, {0, 0}, 128));
    QWidget* host = HelperWindowHostWidget(window.get());
    ASSERT_NE(host, nullptr);

    QImage image(host->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(0x80808080u); // whatever was there before must be replaced
    // Empty render flags leave out the window background and child widgets, so the pixels come
    // from the host's own painting alone.
    host->render(&image, {}, {}, QWidget::RenderFlags());
    // Turns a screen point into one within the host, since the image begins at the host's top left
    // corner and not at the update's.
    const QPoint inside = QPoint(104, 104) - host->geometry().topLeft();
    // For this format pixel() hands back the stored value without undoing the premultiplication,
    // so full red at opacity 128 reads as red 128 with alpha 128.
    const QRgb premultiplied = image.pixel(inside);
    EXPECT_NEAR(qAlpha(premultiplied), 128, 1);
    EXPECT_EQ(qRed(premultiplied), qAlpha(premultiplied)) << "opaque red, scaled by the opacity";
    EXPECT_EQ(premultiplied & 0xFFFFu, 0u);
    // The last update starts at x = 102 and the first covered x = 100 to 109, so a leftover of the
    // first drawing would be seen at 101.
    const QPoint outside = QPoint(101, 104) - host->geometry().topLeft();
    EXPECT_EQ(qAlpha(image.pixel(outside)), 0) << "left of the last rectangle, inside the first";
}

// Overlay host ----------------------------------------------------------------------------------------------------

struct TBlueWindow : QWidget {
    // Paints itself solid blue, so a blend with red can be computed exactly. It sits at (200, 150)
    // and is 120 by 90, which the overlay tests use to turn screen positions into local ones.
    TBlueWindow()
    {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0, 0, 255));
        setPalette(palette);
        setAutoFillBackground(true);
        setGeometry(200, 150, 120, 90);
        show();
        // Makes this the application's active window directly, without depending on the platform
        // to activate it after show().
        QApplication::setActiveWindow(this);
    }
};

// Repeats the base set-up but has windows drawn by a child widget of the window beneath them
// instead of by a window of their own.
class HelperWindowOverlay : public HelperWindowFixture {
protected:
    void SetUp() override
    {
        HelperWindowFixture::SetUp();
        // Has to follow the base SetUp, which selects the top-level host. The inherited TearDown
        // resets the override for both.
        const THelperWindowHost host = THelperWindowHost::Overlay;
        SetHelperWindowHostOverride(&host);
    }
};

TEST_F(HelperWindowOverlay, BlendsOverTheWindowBeneathWithTheUpdatesOpacity)
{
    TBlueWindow form;
    TOwnedWindow window = NewWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    TSurface source(20, 10, 0xFFFF0000);
    ASSERT_TRUE(Update(window.get(), {210, 160}, {20, 10}, source, {0, 0}, 128));

    QWidget* overlay = HelperWindowHostWidget(window.get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), &form);
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The overlay is placed in the form's coordinates: (210, 160) less the form's origin (200,
    // 150).
    EXPECT_EQ(overlay->geometry(), QRect(10, 10, 20, 10));

    // Grabbing the form draws its children as well. Point (15, 15) lies under the overlay, and
    // (35, 15) is to the right of its edge at 30.
    const QImage image = form.grab().toImage();
    const QColor blended = image.pixelColor(15, 15), beside = image.pixelColor(35, 15);
    // Red at opacity 128 over blue gives red 128 and blue 255 - 128 = 127; the tolerance allows
    // for rounding.
    EXPECT_NEAR(blended.red(), 128, 2);
    EXPECT_NEAR(blended.blue(), 127, 2);
    EXPECT_EQ(blended.green(), 0);
    EXPECT_EQ(beside, QColor(0, 0, 255));

    // Partly outside the window: clipped to it.
    ASSERT_TRUE(Update(window.get(), {300, 230}, {40, 20}, source, {0, 0}, 128));
    // The form ends at (320, 240) on screen, so of the 40 by 20 update at (300, 230) only 20 by 10
    // remains.
    EXPECT_EQ(overlay->geometry(), QRect(100, 80, 20, 10));

    // Destroyed by hand instead of at the end of the scope, so that the form's children can be
    // looked at afterwards.
    DestroyWindow(window.release());
    EXPECT_TRUE(form.findChildren<QWidget*>().isEmpty()) << "the overlay goes with its window";
}

TEST_F(HelperWindowOverlay, SurvivesItsWindowGoingFirstAndNoWindowBeneath)
{
    // Held by pointer so that the form can be destroyed while the layered window above it lives
    // on.
    auto form = std::make_unique<TBlueWindow>();
    TOwnedWindow window = NewWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    TSurface source(20, 10, 0xFFFF0000);
    ASSERT_TRUE(Update(window.get(), {210, 160}, {20, 10}, source, {0, 0}, 128));
    ASSERT_NE(HelperWindowHostWidget(window.get()), nullptr);

    // Qt deletes child widgets with their parent, so the overlay goes here too. The window must
    // notice this and not keep a dangling pointer.
    form.reset();
    EXPECT_EQ(HelperWindowHostWidget(window.get()), nullptr);
    EXPECT_TRUE(Update(window.get(), {212, 160}, {20, 10}, source, {0, 0}, 100)) << "nothing beneath: nothing drawn";
    EXPECT_EQ(HelperWindowHostWidget(window.get()), nullptr);
    TRect rect;
    ASSERT_TRUE(GetWindowRect(window.get(), &rect));
    // The update is recorded although there is nothing to draw on: the rectangle has moved to x =
    // 212 and ends at 212 + 20.
    EXPECT_EQ(rect, Rect(212, 160, 232, 170));
}

} // namespace
