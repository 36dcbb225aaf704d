// The French messages of a folder nested into another: the text for every reason a move
// gives, and the messages of the refusals and failures met on real folders.
#include "errors/system_error_text.h"
#include "folderops/folder_nesting.h"
#include "tests/support/patient_files.h"
#include "tests/support/prerequisite.h"
#include "tests/support/small_tmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <unistd.h>

using folderops::NestingResult;
using transfer::MoveResult;
using Outcome = MoveResult::Outcome;
using Reason = MoveResult::Reason;

// Registers both enums with Qt's meta-type system so that QTest::addColumn can declare them as
// data columns and QFETCH can read them back; without it the typed columns would not compile.
Q_DECLARE_METATYPE(transfer::MoveResult::Outcome)
Q_DECLARE_METATYPE(transfer::MoveResult::Reason)

class TstFolderNesting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt runs messages once for each row that messages_data adds, under that row's name.
    void messages_data();
    void messages();
    // Qt runs refusals once for each row that refusals_data adds.
    void refusals_data();
    void refusals();
    void fullDiskAcross();
};

// Each row builds a MoveResult from an outcome, a reason, an errno value and an entry, and gives
// the exact French text nestingMessage must return; an empty expected text means that outcome
// carries no message at all.
void TstFolderNesting::messages_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<Reason>("reason");
    // An errno value; 0 where the row's reason carries no system error.
    QTest::addColumn<int>("error");
    // The entry the reason is about, written from the source folder's name down; for SourceChanged
    // it packs every kept entry, split by messages().
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");
    // Shared opening of the refusals that name both folders, each by its last path component only.
    const QString into =
        u"Impossible de déplacer \"DUPONT Marie\" dans \"DUPONT Marie 2019\" : "_qs;
    // Closing of the refusals: nothing has moved, so nothing needs undoing.
    const QString notMoved = u". Rien n'a été déplacé."_qs;

    // A clean move and a cancelled one both give an empty message.
    QTest::newRow("clean move") << Outcome::Moved << Reason::None << 0 << QString() << QString();
    QTest::newRow("cancelled") << Outcome::Cancelled << Reason::None << 0 << QString() << QString();
    QTest::newRow("source missing")
        << Outcome::Refused << Reason::SourceMissing << 0 << QString()
        << u"Impossible de déplacer \"DUPONT Marie\" : il n'existe plus à cet emplacement "
           "(déplacé ou supprimé entre-temps). Rien n'a été déplacé."_qs;
    // ENOENT comes with the reason, yet the expected text quotes no system text: this refusal has
    // its own fixed wording.
    QTest::newRow("destination missing")
        << Outcome::Refused << Reason::DestinationMissing << ENOENT << QString()
        << u"Impossible de déplacer \"DUPONT Marie\" : le dossier de destination \"DUPONT Marie "
           "2019\" n'existe plus. Rien n'a été déplacé."_qs;
    QTest::newRow("destination not a folder")
        << Outcome::Refused << Reason::DestinationNotFolder << ENOTDIR << QString()
        << u"Impossible de déplacer \"DUPONT Marie\" : \"DUPONT Marie 2019\" n'est pas un "
           "dossier. Rien n'a été déplacé."_qs;
    QTest::newRow("into itself")
        << Outcome::Refused << Reason::IntoItself << 0 << QString()
        << into +
               u"un dossier ne peut pas être déplacé dans lui-même ni dans l'un de ses "
               "sous-dossiers"_qs +
               notMoved;
    // This refusal has its own sentence and does not use the shared opening.
    QTest::newRow("already in the destination")
        << Outcome::Refused << Reason::AlreadyInDestination << 0 << QString()
        << u"\"DUPONT Marie\" se trouve déjà dans \"DUPONT Marie 2019\". Rien n'a été déplacé."_qs;
    // A file or an empty folder holding the name is neither replaced; a folder with content adds
    // "fusionné", since nothing is merged into it either.
    QTest::newRow("name taken by a file")
        << Outcome::Refused << Reason::NameTakenByFile << 0 << QString()
        << into + u"un fichier de ce nom s'y trouve déjà. Rien n'a été déplacé ni remplacé."_qs;
    QTest::newRow("name taken by an empty folder")
        << Outcome::Refused << Reason::NameTakenByEmptyFolder << 0 << QString()
        << into +
               u"un dossier vide de ce nom s'y trouve déjà. Rien n'a été déplacé ni remplacé."_qs;
    QTest::newRow("name taken by a full folder")
        << Outcome::Refused << Reason::NameTakenByFolder << 0 << QString()
        << into + u"un dossier de ce nom s'y trouve déjà. Rien n'a été déplacé, remplacé ni "
                  "fusionné."_qs;
    // NameTakenByOther covers what is neither file nor folder, such as the dangling link of
    // refusals_data.
    QTest::newRow("name taken by something else")
        << Outcome::Refused << Reason::NameTakenByOther << 0 << QString()
        << into + u"un élément de ce nom s'y trouve déjà. Rien n'a été déplacé ni remplacé."_qs;
    // The entry is quoted in the sentence itself, with no system text.
    QTest::newRow("unsupported entry")
        << Outcome::Refused << Reason::UnsupportedEntry << 0 << u"DUPONT Marie/tube"_qs
        << into + u"\"DUPONT Marie/tube\" n'est ni un dossier, ni un fichier, ni un lien"_qs +
               notMoved;
    // With an error number and an entry, the system text comes first and the entry follows it in
    // parentheses.
    QTest::newRow("content that could not be taken out")
        << Outcome::Refused << Reason::SourceNotMovable << EACCES << u"DUPONT Marie/radios"_qs
        << into + u"accès refusé (\"DUPONT Marie/radios\")"_qs + notMoved;
    // With no entry, only the system text is given, without parentheses.
    QTest::newRow("system error") << Outcome::Failed << Reason::SystemError << EROFS << QString()
                                  << into + u"le disque est en lecture seule"_qs + notMoved;
    // A failed copy has its own opening and says the original was kept and the partial copy
    // removed; the entry again follows the system text in parentheses.
    QTest::newRow("copy failed on an entry")
        << Outcome::Failed << Reason::CopyFailed << ENOSPC << u"DUPONT Marie/radios/thorax.jpg"_qs
        << u"Le déplacement de \"DUPONT Marie\" vers \"DUPONT Marie 2019\" a échoué : le disque "
           "est plein (\"DUPONT Marie/radios/thorax.jpg\"). L'original est resté intact et la "
           "copie partielle a été retirée."_qs;
    // Same reason without an entry: no parentheses after the system text.
    QTest::newRow("copy failed on the sync")
        << Outcome::Failed << Reason::CopyFailed << EIO << QString()
        << u"Le déplacement de \"DUPONT Marie\" vers \"DUPONT Marie 2019\" a échoué : erreur "
           "d'entrée-sortie sur le disque. L'original est resté intact et la copie partielle a "
           "été retirée."_qs;
    // When the copy is made but not confirmed, the system text sits in parentheses within the
    // sentence and the original is said to stay in place.
    QTest::newRow("copy not confirmed")
        << Outcome::Copied << Reason::CopyNotSynced << EIO << QString()
        << u"\"DUPONT Marie\" a été copié dans \"DUPONT Marie 2019\", mais le disque n'a pas "
           "confirmé l'écriture (erreur d'entrée-sortie sur le disque) : l'original a été laissé "
           "à son emplacement."_qs;
    // entry: what stayed in the source, separated by "|".
    QTest::newRow("source changed during the copy")
        << Outcome::Copied << Reason::SourceChanged << 0 << u"DUPONT Marie/compte-rendu.odt"_qs
        << u"\"DUPONT Marie\" a été copié dans \"DUPONT Marie 2019\", mais l'original a changé "
           "pendant la copie : \"DUPONT Marie/compte-rendu.odt\" conservé à son emplacement, le "
           "reste de l'original a été retiré."_qs;
    // Five kept entries: the first three are quoted and the other 5 - 3 = 2 are only counted.
    QTest::newRow("many entries changed")
        << Outcome::Copied << Reason::SourceChanged << 0 << u"D/a|D/b|D/c|D/d|D/e"_qs
        << u"\"DUPONT Marie\" a été copié dans \"DUPONT Marie 2019\", mais l'original a changé "
           "pendant la copie : \"D/a\", \"D/b\", \"D/c\" et 2 autre(s) conservé à son "
           "emplacement, le reste de l'original a été retiré."_qs;
    // A volume mounted inside the folder is named by its entry and refused before anything moves.
    QTest::newRow("a volume mounted inside")
        << Outcome::Refused << Reason::MountInside << 0 << u"DUPONT Marie/cle-usb"_qs
        << into + u"\"DUPONT Marie/cle-usb\" est un autre volume monté dans le dossier"_qs +
               notMoved;
    // A runaway path is shortened in its middle: a message stays readable.
    const QString deep = u"DUPONT Marie"_qs + u"/sous-dossier"_qs.repeated(30);
    // The deep path is 12 + 30 × 13 = 402 characters; the expected text keeps its first 59 and
    // last 59 with "…" between, 119 characters in all. EMFILE's wording is taken from
    // errors::systemErrorText, so this row follows that function's text.
    QTest::newRow("long path shortened")
        << Outcome::Failed << Reason::CopyFailed << EMFILE << deep
        << u"Le déplacement de \"DUPONT Marie\" vers \"DUPONT Marie 2019\" a échoué : "_qs +
               errors::systemErrorText(EMFILE) + u" (\""_qs + deep.left(59) + u"…"_qs +
               deep.right(59) +
               u"\"). L'original est resté intact et la copie partielle a été retirée."_qs;
    // The copy exists but part of the original stayed: the message says where the rest is still
    // found.
    QTest::newRow("source not all removed")
        << Outcome::Copied << Reason::SourceNotRemoved << EACCES << u"DUPONT Marie/radios"_qs
        << u"\"DUPONT Marie\" a été copié dans \"DUPONT Marie 2019\", mais l'original n'a pas "
           "pu être retiré entièrement : accès refusé (\"DUPONT Marie/radios\"). Ce qui en "
           "reste est toujours à son ancien emplacement."_qs;
    // Even a Moved outcome gives a message when the final write was not confirmed.
    QTest::newRow("move not confirmed")
        << Outcome::Moved << Reason::MoveNotSynced << EIO << QString()
        << u"\"DUPONT Marie\" a été déplacé dans \"DUPONT Marie 2019\", mais le disque n'a pas "
           "confirmé l'écriture : erreur d'entrée-sortie sur le disque."_qs;
}

