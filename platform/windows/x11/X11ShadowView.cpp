// A helper window on X11 made on the server itself, without a Qt window: a pool of windows kept for the next
// shadow, and its frames' pixels in memory shared with the server.

#include "X11_p.h"
#include "X11Connection_p.h"

#include <lustrel/graphics/Surface.h>

#if QT_CONFIG(xcb)

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h> // xcb_poll_for_reply

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lustrel {

namespace {

// `frame` made the image of `size` over `pixels`, in rows of its own width, unless it is already: a frame packed
// this way touches no more pages than its pixels fill, and its rows go to the server as they lie.
// Measured (fifty shadows, picom, 4 s): 1,308 page faults in shared memory with frames at the window's width, 984
// packed.
QImage& PackedFrame(QImage& frame, void* pixels, QSize size)
{
    if (frame.size() != size || frame.constBits() != pixels)
        frame = QImage(static_cast<uchar*>(pixels), size.width(), size.height(), size.width() * 4,
                       QImage::Format_ARGB32_Premultiplied);
    return frame;
}

// Pixels the server reads from memory shared with it: a frame costs one short request instead of all its
// pixels on the connection, which a server busy with a compositor takes in slowly while the application waits.
// Each frame lies packed at the start (PackedFrame): fresh pages cost a fault each (10-14 µs measured here), and
// fifty shadows starting at once fault in thousands; mapping them in one go took the first cycle's main-thread CPU
// from 105.5 to 77.1 ms (median of five). Without it the same frames go on the connection (e2e.shadow_without_shm).
// Under real input it only spares the connection (1.0 MB/s, not 5.8); a stalled server needs it (e2e.stalled_server).
class TSharedPixels {
public:
    // Room for `pixels` pixels. Null when the memory cannot be had; with `checked`, also when the server cannot
    // attach it (it runs on another machine, say), at the cost of a round trip.
    static std::unique_ptr<TSharedPixels> Make(xcb_connection_t* connection, size_t pixels, bool checked = false)
    {
        const int id = shmget(IPC_PRIVATE, pixels * 4, IPC_CREAT | 0600);
        if (id == -1) return nullptr;
        void* address = shmat(id, nullptr, 0);
        shmctl(id, IPC_RMID, nullptr); // freed once both sides let go, however either ends
        if (address == reinterpret_cast<void*>(-1)) return nullptr;
        const xcb_shm_seg_t segment = xcb_generate_id(connection);
        if (checked) {
            if (xcb_generic_error_t* error = xcb_request_check(connection, xcb_shm_attach_checked(connection, segment,
                                                                                                 uint32_t(id), 1))) {
                std::free(error);
                shmdt(address);
                return nullptr;
            }
        } else {
            xcb_shm_attach(connection, segment, uint32_t(id), 1);
        }
        return std::unique_ptr<TSharedPixels>(new TSharedPixels(connection, segment, address, pixels));
    }

    ~TSharedPixels()
    {
        if (Live(FConnection)) {
            if (FMarker) xcb_discard_reply(FConnection, *FMarker);
            xcb_shm_detach(FConnection, FSegment);
        }
        shmdt(FAddress);
    }

    size_t Capacity() const { return FCapacity; }

    // The frame of `size` over the memory, which must hold it; its pixels are what the last frame left there.
    QImage& Frame(QSize size)
    {
        const size_t pixels = size_t(size.width()) * size_t(size.height());
        if (pixels > FPrepared) {
            MapForWriting(static_cast<uint32_t*>(FAddress) + FPrepared, (pixels - FPrepared) * 4);
            FPrepared = pixels;
        }
        return PackedFrame(FImage, FAddress, size);
    }

    // Whether the server may not have read the last frame put from here yet; never waits.
    bool Busy()
    {
        if (!FMarker) return false;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!xcb_poll_for_reply(FConnection, *FMarker, &reply, &error)) return true;
        std::free(reply);
        std::free(error);
        FMarker.reset();
        return false;
    }

    // Puts the last frame at `to` in `window`.
    void Put(xcb_window_t window, xcb_gcontext_t gc, QPoint to)
    {
        const auto width = uint16_t(FImage.width()), height = uint16_t(FImage.height());
        xcb_shm_put_image(FConnection, window, gc, width, height, 0, 0, width, height, int16_t(to.x()),
                          int16_t(to.y()), 32, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, FSegment, 0);
        // The server answers this only after it has done every request before it, the put included.
        FMarker = xcb_get_input_focus(FConnection).sequence;
    }

private:
    TSharedPixels(xcb_connection_t* connection, xcb_shm_seg_t segment, void* address, size_t capacity)
        : FConnection(connection), FSegment(segment), FAddress(address), FCapacity(capacity)
    {
    }

    xcb_connection_t* const FConnection;
    const xcb_shm_seg_t FSegment;
    void* const FAddress;
    const size_t FCapacity; // pixels
    size_t FPrepared = 0; // pixels from the start that a frame has covered, and so are mapped
    QImage FImage; // the last frame
    std::optional<unsigned> FMarker; // sequence number of a request sent after the last put
};

// What every window of this kind needs from one display connection, learnt once.
struct TX11Setup {
    xcb_connection_t* Connection = nullptr;
    xcb_window_t Root = XCB_WINDOW_NONE;
    xcb_visualid_t Visual = 0; // 32-bit true colour: per-pixel alpha for the compositor
    xcb_colormap_t Colormap = 0;
    xcb_atom_t WindowType = XCB_ATOM_NONE;
    xcb_atom_t TooltipType = XCB_ATOM_NONE;
    uint32_t MaxRequestBytes = 0;
    bool SharedMemory = false;
};

// A window made once and mapped for many shadows in turn: a compositor sets up each new window while it holds
// the whole server, so that fifty made at once stall every client for tens of milliseconds.
// Under real input a new window each click costs the program 7.3 ms of CPU a click, not 5.5, and maps 0.5 ms later.
struct TX11Window {
    xcb_window_t Window = XCB_WINDOW_NONE;
    xcb_gcontext_t Gc = 0;
    QRect Host; // native geometry, empty until first placed
    // Frames are drawn in turn into two, so that one can be drawn while the server reads the other.
    std::array<std::unique_ptr<TSharedPixels>, 2> Shared;
    size_t NextShared = 0;

    size_t SharedBytes() const
    {
        size_t bytes = 0;
        for (const auto& buffer : Shared)
            if (buffer) bytes += buffer->Capacity() * 4;
        return bytes;
    }

    void Destroy(xcb_connection_t* connection)
    {
        Shared = {};
        xcb_free_gc(connection, Gc);
        xcb_destroy_window(connection, Window);
    }
};

// Spare windows kept at most: what a form full of buttons shows at once; and the shared pixels kept with them.
constexpr size_t kSpareWindows = 64;
constexpr size_t kSpareSharedBytes = size_t(32) << 20;

struct TX11Display {
    TX11Setup Setup;
    bool Usable = false;
    std::vector<TX11Window> Spare; // unmapped and untitled

    size_t SpareSharedBytes() const
    {
        size_t bytes = 0;
        for (const TX11Window& spare : Spare) bytes += spare.SharedBytes();
        return bytes;
    }
};

TX11Display& Display()
{
    static TX11Display display;
    return display;
}

// The display of the running application, learnt on first use; null when it has none this view can use.
TX11Display* CurrentDisplay()
{
    xcb_connection_t* connection = QtConnection();
    if (!connection || xcb_connection_has_error(connection)) return nullptr;
    TX11Display& known = Display();
    if (known.Setup.Connection == connection) return known.Usable ? &known : nullptr;
    known = {};
    TX11Setup& display = known.Setup;
    display.Connection = connection;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    // Pixels go out as the ARGB32 words they are in memory.
    if (!setup || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || !shape || !shape->present) return nullptr;
    int number = DefaultScreenNumber();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (; screens.rem && number > 0; --number) xcb_screen_next(&screens);
    if (!screens.rem) return nullptr;
    const xcb_screen_t* screen = screens.data;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem && !display.Visual;
         xcb_depth_next(&depths)) {
        if (depths.data->depth != 32) continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                display.Visual = visuals.data->visual_id;
                break;
            }
    }
    if (!display.Visual) return nullptr;
    display.Root = screen->root;
    display.Colormap = xcb_generate_id(connection);
    xcb_create_colormap(connection, XCB_COLORMAP_ALLOC_NONE, display.Colormap, screen->root, display.Visual);
    display.WindowType = Intern(connection, "_NET_WM_WINDOW_TYPE");
    display.TooltipType = Intern(connection, "_NET_WM_WINDOW_TYPE_TOOLTIP");
    display.MaxRequestBytes = xcb_get_maximum_request_length(connection) * 4;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    display.SharedMemory = shm && shm->present && TSharedPixels::Make(connection, 1, true);
    known.Usable = display.MaxRequestBytes > 4096;
    return known.Usable ? &known : nullptr;
}

