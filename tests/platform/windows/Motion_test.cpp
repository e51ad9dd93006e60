/*
 * Checks how the reduced-motion setting is decided from a ranked list of sources: a switch set in
 * code, an environment variable, the desktop portal, gsettings, and the KDE and GTK settings
 * files. The fixture points detection at a temporary settings directory and replaces the two
 * probes with canned answers, so the machine's own desktop has no say. Detection results are
 * cached, so tests go through Detect() or Answer(), which force a new run. The later tests bring
 * the real probes back and put a fake gsettings program or a fake portal on a private D-Bus in
 * front of them.
 */
#include "Motion_p.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

// Sets an environment variable for the life of the object and restores what was there before.
class ScopedEnv {
public:
    // The old value is read while the members are initialised, before the body overwrites it. A
    // variable that was unset is remembered as such and unset again later. Only the name's pointer
    // is kept, so it must outlive the object, as a literal does.
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : FName(name), FOld(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        Set(value);
    }
    ~ScopedEnv() { Set(FOld); }
    // Lets a test change the variable midway; the destructor still restores the value from before
    // construction.
    void Set(const std::optional<QByteArray>& value)
    {
        if (value) qputenv(FName, *value);
        else qunsetenv(FName);
    }

private:
    const char* FName;
    std::optional<QByteArray> FOld;
};

// Makes a probe that returns a fixed answer; nullopt stands for a source that has nothing to say,
// which passes the question on to the next one.
TMotionProbe Answers(std::optional<bool> answer)
{
    return [answer] { return answer; };
}

// Detection over a private settings directory, with the portal and gsettings silent unless a test says otherwise.
struct MotionTest : ::testing::Test {
    // Declared before configHome, whose initialiser needs its path. Destruction runs the other
    // way, so the variable is restored before the directory is deleted.
    QTemporaryDir config;
    ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().toUtf8()};
    ScopedEnv choice{"LUSTREL_REDUCED_MOTION", std::nullopt};

    MotionTest()
    {
        // Clears the switch, which would otherwise outrank each source a test sets up.
        SetReducedMotion(std::nullopt);
        SetMotionProbes(Answers(std::nullopt), Answers(std::nullopt));
    }
    ~MotionTest() override
    {
        // Comes first because a probe may hold references to locals of the test body, which are
        // gone by now. Empty functions bring back the real probes.
        SetMotionProbes({}, {});
        // Leaves the switch at "not reduced", so code that runs later in the process does not
        // depend on the desktop's settings.
        SetReducedMotion(false);
        RedetectReducedMotion();
    }

    void Write(const QString& relative, const QByteArray& content)
    {
        const QString path = config.filePath(relative);
        // Creates the parent directory, as gtk-3.0 and gtk-4.0 do not exist in a new settings
        // directory.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failure here returns from Write only, not from the test that called it. The file is
        // closed when the function ends, so the content is on disk before detection reads it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    void Remove(const QString& relative) { QFile::remove(config.filePath(relative)); }
    bool Detect()
    {
        // Without this ReducedMotion() could return the result cached from an earlier run.
        RedetectReducedMotion();
        return ReducedMotion();
    }
    // What every source above GTK 4's settings answers: detection runs once over a GTK 4 file saying "reduced"
    // and once over one saying "not reduced"; no answer shows as that file's answer both times.
    std::optional<bool> Answer()
    {
        Write("gtk-4.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n");
        const bool overReduced = Detect();
        Write("gtk-4.0/settings.ini", "[Settings]\ngtk-enable-animations=true\n");
        const bool overNotReduced = Detect();
        Remove("gtk-4.0/settings.ini");
        // A source above that says "reduced" gives true twice, and one that says "not reduced"
        // gives false twice. When they are silent the file decides, giving true and then false,
        // and the difference is reported as no answer.
        if (overReduced == overNotReduced) return overReduced;
        return std::nullopt;
    }
};

// Puts the three possible answers into words, so a failed comparison reads plainly.
std::string Show(std::optional<bool> answer)
{
    return answer ? (*answer ? "reduced" : "not reduced") : "no answer";
}

