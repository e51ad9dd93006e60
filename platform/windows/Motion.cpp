/*
 * Decides whether animations should be reduced. A value set through SetReducedMotion wins;
 * otherwise the first detection is cached and reused until RedetectReducedMotion drops it.
 * Detection takes the environment variable first, then asks the portal, gsettings, the KDE
 * settings and the GTK settings in turn, and the first source with an answer ends the search. In
 * every source nullopt means "no answer" and hands the question on. The functions share one state
 * held without a lock, so calls must not overlap between threads.
 */
#include "Motion_p.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace lustrel {

namespace {

// Each outside process gets a short wait: a missing or hung desktop service costs one hitch, not a freeze.
constexpr int kPortalTimeoutMs = 100;
constexpr int kGsettingsTimeoutMs = 300;
constexpr std::uintmax_t kMaxSettingsFileBytes = 1 << 20;

// Switch is the explicit choice and Detected the cached result; they are kept apart so that
// clearing the switch brings the earlier detection back. An empty probe stands for the real one.
struct TMotionState {
    std::optional<bool> Switch;
    std::optional<bool> Detected;
    TMotionProbe Portal;
    TMotionProbe Gsettings;
};

TMotionState& State()
{
    static TMotionState state;
    return state;
}

// Just the exact texts "1" and "0" decide; an empty value or "true" counts as unset, and detection
// goes on.
std::optional<bool> FromEnvironment()
{
    const char* value = std::getenv("LUSTREL_REDUCED_MOTION");
    if (!value) return std::nullopt;
    const std::string_view text(value);
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

// org.freedesktop.appearance reduced-motion: 0 = no preference, 1 = reduced.
std::optional<bool> ReadPortal(const QDBusConnection& bus)
{
    // Read is tried only after ReadOne proves unknown. A timeout is a different error and ends the
    // loop at once, so a hung portal is not waited for twice.
    for (const char* method : {"ReadOne", "Read"}) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("org.freedesktop.portal.Settings"),
                                                           QString::fromLatin1(method));
        call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("reduced-motion");
        call.setAutoStartService(false); // a portal that is not running has no answer; starting one is not ours
        const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // Portals older than ReadOne only have Read; every other error means no answer.
            if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) continue;
            return std::nullopt;
        }
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return std::nullopt;
        // Read wraps the value in one more variant than ReadOne.
        QVariant value = reply.arguments().first();
        // Two steps cover both methods; a value nested deeper is still a variant afterwards and
        // fails the type check below.
        for (int depth = 0; depth < 2 && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
            value = qvariant_cast<QDBusVariant>(value).variant();
        if (value.userType() != QMetaType::UInt) return std::nullopt;
        const uint reduced = value.toUInt();
        // An unknown number is no answer rather than "not reduced", so the later sources still get
        // asked.
        if (reduced > 1) return std::nullopt;
        return reduced == 1;
    }
    return std::nullopt;
}

std::optional<bool> AskPortal()
{
    // Without a bus address libdbus would try to launch a bus of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        // With no address set, the session bus can still be reached through this socket, so its
        // presence is enough to go on.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))) return std::nullopt;
    }
    // A private connection, closed again: a later detection sees the bus the environment names then.
    const QString name = QStringLiteral("lustrel-motion");
    std::optional<bool> answer;
    {
        // The inner scope drops this handle before the disconnect below; a handle still held would
        // keep the connection open.
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected()) answer = ReadPortal(bus);
    }
    // Needed even when connecting failed: connectToBus hands back an existing connection of the
    // same name instead of opening a new one.
    QDBusConnection::disconnectFromBus(name);
    return answer;
}

std::optional<bool> AskGsettings()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) return std::nullopt;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                            QStringLiteral("enable-animations")});
    if (!process.waitForFinished(kGsettingsTimeoutMs)) {
        // A failed start also ends up here, with nothing left to kill. After a kill the second
        // wait collects the process before its QProcess is destroyed, so a hung program can cost
        // two timeouts.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kGsettingsTimeoutMs);
        }
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    const QByteArray printed = process.read(64).trimmed();
    // The setting says whether animations are on, so the answer is its opposite.
    if (printed == "false") return true;
    if (printed == "true") return false;
    return std::nullopt;
}