// A point of the desktop in the X server's pixels: Qt scales about each screen's top left.
QPoint ToNative(QPoint point, const QScreen* screen)
{
    if (!screen) return point;
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    return origin + QPoint(qRound((point.x() - origin.x()) * ratio), qRound((point.y() - origin.y()) * ratio));
}

QRect NativeRect(const QRect& rect, const QScreen* screen)
{
    const QPoint topLeft = ToNative(rect.topLeft(), screen);
    const qreal ratio = screen ? screen->devicePixelRatio() : 1;
    return QRect(topLeft, QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio)));
}

QRect NativeScreenArea(const QScreen* screen)
{
    return screen ? NativeRect(screen->virtualGeometry(), screen) : QRect();
}

// The window's geometry for content at `rect`: twice the rectangle around its centre leaves room for a growing
// shadow; the screen bounds it.
QRect HostAround(const QRect& rect, const QScreen* screen)
{
    return QRect(rect.x() - rect.width() / 2, rect.y() - rect.height() / 2, rect.width() * 2, rect.height() * 2) &
           NativeScreenArea(screen);
}

// A window made on the X server itself, without a Qt window: override-redirect, 32-bit with per-pixel alpha,
// an empty input region and no events selected. Qt's own top-level windows cost several round trips each time
// one is made, shown or placed (window state, frame margins, coordinates), which holds up every animation of
// the application when many shadows start at once; this one costs none after the first.
// Under real input Qt's take 11.7 round trips a click, not 0.7: 4.3 ms blocked, and mapped 1.8 ms later.
class TX11View final : public THelperView {
public:
    // Keeps its own copy of what it needs: the shared one is learnt again when the display changes.
    explicit TX11View(const TX11Setup& display) : FDisplay(display), FConnection(display.Connection)
    {
        FRetry.setSingleShot(true);
        QObject::connect(&FRetry, &QTimer::timeout, [this] {
            if (FPending) Present(*FPending);
        });
    }

