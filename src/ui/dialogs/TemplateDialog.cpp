#include "ui/dialogs/TemplateDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>

#include <cmath>

namespace {
// Controls whose caption must fit: the dialog widens for them.
bool hasCaption(ControlKind kind)
{
    return kind == ControlKind::Label || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton ||
        kind == ControlKind::PushButton || kind == ControlKind::DefPushButton;
}
}   // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent) : QDialog(parent)
{
    build(dialogTemplate);
}

void TemplateDialog::build(const DialogTemplate& t)
{
    // Base units the way dialog units are defined: the average width of the
    // alphabet and the height of the dialog font.
    const QFontMetrics metrics(font());
    const int alphabet = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX = 100 * std::max(1, (alphabet / 26 + 1) / 2);
    baseY = std::max(1, metrics.height());

    setWindowTitle(QString::fromStdString(t.caption));
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowCloseButtonHint;
    if (t.minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);

    std::vector<QWidget*> widgets;
    QWidget* previousFocusable = nullptr;
    QLabel* pendingBuddy = nullptr;
    QButtonGroup* radioGroup = nullptr;
    for (const ControlTemplate& c : t.controls) {
        QWidget* widget = createControl(c, radioGroup);
        widgets.push_back(widget);
        widget->setObjectName(QString::fromLatin1(c.name));
        // Tab reaches only tab stops; a click still focuses the rest. Options
        // of a group are reached as their group, as Qt does for exclusive ones.
        if (!(c.style & Style::TabStop) && c.kind != ControlKind::Label && c.kind != ControlKind::Icon &&
            c.kind != ControlKind::RadioButton)
            widget->setFocusPolicy(Qt::ClickFocus);
        // A fixed label names the control after it, as on the platform the
        // templates come from: its mnemonic reaches it, and a screen reader
        // speaks the label as the control's name. Labels the program writes
        // to (they have names) name nothing.
        if (auto* label = qobject_cast<QLabel*>(widget); label && c.name[0] == '\0' && !label->text().isEmpty())
            pendingBuddy = label;
        const bool focusable = c.kind != ControlKind::Label && c.kind != ControlKind::Icon;
        if (focusable) {
            if (pendingBuddy != nullptr) {
                pendingBuddy->setBuddy(widget);
                pendingBuddy = nullptr;
            }
            if (previousFocusable != nullptr)
                setTabOrder(previousFocusable, widget);
            previousFocusable = widget;
        }
    }

    // Templates were drawn for a narrower font than most desktops use: widen
    // the horizontal unit until every one-line caption fits its control, so
    // the layout keeps its proportions and nothing is clipped.
    double widen = 1.0;
    for (size_t i = 0; i < widgets.size(); ++i) {
        const ControlTemplate& c = t.controls[i];
        if (!hasCaption(c.kind) || c.cx <= 0)
            continue;
        const int available = mapDialogRect(0, 0, c.cx, 0).width();
        if (c.style & Style::WordWrap) {
            // Wide enough that the wrapped text needs no more lines than the
            // template's height holds.
            const int lines = mapDialogRect(0, 0, 0, c.cy).height();
            double factor = 1.0;
            while (factor < 2.0 && widgets[i]->heightForWidth(int(available * factor)) > lines)
                factor += 0.02;
            widen = std::max(widen, factor);
            continue;
        }
        const bool button = c.kind == ControlKind::PushButton || c.kind == ControlKind::DefPushButton;
        const int needed = button
            ? widgets[i]->fontMetrics().horizontalAdvance(QString::fromStdString(c.caption).remove('&')) + 12
            : widgets[i]->sizeHint().width();
        widen = std::max(widen, double(needed) / std::max(1, available));
    }
    baseX = static_cast<int>(std::ceil(baseX * std::min(widen, 2.0)));

    const QRect size = mapDialogRect(0, 0, t.cx, t.cy);
    setFixedSize(size.width(), size.height());
    for (size_t i = 0; i < widgets.size(); ++i) {
        const ControlTemplate& c = t.controls[i];
        QWidget* widget = widgets[i];
        QRect rect = mapDialogRect(c.x, c.y, c.cx, c.cy);
        // A combo box's template height includes its drop-down list; single
        // lines (check boxes, options, labels) get at least their natural
        // height, centred on the template's line.
        if (c.kind == ControlKind::ComboBox || c.kind == ControlKind::DropDownList) {
            rect.setHeight(widget->sizeHint().height());
        } else if ((hasCaption(c.kind) || c.kind == ControlKind::Edit) && !(c.style & Style::WordWrap)) {
            const int natural = widget->sizeHint().height();
            if (natural > rect.height())
                rect.adjust(0, -(natural - rect.height()) / 2, 0, (natural - rect.height() + 1) / 2);
        }
        widget->setGeometry(rect);
    }
}

