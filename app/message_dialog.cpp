/*
 * Builds the program's modal message dialog and the rules behind it: which buttons a dialog shows,
 * which of them Enter and Esc press, the title and captions, the text Ctrl+C copies and how the
 * message is wrapped. The free functions work only from the dialog kind and the button flags.
 * MessageDialogWindow's constructor calls them to lay out an optional icon, a wrapped label and
 * one row of equal-sized buttons. fitTitle then widens the label until the title fits the caption.
 * Each button ends the dialog with its own Desktop::Button value as the result code, so run
 * returns that value directly from exec.
 */
#include "app/message_dialog.h"

#include "platform/exe_identity.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The standard width of a dialog button (50 dialog units in the usual message font).
constexpr int kMinimumButtonWidth = 75;
constexpr int kIconSize = 32;

// Example: "Fer&mer" gives "Fermer" and "A&&B" gives "A&B". A lone "&" at the very end is dropped.
QString captionWithoutAccelerator(const QString &caption)
{
    // "&&" stands for one "&"; a single "&" only marks the next letter.
    QString plain;
    // The result is never longer than the caption, so one allocation is enough.
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                plain += u'&';
                ++i;
            }
            continue;
        }
        plain += caption.at(i);
    }
    return plain;
}

// Plain yields SP_CustomBase, but the constructor adds no icon for Plain, so that value is never
// drawn.
QStyle::StandardPixmap iconOf(Desktop::DialogKind kind)
{
    switch (kind) {
    case Desktop::DialogKind::Warning:
        return QStyle::SP_MessageBoxWarning;
    case Desktop::DialogKind::Error:
        return QStyle::SP_MessageBoxCritical;
    case Desktop::DialogKind::Information:
        return QStyle::SP_MessageBoxInformation;
    case Desktop::DialogKind::Confirmation:
        return QStyle::SP_MessageBoxQuestion;
    case Desktop::DialogKind::Plain:
        break;
    }
    return QStyle::SP_CustomBase;
}