// The names are the last parts of the paths, a final "/" left out.
void TstFolderNesting::messages()
{
    QFETCH(Outcome, outcome);
    QFETCH(Reason, reason);
    QFETCH(int, error);
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    // The last member starts empty and is filled only for SourceChanged below.
    MoveResult move{outcome, reason, error, entry, {}};
    // For SourceChanged the entry column packs the kept list: "D/a|D/b|D/c|D/d|D/e" splits into
    // five entries, and entry becomes "D/a".
    if (reason == Reason::SourceChanged) {
        move.kept = entry.split(u'|');
        move.entry = move.kept.first();
    }
    // The source path ends in "/" and the destination does not: both must still give just their
    // last component as the name.
    QCOMPARE(folderops::nestingMessage(move, u"/srv/cabinet/DUPONT Marie/"_qs,
                                       u"/srv/cabinet/DUPONT Marie 2019"_qs),
             expected);
}

void TstFolderNesting::refusals_data()
{
    QTest::addColumn<QString>("taken"); // what holds the name in the destination already
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination"); // "" is the start folder itself
    QTest::addColumn<QString>("expected");    // %1: the start folder's name
    const QString into =
        u"Impossible de déplacer \"DUPONT Marie\" dans \"DUPONT Marie 2019\" : "_qs;
    // "file", "empty", "full" and "link" choose what refusals() makes under the patient's name
    // inside kOther before nesting.
    QTest::newRow("name taken by a file")
        << u"file"_qs << kPatient << kOther
        << into + u"un fichier de ce nom s'y trouve déjà. Rien n'a été déplacé ni remplacé."_qs;
    QTest::newRow("name taken by an empty folder")
        << u"empty"_qs << kPatient << kOther
        << into +
               u"un dossier vide de ce nom s'y trouve déjà. Rien n'a été déplacé ni remplacé."_qs;
    QTest::newRow("name taken by a full folder")
        << u"full"_qs << kPatient << kOther
        << into + u"un dossier de ce nom s'y trouve déjà. Rien n'a été déplacé, remplacé ni "
                  "fusionné."_qs;
    // A symbolic link to a target that does not exist is neither a file nor a folder, so it gets
    // the "élément" wording.
    QTest::newRow("name taken by a dangling link")
        << u"link"_qs << kPatient << kOther
        << into + u"un élément de ce nom s'y trouve déjà. Rien n'a été déplacé ni remplacé."_qs;
    // A folder nested into itself is named on both sides of the sentence.
    QTest::newRow("into itself")
        << QString() << kPatient << kPatient
        << u"Impossible de déplacer \"DUPONT Marie\" dans \"DUPONT Marie\" : un dossier ne peut "
           "pas être déplacé dans lui-même ni dans l'un de ses sous-dossiers. Rien n'a été "
           "déplacé."_qs;
    // The destination is named by its own last component, not by the full relative path.
    QTest::newRow("into its sub-folder")
        << QString() << kPatient << kPatient + u"/radios"_qs
        << u"Impossible de déplacer \"DUPONT Marie\" dans \"radios\" : un dossier ne peut pas "
           "être déplacé dans lui-même ni dans l'un de ses sous-dossiers. Rien n'a été "
           "déplacé."_qs;
    // refusals() never makes this source, so it is reported as no longer there.
    QTest::newRow("source vanished")
        << QString() << u"DURAND Paul"_qs << kOther
        << u"Impossible de déplacer \"DURAND Paul\" : il n'existe plus à cet emplacement "
           "(déplacé ou supprimé entre-temps). Rien n'a été déplacé."_qs;
    // A source whose parent folder is missing too gets the same message.
    QTest::newRow("source's folder vanished")
        << QString() << u"parti/DURAND Paul"_qs << kOther
        << u"Impossible de déplacer \"DURAND Paul\" : il n'existe plus à cet emplacement "
           "(déplacé ou supprimé entre-temps). Rien n'a été déplacé."_qs;
    // The destination is named in the message even though it does not exist.
    QTest::newRow("destination vanished")
        << QString() << kPatient << u"DURAND Paul"_qs
        << u"Impossible de déplacer \"DUPONT Marie\" : le dossier de destination \"DURAND Paul\" "
           "n'existe plus. Rien n'a été déplacé."_qs;
    // refusals() writes facture.pdf as a plain file, so it is refused as not a folder.
    QTest::newRow("destination is a file")
        << QString() << kPatient << u"facture.pdf"_qs
        << u"Impossible de déplacer \"DUPONT Marie\" : \"facture.pdf\" n'est pas un dossier. "
           "Rien n'a été déplacé."_qs;
    // An empty destination is the temporary folder itself, the source's parent; its name is only
    // known at run time, hence %1.
    QTest::newRow("already in the destination")
        << QString() << kPatient << QString()
        << u"\"DUPONT Marie\" se trouve déjà dans \"%1\". Rien n'a été déplacé."_qs;
}

