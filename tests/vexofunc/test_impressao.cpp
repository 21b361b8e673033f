// The printer object and the layout helpers on a real CUPS queue (started by with-cups.sh): what they print
// is read back from the PDF that the queue writes, with poppler's pdfinfo and pdftotext.
#include "FuncImpressao/FuncImpressao.h"
#include "platform/Cp1252.h"
#include "PPrinters/PPrinters.h"
#include "TestSupport.h"
#include "VexoFunc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Gives an empty string for an unset variable, so callers test empty() and never see a null
// pointer.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Waits up to 60 seconds and returns only what the program wrote to standard output, read as
// UTF-8; standard error and the exit status are dropped, so a tool that fails yields an empty
// string, which the parsers below turn into -1, an empty size or no words.
QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One word as pdftotext -bbox reports it, in points from the top-left of the sheet: y grows down
// the page, which the tests rely on when they check that a later line lies below an earlier one.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// One PDF written by the queue.
struct Pdf {
    QString path;

    // Reads the "Pages:" line of pdfinfo's report; -1 when the line is missing, as happens for the
    // empty path of a PDF that never arrived.
    int Pages() const {
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Info());
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // Parses a line such as "Page size: 419.53 x 595.28 pts" into (419.53, 595.28); an empty size
    // when pdfinfo printed no such line.
    QSizeF PageSize() const {
        const auto m =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(Info());
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }
    // Runs pdfinfo afresh on each call, so Pages and PageSize each start their own process.
    QString Info() const { return Run(QStringLiteral("pdfinfo"), {path}); }
    // The text of one page (from 1), or of all pages with 0.
    QString Text(int page = 0) const {
        // Giving -f and -l the same number limits the output to that one page; -layout keeps words
        // in their columns, and "-" sends the text to standard output, where Run collects it.
        QStringList args;
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                 << QString::number(page);
        args << QStringLiteral("-layout") << path << QStringLiteral("-");
        return Run(QStringLiteral("pdftotext"), args);
    }
    // Parses the HTML that -bbox prints, one element per word, into words in page order; a page
    // with no words gives an empty vector.
    std::vector<Word> Words(int page) const {
        const QString html = Run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                  QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
        // Compiled once for all calls; the attribute order must be exactly xMin, yMin, xMax, yMax,
        // and capture 5 is the word's text.
        static const QRegularExpression re(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                           "yMax=\"([\\d.]+)\">([^<]*)</word>"));
        std::vector<Word> words;
        for (auto it = re.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
        return words;
    }
    // Takes the first word whose text matches exactly; when none does it records a non-fatal
    // failure and returns an all-zero word, so the test goes on and its position checks fail as
    // well.
    Word Find(int page, const QString& text) const {
        for (const Word& w : Words(page))
            if (w.text == text) return w;
        ADD_FAILURE() << "word " << text.toStdString() << " not on page " << page;
        return {};
    }
};

// Every job of the test queue with its title, as CUPS records it.
std::vector<std::pair<int, std::string>> Jobs(const std::string& queue) {
    // With no user filter and CUPS_WHICHJOBS_ALL, finished jobs are listed too, so a job is still
    // found after the queue has written its PDF; when n is not positive the loop adds nothing.
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<std::pair<int, std::string>> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(jobs[i].id, jobs[i].title ? jobs[i].title : "");
    cupsFreeJobs(n, jobs);
    return out;
}

