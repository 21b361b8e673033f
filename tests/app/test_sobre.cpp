// The About box filled from a machine whose memory the test chooses and whose drive C: leads where the test
// puts it.
#include "Dialogs.h"
#include "FuncInicial/FuncInicial.h"
#include "info/pAbout.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/SystemInfo.h"
#include "shell/Ambiente.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

class Sobre : public ::testing::Test {
protected:
    void SetUp() override {
        // Sets up the environment first and then forces PastaSistema, so the ini written later is
        // looked up in a known folder.
        TFuncIni::ConfigAmbiente();
        PastaSistema = "C:\\vxAtlas\\";
        // The memory source reads total and load when it is called, not when it is installed, so a
        // test changes them and the next refresh shows the new figures. Available memory is
        // derived from the load: 512 MiB at 50 % leaves 256 MiB.
        plat::SetMemoryStatusSource([this](plat::TMemoryStatusEx& s) {
            s.ullTotalPhys = total;
            s.dwMemoryLoad = load;
            s.ullAvailPhys = total - total * load / 100;
            return true;
        });
    }
    // An empty source is installed again, so later tests do not use these figures.
    void TearDown() override { plat::SetMemoryStatusSource({}); }
    // Replaces the link for drive C: in the prefix's dosdevices folder; the unlink must succeed,
    // so the link must already exist.
    void PointDriveC(const char* target) {
        const QByteArray link = QFile::encodeName(prefix.Root() + QStringLiteral("/dosdevices/c:"));
        ASSERT_EQ(unlink(link.constData()), 0);
        ASSERT_EQ(symlink(target, link.constData()), 0);
    }
    testsupport::TempPrefix prefix;
    std::uint64_t total = 512ull << 20;
    std::uint32_t load = 50;
};

} // namespace

TEST_F(Sobre, MemoryFiguresFollowTheLoad) {
    struct Case {
        std::uint64_t total;
        std::uint32_t load;
        const char *fis, *usp, *usk, *livre;
    };
    // Figures are in KB with dots between thousands: 512 << 20 bytes is 524288 KB, shown as
    // "524.288 KB", and half of it is "262.144 KB". In the 64 GiB case, 68719476736 bytes give
    // 67108864 KB, 25 % of it is 16777216 KB in use and 50331648 KB free.
    const Case cases[] = {
        {512ull << 20, 50, "524.288 KB", "50 %", "262.144 KB", "262.144 KB"},
        {512ull << 20, 0, "524.288 KB", "0 %", " KB", "524.288 KB"},
        // Past 4 GiB: the real size, not the size modulo 2^32.
        {64ull << 30, 25, "67.108.864 KB", "25 %", "16.777.216 KB", "50.331.648 KB"},
    };
    TfrmAbout box;
    for (const Case& c : cases) {
        total = c.total;
        load = c.load;
        box.AtualizaLabels();
        EXPECT_EQ(box.lbMemFis->text().toStdString(), c.fis);
        EXPECT_EQ(box.lbMemUsP->text().toStdString(), c.usp);
        EXPECT_EQ(box.lbMemUsk->text().toStdString(), c.usk);
        EXPECT_EQ(box.lbMemL->text().toStdString(), c.livre);
    }
    // The timer refreshes the memory while the box is open.
    EXPECT_EQ(box.Timer1->interval(), 1000);
    EXPECT_TRUE(box.Timer1->isActive());
    // The timer fires every second, so the new load should appear well within the 3000 ms wait.
    load = 75;
    EXPECT_TRUE(testsupport::WaitFor([&] { return box.lbMemUsP->text() == QStringLiteral("75 %"); }, 3000));
}

TEST_F(Sobre, DiskFiguresOfDriveC) {
    PointDriveC("/dev/shm");
    struct statvfs st {};
    ASSERT_EQ(statvfs("/dev/shm", &st), 0);
    // Puts a dot before each group of three digits counted from the right: 1234567 has seven
    // digits, so dots go before indexes 1 and 4, giving "1.234.567".
    const auto dotted = [](std::uint64_t n) {
        std::string digits = std::to_string(n), out;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
            out += digits[i];
        }
        return out;
    };
    TfrmAbout box;
    box.fDiskSpace();
    // Size uses the total blocks, but free space uses the blocks available to unprivileged users,
    // both times the fragment size.
    EXPECT_EQ(box.LabelDiskSizeValue->text().toStdString(), dotted(std::uint64_t(st.f_blocks) * st.f_frsize));
    EXPECT_EQ(box.LabelDiskFreeValue->text().toStdString(), dotted(std::uint64_t(st.f_bavail) * st.f_frsize));

    // The link now leads to a missing folder, so both figures fall back to the texts of an invalid
    // drive.
    PointDriveC("../nao-existe");
    box.fDiskSpace();
    EXPECT_EQ(box.LabelDiskSizeValue->text(), QString::fromUtf16(u"Drive inválido"));
    EXPECT_EQ(box.LabelDiskFreeValue->text(), QStringLiteral("Invalid Drive"));
}

