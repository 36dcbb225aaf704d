/*
 * Sizes a single result list so that it shows whole lines only. setGeometry takes the parent's
 * contents rectangle and asks the list for its line height and frame width. It then gives the list
 * the full width and a height rounded down by wholeLinesHeight. The layout holds at most one item.
 */
#include "app/whole_lines_layout.h"

#include "app/result_list_view.h"

#include <QWidgetItem>

WholeLinesLayout::WholeLinesLayout(ResultListView *list, QWidget *parent)
    : QLayout(parent), m_list(list)
{
    // No margins, so the list's frame sits flush with the area and wholeLinesHeight needs no
    // margin term.
    setContentsMargins(0, 0, 0, 0);
    addWidget(list);
}

WholeLinesLayout::~WholeLinesLayout()
{
    delete m_item;
}

int WholeLinesLayout::wholeLinesHeight(int height, int lineHeight, int frameWidth)
{
    // A line height of zero or less leaves the height as given and avoids a division by zero.
    if (lineHeight <= 0)
        return height;
    const int lines = qMax(1, (height - 2 * frameWidth) / lineHeight);
    return lines * lineHeight + 2 * frameWidth;
}

void WholeLinesLayout::addItem(QLayoutItem *item)
{
    // Adding a second item deletes the first. takeAt instead hands the item back to the caller,
    // who then owns it.
    delete m_item; // one list only
    m_item = item;
}

int WholeLinesLayout::count() const
{
    return m_item ? 1 : 0;
}

QLayoutItem *WholeLinesLayout::itemAt(int index) const
{
    return index == 0 ? m_item : nullptr;
}

QLayoutItem *WholeLinesLayout::takeAt(int index)
{
    if (index != 0 || !m_item)
        return nullptr;
    QLayoutItem *item = m_item;
    m_item = nullptr;
    return item;
}

QSize WholeLinesLayout::sizeHint() const
{
    return m_item ? m_item->sizeHint() : QSize();
}

QSize WholeLinesLayout::minimumSize() const
{
    return m_item ? m_item->minimumSize() : QSize();
}

Qt::Orientations WholeLinesLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

void WholeLinesLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    if (!m_item)
        return;
    // The parent's contents area, under the panel's band: the rectangle a layout is given
    // may be the parent's whole one.
    const QRect area = parentWidget() ? parentWidget()->contentsRect() : contentsRect();
    const int height = wholeLinesHeight(area.height(), m_list->lineHeight(), m_list->frameWidth());
    // qMin stops the one-line minimum from overflowing an area shorter than one line.
    m_item->setGeometry(QRect(area.left(), area.top(), area.width(), qMin(height, area.height())));
}
