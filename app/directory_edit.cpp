/*
 * A line edit with a folder button beside it. The button's click, F4 alone, or Alt+Down in the
 * edit all raise browseClicked(). The widget opens no chooser itself. Its text and focus are the
 * edit's.
 */
#include "app/directory_edit.h"

#include "app/app_resources.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

DirectoryEdit::DirectoryEdit(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_browse(new QToolButton(this))
{
    // Done before the icon below is loaded from the ":/" resources.
    initAppResources();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_browse);
    // Both as high as the field is made.
    m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_browse->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_browse->setIcon(QIcon(QStringLiteral(":/pictures/folder.svg")));
    // Tab skips the button; the keyboard reaches browsing through F4 or Alt+Down instead.
    m_browse->setFocusPolicy(Qt::NoFocus);
    m_browse->setCursor(Qt::ArrowCursor);
    // Focusing this widget, by Tab or by a buddy label, puts the caret in the edit.
    setFocusProxy(m_edit);
    connect(m_browse, &QToolButton::clicked, this, &DirectoryEdit::browseClicked);
    m_edit->installEventFilter(this);
}

bool DirectoryEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped, so Alt with the keypad's Down arrow still browses.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool browseKey = (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                           (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
    if (!browseKey)
        return false;
    Q_EMIT browseClicked();
    // The key is consumed, so the edit never sees it.
    return true;
}

QString DirectoryEdit::text() const
{
    return m_edit->text();
}

void DirectoryEdit::setText(const QString &text)
{
    m_edit->setText(text);
}