// Passes only when the call throws EPrinter with exactly this message; an exception of any other
// type leaves the test uncaught.
void ExpectError(const std::string& message, const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

class Impressao : public ::testing::Test {
protected:
    // The queue name and the directory where the queue drops its PDFs both come from the
    // environment that with-cups.sh sets up.
    void SetUp() override {
        queue_ = Env("SALVORA_CUPS_QUEUE");
        out_ = QString::fromStdString(Env("SALVORA_CUPS_OUT"));
        ASSERT_FALSE(queue_.empty()) << "run through tests/vexofunc/with-cups.sh, which makes the CUPS queue";
        // The family ini names the test queue as the default printer.
        ArquivoPerfilImpressora = "C:\\Vexonia\\vxAtlas.ini";
        // The ini uses CRLF line ends, and its device line holds the queue name, then a driver and
        // an empty port, separated by commas.
        testsupport::WriteFile(ArquivoPerfilImpressora, "[windows]\r\ndevice=" + queue_ + ",cups,\r\n");
    }
    // Frees the shared printer and sets the first page to output back to 0, a value shared by
    // every printer object; the second release frees the shared object again after that call, so
    // no printer state carries into the next test.
    void TearDown() override {
        PPrinters_LiberaImpressora();
        VexoPrinter()->fSetPgIni(0);
        PPrinters_LiberaImpressora();
    }

    // Waits for the queue to finish the job and gives the PDF it wrote.
    Pdf WaitForPdf(int job) {
        // A job id that is not positive means EndDoc produced no job; the loop below then runs
        // until the time limit runs out.
        EXPECT_GT(job, 0);
        QElapsedTimer clock;
        clock.start();
        const QString tag = QStringLiteral("job_%1").arg(job);
        // Polls the output directory every 100 ms for up to 90 seconds.
        while (clock.elapsed() < 90000) {
            const QStringList files = QDir(out_).entryList({QStringLiteral("*.pdf")}, QDir::Files);
            for (const QString& f : files) {
                // The whole digit run after "job_" is captured and compared as a number, so a file
                // for job 12 is never taken for job 1.
                static const QRegularExpression digits(QStringLiteral("job_(\\d+)"));
                const auto m = digits.match(f);
                if (m.hasMatch() && m.captured(1).toInt() == job) {
                    const QString path = out_ + QLatin1Char('/') + f;
                    // The backend writes the file and then closes it; a whole PDF ends with %%EOF.
                    QFile file(path);
                    // A file that is still being written lacks the marker and is tried again on
                    // the next pass.
                    if (file.open(QIODevice::ReadOnly) && file.readAll().contains("%%EOF")) return {path};
                }
            }
            QThread::msleep(100);
        }
        ADD_FAILURE() << "the queue wrote no PDF for " << tag.toStdString();
        // A Pdf with an empty path; pdfinfo then reports nothing, so Pages gives -1 and the page
        // checks fail instead of crashing.
        return {};
    }

    // Left and top of the printable area on the queue's paper, in points.
    QPointF PrintableOrigin() const {
        // The top-left of the paint rectangle is the margin of the printable area; canvas pixel 0
        // sits there while pdftotext measures from the sheet's edge, so the tests add this origin
        // before they compare positions.
        QPrinter q(QPrinterInfo::printerInfo(plat::ToQString(queue_)));
        return q.pageLayout().paintRect(QPageLayout::Point).topLeft();
    }

    std::string queue_;
    QString out_;
    testsupport::TempPrefix prefix_;
};

// Only the first query that needs the printer opens it: building the list leaves the object
// without a handle, while GetPageWidth moves it to psHandleIC at the queue's resolution of 300
// dpi.
TEST_F(Impressao, ANewObjectChoosesTheDefaultPrinterOnFirstNeed) {
    TVexoPrinter printer;
    const TPrinterList& list = printer.GetPrinters();
    auto entry =
        std::find_if(list.begin(), list.end(), [&](const TPrinterEntry& e) { return e.Text == queue_; });
    ASSERT_NE(entry, list.end());
    EXPECT_EQ(entry->Device->Device, queue_);
    EXPECT_EQ(entry->Device->Driver, "");
    EXPECT_EQ(entry->Device->Port, "");
    // Building the list chooses nothing.
    EXPECT_EQ(printer.State(), TPrinterState::psNoHandle);
    EXPECT_EQ(printer.Capabilities(), 0);

    EXPECT_GT(printer.GetPageWidth(), 0);
    EXPECT_EQ(printer.GetPrinterIndex(), entry - list.begin());
    EXPECT_EQ(printer.State(), TPrinterState::psHandleIC);
    EXPECT_EQ(printer.Capabilities(), 7);
    EXPECT_EQ(printer.GetHandle()->logicalDpiX(), 300);
    EXPECT_EQ(printer.GetNumCopies(), 1);
    EXPECT_EQ(printer.GetOrientation(), TPrinterOrientation::poPortrait);

    // -1 selects the default printer again, which is the same queue, so the index does not change.
    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.GetPrinterIndex(), entry - list.begin());
    const int count = static_cast<int>(printer.GetPrinters().size());
    // count is one past the last entry, and -1 is the only negative index accepted, so all three
    // values must throw SPrinterIndexError.
    for (int bad : {count, count + 5, -2}) {
        try {
            printer.SetPrinterIndex(bad);
            ADD_FAILURE() << bad;
        } catch (const EPrinter& e) {
            EXPECT_EQ(e.Message(), SPrinterIndexError) << bad;
        }
    }
}

