/*
 * Converts a subset of RTF into a QTextDocument in one pass. The reader keeps a stack of group
 * states, pushing a copy at each opening brace and popping at each closing one, so formatting,
 * skipping and colour-table mode end with the group that set them. Plain bytes and hex escapes go
 * through Cp1252ToUnicode and are inserted with the current bold, italic, underline, size and
 * colour. Control words change that state, the paragraph format or the colour table, and unknown
 * ones are ignored. RichEditLoadFromFile reads a file, throws EInOutError if opening or reading
 * fails, and passes data starting with "{\rtf" to the reader, showing anything else as plain text.
 */
#include "platform/vcl/RichText.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <QColor>
#include <QFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <vector>

namespace plat {

namespace {

struct GroupState {
    bool bold = false, italic = false, underline = false;
    int halfPoints = 24;
    int color = 0;
    bool skip = false;
    bool colorTable = false;
    int ucSkip = 1;
};

class RtfReader {
public:
    // The document is cleared and a fresh cursor is bound to it. The first state belongs to the
    // outermost group.
    RtfReader(const QByteArray& in, QTextDocument& doc) : in_(in), cursor_(&doc) {
        doc.clear();
        cursor_ = QTextCursor(&doc);
        stack_.push_back({});
    }

    void Run() {
        while (pos_ < in_.size()) {
            const char c = in_[pos_++];
            if (c == '{') {
                // A nested group starts with a copy of its parent's state.
                stack_.push_back(stack_.back());
                // Nested groups do not inherit colour-table mode.
                stack_.back().colorTable = false;
            } else if (c == '}') {
                // An unmatched closing brace never pops the outermost state.
                if (stack_.size() > 1) stack_.pop_back();
            } else if (c == '\\') {
                Control();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks are not text in RTF, and paragraphs come only from \par or an
                // escaped break.
                continue;
            } else if (pendingSkip_ > 0) {
                --pendingSkip_;
            } else {
                Text(QChar(char16_t(Cp1252ToUnicode(static_cast<unsigned char>(c)))));
            }
        }
        // The final block gets the paragraph format that is in force at the end.
        cursor_.setBlockFormat(block_);
    }

private:
    GroupState& S() { return stack_.back(); }

