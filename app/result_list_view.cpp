/*
 * Shows a ResultListModel of text lines in a QListView with single or extended selection, reports
 * user choices through signals and runs its own drag and drop of lines. The mouse handlers share
 * one state. A left press on a line arms it in m_armedLine. Moving beyond kDragStartDistance
 * starts the drag through startLineDrag. A release without a drag replays any press that was held
 * back in m_deferredPress. m_userSelecting is set only while key and mouse input is handled, so
 * moves of the current line made by code do not emit userSelectedLine. Drops are accepted only for
 * this process's line format; the m_dragOver callback decides whether a drag is accepted, and a
 * drop emits lineDropped.
 */
#include "app/result_list_view.h"

#include "app/result_list_model.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

// The payload of this format is the process id, a blank and the line number.
const QString kLineDragFormat = QStringLiteral("application/x-palvoric-list-line");

// A drag from another instance of the program carries another id, so isOwnLineDrag refuses it.
QByteArray processTag()
{
    return QByteArray::number(QCoreApplication::applicationPid());
}

} // namespace

ResultListView::ResultListView(QWidget *parent)
    : QListView(parent), m_model(new ResultListModel(this))
{
    setModel(m_model);
    // Every line is as tall as the others, so Qt can take one row's size for all rows.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lines are never shortened with an ellipsis; long ones are reached with the horizontal scroll
    // bar.
    setTextElideMode(Qt::ElideNone);
    // The list runs the drags of its lines itself.
    setDragEnabled(false);
    // Drag events reach the viewport, not the view, so the viewport must accept drops.
    viewport()->setAcceptDrops(true);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ResultListView::onCurrentChanged);
    connect(this, &QAbstractItemView::clicked, this, &ResultListView::onClicked);
}

ResultListView::~ResultListView() = default;

int ResultListView::currentLine() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

QString ResultListView::currentLineText() const
{
    const int row = currentLine();
    return row < 0 ? QString() : m_model->line(row);
}

int ResultListView::count() const
{
    return m_model->rowCount();
}

QString ResultListView::lineText(int row) const
{
    return m_model->line(row);
}