    ~TX11View() override
    {
        if (!Live(FConnection) || !FWindow.Window) return;
        TX11Display& display = Display();
        if (display.Setup.Connection == FConnection && display.Spare.size() < kSpareWindows) {
            if (FMapped) xcb_unmap_window(FConnection, FWindow.Window);
            xcb_delete_property(FConnection, FWindow.Window, XCB_ATOM_WM_NAME); // nothing titled is left behind
            if (display.SpareSharedBytes() + FWindow.SharedBytes() > kSpareSharedBytes) FWindow.Shared = {};
            display.Spare.push_back(std::move(FWindow));
        } else {
            FWindow.Destroy(FConnection);
        }
        FlushSoon();
    }

    void Present(const THelperWindow& window) override
    {
        if (!Live(FConnection)) return;
        const QRect logical(window.Rect.Left, window.Rect.Top, window.Rect.Width(), window.Rect.Height());
        const QScreen* screen = QGuiApplication::screenAt(logical.center());
        if (!screen) screen = QGuiApplication::primaryScreen();
        const QRect rect = NativeRect(logical, screen);
        const QRect visible = rect & NativeScreenArea(screen);
        FPending = nullptr;
        if (!window.Shown || window.Content.isNull() || visible.isEmpty()) {
            if (FMapped) xcb_unmap_window(FConnection, FWindow.Window);
            FMapped = false;
            FDrawn = QRect();
            FlushSoon();
            return;
        }
        // Taken only with something to show, so that a spare placed around the first frame can be found.
        if (!FWindow.Window) Acquire(window.Title, HostAround(rect, screen));
        QRect& host = FWindow.Host;
        const bool moved = !host.contains(visible);
        if (moved) {
            host = HostAround(rect, screen);
            const uint32_t geometry[] = {uint32_t(host.x()), uint32_t(host.y()), uint32_t(host.width()),
                                         uint32_t(host.height())};
            xcb_configure_window(FConnection, FWindow.Window,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 geometry);
        }
        // Pixels put into an unmapped window are lost, so it is mapped first; mapping paints all of it with the
        // transparent background, and so does clearing a mapped window whose content may have moved.
        if (!FMapped) {
            const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
            xcb_configure_window(FConnection, FWindow.Window, XCB_CONFIG_WINDOW_STACK_MODE, above);
            xcb_map_window(FConnection, FWindow.Window);
            FMapped = true;
            FDrawn = QRect();
        } else if (moved) {
            xcb_clear_area(FConnection, 0, FWindow.Window, 0, 0, 0, 0);
            FDrawn = QRect();
        }
        if (Draw(window, rect, (FDrawn | rect) & host)) {
            FDrawn = rect;
        } else {
            // The server has not read the last two frames yet: it is behind, and another frame, on the
            // connection, would only fill it until the application waits too (measured: 6.5 MB written in 107 ms,
            // then 36.8 ms blocked on the connection; e2e.stalled_server fails without this). This one is drawn once a buffer
            // is free, or a later one instead; until then the window keeps what it showed.
            FPending = &window;
            FRetry.start(kBehindRetryMs);
        }
        FlushSoon();
    }

