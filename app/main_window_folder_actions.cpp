// The actions on the current line of the result list: open its folder, copy its name,
// send it to the trash, the help items, and the filters that derive a new search from it.
#include "app/desktop.h"
#include "app/dialogs.h"
#include "app/folder_operation_run.h"
#include "app/handler_guard.h"
#include "app/main_window.h"
#include "app/result_list_view.h"
#include "app/tray_notice.h"
#include "errors/user_error.h"
#include "folderops/desktop_opening.h"
#include "folderops/recycle_folder.h"
#include "search/folder_search.h"
#include "search/result_filters.h"
#include "store/activity_log_writer.h"
#include "store/program_folders.h"
#include "store/search_history.h"
#include "store/stored_names.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

namespace {

const char16_t kNestingHelp[] =
    u"Le déplacement sert à imbriquer les dossiers du même patient\r\n\r\nPour déplacer un "
    u"dossier dans un autre\r\n\r\nSélectionner le \"premier dossier\" à la souris et glisser "
    u"la barre sous le nom du \"dossier de destination\"";

// A list line names an entry of the start folder; anything else would make its path
// another folder (an empty line: the start folder itself).
bool isEntryName(const QString &line)
{
    return !line.isEmpty() && line != u"." && line != u".." && !line.contains(u'/');
}

// Puts text on the clipboard and checks that the clipboard took it: an action must not go
// on, nor a balloon say "Copié", over a clipboard that holds something else.
void putOnClipboard(Desktop &desktop, const QString &text)
{
    desktop.setClipboardText(text);
    if (desktop.clipboardText() != text) {
        throw palvoric::UserError(QStringLiteral("Impossible d'ouvrir le Presse-papiers : %1")
                                      .arg(QStringLiteral("il n'a pas accepté le texte")));
    }
}

// The history gets the entry on top unless it holds it already (letters a to z in either
// case); the box keeps the entry as its text.
void addToSearchHistory(QComboBox *box, const QString &entry)
{
    QStringList history;
    for (int i = 0; i < box->count(); ++i)
        history.append(box->itemText(i));
    if (store::addToHistory(history, entry, box->currentText())) {
        box->insertItem(0, history.first());
        box->setEditText(entry);
    }
}

using LaunchMessage = QString (*)(const platform::LaunchReport &, const QString &);

// What shows, once the program asked to open path has told what became of it, the failure
// it reported, if any, in the standard error box. The window may have gone meanwhile.
platform::LaunchHandler launchFailureShower(Desktop &desktop, QObject *window,
                                            LaunchMessage message, const QString &path)
{
    return [&desktop, window = QPointer<QObject>(window), message,
            path](const platform::LaunchReport &report) {
        if (!window)
            return;
        const QString text = message(report, path);
        if (!text.isEmpty())
            reportHandlerError(desktop, text);
    };
}

// Runs check, which asks the disk or the server, on a worker while the window stays live;
// Unreachable when the user left it because it did not answer.
folderops::Opening checkOffWindowThread(QWidget *window, const QString &name,
                                        std::function<folderops::Opening()> check)
{
    const auto result =
        std::make_shared<std::atomic<folderops::Opening>>(folderops::Opening::Unreachable);
    FolderOperationRun run(window, QStringLiteral("Ouverture de \"%1\"").arg(name));
    if (run.exec([result, check = std::move(check)](const transfer::MoveProgress &) {
            result->store(check());
        }) == FolderOperationRun::Outcome::Left)
        return folderops::Opening::Unreachable;
    return result->load();
}

// The filters, each giving the new search text of a line.
std::optional<QString> sameSurnameFilter(const QString &line)
{
    return search::sameSurnameText(line);
}

std::optional<QString> sameFullNameFilter(const QString &line)
{
    return search::sameSurnameAndFirstNameText(line);
}

} // namespace

void MainWindow::wireFolderActions()
{
    connect(m_ui.actionFolderOpen, &QAction::triggered, this,
            guarded(&MainWindow::openCurrentFolder));
    // A double click anywhere in the list, or Enter there, opens the current line.
    connect(m_ui.resultList, &ResultListView::listDoubleClicked, this,
            guarded(&MainWindow::openCurrentFolder));
    connect(m_ui.resultList, &ResultListView::enterPressed, this,
            guarded(&MainWindow::openCurrentFolder));

    // The copy: the action (button, menu item, Ctrl+C), and every line the user selects
    // with the mouse or the keyboard; never a line the program selects.
    connect(m_ui.actionFolderCopyName, &QAction::triggered, this,
            guarded(&MainWindow::copyCurrentName));
    connect(m_ui.resultList, &ResultListView::userSelectedLine, this,
            guarded(&MainWindow::copyCurrentName));

    connect(m_ui.actionFolderTrash, &QAction::triggered, this,
            guarded(&MainWindow::trashCurrentFolder));
    connect(m_ui.actionHelpRevisions, &QAction::triggered, this,
            guarded(&MainWindow::openRevisionNotes));
    connect(m_ui.actionHelpNesting, &QAction::triggered, this,
            guarded(&MainWindow::showNestingHelp));

    const std::pair<QAction *, FilterFunction> filters[] = {
        {m_ui.actionFilterSurname, &sameSurnameFilter},
        {m_ui.actionFilterFullName, &sameFullNameFilter},
        {m_ui.actionFilterFirstName, &search::sameFirstNameText},
    };
    for (const auto &[action, filter] : filters) {
        connect(action, &QAction::triggered, this,
                [this, filter = filter] { guard([&] { applyFilter(filter); }); });
    }
}

