// The search texts the three filters derive from a line, and the splitting rule behind
// the first-name filter.
#include "search/result_filters.h"

#include <QTest>

using namespace search;

// Each _data slot fills a table whose rows run one by one through the slot of the same name:
// derivedTexts checks the three filter texts for a line, and pieces checks the splitting they rest
// on.
class TstResultFilters : public QObject
{
    Q_OBJECT

private slots:
    void derivedTexts_data();
    void derivedTexts();
    void pieces_data();
    void pieces();
};

void TstResultFilters::derivedTexts_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("surnameAndFirstName");
    QTest::addColumn<QString>("firstName"); // null: nothing happens

    // The worked examples.
    QTest::newRow("DUPONT Marie 2019")
        << u"DUPONT Marie 2019"_qs << u"DUPONT"_qs << u"DUPONT Marie"_qs << u"* Marie"_qs;
    QTest::newRow("DUPONT Marie") << u"DUPONT Marie"_qs << u"DUPONT"_qs << u"DUPONT Marie"_qs
                                  << u"* Marie"_qs;
    QTest::newRow("DUPONT") << u"DUPONT"_qs << u"DUPONT"_qs << u"DUPONT"_qs << QString();
    // The two surname texts cut only at spaces: the surname is the text before the first space
    // ("LE"), and the pair is the text before the second space ("LE GALL"). The first-name filter
    // is "* " followed by the second piece, here "GALL".
    QTest::newRow("LE GALL Yann") << u"LE GALL Yann"_qs << u"LE"_qs << u"LE GALL"_qs
                                  << u"* GALL"_qs;
    QTest::newRow("DUPONT,Marie") << u"DUPONT,Marie"_qs << u"DUPONT,Marie"_qs << u"DUPONT,Marie"_qs
                                  << u"* Marie"_qs;
    // Commas do not cut the surname texts, so the whole line stays. The pieces are "DUPONT", an
    // empty piece and "Marie", so the first-name text is "* " followed by that empty second piece.
    QTest::newRow("DUPONT,,Marie")
        << u"DUPONT,,Marie"_qs << u"DUPONT,,Marie"_qs << u"DUPONT,,Marie"_qs << u"* "_qs;

    // Blanks where names do not usually have them.
    QTest::newRow("two spaces") << u"DUPONT  Marie"_qs << u"DUPONT"_qs << u"DUPONT "_qs
                                << u"* Marie"_qs;
    // The first space-cut piece is empty, so the surname is null. The pair runs up to the second
    // space, so it keeps the leading blank.
    QTest::newRow("leading space")
        << u" DUPONT Marie"_qs << QString() << u" DUPONT"_qs << u"* Marie"_qs;
    QTest::newRow("trailing space") << u"DUPONT "_qs << u"DUPONT"_qs << u"DUPONT "_qs << QString();
    // A tab is not a space for the two surname texts, but it is a blank for splitPieces.
    QTest::newRow("tab: a blank for the first name only")
        << u"DUPONT\tMarie"_qs << u"DUPONT\tMarie"_qs << u"DUPONT\tMarie"_qs << u"* Marie"_qs;
    QTest::newRow("line break in the name") << u"DUPONT\nMarie Léa"_qs << u"DUPONT\nMarie"_qs
                                            << u"DUPONT\nMarie Léa"_qs << u"* Marie"_qs;
    QTest::newRow("comma with blanks: one separator")
        << u"DUPONT , Marie"_qs << u"DUPONT"_qs << u"DUPONT ,"_qs << u"* Marie"_qs;
    // A comma at the very end still gives an empty last piece. Compare the pieces row "A, ", where
    // blanks after the comma leave only "A".
    QTest::newRow("comma at the end: empty last piece")
        << u"DUPONT,"_qs << u"DUPONT,"_qs << u"DUPONT,"_qs << u"* "_qs;
    QTest::newRow("double quote is a character")
        << u"O\"BRIEN \"Jo\""_qs << u"O\"BRIEN"_qs << u"O\"BRIEN \"Jo\""_qs << u"* \"Jo\""_qs;
    QTest::newRow("accents and a compound first name")
        << u"HÉLÈNE Anne-Marie 1975"_qs << u"HÉLÈNE"_qs << u"HÉLÈNE Anne-Marie"_qs
        << u"* Anne-Marie"_qs;
    QTest::newRow("one letter") << u"D"_qs << u"D"_qs << u"D"_qs << QString();
    QTest::newRow("empty") << QString() << QString() << QString() << QString();
}

// The two surname texts are compared as strings. The first-name filter is optional, and a null
// expected string means no value.
void TstResultFilters::derivedTexts()
{
    QFETCH(QString, line);
    QFETCH(QString, surname);
    QFETCH(QString, surnameAndFirstName);
    QFETCH(QString, firstName);
    QCOMPARE(sameSurnameText(line), surname);
    QCOMPARE(sameSurnameAndFirstNameText(line), surnameAndFirstName);
    const std::optional<QString> derived = sameFirstNameText(line);
    // Presence is checked first, so a missing value fails this comparison instead of being
    // dereferenced.
    QCOMPARE(derived.has_value(), !firstName.isNull());
    if (derived)
        QCOMPARE(*derived, firstName);
}

void TstResultFilters::pieces_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("words") << u"LE GALL Yann"_qs << QStringList{u"LE"_qs, u"GALL"_qs, u"Yann"_qs};
    // Space, tab, CR and LF all count as blanks. Runs of them make one cut, and blanks at either
    // end give no piece.
    QTest::newRow("runs of blanks") << u"  A \t\r\n B  "_qs << QStringList{u"A"_qs, u"B"_qs};
    // Blanks alone between two commas give an empty piece, as do the sides of a leading or lone
    // comma.
    QTest::newRow("empty piece between commas")
        << u"A, ,B"_qs << QStringList{u"A"_qs, QString(), u"B"_qs};
    QTest::newRow("leading comma") << u",A"_qs << QStringList{QString(), u"A"_qs};
    QTest::newRow("lone comma") << u","_qs << QStringList{QString(), QString()};
    QTest::newRow("comma then blanks at the end") << u"A, "_qs << QStringList{u"A"_qs};
    QTest::newRow("blanks only") << u" \t "_qs << QStringList();
    QTest::newRow("empty") << QString() << QStringList();
}

void TstResultFilters::pieces()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QCOMPARE(splitPieces(line), expected);
}

QTEST_GUILESS_MAIN(TstResultFilters)
#include "tst_result_filters.moc"