QWidget* TemplateDialog::createControl(const ControlTemplate& c, QButtonGroup*& radioGroup)
{
    const QString caption = QString::fromStdString(c.caption);
    switch (c.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(caption, this);
        label->setWordWrap((c.style & Style::WordWrap) != 0);
        label->setAlignment(((c.style & Style::Right) ? Qt::AlignRight : Qt::AlignLeft) |
                            ((c.style & Style::WordWrap) ? Qt::AlignTop : Qt::AlignVCenter));
        return label;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(caption, this);
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(caption, this);
        if (radioGroup == nullptr || (c.style & Style::Group)) {
            radioGroup = new QButtonGroup(this);
            radioGroup->setExclusive(true);
        }
        radioGroup->addButton(radio);
        return radio;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(caption, this);
        // Enter presses the focused button; the default button takes it only
        // while the focus is on a control that is not a push button.
        button->setAutoDefault(true);
        button->setDefault(c.kind == ControlKind::DefPushButton);
        if (c.role == ButtonRole::Accept)
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        else if (c.role == ButtonRole::Reject)
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
        return button;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(caption, this);
        edit->setReadOnly((c.style & Style::ReadOnly) != 0);
        if (c.style & Style::Center)
            edit->setAlignment(Qt::AlignCenter);
        edit->setFrame((c.style & Style::Border) != 0);
        return edit;
    }
    case ControlKind::ComboBox:
    case ControlKind::DropDownList: {
        auto* combo = new QComboBox(this);
        combo->setEditable(c.kind == ControlKind::ComboBox);
        if (combo->isEditable())
            combo->setInsertPolicy(QComboBox::NoInsert);
        std::vector<std::string> entries = c.items;
        if (c.style & Style::Sorted)
            std::sort(entries.begin(), entries.end());
        for (const std::string& entry : entries)
            combo->addItem(QString::fromStdString(entry));
        combo->setCurrentIndex(-1);
        return combo;
    }
    case ControlKind::MultiLineEdit: {
        auto* edit = new QPlainTextEdit(caption, this);
        edit->setReadOnly((c.style & Style::ReadOnly) != 0);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return edit;
    }
    case ControlKind::ListView:
        return new QTableView(this);
    case ControlKind::ListBox:
        return new QListWidget(this);
    case ControlKind::Icon: {
        auto* icon = new QLabel(this);
        const int size = style()->pixelMetric(QStyle::PM_LargeIconSize);
        icon->setPixmap(QApplication::windowIcon().pixmap(size, size));
        return icon;
    }
    }
    return new QLabel(this);
}

QRect TemplateDialog::mapDialogRect(int x, int y, int cx, int cy) const
{
    // baseX is kept in hundredths of a pixel so that widening stays smooth.
    const auto h = [this](int units) { return static_cast<int>(int64_t{units} * baseX / 400); };
    return QRect(h(x), y * baseY / 8, h(x + cx) - h(x), cy * baseY / 8);
}

void TemplateDialog::missingControl(const char* name) const
{
    qFatal("%s has no control named \"%s\" of the type asked for", qPrintable(windowTitle()), name);
}

void TemplateDialog::attachControl(const char* name, QWidget* replacement)
{
    QWidget* original = find<QWidget>(name);
    replacement->setParent(this);
    replacement->setGeometry(original->geometry());
    replacement->setObjectName(original->objectName());
    replacement->setFocusPolicy(original->focusPolicy());
    // Take the original's place in the tab chain and as a label's buddy: first
    // after the control before it, then the one after it follows.
    // (Qt leaves the order alone for a widget that takes no focus at all, so
    // the neighbours are the nearest ones that do.)
    const auto takesFocus = [](QWidget* w) { return w->focusPolicy() != Qt::NoFocus; };
    QWidget* previous = original->previousInFocusChain();
    while (previous != this && !takesFocus(previous))
        previous = previous->previousInFocusChain();
    QWidget* next = original->nextInFocusChain();
    while (next != this && (original->isAncestorOf(next) || !takesFocus(next)))
        next = next->nextInFocusChain();
    if (previous != this)
        setTabOrder(previous, replacement);
    if (next != this)
        setTabOrder(replacement, next);
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == original)
            label->setBuddy(replacement);
    delete original;
}

void TemplateDialog::ensureInitialised()
{
    if (initialised)
        return;
    initialised = true;
    initDialog();
}

int TemplateDialog::run()
{
    endedEarly = false;
    ensureInitialised();
    if (endedEarly)
        return result();
    running = true;
    const int ended = exec();
    running = false;
    return ended;
}

void TemplateDialog::done(int result)
{
    // Ended by its own initialisation (a failure it reported): there is no
    // loop to leave yet, so RunModal must not start one.
    if (!running && !isVisible()) {
        endedEarly = true;
        setResult(result);
        return;
    }
    QDialog::done(result);
}

void TemplateDialog::showEvent(QShowEvent* event)
{
    ensureInitialised();
    if (!shown) {
        shown = true;
        if (!placed) {
            QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
            if (owner != nullptr && !owner->isVisible())
                owner = nullptr;   // an owner not yet shown has no place to centre on
            const QRect area =
                owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
            move(area.center() - rect().center());
        }
    }
    QDialog::showEvent(event);
}

void TemplateDialog::makeResizable(const std::vector<std::pair<const char*, unsigned>>& anchors)
{
    baseSize = size();
    for (const auto& [name, anchor] : anchors) {
        QWidget* control = find<QWidget>(name);
        anchored.push_back({control, control->geometry(), anchor});
    }
    setMinimumSize(baseSize);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(false);
}

void TemplateDialog::placeAnchoredControls()
{
    const int dx = std::max(0, width() - baseSize.width());
    const int dy = std::max(0, height() - baseSize.height());
    for (const AnchoredControl& a : anchored) {
        QRect r = a.base;
        if (a.anchor & FollowRight)
            r.translate(dx, 0);
        else if (a.anchor & FollowCentre)
            r.translate(dx / 2, 0);
        if (a.anchor & FollowBottom)
            r.translate(0, dy);
        if (a.anchor & GrowWide)
            r.setWidth(r.width() + dx);
        if (a.anchor & GrowTall)
            r.setHeight(r.height() + dy);
        a.control->setGeometry(r);
    }
}

void TemplateDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeAnchoredControls();
}

int listIndex(const QComboBox* list)
{
    return list->isEditable() ? list->findText(list->currentText(), Qt::MatchExactly) : list->currentIndex();
}

void setListIndex(QComboBox* list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    if (list->isEditable() && list->currentIndex() < 0)
        list->setEditText(QString());
}