void TstFolderNesting::refusals()
{
    QFETCH(QString, taken);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, expected);
    // A fresh temporary folder for every row, removed when the row ends.
    QTemporaryDir dir;
    QVERIFY(fillPatientFolder(dir.filePath(kPatient)));
    QVERIFY(QDir().mkpath(dir.filePath(kOther)));
    QVERIFY(writeNativeFile(dir.filePath(u"facture.pdf"_qs), "%PDF"));
    // Where the patient folder would land inside kOther; a "taken" row puts something there first.
    const QString name = dir.filePath(kOther + u'/' + kPatient);
    // QVERIFY and QCOMPARE return from the test on failure, so a row whose setup fails stops
    // before nesting.
    if (taken == QLatin1String("file"))
        QVERIFY(writeNativeFile(name, "un autre contenu"));
    else if (taken == QLatin1String("empty"))
        QVERIFY(QDir().mkpath(name));
    else if (taken == QLatin1String("full"))
        QVERIFY(QDir().mkpath(name + u"/ses radios"_qs) &&
                writeNativeFile(name + u"/compte-rendu.txt"_qs, "autre patient"));
    else if (taken == QLatin1String("link"))
        QCOMPARE(::symlink("nulle-part", QFile::encodeName(name).constData()), 0);
    // Only the "already in the destination" row holds %1.
    if (expected.contains(QLatin1String("%1")))
        expected = expected.arg(QFileInfo(dir.path()).fileName());

    // An empty destination column stands for the temporary folder itself.
    const QString to = destination.isEmpty() ? dir.path() : dir.filePath(destination);
    const NestingResult nested = folderops::nestFolder(dir.filePath(source), to);
    // Every row of refusals_data is expected to be refused.
    QCOMPARE(nested.move.outcome, Outcome::Refused);
    QCOMPARE(nested.message, expected);
    // Whatever the refusal, the patient folder must still be a folder where it was.
    QVERIFY(QFileInfo(dir.filePath(kPatient)).isDir());
}

