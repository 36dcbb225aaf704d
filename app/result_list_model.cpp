#include "app/result_list_model.h"

#include <utility>

ResultListModel::ResultListModel(QObject *parent) : QAbstractListModel(parent) {}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return m_lines.at(index.row());
    default:
        return {};
    }
}

namespace {

// The lines of a large folder are a hundred thousand strings, whose freeing costs the
// window some milliseconds: from this many on, the former lines are freed once the
// window has shown the new ones, when it comes back to its events.
constexpr qsizetype kFreedLaterFrom = 10000;

} // namespace

void ResultListModel::setLines(QStringList lines)
{
    beginResetModel();
    QStringList former = std::exchange(m_lines, std::move(lines));
    endResetModel();
    if (former.size() >= kFreedLaterFrom)
        QMetaObject::invokeMethod(
            this, [former = std::move(former)] {}, Qt::QueuedConnection);
}

QString ResultListModel::line(int row) const
{
    return row >= 0 && row < m_lines.size() ? m_lines.at(row) : QString();
}