void ResultListView::setCurrentLine(int row)
{
    // An out-of-range row, including -1, clears the current line.
    if (row < 0 || row >= count()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = m_model->index(row);
    // In single selection, setCurrentIndex also selects the line. In extended selection, NoUpdate
    // moves the current line and leaves the selection as it is.
    if (selectionMode() == QAbstractItemView::SingleSelection)
        setCurrentIndex(index);
    else
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void ResultListView::setMultipleSelection(bool on)
{
    if (on == multipleSelection())
        return;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
    if (!on) {
        // A single-selection list shows at most its current line selected.
        const QModelIndex current = currentIndex();
        if (current.isValid() && selectionModel()->isSelected(current))
            selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
        else
            selectionModel()->clearSelection();
    }
}

bool ResultListView::multipleSelection() const
{
    return selectionMode() != QAbstractItemView::SingleSelection;
}

void ResultListView::markSelected(int row)
{
    // This adds to the selection without clearing it; rows out of range are ignored.
    if (row >= 0 && row < count())
        selectionModel()->select(m_model->index(row), QItemSelectionModel::Select);
}

QList<int> ResultListView::selectedLines() const
{
    QList<int> lines;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        lines.append(index.row());
    // The selection model lists rows in no set order, so they are sorted ascending.
    std::sort(lines.begin(), lines.end());
    return lines;
}

int ResultListView::lineIndexAt(const QPoint &point) const
{
    if (!viewport()->rect().contains(point))
        return -1;
    // Lines span the whole width, also where their text ends.
    const QModelIndex index = indexAt(QPoint(0, point.y()));
    // Returns -1 outside the viewport, and count() for a point below the last line, which is the
    // place after the end. Example: with 3 lines, a point under them gives 3.
    return index.isValid() ? index.row() : count();
}

int ResultListView::lineHeight() const
{
    // The first row's size hint is used when there is one; otherwise a sample "Ag" line is
    // measured through the style, and the font height is the last resort.
    if (count() > 0 && sizeHintForRow(0) > 0)
        return sizeHintForRow(0);
    // As the delegate sizes a line of text.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QStringLiteral("Ag");
    option.features |= QStyleOptionViewItem::HasDisplay;
    const int height =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    return height > 0 ? height : fontMetrics().height();
}

QRect ResultListView::lineRect(int line) const
{
    const int lines = count();
    QRect rect;
    if (line >= 0 && line < lines) {
        rect = visualRect(m_model->index(line));
    } else if (line == lines && lines > 0) {
        rect = visualRect(m_model->index(lines - 1));
        rect.translate(0, rect.height());
    } else if (line == 0) {
        rect = QRect(0, 0, 1, lineHeight());
    } else {
        return QRect();
    }
    // Rects span the whole viewport width.
    rect.setLeft(0);
    rect.setRight(viewport()->width() - 1);
    return rect;
}

void ResultListView::toggleDropBar(int line)
{
    // Naming the same line twice removes its bar again.
    if (!m_dropBars.removeOne(line))
        m_dropBars.append(line);
    viewport()->update();
}

QMimeData *ResultListView::lineDragData(int line)
{
    // The caller takes the data; QDrag::setMimeData gives its ownership to the drag.
    auto *data = new QMimeData;
    data->setData(kLineDragFormat, processTag() + ' ' + QByteArray::number(line));
    return data;
}

bool ResultListView::isOwnLineDrag(const QMimeData *data)
{
    // The blank after the id keeps a process whose id is a prefix of another's, such as 12 and
    // 123, from matching it.
    return data && data->hasFormat(kLineDragFormat) &&
           data->data(kLineDragFormat).startsWith(QByteArray(processTag() + ' '));
}

void ResultListView::onCurrentChanged(const QModelIndex &current)
{
    // Only current-line changes made by user input are reported. m_pressSelected keeps onClicked
    // from reporting the same press again at release.
    if (!m_userSelecting || !current.isValid())
        return;
    m_pressSelected = true;
    Q_EMIT userSelectedLine();
}

void ResultListView::onClicked()
{
    // A click on the line that was current already; a press that changed the current line
    // told it at the press.
    if (m_pressSelected)
        return;
    m_pressSelected = true;
    Q_EMIT userSelectedLine();
}

void ResultListView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        modifiers == Qt::NoModifier) {
        // Return and Enter are taken here; auto-repeat does not emit enterPressed again.
        event->accept();
        if (!event->isAutoRepeat())
            Q_EMIT enterPressed();
        return;
    }
    // Arrow and other keys run under m_userSelecting, so moving the current line by key emits
    // userSelectedLine.
    const QScopedValueRollback<bool> selecting(m_userSelecting, true);
    QListView::keyPressEvent(event);
}

void ResultListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    {
        // Where no line was pressed first, the list takes it as a press.
        const QScopedValueRollback<bool> selecting(m_userSelecting, true);
        QListView::mouseDoubleClickEvent(event);
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The release that ends the double click is no click of its own.
    m_pressSelected = true;
    Q_EMIT listDoubleClicked();
}

void ResultListView::mousePressEvent(QMouseEvent *event)
{
    // A new press resets every piece of press and drag state left by the one before.
    m_pressSelected = false;
    const QScopedValueRollback<bool> selecting(m_userSelecting, true);
    const QPoint point = event->position().toPoint();
    m_armedLine = -1;
    m_deferredPress.reset();
    m_dragStarted = false;
    if (event->button() == Qt::RightButton) {
        // QListView never sees a right press, so the selection is not changed.
        event->accept(); // the context menu follows; the selection stays
        return;
    }
    // Only a left press arms a line.
    const QModelIndex index = event->button() == Qt::LeftButton ? indexAt(point) : QModelIndex();
    if (index.isValid()) {
        m_armedLine = index.row();
        m_pressPoint = point;
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        const bool keepsSelection =
            multipleSelection() && selectionModel()->isSelected(index) &&
            (!modifiers.testFlag(Qt::ShiftModifier) || modifiers.testFlag(Qt::ControlModifier));
        if (keepsSelection) {
            // The line becomes current and the selection stays for the drag; a click
            // without a drag acts at release as it would have at the press.
            m_deferredPress.reset(event->clone());
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            event->accept();
            return;
        }
    }
    QListView::mousePressEvent(event);
}

