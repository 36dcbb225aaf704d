/*
 * Tests the conversion between raw file-name bytes and QString. Valid UTF-8 decodes as text, and
 * each byte that is not part of valid UTF-8 becomes a lone surrogate from U+DC80 to U+DCFF that
 * carries that byte. As a result, any byte string survives a decode followed by an encode, and
 * distinct names stay distinct. The checks go from fixed edge-case rows, through every two-byte
 * string, to random short strings. Text that stands for no bytes, such as unpaired surrogates
 * outside that range, encodes to an empty array, and encodePath also refuses an embedded NUL.
 */
#include "platform/native_names.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using platform::decodeFileName;
using platform::encodeFileName;
using platform::encodePath;

class TstNativeNames : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void validUtf8DecodesAsUtf8_data();
    void validUtf8DecodesAsUtf8();
    void invalidBytesBecomeLoneSurrogates_data();
    void invalidBytesBecomeLoneSurrogates();
    void invalidNamesStayDistinct();
    void everyShortByteStringRoundTripsAndStaysDistinct();
    void randomByteStringsRoundTrip();
    void textWithoutBytes_data();
    void textWithoutBytes();
    void encodePathRefusesNul();
};

// The rows cover what a decoder could merge or drop: overlong forms, encoded surrogates, code
// points past U+10FFFF, sequences cut short at the end or before more text, byte order marks that
// must not be stripped, and a NUL and slash that no real name holds.
void TstNativeNames::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii") << QByteArray("DUPONT Marie 2019");
    QTest::newRow("accented NFC") << QByteArray("Lef\xC3\xA8vre \xC3\x89lo\xC3\xAFse");
    QTest::newRow("accented NFD") << QByteArray("Lefe\xCC\x80vre E\xCC\x81lo\xC3\xAFse");
    QTest::newRow("emoji") << QByteArray("MARTIN \xF0\x9F\x98\x80 Paul");
    QTest::newRow("latin-1 grave") << QByteArray("Lef\xE8vre");
    QTest::newRow("lone continuation") << QByteArray("\x80");
    QTest::newRow("byte FF") << QByteArray("\xFF\xFE");
    QTest::newRow("overlong NUL") << QByteArray("a\xC0\x80z");
    QTest::newRow("overlong slash") << QByteArray("\xE0\x80\xAF");
    QTest::newRow("encoded high surrogate") << QByteArray("\xED\xA0\x80");
    // ED B2 80 is the UTF-8 form of U+DC80, the first escape itself. Decoding it as that character
    // would collide with the escape given to a lone byte 80, so each of its bytes is escaped
    // instead.
    QTest::newRow("encoded escape surrogate") << QByteArray("\xED\xB2\x80");
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("truncated at end") << QByteArray("abc\xE2\x82");
    QTest::newRow("truncated before ascii") << QByteArray("\xE2\x82"
                                                          "abc");
    QTest::newRow("truncated before valid") << QByteArray("\xF0\x9F\x98\xF0\x9F\x98\x80");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "DUPONT");
    QTest::newRow("two byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF");
    QTest::newRow("byte order mark after invalid") << QByteArray("\xE8\xEF\xBB\xBF"
                                                                 "a");
    QTest::newRow("real replacement char") << QByteArray("\xEF\xBF\xBD");
    QTest::newRow("noncharacter") << QByteArray("\xEF\xBF\xBF");
    QTest::newRow("line break and tab") << QByteArray("DUPONT\nMarie\tJean\r");
    QTest::newRow("wildcards") << QByteArray("DU*PONT ?");
    QTest::newRow("nul and slash") << QByteArray("a\0b/c", 5);
    // This makes 255 bytes, the usual name-length limit: 100 encoded é take 200 bytes, then one
    // stray E9 and 54 x.
    QTest::newRow("255 bytes mixed")
        << (QByteArray("\xC3\xA9", 2).repeated(100) + "\xE9" + QByteArray(54, 'x'));
    QByteArray allBytes;
    // Every byte except NUL, in ascending order, in one name.
    for (int b = 1; b < 256; ++b)
        allBytes.append(char(b));
    QTest::newRow("every byte") << allBytes;
}

// Only decode followed by encode is checked here. The reverse need not hold, since some QStrings
// stand for no bytes.
void TstNativeNames::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeFileName(decodeFileName(bytes)), bytes);
}

void TstNativeNames::validUtf8DecodesAsUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("MARTIN Paul") << u"MARTIN Paul"_qs;
    QTest::newRow("accented") << QByteArray("Gu\xC3\xA9rin L\xC3\xA9\x61") << u"Guérin Léa"_qs;
    QTest::newRow("decomposed") << QByteArray("Le\xCC\x81\x61") << u"Le\u0301a"_qs;
    QTest::newRow("emoji") << QByteArray("\xF0\x9F\x98\x80") << u"\U0001F600"_qs;
    // A real U+FFFD in a name is ordinary text, distinct from the escapes given to invalid bytes.
    QTest::newRow("replacement char") << QByteArray("\xEF\xBF\xBD") << u"\uFFFD"_qs;
    // A byte order mark is kept as U+FEFF rather than skipped, so encoding gives back all three
    // bytes.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "A")
                                     << u"\uFEFFA"_qs;
}

