// What the text reports write for names that try to take over the terminal: every control byte and
// every byte that is not UTF-8 comes out as an escape, and the real program's lines hold none.
#include "AppImageFixture.h"
#include "HomeFixture.h"
#include "Process.h"
#include "Reports.h"
#include "Sandbox.h"

#include <QByteArrayView>
#include <QTest>

namespace {

// Reads the escapes back, the way a script would: "\\" is a backslash, "\xHH" one byte. None when
// the text holds anything else after a backslash, so an escape that could be read two ways fails.
std::optional<QByteArray> unescaped(const QByteArray& text) {
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            bytes += '\\';
            ++i;
            continue;
        }
        const auto isHexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
        if (i + 3 >= text.size() || text[i + 1] != 'x' || !isHexDigit(text[i + 2]) || !isHexDigit(text[i + 3]))
            return std::nullopt;
        const int value = text.mid(i + 2, 2).toInt(nullptr, 16);
        bytes += static_cast<char>(value);
        i += 3;
    }
    return bytes;
}

// The first byte that a terminal would act on, if any: C0 other than the line feed, DEL, or C1 in
// UTF-8 (C2 80 to C2 9F). Returns its offset, or -1.
qsizetype firstControlByte(const QByteArray& out) {
    for (qsizetype i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f)
            return i;
        if (byte == 0xc2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) <= 0x9f &&
            static_cast<unsigned char>(out[i + 1]) >= 0x80)
            return i;
    }
    return -1;
}

QByteArray escapedBytes(const QByteArray& bytes) {
    return QByteArray::fromStdString(Reports::escaped(std::string_view(bytes.constData(), bytes.size())));
}

} // namespace

class TestSafetyReports final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escapes_data();
    void escapes();
    void escapedTextsArePaddedAsShown();
    void programWritesNoControlBytes_data();
    void programWritesNoControlBytes();
};

void TestSafetyReports::escapes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("shown");

    // Plain text, UTF-8 of every length included, is written byte for byte.
    QTest::addRow("plain path") << QByteArray("/home/ann/Documents/notes (1).txt")
                                << QByteArray("/home/ann/Documents/notes (1).txt");
    QTest::addRow("empty") << QByteArray() << QByteArray();
    QTest::addRow("blank and tilde, the printable edges of ASCII") << QByteArray(" ~") << QByteArray(" ~");
    QTest::addRow("two-byte character") << QByteArray("caf\xc3\xa9") << QByteArray("caf\xc3\xa9");
    QTest::addRow("no-break space, right after C1") << QByteArray("a\xc2\xa0z") << QByteArray("a\xc2\xa0z");
    QTest::addRow("three-byte character") << QByteArray("\xe2\x82\xac 5") << QByteArray("\xe2\x82\xac 5");
    QTest::addRow("four-byte character") << QByteArray("\xf0\x9f\x93\x9c") << QByteArray("\xf0\x9f\x93\x9c");
    QTest::addRow("last code point") << QByteArray("\xf4\x8f\xbf\xbf") << QByteArray("\xf4\x8f\xbf\xbf");

    // C0 and DEL.
    QTest::addRow("escape that clears the screen") << QByteArray("1\x1b[2J") << QByteArray("1\\x1b[2J");
    QTest::addRow("line feed") << QByteArray("two\nlines") << QByteArray("two\\x0alines");
    QTest::addRow("carriage return") << QByteArray("ok\rgone") << QByteArray("ok\\x0dgone");
    QTest::addRow("tab and bell") << QByteArray("\t\a") << QByteArray("\\x09\\x07");
    QTest::addRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a\\x00b");
    QTest::addRow("unit separator, the last of C0") << QByteArray("\x1f") << QByteArray("\\x1f");
    QTest::addRow("DEL") << QByteArray("x\x7fy") << QByteArray("x\\x7fy");

    // C1 written in UTF-8: every byte of the character is escaped.
    QTest::addRow("U+0080, the first of C1") << QByteArray("\xc2\x80") << QByteArray("\\xc2\\x80");
    QTest::addRow("U+009B, the one-byte CSI") << QByteArray("1\xc2\x9b"
                                                            "2J")
                                              << QByteArray("1\\xc2\\x9b2J");
    QTest::addRow("U+009F, the last of C1") << QByteArray("\xc2\x9f") << QByteArray("\\xc2\\x9f");

    // The backslash itself, so that a name holding what looks like an escape stays told apart.
    QTest::addRow("backslash") << QByteArray("a\\b") << QByteArray("a\\\\b");
    QTest::addRow("name that looks like an escape") << QByteArray("\\x1b") << QByteArray("\\\\x1b");

    // Bytes that are not UTF-8, one escape each; what follows them is read afresh.
    QTest::addRow("Latin-1 accent") << QByteArray("caf\xe9") << QByteArray("caf\\xe9");
    QTest::addRow("CSI as a single byte") << QByteArray("\x9b"
                                                        "2J")
                                          << QByteArray("\\x9b2J");
    QTest::addRow("lone 0xff") << QByteArray("\xff") << QByteArray("\\xff");
    QTest::addRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("\\xc0\\xaf");
    QTest::addRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QByteArray(R"(\xed\xa0\x80)");
    QTest::addRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QByteArray(R"(\xf4\x90\x80\x80)");
    QTest::addRow("cut short before text") << QByteArray("\xe2\x82"
                                                         "A")
                                           << QByteArray(R"(\xe2\x82A)");
    QTest::addRow("cut short at the end") << QByteArray("end\xf0\x9f\x93") << QByteArray("end\\xf0\\x9f\\x93");
}