void ResultListView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragStarted) {
        event->accept();
        return;
    }
    // Without an armed line, or without the left button down, QListView handles the move as usual.
    if (m_armedLine < 0 || !(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // An armed press never drag-selects: it starts the drag or waits.
    event->accept();
    const QPoint moved = event->position().toPoint() - m_pressPoint;
    // The drag waits until the pointer has moved the full distance along either axis.
    if (qAbs(moved.x()) < kDragStartDistance && qAbs(moved.y()) < kDragStartDistance)
        return;
    const int line = m_armedLine;
    // The press state is cleared before the drag runs, since the release may arrive while the drag
    // is in progress.
    m_armedLine = -1;
    m_deferredPress.reset();
    m_dragStarted = true;
    startLineDrag(line);
}

void ResultListView::mouseReleaseEvent(QMouseEvent *event)
{
    m_armedLine = -1;
    if (m_dragStarted) {
        // The release ended the drag: no click.
        m_dragStarted = false;
        // The view's own state from the press is reset, because QListView never saw this release.
        setState(NoState);
        event->accept();
        return;
    }
    const QScopedValueRollback<bool> selecting(m_userSelecting, true);
    // The held press is replayed first, so QListView sees a whole click at the line.
    if (m_deferredPress) {
        const std::unique_ptr<QMouseEvent> press = std::move(m_deferredPress);
        QListView::mousePressEvent(press.get());
    }
    QListView::mouseReleaseEvent(event);
}

void ResultListView::startLineDrag(int line)
{
    // When m_dragStarter is set, it runs instead of a real drag.
    if (m_dragStarter) {
        m_dragStarter(line);
        return;
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(lineDragData(line));
    // exec returns only when the drag is over, whether by a drop or a cancel.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    // However the drag ended, no bar stays behind.
    if (m_dragOver)
        m_dragOver(DragPhase::Leave, QPoint());
    // The drag flag and view state are reset here as well, in case the release never reached
    // mouseReleaseEvent.
    m_dragStarted = false;
    setState(NoState);
}

void ResultListView::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a menu, nothing opens.
    if (!m_menu)
        return;
    m_menu->popup(event->globalPos());
    event->accept();
}

void ResultListView::handleDragOver(DragPhase phase, QDragMoveEvent *event)
{
    // Only this process's line drags are accepted, and only while m_dragOver exists and returns
    // true for this point.
    if (!isOwnLineDrag(event->mimeData()) || !m_dragOver ||
        !m_dragOver(phase, event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ResultListView::dragEnterEvent(QDragEnterEvent *event)
{
    handleDragOver(DragPhase::Enter, event);
}

void ResultListView::dragMoveEvent(QDragMoveEvent *event)
{
    handleDragOver(DragPhase::Move, event);
}

void ResultListView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // The Leave phase lets the callback remove its bar.
    if (m_dragOver)
        m_dragOver(DragPhase::Leave, QPoint());
    event->accept();
}

void ResultListView::dropEvent(QDropEvent *event)
{
    // Drops from other processes or with other formats are refused.
    if (!isOwnLineDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    // The bar is gone before the drop is handled.
    if (m_dragOver)
        m_dragOver(DragPhase::Leave, point);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // lineDropped is emitted only after the bar has been removed and the drop accepted.
    Q_EMIT lineDropped(point);
}

void ResultListView::paintEvent(QPaintEvent *event)
{
    // The bars are painted over the lines that QListView has just drawn.
    QListView::paintEvent(event);
    if (m_dropBars.isEmpty())
        return;
    // Two pixels across the border between a line and the one above it, inverted.
    QPainter painter(viewport());
    // NotDestination inverts the pixels below and ignores the fill colour, so the bar shows on any
    // background.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const int line : std::as_const(m_dropBars)) {
        const QRect rect = lineRect(line);
        // The bar runs from one pixel above the line's top to its top row. A line with no rect,
        // out of range, gets no bar.
        if (!rect.isEmpty())
            painter.fillRect(QRect(rect.left(), rect.top() - 1, rect.width(), 2), Qt::black);
    }
}