// The family ini's [windows] device= line names the default printer; without it the system's default queue
// (here through LPDEST, which CUPS reads) is taken. A default that is not a queue is an error on every need.
TEST_F(Impressao, TheDefaultPrinterComesFromTheIniOrTheSystem) {
    // ini is the file's content, lpdest is the value of LPDEST or null to unset it, and found
    // tells whether the test queue must be the one chosen.
    struct Case {
        std::string ini;
        const char* lpdest;
        bool found;
    };
    // In order: the ini wins over a bogus LPDEST; blanks before the name and a missing driver and
    // port are accepted; with no [windows] section LPDEST decides; an ini naming a missing queue
    // is an error even though LPDEST is valid, so there is no fallback; with neither, an error.
    const Case cases[] = {
        {"[windows]\r\ndevice=" + queue_ + ",cups,\r\n", "NaoExiste", true},
        {"[windows]\r\ndevice=  " + queue_ + "\r\n", nullptr, true},
        {"[outra]\r\nx=1\r\n", queue_.c_str(), true},
        {"[windows]\r\ndevice=NaoExiste,winspool,Ne00:\r\n", queue_.c_str(), false},
        {"[outra]\r\nx=1\r\n", "NaoExiste", false},
    };
    // Saved so the environment can be restored after the loop; a null value means the variable was
    // unset, which differs from an empty one.
    const QByteArray previous = qgetenv("LPDEST");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        testsupport::WriteFile(ArquivoPerfilImpressora, c.ini);
        if (c.lpdest)
            qputenv("LPDEST", c.lpdest);
        else
            qunsetenv("LPDEST");
        TVexoPrinter printer;
        if (c.found) {
            const TPrinterList& list = printer.GetPrinters();
            EXPECT_EQ(list.at(printer.GetPrinterIndex()).Device->Device, queue_);
            continue;
        }
        // All four calls run on the same object, so a first failure cannot leave the later calls
        // working on some other printer.
        for (auto call : std::vector<std::function<void()>>{
                 [&] { printer.GetPrinterIndex(); }, [&] { printer.GetPageHeight(); },
                 [&] { printer.GetNumCopies(); }, [&] { printer.BeginDoc(); }}) {
            try {
                call();
                ADD_FAILURE() << "no error";
            } catch (const EPrinter& e) {
                EXPECT_EQ(e.Message(), SNoDefaultPrinter);
            }
        }
        EXPECT_FALSE(printer.Printing());
    }
    // Restores LPDEST as it was before the test, or unsets it if it had no value.
    if (previous.isNull())
        qunsetenv("LPDEST");
    else
        qputenv("LPDEST", previous);
}

// A printer set by name that CUPS does not know: its entry reads "<device> em <port>", the two
// queries fail with two different messages, and the object stays without a handle.
TEST_F(Impressao, AQueueThatIsNotThereOrRefusesJobsIsReported) {
    TVexoPrinter printer;
    printer.SetPrinter("NaoExiste", "", "LPT9", nullptr);
    const TPrinterList& list = printer.GetPrinters();
    EXPECT_EQ(list.at(printer.GetPrinterIndex()).Text, "NaoExiste em LPT9");
    ExpectError(SInvalidPrinterOp, [&] { printer.GetNumCopies(); });
    ExpectError(SInvalidPrinter, [&] { printer.GetPageWidth(); });
    EXPECT_EQ(printer.State(), TPrinterState::psNoHandle);

    // A queue that refuses the job: the document is not reported as printed.
    printer.SetPrinterIndex(-1);
    const QString queue = plat::ToQString(queue_);
    ASSERT_EQ(QProcess::execute(QStringLiteral("cupsreject"), {queue}), 0);
    printer.Title = "Recusado";
    printer.BeginDoc();
    printer.GetCanvas()->TextOut(0, 0, "Recusado");
    try {
        printer.EndDoc();
        ADD_FAILURE() << "no error";
    } catch (const EPrinter& e) {
        // The error only has to name the queue, so the rest of the message is not checked.
        EXPECT_NE(e.Message().find(queue_), std::string::npos) << e.Message();
    }
    // The queue accepts jobs again for the tests that follow.
    QProcess::execute(QStringLiteral("cupsaccept"), {queue});
    EXPECT_FALSE(printer.Printing());
    // No job was accepted, so no job id is recorded.
    EXPECT_EQ(printer.LastJobId(), 0);
}

TEST_F(Impressao, TheDocumentCycleChecksItsState) {
    TVexoPrinter printer;
    TPrinterCanvas* canvas = printer.GetCanvas();
    // Measuring needs no document; drawing does.
    EXPECT_GT(canvas->TextWidth("Medida"), 0);
    ExpectError(SNotPrinting, [&] { canvas->TextOut(0, 0, "x"); });
    ExpectError(SNotPrinting, [&] { canvas->FillRect(QRect(0, 0, 5, 5)); });
    ExpectError(SNotPrinting, [&] { printer.NewPage(); });
    ExpectError(SNotPrinting, [&] { printer.EndDoc(); });
    ExpectError(SNotPrinting, [&] { printer.Abort(); });

    // Counted before the aborted document so that the check after Abort can show that no job was
    // sent.
    const std::size_t jobsBefore = Jobs(queue_).size();
    printer.Title = "Abortado";
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 1);
    // While a document is open, starting another one and every setter below throw SPrinting.
    ExpectError(SPrinting, [&] { printer.BeginDoc(); });
    ExpectError(SPrinting, [&] { printer.SetNumCopies(2); });
    ExpectError(SPrinting, [&] { printer.SetOrientation(TPrinterOrientation::poLandscape); });
    ExpectError(SPrinting, [&] { printer.SetPrinterIndex(0); });
    ExpectError(SPrinting, [&] { printer.SetState(TPrinterState::psNoHandle); });
    canvas->TextOut(100, 100, "Nunca impresso");
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    // After Abort the object is idle again: it is not printing, the aborted flag reads false and
    // the page number goes back to 0.
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(printer.Aborted());
    EXPECT_EQ(printer.PageNumber(), 0);
    // Nothing reached the queue.
    EXPECT_EQ(Jobs(queue_).size(), jobsBefore);
    EXPECT_EQ(printer.LastJobId(), 0);

    // The same object prints the next document.
    printer.Title = "Depois do abortado";
    printer.BeginDoc();
    canvas->TextOut(0, 0, "Impresso");
    printer.EndDoc();
    const Pdf pdf = WaitForPdf(printer.LastJobId());
    EXPECT_EQ(pdf.Pages(), 1);
    EXPECT_TRUE(pdf.Text().contains(QStringLiteral("Impresso")));
    EXPECT_FALSE(pdf.Text().contains(QStringLiteral("Nunca")));
}