    void Text(const QString& text) {
        if (S().skip) return;
        // Inside the colour table, text matters only as the ';' that ends each entry. An entry
        // with no \red, \green or \blue gives an invalid colour, which means the default.
        if (S().colorTable) {
            if (text == QStringLiteral(";")) {
                colors_.push_back(colorStarted_ ? QColor(red_, green_, blue_) : QColor());
                red_ = green_ = blue_ = 0;
                colorStarted_ = false;
            }
            return;
        }
        QTextCharFormat f;
        f.setFontWeight(S().bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(S().italic);
        f.setFontUnderline(S().underline);
        f.setFontPointSize(S().halfPoints / 2.0);
        // Index 0, indices out of range and invalid entries all leave the default text colour.
        if (S().color > 0 && S().color < int(colors_.size()) && colors_[std::size_t(S().color)].isValid())
            f.setForeground(colors_[std::size_t(S().color)]);
        cursor_.insertText(text, f);
    }

    void Control() {
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        // A hex escape is a backslash, a quote and two hex digits naming one byte. pos_ moves past
        // all three even when the digits do not parse, and such an escape inserts nothing.
        if (c == '\'') {
            bool ok = false;
            const int byte = in_.mid(pos_ + 1, 2).toInt(&ok, 16);
            pos_ += 3;
            if (pendingSkip_ > 0) {
                --pendingSkip_;
            } else if (ok) {
                Text(QChar(char16_t(Cp1252ToUnicode(static_cast<unsigned char>(byte)))));
            }
            return;
        }
        // A control symbol is a backslash followed by a single non-letter.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            switch (c) {
            case '\\':
            case '{':
            case '}':
                Text(QString(QChar(char16_t(c))));
                break;
            case '~':
                Text(QString(QChar(0x00A0)));
                break;
            case '_':
                Text(QString(QChar(0x2011)));
                break;
            case '*':
                // An optional destination: whoever does not know it skips it.
                S().skip = true;
                break;
            case '\r':
            case '\n':
                // A backslash before a raw line break starts a new paragraph.
                Paragraph();
                break;
            // Other control symbols are dropped.
            default:
                break;
            }
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])))
            ++pos_;
        const QByteArray word = in_.mid(start, pos_ - start);
        bool hasParam = false;
        int param = 0;
        const qsizetype numStart = pos_;
        // An optional signed decimal parameter follows, so \fs-4 gives -4. A lone '-' fails toInt
        // and leaves hasParam false.
        if (pos_ < in_.size() && (in_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(in_[pos_])))) {
            ++pos_;
            while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_])))
                ++pos_;
            param = in_.mid(numStart, pos_ - numStart).toInt(&hasParam);
        }
        // A single space after a control word is its delimiter, not text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        Word(word, hasParam, param);
    }

    void Paragraph() {
        // Groups that are skipped or in the colour table create no paragraphs.
        if (S().skip || S().colorTable) return;
        // The paragraph being closed takes block_, and the new block starts with the same format.
        cursor_.setBlockFormat(block_);
        cursor_.insertBlock(block_);
    }

    void Word(const QByteArray& w, bool hasParam, int param) {
        // Destinations whose contents are not shown as text; the rest of their group is skipped.
        static const QList<QByteArray> kSkipped = {
            "fonttbl",      "stylesheet", "info",      "pict",       "object",
            "header",       "footer",     "headerl",   "headerr",    "headerf",
            "footerl",      "footerr",    "footerf",   "listtable",  "listoverridetable",
            "rsidtbl",      "generator",  "xmlnstbl",  "themedata",  "colorschememapping",
            "latentstyles", "datastore",  "fldinst",   "footnote",   "annotation",
            "pntext",       "pntxta",     "pntxtb",    "bkmkstart",  "bkmkend",
            "filetbl",      "revtbl",     "userprops", "nonshppict", "template"};
        // A toggle word with no parameter or a nonzero one turns on, so \b is bold and \b0 is not.
        const bool on = !hasParam || param != 0;
        if (kSkipped.contains(w)) {
            S().skip = true;
        } else if (w == "colortbl") {
            S().colorTable = true;
        } else if (S().colorTable && (w == "red" || w == "green" || w == "blue")) {
            (w == "red" ? red_ : w == "green" ? green_ : blue_) = param;
            colorStarted_ = true;
        } else if (w == "par") {
            Paragraph();
        } else if (w == "line") {
            Text(QString(QChar::LineSeparator));
        } else if (w == "tab") {
            Text(QStringLiteral("\t"));
        } else if (w == "pard") {
            // \pard resets the paragraph format, and the alignment words that follow edit it.
            block_ = QTextBlockFormat();
        } else if (w == "ql") {
            block_.setAlignment(Qt::AlignLeft);
        } else if (w == "qc") {
            block_.setAlignment(Qt::AlignHCenter);
        } else if (w == "qr") {
            block_.setAlignment(Qt::AlignRight);
        } else if (w == "qj") {
            block_.setAlignment(Qt::AlignJustify);
        } else if (w == "plain") {
            const GroupState keep = S();
            S() = {};
            S().skip = keep.skip;
            S().ucSkip = keep.ucSkip;
        } else if (w == "b") {
            S().bold = on;
        } else if (w == "i") {
            S().italic = on;
        } else if (w == "ul") {
            S().underline = on;
        } else if (w == "ulnone") {
            S().underline = false;
        } else if (w == "fs" && hasParam && param > 0) {
            S().halfPoints = param;
        } else if (w == "cf" && hasParam) {
            S().color = param;
        } else if (w == "uc" && hasParam) {
            S().ucSkip = param;
        } else if (w == "u" && hasParam) {
            const char16_t unit = static_cast<char16_t>(param < 0 ? param + 65536 : param);
            Text(QString(QChar(unit)));
            pendingSkip_ = S().ucSkip;
        } else if (w == "emdash") {
            Text(QString(QChar(0x2014)));
        } else if (w == "endash") {
            Text(QString(QChar(0x2013)));
        } else if (w == "bullet") {
            Text(QString(QChar(0x2022)));
        } else if (w == "lquote") {
            Text(QString(QChar(0x2018)));
        } else if (w == "rquote") {
            Text(QString(QChar(0x2019)));
        } else if (w == "ldblquote") {
            Text(QString(QChar(0x201C)));
        } else if (w == "rdblquote") {
            Text(QString(QChar(0x201D)));
        }
    }

    const QByteArray& in_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    QTextBlockFormat block_;
    std::vector<GroupState> stack_;
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorStarted_ = false;
    int pendingSkip_ = 0;
};

} // namespace

void ReadRtf(const QByteArray& rtf, QTextDocument& document) {
    // The reader works on the document in place, so any earlier content is replaced.
    RtfReader(rtf, document).Run();
}

void RichEditLoadFromFile(QTextEdit* edit, std::string_view fileName) {
    QFile file(HostQPath(fileName));
    // A file that cannot be opened raises EInOutError with its name and Qt's error text.
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError("Não foi possível abrir o arquivo \""_w + std::string(fileName) +
                          "\": " + FromQString(file.errorString()));
    const QByteArray data = file.readAll();
    // A read failure raises the same kind of error, and nothing is loaded.
    if (file.error() != QFileDevice::NoError)
        throw EInOutError("Erro ao ler o arquivo \""_w + std::string(fileName) +
                          "\": " + FromQString(file.errorString()));
    // A file that is not RTF is shown as the plain text it is, as the control does.
    if (data.startsWith("{\\rtf"))
        ReadRtf(data, *edit->document());
    else
        edit->setPlainText(ToQString(std::string_view(data.constData(), std::size_t(data.size()))));
}

} // namespace plat