// Appends a comment line of 1 MiB. The setting before it stays well formed, so size is the only
// reason for such a file to be ignored.
QByteArray Oversized(const QByteArray& settings)
{
    return settings + "#" + QByteArray(1 << 20, 'x') + "\n";
}

struct FileRow {
    const char* file;
    QByteArray content; // empty: no file
    std::optional<bool> answer;
};

TEST_F(MotionTest, EachSettingsFileAnswersOnlyWithAWellFormedValueInItsSection)
{
    // KDE's value is a duration factor, so zero means reduced and the positive ones here do not;
    // negative or non-numeric text is no answer. GTK's value is the reverse of the question:
    // animations false or 0 means reduced. Other rows cover CRLF line ends, spaces around the
    // equals sign, the right key in the wrong section, and a broken header with stray bytes before
    // a valid section.
    const FileRow rows[] = {
        {"kdeglobals", "[KDE]\nAnimationDurationFactor=0\n", true},
        {"kdeglobals", "[KDE]\nAnimationDurationFactor=0.0\n", true},
        {"kdeglobals", "[General]\nfoo=1\n[KDE]\r\n  AnimationDurationFactor = 0.5\r\n", false},
        {"kdeglobals", "[KDE]\nAnimationDurationFactor=4\n", false},
        {"kdeglobals", "[General]\nAnimationDurationFactor=0\n", std::nullopt},
        {"kdeglobals", "[KDE]\nAnimationDurationFactor=0\n[General]\n", true},
        {"kdeglobals", "[KDE]\nAnimationDurationFactor=slow\n", std::nullopt},
        {"kdeglobals", "[KDE]\nAnimationDurationFactor=-1\n", std::nullopt},
        {"kdeglobals", "[KDE]\nAnimationDurationFactor=\n", std::nullopt},
        {"kdeglobals", "[KDE]\nSingleClick=true\n", std::nullopt},
        {"kdeglobals", "[KDE\n=\n\xff\xfe\n[KDE]\nno setting here\nAnimationDurationFactor=0", true},
        {"kdeglobals", Oversized("[KDE]\nAnimationDurationFactor=0\n"), std::nullopt},
        {"kdeglobals", "", std::nullopt},
        {"gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n", true},
        {"gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=0\n", true},
        {"gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=x\ngtk-enable-animations = true\n", false},
        {"gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=1\n", false},
        {"gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=maybe\n", std::nullopt},
        {"gtk-3.0/settings.ini", "[Other]\ngtk-enable-animations=false\n", std::nullopt},
        {"gtk-3.0/settings.ini", Oversized("[Settings]\ngtk-enable-animations=false\n"), std::nullopt},
        {"gtk-3.0/settings.ini", "", std::nullopt},
    };
    for (const FileRow& row : rows) {
        if (!row.content.isEmpty()) Write(row.file, row.content);
        EXPECT_EQ(Show(Answer()), Show(row.answer)) << row.file << ":\n" << row.content.left(80).toStdString();
        // The next row must not find this file, as a leftover answer could stand in for its own.
        Remove(row.file);
    }
}

TEST_F(MotionTest, WhatIsNotARegularFileIsNoAnswerAndDoesNotBlock)
{
    // A directory takes the place of the KDE file, and a named pipe that of the GTK 3 one.
    QDir().mkpath(config.filePath("kdeglobals"));
    QDir().mkpath(config.filePath("gtk-3.0"));
    // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test.
    ASSERT_EQ(mkfifo(config.filePath("gtk-3.0/settings.ini").toLocal8Bit().constData(), 0600), 0);
    // No answer here also means that detection went on past both and reached the GTK 4 file.
    EXPECT_EQ(Show(Answer()), Show(std::nullopt));
}