// firstPage is the value given to fSetPgIni, pages is how many pages the document draws, and
// sheets lists the page printed on each sheet.
struct FirstPageCase {
    int firstPage;
    int pages;
    std::vector<int> sheets; // the page number that each sheet carries
};

TEST_F(Impressao, PagesBelowTheFirstPageToOutputNeverReachPaper) {
    // First page 3 of 5 prints pages 3 to 5; when the document ends before page 3, its last page,
    // 2, is still printed on one sheet; 0 and 1 both print every page.
    const FirstPageCase cases[] = {
        {3, 5, {3, 4, 5}},
        {3, 2, {2}},
        {0, 2, {1, 2}},
        {1, 3, {1, 2, 3}},
    };
    for (const FirstPageCase& c : cases) {
        SCOPED_TRACE("first page " + std::to_string(c.firstPage) + " of " + std::to_string(c.pages));
        TVexoPrinter printer;
        printer.fSetPgIni(c.firstPage);
        // Set on this object and read back through the shared VexoPrinter(), so the value is held
        // once for all objects.
        EXPECT_EQ(VexoPrinter()->fGetPgIni(), c.firstPage); // one value for every object
        printer.Title = "Paginas";
        printer.BeginDoc();
        for (int page = 1; page <= c.pages; ++page) {
            if (page > 1) printer.NewPage();
            EXPECT_EQ(printer.PageNumber(), page);
            printer.GetCanvas()->TextOut(0, 0, "Pagina " + std::to_string(page));
        }
        printer.EndDoc();
        const Pdf pdf = WaitForPdf(printer.LastJobId());
        ASSERT_EQ(pdf.Pages(), static_cast<int>(c.sheets.size()));
        for (std::size_t sheet = 0; sheet < c.sheets.size(); ++sheet) {
            const QString text = pdf.Text(static_cast<int>(sheet) + 1).simplified();
            EXPECT_EQ(text, QStringLiteral("Pagina %1").arg(c.sheets[sheet])) << "sheet " << sheet + 1;
        }
    }
    // Set back to 0 so that later tests print every page; TearDown does the same.
    VexoPrinter()->fSetPgIni(0);
}

