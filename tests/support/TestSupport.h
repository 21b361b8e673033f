#pragma once
// Shared pieces of the test suite: a temporary drive prefix, a clock the test sets, and file helpers that
// speak Windows paths.

#include "platform/Clock.h"
#include "platform/DateTime.h"

#include <QTemporaryDir>

#include <functional>

#include <string>
#include <string_view>

namespace testsupport {

// A drive prefix of its own under a temporary folder: C: is <tmp>/drive_c, so tests never touch the user's
// real prefix; the state folder (XDG_STATE_HOME, where the run history goes) is <tmp>/state. Destroying it
// puts the previous values back.
class TempPrefix {
public:
    TempPrefix();
    ~TempPrefix();
    TempPrefix(const TempPrefix&) = delete;
    TempPrefix& operator=(const TempPrefix&) = delete;

    QString Root() const { return dir_.path(); }
    QString DriveC() const { return dir_.path() + QStringLiteral("/drive_c"); }
    QString State() const { return dir_.path() + QStringLiteral("/state"); }
    // Host path of a path given relative to drive C, through the drive link as the platform maps it
    // (forward slashes, UTF-8).
    QString Host(std::string_view relativeToC) const;

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
    QByteArray previousState_;
    bool hadState_ = false;
};

// Writes bytes to a file at a Windows-form path, creating missing folders.
void WriteFile(std::string_view winPath, std::string_view bytes);
std::string ReadFile(std::string_view winPath);
void MakeDirs(std::string_view winPath);

// Stands the process clock at a chosen local time until destroyed.
class FixedClock {
public:
    explicit FixedClock(plat::TDateTime at);
    ~FixedClock();
    void Set(plat::TDateTime at) { *now_ = at; }
    void Advance(double seconds) { *now_ += seconds / 86400.0; }
    plat::TDateTime Now() const { return *now_; }

private:
    std::shared_ptr<plat::TDateTime> now_;
};

plat::TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Runs `body` in a child process that has given up root (it becomes "nobody"; a process that is not root
// runs it as it is), so that permissions hold as they do for a user. The temporary prefix is opened to
// others first. Returns the child's exit: 0 when `body` returned true, 1 when false, 2 when the rights
// could not be dropped.
int RunUnprivileged(const TempPrefix& prefix, const std::function<bool()>& body);

} // namespace testsupport