std::optional<std::filesystem::path> ConfigHome()
{
    // Relative values are invalid by the base-directory rules and are ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') return config;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::filesystem::path(home) / ".config";
    return std::nullopt;
}

// The whole file, or nothing when it is missing, not a regular file (a pipe would block) or too large.
std::optional<std::string> ReadSettingsFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxSettingsFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string text(size, '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // The file may have shrunk since its size was taken, or failed to open; the text keeps just
    // the bytes that were read, possibly none.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Returns a view into the caller's text, which must outlive it. Stripping '\r' lets files with
// CRLF line ends parse alike.
std::string_view Trim(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The last value of `key` under `[section]`; lines that are neither a section nor a setting are skipped.
std::optional<std::string> IniValue(std::string_view text, std::string_view section, std::string_view key)
{
    std::optional<std::string> value;
    bool inSection = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // The whole line has to match: for section "KDE", "[KDE]" has 3 + 2 characters and
            // fits, while "[KDE][Other]" is longer and closes the section.
            inSection = line.size() == section.size() + 2 && line.back() == ']' && line.substr(1, section.size()) == section;
            continue;
        }
        const size_t equals = line.find('=');
        // The split is at the first '=', so "a = b=c" gives "b=c". A key with nothing after the
        // '=' yields an empty string, not nullopt.
        if (inSection && equals != std::string_view::npos && Trim(line.substr(0, equals)) == key)
            value = std::string(Trim(line.substr(equals + 1)));
    }
    return value;
}

std::optional<std::string> SettingIn(const std::filesystem::path& relative, std::string_view section,
                                     std::string_view key)
{
    const std::optional<std::filesystem::path> home = ConfigHome();
    if (!home) return std::nullopt;
    const std::optional<std::string> text = ReadSettingsFile(*home / relative);
    if (!text) return std::nullopt;
    return IniValue(*text, section, key);
}

// A factor of 0 makes every animation instant; a positive one only scales them.
std::optional<bool> AskKde()
{
    const std::optional<std::string> value = SettingIn("kdeglobals", "KDE", "AnimationDurationFactor");
    if (!value) return std::nullopt;
    double factor = 0;
    const char* last = value->data() + value->size();
    const auto [end, error] = std::from_chars(value->data(), last, factor);
    // The number must use up the whole value: "0" means reduced and "0.5" not reduced, but "0,5"
    // stops at the comma and gives no answer. from_chars also accepts "inf" and "nan", hence the
    // finite check.
    if (error != std::errc{} || end != last || !std::isfinite(factor) || factor < 0) return std::nullopt;
    return factor == 0;
}

// The words GTK itself accepts for a boolean setting.
std::optional<bool> AskGtk()
{
    for (const char* file : {"gtk-3.0/settings.ini", "gtk-4.0/settings.ini"}) {
        const std::optional<std::string> value = SettingIn(file, "Settings", "gtk-enable-animations");
        // A missing file or key compares unequal to all four words, so the GTK 4 file is read only
        // when the GTK 3 one settles nothing.
        if (value == "false" || value == "0") return true;
        if (value == "true" || value == "1") return false;
    }
    return std::nullopt;
}

bool Detect()
{
    if (const std::optional<bool> chosen = FromEnvironment()) return *chosen;
    const TMotionState& state = State();
    const TMotionProbe sources[] = {state.Portal ? state.Portal : AskPortal,
                                    state.Gsettings ? state.Gsettings : AskGsettings, AskKde, AskGtk};
    for (const TMotionProbe& source : sources)
        if (const std::optional<bool> answer = source()) return *answer;
    return false;
}

} // namespace

// The first call without a switch may block while other processes are asked; later ones return the
// cached answer, even if the desktop setting has changed since.
bool ReducedMotion()
{
    TMotionState& state = State();
    if (state.Switch) return *state.Switch;
    if (!state.Detected) state.Detected = Detect();
    return *state.Detected;
}

void SetReducedMotion(std::optional<bool> value)
{
    State().Switch = value;
}

void RedetectReducedMotion()
{
    State().Detected.reset();
}

// An answer already detected stays cached, so new probes are not asked until RedetectReducedMotion
// is called.
void SetMotionProbes(TMotionProbe portal, TMotionProbe gsettings)
{
    State().Portal = std::move(portal);
    State().Gsettings = std::move(gsettings);
}

} // namespace lustrel
