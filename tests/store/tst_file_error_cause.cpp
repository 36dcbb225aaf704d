// What a message about one of the program's files says after its first sentence: the
// system's text, as a sentence of its own, or why a planted link is refused.
#include "errors/system_error_text.h"
#include "files/trusted_links.h"
#include "store/file_error_cause.h"

#include <QTest>

#include <cerrno>

class TstFileErrorCause : public QObject
{
    Q_OBJECT

private slots:
    void cause_data();
    void cause();
};

void TstFileErrorCause::cause_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("cause");
    // The C library's French texts begin with a small letter; after the message's full
    // stop they start a sentence.
    QTest::newRow("small letter") << int(EISDIR) << "est un dossier"
                                  << "Est un dossier";
    QTest::newRow("accented small letter") << int(ENOENT) << "élément introuvable"
                                           << "Élément introuvable";
    QTest::newRow("capital already") << int(EACCES) << "Permission denied"
                                     << "Permission denied";
    QTest::newRow("no text") << int(EIO) << ""
                             << "";
    QTest::newRow("another account's link")
        << files::kUntrustedLinkError << "permission non accordée"
        << errors::untrustedLinkText(QStringLiteral("/srv/liste.txt"));
}

void TstFileErrorCause::cause()
{
    QFETCH(int, error);
    QFETCH(QString, systemText);
    QFETCH(QString, cause);
    QCOMPARE(store::fileErrorCause(QStringLiteral("/srv/liste.txt"), error, systemText), cause);
}

QTEST_GUILESS_MAIN(TstFileErrorCause)

#include "tst_file_error_cause.moc"
