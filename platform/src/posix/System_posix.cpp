/*
 * Reads the user's login name and the host's name, and starts a program given by a Windows path.
 * Text is converted with Utf8ToCp1252 and Cp1252ToUtf8 wherever it crosses to or from the host.
 */
#include "platform/System.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace plat {

std::string UserLoginName() {
    // This buffer holds the strings of the password entry. If the lookup fails, the USER
    // environment variable is used.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
        return Utf8ToCp1252(result->pw_name);
    return Utf8ToCp1252(qEnvironmentVariable("USER").toStdString());
}

std::string ComputerName() {
    char name[256] = {};
    // Passing one byte less than the zeroed buffer leaves a terminating zero even when the name is
    // truncated.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    std::string host = Utf8ToCp1252(name);
    std::size_t dot = host.find('.');
    // Only the part before the first dot is kept, so "box.lan" becomes "BOX".
    if (dot != std::string::npos) host.resize(dot);
    return AnsiUpperCase(host);
}

bool StartProcess(std::string_view programPath, std::string_view commandLine, bool wait) {
    if (programPath.empty()) return false;
    std::string program = HostPath(programPath);
    std::vector<std::string> args;
    for (const std::string& a : SplitCommandLine(commandLine))
        args.push_back(Cp1252ToUtf8(a));
    // With no arguments, the program path itself becomes argv[0].
    if (args.empty()) args.push_back(program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child gets a new process group of its own, with group id 0 meaning its own pid.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    // posix_spawn does no PATH search, so program must be a full host path. The child inherits
    // this process's environment.
    int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    if (wait) {
        int status = 0;
        // The loop retries only when a signal interrupts waitpid. The child's exit status is not
        // reported to the caller.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    } else {
        // Someone must collect the child when it ends, or it stays behind as a zombie.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    return true;
}

} // namespace plat