// Both directions are checked, because valid UTF-8 must map to this exact text and back.
void TstNativeNames::validUtf8DecodesAsUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeFileName(bytes), text);
    QCOMPARE(encodeFileName(text), bytes);
}

void TstNativeNames::invalidBytesBecomeLoneSurrogates_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("latin-1") << QByteArray("Lef\xE8vre") << u"Lef\xDCE8vre"_qs;
    QTest::newRow("encoded surrogate")
        << QByteArray("\xED\xB2\x80") << QString::fromUtf16(u"\xDCED\xDCB2\xDC80");
    // In C3 C3 A9, the second C3 breaks the sequence the first one started. Only the first byte is
    // escaped, and decoding resumes at the second C3, reading C3 A9 as é (U+00E9).
    QTest::newRow("truncated then valid")
        << QByteArray("\xC3\xC3\xA9") << QString::fromUtf16(u"\xDCC3\x00E9");
}

void TstNativeNames::invalidBytesBecomeLoneSurrogates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeFileName(bytes), text);
}

void TstNativeNames::invalidNamesStayDistinct()
{
    // A plain UTF-8 decoder turns all of these into U+FFFD: an action on one line would
    // then reach another file, or none.
    const QList<QByteArray> names = {"DUPONT \xE8", "DUPONT \xE9", "DUPONT \xFF",
                                     "DUPONT \xEF\xBF\xBD"};
    // Confirms that QString::fromUtf8 really does merge E8 and E9, so the distinctness check below
    // is not trivial.
    QCOMPARE(QString::fromUtf8(names[0]), QString::fromUtf8(names[1]));
    QSet<QString> decoded;
    for (const QByteArray &name : names)
        decoded.insert(decodeFileName(name));
    // Four names in must give four different strings out, and the escape for E8 must not be
    // U+FFFD.
    QCOMPARE(decoded.size(), names.size());
    QVERIFY(!decodeFileName(names[0]).contains(QChar::ReplacementCharacter));
}

// All 65,536 two-byte strings, NUL included, must round-trip and decode to 65,536 different
// strings, so no two collide.
void TstNativeNames::everyShortByteStringRoundTripsAndStaysDistinct()
{
    QSet<QString> decoded;
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const QByteArray bytes = QByteArray(1, char(first)) + char(second);
            const QString text = decodeFileName(bytes);
            // QFAIL reports the offending bytes in hex, so a failure names the input it came from.
            if (encodeFileName(text) != bytes)
                QFAIL(qPrintable(u"no round trip for "_qs + QString::fromLatin1(bytes.toHex())));
            decoded.insert(text);
        }
    }
    QCOMPARE(decoded.size(), 256 * 256);
}

void TstNativeNames::randomByteStringsRoundTrip()
{
    // Mostly bytes that lead or continue multi-byte sequences, where the decoder's
    // boundaries matter.
    QRandomGenerator random(20240611);
    const QByteArray alphabet(
        "\x41\x80\x8F\x90\x9F\xA0\xBF\xC2\xC3\xDF\xE0\xE1\xED\xEF\xF0\xF4\xF5");
    for (int n = 0; n < 200000; ++n) {
        QByteArray bytes;
        // Lengths run from 1 to 8, since bounded(8) returns 0 to 7.
        const int length = 1 + random.bounded(8);
        for (int i = 0; i < length; ++i)
            bytes.append(alphabet[random.bounded(alphabet.size())]);
        if (encodeFileName(decodeFileName(bytes)) != bytes)
            QFAIL(qPrintable(u"no round trip for "_qs + QString::fromLatin1(bytes.toHex())));
    }
}

// Surrogates outside U+DC80 to U+DCFF that are not part of a valid pair stand for no byte
// sequence. This includes a low surrogate followed by a high one.
void TstNativeNames::textWithoutBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("lone high surrogate") << QString::fromUtf16(u"DUPONT \xD800");
    QTest::newRow("high surrogate then ascii") << QString::fromUtf16(u"\xD83D"
                                                                     "a");
    QTest::newRow("low surrogate below escapes") << QString::fromUtf16(u"a\xDC7F");
    QTest::newRow("low surrogate above escapes") << QString::fromUtf16(u"a\xDD00");
    QTest::newRow("swapped pair") << QString::fromUtf16(u"\xDE00\xD83D");
}

// Refusal shows as an empty array, and a path holding such text is refused whole rather than
// having that part dropped.
void TstNativeNames::textWithoutBytes()
{
    QFETCH(QString, text);
    QVERIFY(encodeFileName(text).isEmpty());
    QVERIFY(encodePath(u"/tmp/"_qs + text).isEmpty());
}

void TstNativeNames::encodePathRefusesNul()
{
    // An escape turns back into its raw byte, so the path carries the name's original bytes.
    QCOMPARE(encodePath(u"/tmp/DUPONT"_qs), QByteArray("/tmp/DUPONT"));
    QCOMPARE(encodePath(u"/tmp/Lef\xDCE8vre"_qs), QByteArray("/tmp/Lef\xE8vre"));
    // The explicit length of 14 keeps the NUL and the text after it in the QString. Passed to a C
    // call, that NUL would cut the path short at /tmp/a.
    QVERIFY(encodePath(QString::fromUtf16(u"/tmp/a\0/../etc", 14)).isEmpty());
}

QTEST_GUILESS_MAIN(TstNativeNames)
#include "tst_native_names.moc"