    QWidget* Widget() const override { return nullptr; }

private:
    // A spare window of this display, or a new one; titled `title`. A spare already at `host`, as the one of the
    // button's last shadow is, needs neither moving nor resizing.
    void Acquire(const std::string& title, const QRect& host)
    {
        TX11Display& known = Display();
        if (known.Setup.Connection == FConnection && !known.Spare.empty()) {
            auto spare = std::find_if(known.Spare.begin(), known.Spare.end(),
                                      [&](const TX11Window& w) { return w.Host == host; });
            const bool placed = spare != known.Spare.end();
            if (!placed) spare = known.Spare.end() - 1;
            FWindow = std::move(*spare);
            known.Spare.erase(spare);
            if (!placed) FWindow.Host = QRect(); // placed afresh, centred on the new content
        } else {
            Create();
        }
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, FWindow.Window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(title.size()), title.data());
    }

    void Create()
    {
        const TX11Setup& display = FDisplay;
        const xcb_window_t window = xcb_generate_id(FConnection);
        const uint32_t values[] = {0, 0, 1, display.Colormap}; // transparent background and border
        xcb_create_window(FConnection, 32, window, display.Root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          display.Visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP,
                          values);
        // Clicks go through to whatever lies beneath.
        xcb_shape_rectangles(FConnection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window,
                             0, 0, 0, nullptr);
        static const char kClass[] = "lustrel\0Lustrel"; // instance and class, each ending in a zero
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof kClass, kClass);
        if (display.WindowType && display.TooltipType)
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, window, display.WindowType, XCB_ATOM_ATOM, 32, 1,
                                &display.TooltipType);
        const xcb_gcontext_t gc = xcb_generate_id(FConnection);
        xcb_create_gc(FConnection, gc, window, 0, nullptr);
        FWindow = TX11Window{};
        FWindow.Window = window;
        FWindow.Gc = gc;
    }

    // Puts the pixels of `dirty` (native, inside the window): the content at `rect` with the window's opacity
    // over transparency; through shared memory where the server has it, else in requests the server accepts.
    // False, with nothing put, while the server has read neither of the window's shared buffers.
    bool Draw(const THelperWindow& window, const QRect& rect, const QRect& dirty)
    {
        if (dirty.isEmpty()) return true;
        if (BothBusy()) return false;
        const size_t capacity = size_t(FWindow.Host.width()) * size_t(FWindow.Host.height());
        TSharedPixels* shared = SharedBuffer(dirty.size(), capacity);
        QImage& frame = shared ? shared->Frame(dirty.size()) : UnsharedFrame(dirty.size(), capacity);
        if (frame.isNull()) return true; // no memory for it: this frame is not shown
        {
            QPainter painter(&frame);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(QRect(QPoint(), dirty.size()), Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setOpacity(window.Alpha / 255.0);
            QImage content = window.Content;
            content.setDevicePixelRatio(1); // device pixels onto device pixels; scaled if the screen's differ
            painter.drawImage(QRect(rect.topLeft() - dirty.topLeft(), rect.size()), content);
        }
        const QPoint to = dirty.topLeft() - FWindow.Host.topLeft();
        if (shared) {
            shared->Put(FWindow.Window, FWindow.Gc, to);
            return true;
        }
        const uint32_t rowBytes = uint32_t(dirty.width()) * 4;
        const int rowsPerRequest = std::max<int>(1, int((FDisplay.MaxRequestBytes - 64) / rowBytes));
        for (int y = 0; y < dirty.height(); y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, dirty.height() - y);
            xcb_put_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FWindow.Window, FWindow.Gc, uint16_t(dirty.width()),
                          uint16_t(rows), int16_t(to.x()), int16_t(to.y() + y), 0, 32, uint32_t(rows) * rowBytes,
                          frame.constScanLine(y));
        }
        return true;
    }

    // Without shared memory: a frame of `size`, packed like a shared one; the memory is kept for `capacity` pixels, the window's, so that a growing shadow does not allocate each frame.
    QImage& UnsharedFrame(QSize size, size_t capacity)
    {
        const size_t pixels = size_t(size.width()) * size_t(size.height());
        if (FUnshared.get_deleter().Capacity < pixels) {
            try {
                FUnshared = AllocatePixels(std::max(pixels, capacity), pixels);
            } catch (const std::bad_alloc&) {
                FUnsharedFrame = QImage(); // larger than the memory held: this frame is not shown
                return FUnsharedFrame;
            }
        }
        return PackedFrame(FUnsharedFrame, FUnshared.get(), size);
    }

    // Whether the server may not have read either of the window's shared buffers since their last frames.
    bool BothBusy()
    {
        const auto& buffers = FWindow.Shared;
        return buffers[0] && buffers[1] && buffers[0]->Busy() && buffers[1]->Busy();
    }

    // A shared buffer that holds a frame of `size` and that the server is done with, where one is (BothBusy);
    // null without shared memory, or when none can be made. A new one is made for `capacity` pixels, the
    // window's, so that a growing shadow does not make one each frame.
    TSharedPixels* SharedBuffer(QSize size, size_t capacity)
    {
        if (!FDisplay.SharedMemory) return nullptr;
        auto& buffers = FWindow.Shared;
        size_t next = FWindow.NextShared;
        if (buffers[next] && buffers[next]->Busy()) next = 1 - next;
        std::unique_ptr<TSharedPixels>& buffer = buffers[next];
        const size_t pixels = size_t(size.width()) * size_t(size.height());
        if (!buffer || buffer->Capacity() < pixels) {
            buffer = TSharedPixels::Make(FConnection, std::max({pixels, capacity, buffer ? buffer->Capacity() : 0}));
            if (!buffer) return nullptr;
        }
        FWindow.NextShared = 1 - next;
        return buffer.get();
    }

    const TX11Setup FDisplay;
    xcb_connection_t* const FConnection;
    TX11Window FWindow;
    bool FMapped = false;
    const THelperWindow* FPending = nullptr; // its last frame is still to be drawn (it owns this view)
    QTimer FRetry;
    QRect FDrawn; // native rectangle of the content last drawn
    TPixels FUnshared; // without shared memory
    QImage FUnsharedFrame;
};

} // namespace

std::unique_ptr<THelperView> MakeX11View()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    const TX11Display* display = CurrentDisplay();
    return display ? std::make_unique<TX11View>(display->Setup) : nullptr;
}

void ForgetX11Display()
{
    ForgetX11Compositor();
    TX11Display& display = Display();
    xcb_connection_t* connection = display.Setup.Connection;
    if (Live(connection)) {
        for (TX11Window& spare : display.Spare) spare.Destroy(connection);
        xcb_flush(connection);
    }
    display = {};
}

} // namespace lustrel

#else

namespace lustrel {
std::unique_ptr<THelperView> MakeX11View() { return nullptr; }
void ForgetX11Display() { ForgetX11Compositor(); }
} // namespace lustrel

#endif