// A copy to another disk that fills up names the entry it could not write.
void TstFolderNesting::fullDiskAcross()
{
    // The tmpfs is a file system apart from the temporary folder, so the move has to copy, and its
    // small size fills up before the copy ends.
    SmallTmpfs disk; // 1 MiB
    if (!disk.isMounted())
        SKIP_OR_FAIL_WITHOUT(disk);
    QTemporaryDir dir;
    const QString source = dir.filePath(kPatient);
    // The two pictures added below are 2 × 400 × 1024 bytes, 800 KiB, on top of what
    // fillPatientFolder writes.
    QVERIFY(fillPatientFolder(source, 400 * 1024));
    QVERIFY(writeNativeFile(source + u"/radios/genou.jpg"_qs, patternBytes('g', 400 * 1024)));
    QVERIFY(writeNativeFile(source + u"/radios/main.jpg"_qs, patternBytes('m', 400 * 1024)));

    // The destination is the mount point itself, so the message names it by its last component,
    // known only at run time.
    const NestingResult nested = folderops::nestFolder(source, disk.path());
    QCOMPARE(nested.move.outcome, Outcome::Failed);
    // Only the start is checked, up to "radios/": which picture finds the disk full depends on the
    // order of the copy.
    QVERIFY2(nested.message.startsWith(
                 u"Le déplacement de \"DUPONT Marie\" vers \"%1\" a échoué : le disque est plein "
                 "(\"DUPONT Marie/radios/"_qs.arg(QFileInfo(disk.path()).fileName())),
             qPrintable(nested.message));
    // The end checks the entry's closing quote and that the partial copy was said to be removed.
    QVERIFY2(nested.message.endsWith(
                 u"\"). L'original est resté intact et la copie partielle a été retirée."_qs),
             qPrintable(nested.message));
}

// Builds a main with a QCoreApplication, which gives the event loop without a display.
QTEST_GUILESS_MAIN(TstFolderNesting)

#include "tst_folder_nesting.moc"