TEST_F(Sobre, OpensCentredShowsTheSystemAndClosesWithOK) {
    QString so, fis;
    QPoint at;
    bool modal = false;
    // fAbreSobre shows the box modally and returns only after it closes, so the box is read and
    // closed from this callback.
    testsupport::WhenModal([&](QWidget* w) {
        ASSERT_EQ(w, frmAbout);
        modal = w->isModal();
        at = w->pos();
        so = frmAbout->lbSO->text();
        fis = frmAbout->lbMemFis->text();
        frmAbout->bbOK->click();
    });
    fAbreSobre();
    EXPECT_TRUE(modal);
    // Closing the box also clears the global pointer.
    EXPECT_EQ(frmAbout, nullptr);
    EXPECT_TRUE(so.startsWith(QStringLiteral("Linux"))) << so.toStdString();
    if (!plat::OsPrettyName().empty()) {
        EXPECT_EQ(so, QStringLiteral("Linux (") + plat::ToQString(plat::OsPrettyName()) + QChar(u')'));
    }
    EXPECT_EQ(fis, QStringLiteral("524.288 KB"));
    const QRect screen = QApplication::primaryScreen()->geometry();
    // Centred on the primary screen using the box's fixed 445 by 301 size, rounding down.
    EXPECT_EQ(at, QPoint((screen.width() - 445) / 2, (screen.height() - 301) / 2));
}

// Each label shows the address without its scheme and opens the full address on a double click;
// the single click at the end opens nothing, so exactly two addresses are recorded.
TEST_F(Sobre, LinksShowTheHostAndOpenOnlyWebAndFtpAddresses) {
    std::vector<std::string> opened;
    // The opener is a static hook, so it is saved here and put back at the end.
    auto previous = TfrmAbout::AbreEndereco;
    TfrmAbout::AbreEndereco = [&](const std::string& a) { opened.push_back(a); };
    {
        TfrmAbout box;
        EXPECT_EQ(box.lbSite->text(), QStringLiteral("www.vexonia.com.br"));
        EXPECT_EQ(box.lbFTP->text(), QStringLiteral("ftp.vexonia.com.br"));
        QTest::mouseDClick(box.lbSite, Qt::LeftButton);
        QTest::mouseDClick(box.lbFTP, Qt::LeftButton);
        QTest::mouseClick(box.lbSite, Qt::LeftButton);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.vexonia.com.br", "ftp://ftp.vexonia.com.br"}));

    // The addresses are settings of the family's ini; one that is no web or FTP address is not taken.
    testsupport::MakeDirs("C:\\vxAtlas");
    // A web address from the ini is used as given, and its label shows only the host, without
    // scheme or path.
    plat::WritePrivateProfileString("Sobre", "Site", "http://exemplo.com.br/suporte",
                                    "C:\\vxAtlas\\vxAtlas.ini");
    // A value with any other scheme falls back to the built-in FTP address.
    plat::WritePrivateProfileString("Sobre", "FTP", "file:///etc/passwd", "C:\\vxAtlas\\vxAtlas.ini");
    EXPECT_EQ(EnderecoSite(), "http://exemplo.com.br/suporte");
    EXPECT_EQ(EnderecoFTP(), "ftp://ftp.vexonia.com.br");
    TfrmAbout box;
    EXPECT_EQ(box.lbSite->text(), QStringLiteral("exemplo.com.br"));
    TfrmAbout::AbreEndereco = previous;
}

TEST_F(Sobre, ControlsSitWhereTheBoxPutsThem) {
    TfrmAbout box;
    // Positions are checked after fSay has run on the box.
    box.fSay();
    EXPECT_EQ(box.size(), QSize(445, 301));
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    const std::pair<QWidget*, QPoint> places[] = {{box.pnEmpresa, {2, 33}},
                                                  {box.lbSO, {18, 94}},
                                                  {box.lbMemFis, {107, 131}},
                                                  {box.lbMemUsP, {320, 131}},
                                                  {box.lbMemUsk, {107, 148}},
                                                  {box.lbMemL, {320, 148}},
                                                  {box.LabelDiskSizeValue, {107, 192}},
                                                  {box.LabelDiskFreeValue, {312, 192}},
                                                  {box.lbSite, {16, 232}},
                                                  {box.lbFTP, {288, 232}},
                                                  {box.bbOK, {384, 274}}};
    for (const auto& [w, p] : places)
        EXPECT_EQ(w->pos(), p) << w->objectName().toStdString();
    EXPECT_EQ(box.bbOK->size(), QSize(49, 22));
    EXPECT_EQ(box.imLogo->size(), QSize(180, 45));
    // Every figure fits its label.
    for (QLabel* l : box.findChildren<QLabel*>())
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->objectName().toStdString();
}
