// Every test program starts here: a private home, config, state and runtime folder, the offscreen platform
// unless a display was asked for, and a QApplication so that widgets can be made.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Test discovery runs the program without the ctest environment; it must not need a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    const QString h = home.path();
    for (const char* sub : {"/runtime", "/config", "/data"})
        QDir().mkpath(h + QString::fromLatin1(sub));
    QFile::setPermissions(h + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(h));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(h + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(h + QStringLiteral("/data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(h + QStringLiteral("/runtime")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(h + QStringLiteral("/state")));
    qputenv("SALVORA_PREFIX", QFile::encodeName(h + QStringLiteral("/prefix")));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