void TestSafetyReports::escapes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, shown);

    const QByteArray text = escapedBytes(bytes);

    QCOMPARE(text, shown);
    // Whatever came in, what goes out is UTF-8 a terminal only prints, and it reads back to the bytes.
    QVERIFY(QByteArrayView(text).isValidUtf8());
    QCOMPARE(firstControlByte(text), qsizetype(-1));
    QCOMPARE(unescaped(text), std::optional<QByteArray>(bytes));
    // The text overload agrees for everything a QString can hold.
    if (QByteArrayView(bytes).isValidUtf8())
        QCOMPARE(QByteArray::fromStdString(Reports::escaped(QString::fromUtf8(bytes))), shown);
}

void TestSafetyReports::escapedTextsArePaddedAsShown() {
    // The width counts what is written: the four characters of an escape, not the one they stand for.
    QCOMPARE(Reports::padded(QStringLiteral("a\tb"), 8), std::string("a\\x09b  "));
    QCOMPARE(Reports::padded(QStringLiteral("a\tb"), 3), std::string("a\\x"));
    QCOMPARE(Reports::notePart(QStringLiteral("From ~/two\nlines")), std::string("  (From ~/two\\x0alines)"));
    QCOMPARE(Reports::pathText(Path("/tmp/\x1b]0;owned\x07")), std::string("/tmp/\\x1b]0;owned\\x07"));
}

void TestSafetyReports::programWritesNoControlBytes_data() {
    QTest::addColumn<bool>("appImage");
    QTest::addRow("--scan-cleanup") << false;
    QTest::addRow("--scan-app on an AppImage") << true;
}

void TestSafetyReports::programWritesNoControlBytes() {
    QFETCH(bool, appImage);
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    QStringList arguments;
    if (appImage) {
        // The image names itself with control characters wherever its entry lets it.
        const Path image = sandbox.home() / "Applications" / "Tool\x1b[2J\xc2\x9b.AppImage";
        AppImageFixture::Contents contents;
        contents.files["org.example.tool.desktop"] =
            AppImageFixture::desktopEntry(QStringLiteral("Tool\x1b]0;owned\x07"), QStringLiteral("1\x1b[2J\x7f"),
                                          QStringLiteral("tool"), QStringLiteral("tool %U"));
        contents.files["AppRun"] = "#!/bin/sh\n";
        QByteArray why;
        if (!AppImageFixture::make(image, contents, &why))
            QSKIP(why.constData());
        arguments = {QStringLiteral("--scan-app"), QString::fromStdString(image.native())};
    } else {
        home.cache("App\x1b[2J\x1b[H", 4096);
        home.log("two\nlines\r.log", 4096);
        home.log("csi\xc2\x9b"
                 "31m.log",
                 8192);
        home.log(std::string("latin\xe9\x9b.log"), 4096);
        const Path trashed = home.trashFile("report.txt", 4096);
        Sandbox::makeText(trashed.parent_path().parent_path() / "info" / "report.txt.trashinfo",
                          "[Trash Info]\nPath=/home/ann/two%0Alines%1B%5B2J%7F.txt\n"
                          "DeletionDate=2026-03-12T10:00:00\n");
        arguments = {QStringLiteral("--scan-cleanup")};
    }

    const ProcessRun run = runProcess(QStringLiteral(BRINDLEWICK_BINARY), arguments,
                                      QProcessEnvironment::systemEnvironment(), {}, 120'000);

    QCOMPARE(run.exitCode, 0);
    const qsizetype control = firstControlByte(run.out);
    QVERIFY2(control < 0, run.out.mid(std::max<qsizetype>(0, control - 40), 80).toHex(' ').constData());
    QVERIFY(QByteArrayView(run.out).isValidUtf8());
    const QList<QByteArray> lines = run.out.split('\n');
    if (appImage) {
        // One header line telling the name and version, escaped, then the image and the total.
        QCOMPARE(lines.first(), QByteArray("Tool\\x1b]0;owned\\x07 1\\x1b[2J\\x7f [org.example.tool] protected=false"));
        QVERIFY2(run.out.contains("/Tool\\x1b[2J\\xc2\\x9b.AppImage"), run.out.constData());
        QVERIFY(lines.at(lines.size() - 2).startsWith("  total: "));
    } else {
        // Every hostile name is there, on a line of its own.
        for (const char* shown : {"/App\\x1b[2J\\x1b[H", "/two\\x0alines\\x0d.log", "/csi\\xc2\\x9b31m.log",
                                  "/latin\\xe9\\x9b.log", "/report.txt"}) {
            const auto names = [&](const QByteArray& line) { return line.startsWith("    ") && line.contains(shown); };
            QVERIFY2(std::count_if(lines.begin(), lines.end(), names) == 1, shown);
        }
        // Nine category lines, and the items they list: no name broke a line.
        QCOMPARE(lines.size(), 9 + 1 + 3 + 1 + 1);
    }
}

QTEST_GUILESS_MAIN(TestSafetyReports)
#include "test_safety_reports.moc"