TEST_F(Impressao, TitleCopiesAndOrientationReachTheJob) {
    TVexoPrinter printer;
    printer.Title = "Relatorio mensal de backups do escritorio"; // 41 characters
    // Measured in portrait before the change, so that the landscape height can be compared with
    // it.
    const int portraitWidth = printer.GetPageWidth();
    printer.SetOrientation(TPrinterOrientation::poLandscape);
    printer.SetNumCopies(2);
    // Setting the orientation and the number of copies leaves the object without a handle, even
    // though GetPageWidth above had opened one.
    EXPECT_EQ(printer.State(), TPrinterState::psNoHandle);
    EXPECT_EQ(printer.GetOrientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(printer.GetNumCopies(), 2);
    EXPECT_GT(printer.GetPageWidth(), printer.GetPageHeight());
    EXPECT_EQ(printer.GetPageHeight(), portraitWidth);
    printer.BeginDoc();
    printer.GetCanvas()->TextOut(0, 0, "Paisagem");
    printer.EndDoc();
    const Pdf pdf = WaitForPdf(printer.LastJobId());

    std::string title;
    for (const auto& [id, t] : Jobs(queue_))
        if (id == printer.LastJobId()) title = t;
    // The job title is cut to 31 characters: "Relatorio mensal de backups do " ends with the blank
    // at character 31.
    EXPECT_EQ(title, "Relatorio mensal de backups do ");
    EXPECT_EQ(title.size(), 31u);
    // Two copies of the one page; the page turned on the sheet: the word runs up the paper.
    EXPECT_EQ(pdf.Pages(), 2);
    for (int sheet : {1, 2}) {
        const Word w = pdf.Find(sheet, QStringLiteral("Paisagem"));
        // A box more than three times taller than it is wide means the glyphs run up the sheet,
        // which happens only when the page is turned.
        EXPECT_GT(w.yMax - w.yMin, 3 * (w.xMax - w.xMin)) << sheet;
    }
}

TEST_F(Impressao, TheTextChannelPrintsAReportByLines) {
    // AssignPrn binds the stream to the shared printer; Rewrite opens the document and Close ends
    // it and sends the job.
    TPrnStream prn;
    AssignPrn(prn);
    VexoPrinter()->Title = "Relatorio em texto";
    prn.Rewrite();
    for (int i = 1; i <= 200; ++i)
        prn << "Linha " << (i < 10 ? "00" : i < 100 ? "0" : "") << i << '\n';
    prn.Close();
    const int job = VexoPrinter()->LastJobId();

    // Lines per page from the canvas at the queue's resolution: a line is the font's height and two pixels,
    // and a new page comes when the next line would pass the bottom less two lines.
    TPrinterCanvas* canvas = VexoPrinter()->GetCanvas();
    const int line = canvas->TextHeight("X") + 2;
    const int height = VexoPrinter()->GetPageHeight();
    int perPage = 0;
    // With a line of 50 px and a page of 3300 px, the loop stops at 64, since 65 × 50 = 3250
    // passes 3200; the next step makes it 65, so 200 lines need 4 pages.
    while ((perPage + 1) * line <= height - 2 * line)
        ++perPage;
    ++perPage; // the line that passes the limit is still on its page
    // Division rounded up: a last page that is only partly full still counts.
    const int expectedPages = (200 + perPage - 1) / perPage;

    const Pdf pdf = WaitForPdf(job);
    ASSERT_EQ(pdf.Pages(), expectedPages) << perPage << " lines a page";
    // Empty parts and blank lines are dropped, and trimming removes the layout padding and the
    // form feed that pdftotext writes between pages.
    const QStringList lines = pdf.Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList printed;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) printed << l.trimmed();
    ASSERT_EQ(printed.size(), 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(printed[i], QStringLiteral("Linha %1").arg(i + 1, 3, 10, QLatin1Char('0')));
    // The second page must begin with the first line that did not fit on the first one.
    EXPECT_TRUE(pdf.Text(2).trimmed().startsWith(
        QStringLiteral("Linha %1").arg(perPage + 1, 3, 10, QLatin1Char('0'))));
}

TEST_F(Impressao, TabsFormFeedsAndLongLinesInTheTextChannel) {
    TPrnStream prn;
    AssignPrn(prn);
    VexoPrinter()->Title = "Tabulacao";
    prn.Rewrite();
    TPrinterCanvas* canvas = VexoPrinter()->GetCanvas();
    // A tab stop is eight average character widths, in canvas pixels.
    const int tab = 8 * canvas->AverageCharWidth();
    const int dpi = canvas->PixelsPerInchX();
    // A long line of numbered words wraps where the next character no longer fits.
    std::string longLine;
    for (int i = 0; i < 60; ++i)
        longLine += "palavra" + std::to_string(i) + " ";
    // "\f" starts a new sheet, so the document must come out as two pages.
    prn << "A\tB\n" << longLine << "\n\fSegunda folha" << std::flush;
    prn.Close();
    const Pdf pdf = WaitForPdf(VexoPrinter()->LastJobId());
    ASSERT_EQ(pdf.Pages(), 2);
    const Word a = pdf.Find(1, QStringLiteral("A"));
    const Word b = pdf.Find(1, QStringLiteral("B"));
    // Pixels become points by 72 / dpi: at 300 dpi a tab of 200 px is 48 pt. A is at the start of
    // its line, so B lies one tab stop away.
    EXPECT_NEAR(b.xMin - a.xMin, tab * 72.0 / dpi, 0.5);
    // The long line is all there, cut over several lines of the sheet, none past the printable width.
    QString rebuilt;
    const QStringList sheetLines = pdf.Text(1).split(QLatin1Char('\n'));
    // The "A B" line is skipped; joining the other lines and removing blanks and form feeds must
    // rebuild the long line, so wrapping neither drops nor repeats a character.
    for (int i = 1; i < sheetLines.size(); ++i)
        rebuilt += sheetLines[i];
    rebuilt.remove(QLatin1Char(' ')).remove(QLatin1Char('\f'));
    EXPECT_EQ(rebuilt.toStdString(), QString::fromStdString(longLine).remove(QLatin1Char(' ')).toStdString());
    const Word first = pdf.Find(1, QStringLiteral("palavra0"));
    const Word last = pdf.Find(1, QStringLiteral("palavra59"));
    // The last word lies below the first, so the line was in fact wrapped.
    EXPECT_GT(last.yMin, first.yMax);
    for (const Word& w : pdf.Words(1))
        EXPECT_LE(w.xMax, PrintableOrigin().x() + VexoPrinter()->GetPageWidth() * 72.0 / dpi + 0.5);
    EXPECT_EQ(pdf.Text(2).simplified(), QStringLiteral("Segunda folha"));
}

TEST_F(Impressao, WritingToAClosedChannelFails) {
    TPrnStream prn;
    // Rewrite on a stream that is not bound to the printer throws EPrinter.
    EXPECT_THROW(prn.Rewrite(), EPrinter); // not bound to the printer yet
    AssignPrn(prn);
    // Writing to a stream that is bound but not open fails as a stream failure, not as EPrinter.
    EXPECT_THROW(prn << "x" << std::flush, std::ios_base::failure);
    // The error state must be cleared before the stream is used again; read back, the closed
    // channel gives only end of file, and no document was started.
    prn.clear();
    prn.Reset();
    EXPECT_EQ(prn.get(), std::char_traits<char>::eof());
    EXPECT_FALSE(VexoPrinter()->Printing());
}

TEST_F(Impressao, MillimetresAndPixelsAtTheQueuesResolution) {
    // 10 mm at 300 dpi is 10 / 25.4 × 300 = 118.1, rounded to 118.
    EXPECT_EQ(fCol(10), 118);
    EXPECT_EQ(fLin(10), 118);
    EXPECT_EQ(fCol(0), 0);
    TPrinterCanvas* canvas = VexoPrinter()->GetCanvas();
    // 25.4 mm is one inch, which is 300 px; back the other way, 300 px gives 25.4 mm, rounded to
    // 25, and 118 px gives 9.99 mm, rounded to 10.
    EXPECT_EQ(MMToPixelX(canvas, 25.4f), 300);
    EXPECT_EQ(MMToPixelY(canvas, 10.0f), 118);
    EXPECT_EQ(PixelToMMX(canvas, 300), 25);
    EXPECT_EQ(PixelToMMY(canvas, 118), 10);
    EXPECT_EQ(fUltX(canvas), VexoPrinter()->GetPageWidth());
    EXPECT_EQ(fUltY(canvas), VexoPrinter()->GetPageHeight());
    // The canvas font keeps its size in points at the printer's resolution.
    EXPECT_EQ(canvas->Font.PixelsPerInch, 300);
    EXPECT_EQ(canvas->Font.Size(), 10);
    // 10 pt at 300 dpi is 10 × 300 / 72 = 41.7, rounded to 42 and given as a negative height.
    EXPECT_EQ(canvas->Font.Height(), -42);
}

// SetPrinter installs the object it is given as the shared printer and returns the one it
// replaces; the caller owns the returned object, which is why it goes into a unique_ptr.
TEST(PPrinters, TheSharedPrinterCanBeReplacedAndTheUnitFreesIt) {
    auto mine = std::make_unique<TVexoPrinter>();
    TVexoPrinter* raw = mine.get();
    std::unique_ptr<TVexoPrinter> previous(SetPrinter(mine.release()));
    EXPECT_EQ(VexoPrinter(), raw);
    std::unique_ptr<TVexoPrinter> back(SetPrinter(previous.release()));
    EXPECT_EQ(back.get(), raw);

    // Ownership goes back to the shared slot, and the unit's finalization is then expected to free
    // it.
    SetPrinter(back.release());
    VexoFunc::PPrinters_Initialization();
    VexoFunc::PPrinters_Finalization();
    // The tear-down freed the shared object: nothing is left to hand back.
    EXPECT_EQ(SetPrinter(nullptr), nullptr);
}

// A canvas on an image of 254 dots per inch: 10 pixels to the millimetre, so halves come out exactly.
class ImageCanvas : public plat::TCanvas {
public:
    // 10000 dots per metre is 10 per millimetre, which is 254 dpi; SetHandle points the canvas at
    // the image.
    ImageCanvas() : image_(10, 10, QImage::Format_RGB32) {
        image_.setDotsPerMeterX(10000);
        image_.setDotsPerMeterY(10000);
        SetHandle(&image_, nullptr);
    }

private:
    QImage image_;
};

TEST(FuncImpressao, ConversionsRoundHalvesToEven) {
    ImageCanvas canvas;
    struct Case {
        float mm;
        int pixels;
    };
    // 0.25 mm is 2.5 px and rounds to 2; 0.75 mm is 7.5 px and rounds to 8; -0.25 mm gives -2.5 px
    // and rounds to -2: halves go to the even number.
    for (const Case& c : {Case{0.25f, 2}, Case{0.75f, 8}, Case{2.5f, 25}, Case{-0.25f, -2}})
        EXPECT_EQ(MMToPixelX(&canvas, c.mm), c.pixels) << c.mm;
    // 25 px is 2.5 mm and gives 2, 35 px is 3.5 mm and gives 4, while 44 and 46 px round to the
    // nearest millimetre, 4 and 5.
    for (const auto& [pixels, mm] : {std::pair{25, 2}, {35, 4}, {44, 4}, {46, 5}, {-25, -2}})
        EXPECT_EQ(PixelToMMY(&canvas, pixels), mm) << pixels;
}

TEST_F(Impressao, CentringAndLineSplitting) {
    TPrinterCanvas* canvas = VexoPrinter()->GetCanvas();
    const int w = canvas->TextWidth("Centro");
    // The space from 100 to 2000 is 1900 px wide, and the text starts half of what is left over,
    // with integer division, past the left edge.
    EXPECT_EQ(fCentraTextoX(canvas, 100, 2000, "Centro"), 100 + (1900 - w) / 2);
    // Blanks around the text are trimmed before it is measured, so the result is the same.
    EXPECT_EQ(fCentraTextoX(canvas, 100, 2000, "   Centro  "), 100 + (1900 - w) / 2);
    // A text wider than the space starts to the left of the left edge.
    EXPECT_LT(fCentraTextoX(canvas, 100, 100 + w / 2, "Centro"), 100);

    // Two words with a line break between them: two lines without the break.
    auto lines = fStringToLines("Uma\r\nDuas", canvas, 2000);
    ASSERT_EQ(lines->Count(), 2);
    EXPECT_EQ((*lines)[0], "Uma");
    EXPECT_EQ((*lines)[1], "Duas");
    // A first word wider than the width: an empty line, then the word cut where one more character and an X
    // would reach the width.
    const std::string longWord = "Paralelepipedo";
    const int width = canvas->TextWidth("Paralel");
    lines = fStringToLines(longWord + " fim", canvas, width);
    ASSERT_GE(lines->Count(), 3);
    EXPECT_EQ((*lines)[0], "");
    const std::string cut = (*lines)[1];
    // The cut piece plus an X reaches the width, while the piece one character shorter plus an X
    // stays below it.
    EXPECT_GE(canvas->TextWidth(cut + "X"), width);
    EXPECT_LT(canvas->TextWidth(cut.substr(0, cut.size() - 1) + "X"), width);
    std::string joined;
    for (int i = 0; i < lines->Count(); ++i)
        joined += (*lines)[i];
    // Joined again, the lines give back the whole input, so the cut drops no character.
    EXPECT_EQ(joined, longWord + " fim");
    // Words wrap at the width, keeping their blank.
    lines = fStringToLines("um dois tres quatro cinco seis", canvas, canvas->TextWidth("um dois tres "));
    ASSERT_EQ(lines->Count(), 3);
    EXPECT_EQ((*lines)[0], "um dois tres ");
    EXPECT_EQ((*lines)[1], "quatro cinco ");
    EXPECT_EQ((*lines)[2], "seis");
    // A width narrower than one character: each character on a line of its own, and no endless loop.
    lines = fStringToLines("abc", canvas, 1);
    // An empty first line, then one line for each of a, b and c.
    ASSERT_EQ(lines->Count(), 4);
    EXPECT_EQ((*lines)[0], "");
    EXPECT_EQ((*lines)[1], "a");
    EXPECT_EQ((*lines)[3], "c");
    EXPECT_EQ(fStringToLines("", canvas, 100)->Count(), 0);
    // With justifying on and a width of one pixel, the call still ends and reports a positive
    // height.
    EXPECT_GT(fJustifica("abc def", canvas, 0, 0, 1, false), 0);

    // Measuring a justified paragraph needs no document.
    const int h = canvas->TextHeight("X");
    // A single line takes one text height; the three wrapped lines below take three.
    EXPECT_EQ(fJustifica("Uma linha so", canvas, 0, 0, 2000, false), h);
    EXPECT_EQ(
        fJustifica("um dois tres quatro cinco seis", canvas, 0, 0, canvas->TextWidth("um dois tres "), false),
        3 * h);
    // An empty paragraph takes no height.
    EXPECT_EQ(fJustifica("", canvas, 0, 0, 100, false), 0);
}

TEST_F(Impressao, PageLabelTextAndJustifiedParagraphOnPaper) {
    TVexoPrinter* printer = VexoPrinter();
    printer->Title = "Folha de teste";
    printer->BeginDoc();
    TPrinterCanvas* canvas = printer->GetCanvas();
    const int dpi = canvas->PixelsPerInchX();
    // Left and right margins of the paragraph, 20 mm and 150 mm, in pixels.
    const int left = fCol(20), right = fCol(150);
    fTexto(20, 10, "Relatório de teste"_w);
    const std::string paragraph =
        "Salvora copia os arquivos escolhidos para um arquivo compactado no horario marcado e guarda as "
        "copias anteriores conforme o numero de copias de cada agendamento configurado pelo usuario.";
    // With drawing on, the paragraph is printed from the line at 30 mm, and the call returns the
    // height it took.
    const int height = fJustifica(paragraph, canvas, left, fLin(30), right, true);
    EXPECT_GT(height, 2 * canvas->TextHeight("X"));
    // Draws the page label; the test looks for it as "Folha" and "0012".
    fFolha(12, canvas);
    printer->EndDoc();
    const Pdf pdf = WaitForPdf(printer->LastJobId());
    // When SALVORA_IMPRESSAO_AMOSTRA names a file, the PDF is copied there so it can be looked at
    // by hand.
    if (const std::string sample = Env("SALVORA_IMPRESSAO_AMOSTRA"); !sample.empty()) {
        QFile::remove(QString::fromStdString(sample));
        QFile::copy(pdf.path, QString::fromStdString(sample));
    }
    ASSERT_EQ(pdf.Pages(), 1);
    const QPointF origin = PrintableOrigin();
    // Turns canvas pixels into points from the printable origin.
    auto pt = [&](int px) { return px * 72.0 / dpi; };

    const Word title = pdf.Find(1, QStringLiteral("Relat\u00f3rio"));
    EXPECT_NEAR(title.xMin, origin.x() + pt(fCol(20)), 1.0);

    // The label ends 10 mm from the right edge of the printable area, on its last line.
    const Word folha = pdf.Find(1, QStringLiteral("Folha"));
    const Word number = pdf.Find(1, QStringLiteral("0012"));
    // The number's right edge lies 10 mm inside the right end of the printable area.
    EXPECT_NEAR(number.xMax, origin.x() + pt(fUltX(canvas) - fCol(10)), 1.0);
    EXPECT_NEAR(folha.yMin, number.yMin, 0.5);
    // The label's bottom lies within one text height above the bottom of the printable area.
    EXPECT_GT(folha.yMax, origin.y() + pt(fUltY(canvas)) - pt(canvas->TextHeight("X")));
    EXPECT_LE(folha.yMax, origin.y() + pt(fUltY(canvas)) + 0.5);

    // Lines of the paragraph: each line but the last ends at the right margin.
    std::map<int, std::vector<Word>> rows;
    for (const Word& w : pdf.Words(1))
        if (w.yMin > origin.y() + pt(fLin(30)) - 2 && w.yMin < origin.y() + pt(fLin(30) + height))
            rows[static_cast<int>(std::lround(w.yMin))].push_back(w);
    ASSERT_GE(rows.size(), 3u);
    int row = 0;
    for (const auto& [y, words] : rows) {
        double xMin = 1e9, xMax = 0;
        for (const Word& w : words) {
            xMin = std::min(xMin, w.xMin);
            xMax = std::max(xMax, w.xMax);
        }
        EXPECT_NEAR(xMin, origin.x() + pt(left), 1.0) << "line " << row;
        // Justified lines reach the right margin within a point, while the last line stops at
        // least 5 pt short of it.
        if (++row < static_cast<int>(rows.size()))
            EXPECT_NEAR(xMax, origin.x() + pt(right), 1.0) << "line " << row;
        else
            EXPECT_LT(xMax, origin.x() + pt(right) - 5) << "last line";
    }
}

TEST_F(Impressao, PaperSizeOfTheNextJob) {
    TVexoPrinter* printer = VexoPrinter();
    // Sizes are in tenths of a millimetre: 2100 is 210 mm.
    fSetPrinterPage(9, 2100, 2970); // A4: only the paper size is marked as set
    std::string device, driver, port;
    TDeviceModeHandle mode;
    printer->GetPrinter(device, driver, port, mode);
    ASSERT_TRUE(mode);
    EXPECT_EQ(device, queue_);
    EXPECT_EQ(mode->dmFields, DM_PAPERSIZE);
    EXPECT_EQ(mode->dmPaperSize, 9);
    EXPECT_EQ(mode->dmPaperWidth, 2100);
    EXPECT_EQ(mode->dmPaperLength, 2970);

    fSetPrinterPage(11, 0, 0); // A5
    printer->Title = "A5";
    printer->BeginDoc();
    printer->GetCanvas()->TextOut(0, 0, "Meia folha");
    printer->EndDoc();
    const Pdf pdf = WaitForPdf(printer->LastJobId());
    const QSizeF size = pdf.PageSize();
    // A5 is 148 × 210 mm, which is 419.5 × 595.3 pt.
    EXPECT_NEAR(size.width(), 420, 1.5);
    EXPECT_NEAR(size.height(), 595, 1.5);

    fSetPrinterPage(DMPAPER_USER, 1000, 1500); // 100 x 150 mm
    printer->GetPrinter(device, driver, port, mode);
    // A user size marks all three fields as set, not only the paper size.
    EXPECT_EQ(mode->dmFields, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
    // 100 mm at 300 dpi is 1181 px; the queue's margins take part of that, hence the wide
    // tolerance.
    EXPECT_NEAR(printer->GetPageWidth(), 100 / 25.4 * 300, 120); // less the queue's margins
}

} // namespace