// The primary screen can still be null when there is no screen at all, so callers check the
// result.
QScreen *screenFor(const QWidget *parent)
{
    if (parent && parent->screen())
        return parent->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

int titleWidthNeeded(const QString &title, const QFont &captionFont)
{
    // One caption height is the font height plus 8 pixels. Four of them leave room for the
    // caption's icon and buttons. Example: a 16-pixel font gives 24, so a title 200 pixels wide
    // needs 200 + 96 = 296.
    const int captionHeight = QFontMetrics(captionFont).height() + 8;
    return QFontMetrics(captionFont).horizontalAdvance(title) + 4 * captionHeight;
}

QString dialogKindTitle(Desktop::DialogKind kind)
{
    switch (kind) {
    case Desktop::DialogKind::Warning:
        return QStringLiteral("Avertissement");
    case Desktop::DialogKind::Error:
        return QStringLiteral("Erreur");
    case Desktop::DialogKind::Information:
        return QStringLiteral("Informations");
    case Desktop::DialogKind::Confirmation:
        return QStringLiteral("Confirmer");
    case Desktop::DialogKind::Plain:
        break;
    }
    // Plain falls through to the program's title.
    return platform::programTitle();
}

QString buttonCaption(Desktop::Button button)
{
    switch (button) {
    case Desktop::Button::Ok:
        return QStringLiteral("OK");
    case Desktop::Button::Cancel:
        return QStringLiteral("Annuler");
    case Desktop::Button::Close:
        return QStringLiteral("Fer&mer");
    case Desktop::Button::None:
        break;
    }
    // None has no caption and gets an empty string.
    return QString();
}

QList<Desktop::Button> dialogButtons(Desktop::Buttons buttons)
{
    QList<Desktop::Button> shown;
    // The order is fixed here, whatever order the flags were combined in.
    for (const auto button :
         {Desktop::Button::Ok, Desktop::Button::Cancel, Desktop::Button::Close}) {
        if (buttons & button)
            shown.append(button);
    }
    // Because of this fallback, the list is never empty.
    if (shown.isEmpty())
        shown.append(Desktop::Button::Ok);
    return shown;
}

Desktop::Button defaultButtonOf(Desktop::Buttons buttons, Desktop::Button requested)
{
    const auto shown = dialogButtons(buttons);
    // Example: with Cancel|Close and Ok requested, Ok is not shown, so the dialog has no default
    // button.
    if (requested != Desktop::Button::None && shown.contains(requested))
        return requested;
    return shown.contains(Desktop::Button::Ok) ? Desktop::Button::Ok : Desktop::Button::None;
}

Desktop::Button cancelButtonOf(Desktop::Buttons buttons)
{
    const auto shown = dialogButtons(buttons);
    if (shown.contains(Desktop::Button::Cancel))
        return Desktop::Button::Cancel;
    // Example: Ok|Close gives Ok, while Close alone gives None, so Esc does nothing in such a
    // dialog.
    return shown.contains(Desktop::Button::Ok) ? Desktop::Button::Ok : Desktop::Button::None;
}

Desktop::Button dismissResult(Desktop::Buttons buttons)
{
    const auto cancel = cancelButtonOf(buttons);
    // Example: a Close-only dialog has no cancel button, so dismissing it yields Cancel.
    return cancel != Desktop::Button::None ? cancel : Desktop::Button::Cancel;
}

QString messageDialogCopyText(const QString &title, const QString &text,
                              const QStringList &captions)
{
    // A rule is 27 dashes followed by CRLF.
    const QString rule = QString(27, u'-') + QStringLiteral("\r\n");
    QString buttonLine;
    for (const QString &caption : captions)
        buttonLine += captionWithoutAccelerator(caption) + QStringLiteral("   ");
    return rule + title + QStringLiteral("\r\n") + rule + text + QStringLiteral("\r\n") + rule +
           buttonLine + QStringLiteral("\r\n") + rule;
}

QString wrapMessageText(const QString &text, const QFont &font, int maxWidth)
{
    QString normalized = text;
    // CRLF must be replaced first; otherwise the next line would turn it into two line breaks,
    // that is, an extra empty line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString &paragraph : normalized.split(u'\n')) {
        // Each paragraph gets its own layout, so the message's own line breaks are kept as they
        // are.
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList paragraphLines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width never drops below one pixel, even when maxWidth is zero or negative.
            line.setLineWidth(std::max(maxWidth, 1));
            // Lines are cut from the paragraph by offset, so the blank at a break stays at the end
            // of the line and is trimmed below.
            paragraphLines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        // A paragraph that yields no line still keeps its place as an empty line, so blank lines
        // in the message survive.
        if (paragraphLines.isEmpty())
            paragraphLines.append(QString());
        // Blanks at the end of a line are not seen, and would widen the dialog.
        for (QString &line : paragraphLines) {
            while (!line.isEmpty() && line.back() == u' ')
                line.chop(1);
        }
        lines += paragraphLines;
    }
    return lines.join(u'\n');
}