// ---- open, copy, trash ------------------------------------------------------------------

void MainWindow::openCurrentFolder()
{
    if (m_ui.resultList->currentLine() < 0) {
        alertBox(m_desktop,
                 QStringLiteral("Vous devez sélectionner le dossier à ouvrir dans la liste"),
                 Desktop::DialogKind::Warning);
        return;
    }
    const QString entry = m_ui.resultList->currentLineText();
    // Set by the program: no search runs, the list keeps its lines.
    m_ui.searchBox->setEditText(entry);
    addToSearchHistory(m_ui.searchBox, entry);
    // Written on the log writer's thread; a failure shows in its own error box. The logs
    // keep the opening even when the file browser then fails: they record which patient's
    // folder was asked for and when, and the name went to the clipboard all the same.
    m_logWriter->logOpening(entry, store::programFolders().dataFolder);
    putOnClipboard(m_desktop, entry);
    const QString path = search::entryPath(startFolder(), entry);
    // The check asks the disk or the server: on a worker, left when it does not answer.
    const folderops::Opening checked =
        checkOffWindowThread(this, entry, [path] { return folderops::checkFolder(path); });
    if (checked != folderops::Opening::Opened)
        throw palvoric::UserError(folderops::folderOpeningMessage(checked, path));
    // The file browser is not waited for: a failure it reports shows later.
    const platform::LaunchHandler reported =
        launchFailureShower(m_desktop, this, &folderops::folderLaunchMessage, path);
    if (!m_desktop.openFolder(path, reported))
        throw palvoric::UserError(
            folderops::folderOpeningMessage(folderops::Opening::NoProgram, path));
}

void MainWindow::copyCurrentName()
{
    if (m_ui.resultList->currentLine() < 0) {
        alertBox(m_desktop,
                 QStringLiteral("Vous devez sélectionner le nom du dossier à copier dans la liste"),
                 Desktop::DialogKind::Warning);
        return;
    }
    putOnClipboard(m_desktop, m_ui.resultList->currentLineText());
    // The balloon shows what the clipboard really holds.
    m_trayNotice->notify(m_desktop.clipboardText(), QStringLiteral("Copié"));
}

void MainWindow::trashCurrentFolder()
{
    if (m_ui.resultList->currentLine() < 0) {
        alertBox(m_desktop,
                 QStringLiteral("Vous devez sélectionner le  dossier à supprimer dans la liste"),
                 Desktop::DialogKind::Warning);
        return;
    }
    const QString entry = m_ui.resultList->currentLineText();
    // Written by the worker, which may outlive this call when the folder stops answering.
    const auto result = std::make_shared<folderops::RecycleResult>();
    result->outcome = folderops::RecycleResult::Outcome::Missing;
    if (isEntryName(entry)) {
        const QString path = search::entryPath(startFolder(), entry);
        FolderOperationRun run(this, QStringLiteral("Envoi de \"%1\" à la corbeille").arg(entry));
        if (run.exec([result, path](const transfer::MoveProgress &) {
                *result = folderops::recycleFolder(path);
            }) == FolderOperationRun::Outcome::Left)
            throw palvoric::UserError(leftOperationText());
    }
    // The list is rebuilt whatever happened: a folder that went stays out of it, one that
    // could not go stays in it.
    runSearch();
    if (result->outcome != folderops::RecycleResult::Outcome::Recycled)
        throw palvoric::UserError(folderops::recycleFailureMessage(*result, entry));
}

// ---- help -------------------------------------------------------------------------------

void MainWindow::openRevisionNotes()
{
    const QString notes =
        store::programFolders().revisionNotesFolder + store::kRevisionNotesFileName;
    // Beside a copy run from the file server, the notes are on the share: checked on a
    // worker, as a patient's folder is.
    const folderops::Opening checked =
        checkOffWindowThread(this, store::kRevisionNotesFileName.trimmed(),
                             [notes] { return folderops::checkTextFile(notes); });
    if (checked != folderops::Opening::Opened)
        throw palvoric::UserError(folderops::notepadOpeningMessage(checked, notes));
    const platform::LaunchHandler reported =
        launchFailureShower(m_desktop, this, &folderops::notepadLaunchMessage, notes);
    if (!m_desktop.openTextFile(folderops::notepadFilePath(notes), reported))
        throw palvoric::UserError(
            folderops::notepadOpeningMessage(folderops::Opening::NoProgram, notes));
}

void MainWindow::showNestingHelp()
{
    infoBox(m_desktop, QString::fromUtf16(kNestingHelp));
}

// ---- filters ----------------------------------------------------------------------------

void MainWindow::applyFilter(FilterFunction filter)
{
    if (m_ui.resultList->count() == 0) {
        alertBox(m_desktop, QStringLiteral("La liste est vide !"), Desktop::DialogKind::Warning);
        return;
    }
    if (m_ui.resultList->currentLine() < 0) {
        alertBox(m_desktop, QStringLiteral("Vous devez sélectionner une ligne dans la liste"),
                 Desktop::DialogKind::Warning);
        return;
    }
    const std::optional<QString> text = filter(m_ui.resultList->currentLineText());
    if (!text)
        return; // a name of a single piece has no first name: nothing happens
    m_ui.searchBox->setEditText(*text);
    runSearch();
}
