/*
 * Gives each test its own drive prefix and state folder by swapping SALVORA_PREFIX and
 * XDG_STATE_HOME for the life of a TempPrefix. It maps Windows-form paths to host files through
 * the platform's path functions. It holds the platform clock at a shared, settable value, and runs
 * a test body in a forked child that drops root first.
 */
#include "TestSupport.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

TempPrefix::TempPrefix() {
    // Whether the variable was set is kept apart from its value, so the destructor can unset it
    // instead of leaving it set to an empty string.
    hadPrevious_ = qEnvironmentVariableIsSet("SALVORA_PREFIX");
    previous_ = qgetenv("SALVORA_PREFIX");
    qputenv("SALVORA_PREFIX", QFile::encodeName(dir_.path()));
    plat::ResetPrefixFolder();
    plat::PrefixFolder(); // lays out the drive links now
    // Runs write their history to the state folder: a test's runs go to its own.
    hadState_ = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    previousState_ = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(State()));
}

TempPrefix::~TempPrefix() {
    if (hadPrevious_)
        qputenv("SALVORA_PREFIX", previous_);
    else
        qunsetenv("SALVORA_PREFIX");
    // The prefix is reset again after the variable is restored, so later code does not go on using
    // the temporary folder that dir_ removes once this destructor ends.
    plat::ResetPrefixFolder();
    if (hadState_)
        qputenv("XDG_STATE_HOME", previousState_);
    else
        qunsetenv("XDG_STATE_HOME");
}

// For example, Host("big/a") gives "<tmp>/dosdevices/c:/big/a"; the relative part is taken as
// UTF-8 and appended unchanged.
QString TempPrefix::Host(std::string_view relativeToC) const {
    return dir_.path() + QStringLiteral("/dosdevices/c:/") +
           QString::fromUtf8(relativeToC.data(), qsizetype(relativeToC.size()));
}

void MakeDirs(std::string_view winPath) {
    QDir().mkpath(plat::HostQPath(winPath));
}

void WriteFile(std::string_view winPath, std::string_view bytes) {
    QString host = plat::HostQPath(winPath);
    // Parent folders are created first. A failed ASSERT here only returns from this helper, and
    // the calling test keeps running with a recorded failure.
    QDir().mkpath(QFileInfo(host).absolutePath());
    QFile f(host);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << host.toStdString();
    ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

std::string ReadFile(std::string_view winPath) {
    QFile f(plat::HostQPath(winPath));
    // A file that cannot be opened reads as "<missing>", so an expectation fails on a readable
    // value instead of the call throwing.
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    QByteArray data = f.readAll();
    return std::string(data.constData(), std::size_t(data.size()));
}

// The time sits in a shared_ptr that the clock-source lambda also holds, so Set and Advance change
// what the platform clock returns. The destructor clears the source with an empty function.
FixedClock::FixedClock(plat::TDateTime at) : now_(std::make_shared<plat::TDateTime>(at)) {
    auto now = now_;
    plat::SetClockSource([now] { return *now; });
}

FixedClock::~FixedClock() {
    plat::SetClockSource({});
}

plat::TDateTime At(int year, int month, int day, int hour, int minute, int second) {
    // The time of day is added as a fraction of a day: At(2024, 3, 5, 12) is EncodeDate(2024, 3,
    // 5) + 0.5.
    return plat::EncodeDate(year, month, day) + plat::EncodeTime(hour, minute, second, 0);
}

int RunUnprivileged(const TempPrefix& prefix, const std::function<bool()>& body) {
    const bool root = geteuid() == 0;
    const passwd* nobody = root ? getpwnam("nobody") : nullptr;
    if (root) {
        // Root with no "nobody" account gives 2, the same code as failing to drop rights. The
        // chmod to 0755 lets that user go into the prefix.
        if (!nobody) return 2;
        // The prefix is a private temporary folder: the other user must be able to go in.
        chmod(QFile::encodeName(prefix.Root()).constData(), 0755);
    }
    // Buffered stdio is flushed before fork, so text still pending is not written twice, once by
    // the parent and once by the child.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Groups and gid are set before uid, because once setuid gives up root the process can no
        // longer change them.
        if (root &&
            (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
            _exit(2);
        const bool ok = body();
        std::fflush(nullptr);
        // _exit skips the parent's atexit handlers and static destructors in the child; stdio is
        // flushed just before, since _exit does not flush it.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return 2;
    // A child killed by a signal gives 128 plus the signal number, so SIGSEGV (11) gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace testsupport