MessageDialogWindow::MessageDialogWindow(const QString &text, Desktop::DialogKind kind,
                                         Desktop::Buttons buttons, Desktop::Button defaultButton,
                                         QWidget *parent)
    : QDialog(parent), m_title(dialogKindTitle(kind)), m_text(text),
      m_default(defaultButtonOf(buttons, defaultButton)), m_cancel(cancelButtonOf(buttons))
{
    // Only the title, system menu and close hints are set, so the caption offers no minimise or
    // maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(m_title);
    setModal(true);

    auto *content = new QHBoxLayout;
    if (kind != Desktop::DialogKind::Plain) {
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        const QIcon standard = style()->standardIcon(iconOf(kind), nullptr, this);
        // The pixmap is asked for at the widget's pixel ratio, so the 32-pixel icon stays sharp on
        // scaled screens.
        icon->setPixmap(standard.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
        icon->setFixedSize(kIconSize, kIconSize);
        content->addWidget(icon, 0, Qt::AlignTop);
        m_hasIcon = true;
    }
    auto *label = new QLabel(this);
    m_label = label;
    label->setObjectName(QStringLiteral("text"));
    // Names come from the file system: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    // The label is polished before its font is read, so the wrapping measures with the font the
    // label will draw in.
    label->ensurePolished();
    const QScreen *screen = screenFor(parent);
    // The text may take half the screen width, or 400 pixels when there is no screen.
    const int maxWidth = screen ? screen->geometry().width() / 2 : 400;
    label->setText(wrapMessageText(text, label->font(), maxWidth));
    content->addWidget(label, 1, Qt::AlignTop | Qt::AlignLeft);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (const auto which : dialogButtons(buttons)) {
        auto *button = new QPushButton(buttonCaption(which), this);
        // The "result" property carries the button's Desktop::Button value, and button() looks
        // buttons up by it.
        button->setObjectName(QStringLiteral("button%1").arg(int(which)));
        button->setProperty("result", int(which));
        // The result code is the enum's value, which run converts back to a Desktop::Button.
        connect(button, &QPushButton::clicked, this, [this, which] { done(int(which)); });
        row->addWidget(button);
        m_buttons.append(button);
    }
    row->addStretch(1);

    // Every button takes the widest size hint, and the width is at least 75. Example: hints 60 and
    // 90 wide make both 90; hints 60 and 60 make both 75.
    QSize buttonSize(kMinimumButtonWidth, 0);
    for (const QPushButton *button : std::as_const(m_buttons))
        buttonSize = buttonSize.expandedTo(button->sizeHint());
    for (QPushButton *button : std::as_const(m_buttons))
        button->setFixedSize(buttonSize);

    // button() returns null for None, and then no button is the default.
    if (QPushButton *button = this->button(m_default)) {
        button->setDefault(true);
        button->setFocus(Qt::OtherFocusReason);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(content);
    layout->addLayout(row);
    // With SetFixedSize the dialog keeps its layout's size hint, so the label minimum set by
    // fitTitle decides the width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    fitTitle();
}

void MessageDialogWindow::fitTitle()
{
    // The caption as window managers draw it: a bold face, a little larger than the
    // dialog's, with the caption's icon and close button beside the title.
    QFont captionFont = font();
    captionFont.setBold(true);
    // A font given in pixels has no point size, so its pixel size is scaled instead, with integer
    // rounding: 13 pixels become 15.
    if (captionFont.pixelSize() > 0)
        captionFont.setPixelSize(captionFont.pixelSize() * 6 / 5);
    else
        captionFont.setPointSizeF(captionFont.pointSizeF() * 1.2);
    const int needed = titleWidthNeeded(m_title, captionFont);
    // The old minimum is cleared first, so a shorter title passed to setTitle lets the dialog
    // shrink back.
    m_label->setMinimumWidth(0);
    layout()->invalidate();
    // Example: if 320 pixels are needed and the layout wants 280, the label's minimum becomes its
    // hint plus 40.
    const int shortBy = needed - layout()->totalSizeHint().width();
    if (shortBy > 0)
        m_label->setMinimumWidth(m_label->sizeHint().width() + shortBy);
    layout()->activate();
}

QPushButton *MessageDialogWindow::button(Desktop::Button which) const
{
    for (QPushButton *button : m_buttons) {
        // None never matches, even if some button carried the same value.
        if (button->property("result").toInt() == int(which) && which != Desktop::Button::None)
            return button;
    }
    return nullptr;
}

QString MessageDialogWindow::copyText() const
{
    QStringList captions;
    // The shown captions still carry "&"; messageDialogCopyText strips it.
    for (const QPushButton *button : m_buttons)
        captions.append(button->text());
    return messageDialogCopyText(m_title, m_text, captions);
}

void MessageDialogWindow::setTitle(const QString &title)
{
    m_title = title;
    setWindowTitle(title);
    fitTitle();
}

Desktop::Button MessageDialogWindow::run()
{
    // The result starts as Cancel's before the dialog runs.
    setResult(int(Desktop::Button::Cancel));
    centreOnScreen();
    return Desktop::Button(exec());
}

void MessageDialogWindow::reject()
{
    done(int(Desktop::Button::Cancel));
}

void MessageDialogWindow::keyPressEvent(QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The modifiers must be exactly Control, so Ctrl+Shift+C is passed on to QDialog.
    if (event->key() == Qt::Key_C && modifiers == Qt::ControlModifier) {
        QApplication::beep();
        QGuiApplication::clipboard()->setText(copyText());
        event->accept();
        return;
    }
    // Esc is accepted even when nothing is clicked, so QDialog's own Esc handling never runs.
    if (event->matches(QKeySequence::Cancel)) {
        // Esc presses the cancel button; a dialog without one ignores it.
        if (QPushButton *cancel = button(m_cancel))
            cancel->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageDialogWindow::centreOnScreen()
{
    // The layout is settled and the size adjusted before centring, so width() and height() are
    // final.
    layout()->activate();
    adjustSize();
    if (const QScreen *screen = screenFor(parentWidget())) {
        const QRect area = screen->availableGeometry();
        // The dialog is centred in the available area of its parent's screen, which leaves out the
        // desktop's panels.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}
