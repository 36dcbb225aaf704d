#pragma once

#include <QLayout>

class ResultListView;

// Lays out one result list in its parent's contents area: the full width, and the largest
// height up to the area's that shows whole lines only, from the top. As a list box of
// integral height does: the last line is never cut, and the parent's face shows under it.
class WholeLinesLayout : public QLayout
{
public:
    explicit WholeLinesLayout(ResultListView *list, QWidget *parent);
    ~WholeLinesLayout() override;

    // The height of a list with its frame that shows whole lines only, at most height,
    // and at least one line.
    static int wholeLinesHeight(int height, int lineHeight, int frameWidth);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

private:
    ResultListView *m_list;
    QLayoutItem *m_item = nullptr;
};