TEST_F(MotionTest, WithoutXdgConfigHomeTheFilesAreUnderHomeDotConfig)
{
    QTemporaryDir home;
    QDir().mkpath(home.filePath(".config"));
    QFile file(home.filePath(".config/kdeglobals"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[KDE]\nAnimationDurationFactor=0\n");
    // Closed explicitly because the object lives to the end of the test, and the text could
    // otherwise still sit in its buffer during detection.
    file.close();
    ScopedEnv homeDir("HOME", home.path().toUtf8());
    // Tries the variable both unset and set to a relative path; either way the file under HOME has
    // to be found.
    for (const std::optional<QByteArray>& value : {std::optional<QByteArray>(), std::optional<QByteArray>("relative")}) {
        configHome.Set(value); // a relative directory is ignored
        EXPECT_TRUE(Detect());
    }
}

TEST_F(MotionTest, EachSourceGivesWayToTheOneAboveIt)
{
    // Alternating answers from top to bottom, so each source removed from the top flips the result.
    SetReducedMotion(false);
    ScopedEnv variable("LUSTREL_REDUCED_MOTION", "1");
    // The first probe stands for the portal and the second for gsettings, so these answer "not
    // reduced" and "reduced".
    SetMotionProbes(Answers(false), Answers(true));
    Write("kdeglobals", "[KDE]\nAnimationDurationFactor=1\n");
    Write("gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n");

    EXPECT_FALSE(Detect()) << "the switch";
    SetReducedMotion(std::nullopt);
    EXPECT_TRUE(Detect()) << "the environment";
    variable.Set(std::nullopt);
    EXPECT_FALSE(Detect()) << "the portal";
    // The portal falls silent while gsettings keeps its answer, so the result flips from false to
    // true.
    SetMotionProbes(Answers(std::nullopt), Answers(true));
    EXPECT_TRUE(Detect()) << "gsettings";
    SetMotionProbes(Answers(std::nullopt), Answers(std::nullopt));
    EXPECT_FALSE(Detect()) << "kdeglobals";
    Remove("kdeglobals");
    EXPECT_TRUE(Detect()) << "GTK settings";
    Remove("gtk-3.0/settings.ini");
    // With no source left the answer is "not reduced".
    EXPECT_FALSE(Detect()) << "nothing answers";
}

TEST_F(MotionTest, TheEnvironmentTakesZeroOrOneAndIgnoresAnythingElse)
{
    // The value is matched exactly and not parsed as a number, so even a leading space makes it no
    // answer.
    const std::pair<const char*, std::optional<bool>> rows[] = {
        {"1", true}, {"0", false}, {"", std::nullopt}, {"yes", std::nullopt}, {"2", std::nullopt}, {" 1", std::nullopt},
    };
    for (const auto& [value, answer] : rows) {
        ScopedEnv variable("LUSTREL_REDUCED_MOTION", QByteArray(value));
        EXPECT_EQ(Show(Answer()), Show(answer)) << "'" << value << "'";
    }
}

TEST_F(MotionTest, DetectionRunsOnceUntilAskedAgainAndTheSwitchNeedsNone)
{
    int asked = 0;
    // Counts how often detection really asks. The lambda refers to a local, which is fine as long
    // as the fixture drops the probe before it could run again.
    SetMotionProbes([&] { ++asked; return std::optional(true); }, Answers(std::nullopt));
    // Installing a probe does not run it; the first question does.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(ReducedMotion());
    EXPECT_TRUE(ReducedMotion());
    EXPECT_EQ(asked, 1);
    SetReducedMotion(false);
    EXPECT_FALSE(ReducedMotion());
    SetReducedMotion(std::nullopt);
    EXPECT_TRUE(ReducedMotion());
    // Setting the switch and clearing it again leaves the cached result in place, so the probe is
    // not asked a second time.
    EXPECT_EQ(asked, 1);
    RedetectReducedMotion();
    EXPECT_TRUE(ReducedMotion());
    EXPECT_EQ(asked, 2);
}

// The real gsettings probe, against a stand-in program on PATH that answers only the exact question.
TEST_F(MotionTest, GsettingsFalseMeansReducedAndAnythingElseIsNoAnswerOrNot)
{
    QTemporaryDir bin;
    // PATH holds only the temporary directory, so an installed gsettings cannot be picked up.
    ScopedEnv path("PATH", bin.path().toUtf8());
    // The empty second argument selects the real gsettings probe, while the portal stays silent.
    SetMotionProbes(Answers(std::nullopt), {});
    EXPECT_EQ(Show(Answer()), Show(std::nullopt)) << "no gsettings";

    // The key asks whether animations are enabled, so "false" means reduced. Output counts only
    // when the program exits with 0, which is why the last row gives no answer.
    const std::pair<const char*, std::optional<bool>> rows[] = {
        {"echo false", true},
        {"echo true", false},
        {"echo nonsense", std::nullopt},
        {"echo No such schema >&2; exit 1", std::nullopt},
        {"echo false; exit 1", std::nullopt},
    };
    QFile script(bin.filePath("gsettings"));
    for (const auto& [body, answer] : rows) {
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Any other argument list ends with exit code 3. The script uses shell built-ins and the
        // absolute path of sh, so it runs despite the narrowed PATH.
        script.write("#!/bin/sh\n[ \"$*\" = 'get org.gnome.desktop.interface enable-animations' ] || exit 3\n");
        script.write(body);
        script.write("\n");
        // Must come before the script is run: the text has to be written out, and Linux refuses to
        // execute a file that is open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(Show(Answer()), Show(answer)) << body;
    }
}

// A stand-in for the desktop portal's settings object; it records each call and answers through a function.
class FakePortal : public QDBusVirtualObject {
public:
    std::function<QDBusMessage(const QDBusMessage&)> Reply;
    std::vector<std::string> Calls;
    // Held while a call is recorded and while the test compares the list, because the two happen
    // on different threads.
    std::mutex Lock;

    QString introspect(const QString&) const override { return {}; }
    // Runs on the portal's thread. A call is noted as interface, dot, member and then its
    // arguments, and returning true tells Qt that the message has been dealt with.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        std::string call = (message.interface() + "." + message.member()).toStdString();
        for (const QVariant& argument : message.arguments()) call += " " + argument.toString().toStdString();
        {
            const std::lock_guard<std::mutex> guard(Lock);
            Calls.push_back(call);
        }
        // Sent after the call has been recorded, so by the time the probe has its reply the list
        // already contains the call.
        connection.send(Reply(message));
        return true;
    }
};

// Wraps the value in one D-Bus variant, the shape in which ReadOne returns it.
QDBusMessage Value(const QDBusMessage& call, const QVariant& value)
{
    return call.createReply(QVariant::fromValue(QDBusVariant(value)));
}

// One portal behaviour, the answer expected from it, and the methods a single detection should
// call.
struct PortalRow {
    const char* name;
    bool serviceRegistered;
    std::function<QDBusMessage(const QDBusMessage&)> reply;
    std::optional<bool> answer;
    std::vector<const char*> methods;
};

// The real portal probe on a private bus, served from a thread of its own while the probe waits.
TEST_F(MotionTest, PortalAnswersWithReadOneOrReadAndIsSilentOtherwise)
{
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty()) {
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    QTemporaryDir busDir;
    QProcess bus;
    // Without forking, the daemon stays this process's child and can be killed at the end. It
    // prints its address on standard output and puts its socket in the temporary directory.
    bus.start(daemon, {"--session", "--nofork", "--print-address=1", "--address=unix:dir=" + busDir.path()});
    // Waits for a complete line. The loop also ends when the daemon exits or stays quiet for 5
    // seconds, and the empty address is then reported with its error output.
    while (!bus.canReadLine() && bus.waitForReadyRead(5000)) {
    }
    const QByteArray address = bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty()) << bus.readAllStandardError().toStdString();
    ScopedEnv sessionBus("DBUS_SESSION_BUS_ADDRESS", address);
    // Now the portal probe is the real one and gsettings is silent.
    SetMotionProbes({}, Answers(std::nullopt));

    FakePortal portal;
    QThread portalThread;
    // The probe blocks the test's thread while it waits for a reply, so the portal needs another
    // thread with its own event loop to answer from.
    portal.moveToThread(&portalThread);
    portalThread.start();
    QDBusConnection server = QDBusConnection::connectToBus(QString::fromUtf8(address), "fake-portal");
    ASSERT_TRUE(server.isConnected());
    ASSERT_TRUE(server.registerVirtualObject("/org/freedesktop/portal/desktop", &portal));

    // Acts as an older portal that lacks ReadOne. Its Read wraps the value in a second variant, so
    // the probe has to unwrap twice to reach the 1.
    const auto unknown = [](const QDBusMessage& call) {
        return call.member() == "ReadOne"
                   ? call.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod", "no such method")
                   : Value(call, QVariant::fromValue(QDBusVariant(uint(1))));
    };
    // Only 1 and 0 as unsigned integers are answers; 7 or the string "1" are not. An unknown
    // method makes the probe fall back to Read, whereas "not found" ends the matter after ReadOne.
    const PortalRow rows[] = {
        {"ReadOne 1", true, [](auto& call) { return Value(call, uint(1)); }, true, {"ReadOne"}},
        {"ReadOne 0", true, [](auto& call) { return Value(call, uint(0)); }, false, {"ReadOne"}},
        {"Read only", true, unknown, true, {"ReadOne", "Read"}},
        {"not found", true,
         [](auto& call) { return call.createErrorReply("org.freedesktop.portal.Error.NotFound", "none"); },
         std::nullopt, {"ReadOne"}},
        {"unknown value", true, [](auto& call) { return Value(call, uint(7)); }, std::nullopt, {"ReadOne"}},
        {"wrong type", true, [](auto& call) { return Value(call, QString("1")); }, std::nullopt, {"ReadOne"}},
        {"no portal", false, [](auto& call) { return Value(call, uint(1)); }, std::nullopt, {}},
    };
    for (const PortalRow& row : rows) {
        portal.Reply = row.reply;
        portal.Calls.clear();
        // In the last row the service name stays off the bus, so the object is never called
        // although it is still registered on the connection.
        if (row.serviceRegistered) {
            ASSERT_TRUE(server.registerService("org.freedesktop.portal.Desktop"));
        }
        EXPECT_EQ(Show(Answer()), Show(row.answer)) << row.name;
        std::vector<std::string> expected;
        for (const char* method : row.methods) {
            // Answer() detects twice.
            for (int i = 0; i < 2; ++i)
                expected.push_back(std::string("org.freedesktop.portal.Settings.") + method +
                                   " org.freedesktop.appearance reduced-motion");
        }
        // Two detections with a fallback call ReadOne, Read, ReadOne, Read, while the expected
        // list is built method by method. Sorting both compares what was called and how often, but
        // not the order.
        std::sort(expected.begin(), expected.end());
        const std::lock_guard<std::mutex> guard(portal.Lock);
        std::vector<std::string> calls = portal.Calls;
        std::sort(calls.begin(), calls.end());
        EXPECT_EQ(calls, expected) << row.name;
        // Gives the name up again, so that the next row decides for itself whether the service is
        // present.
        server.unregisterService("org.freedesktop.portal.Desktop");
    }

    // The object is taken off the connection before its thread stops, and the thread must have
    // finished before its QThread is destroyed. The daemon goes last, when nobody uses the bus any
    // more.
    server.unregisterObject("/org/freedesktop/portal/desktop");
    QDBusConnection::disconnectFromBus("fake-portal");
    portalThread.quit();
    portalThread.wait();
    bus.kill();
    bus.waitForFinished();
}

TEST_F(MotionTest, WithoutASessionBusThePortalIsSilent)
{
    SetMotionProbes({}, Answers(std::nullopt));
    QTemporaryDir runtime;
    // With no address set, D-Bus clients may fall back to a socket named bus in the runtime
    // directory. An empty directory keeps the user's real session bus out of reach.
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ScopedEnv sessionBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    EXPECT_EQ(Show(Answer()), Show(std::nullopt)) << "no address";
    // The address is well formed but no socket exists there, so it is the connection that fails;
    // that too must count as silence.
    sessionBus.Set("unix:path=" + runtime.filePath("missing").toUtf8());
    EXPECT_EQ(Show(Answer()), Show(std::nullopt)) << "nothing at the address";
}

} // namespace
