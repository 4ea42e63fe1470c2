/*
 * Lays out the instrument options as a form and writes them to the instrument on Apply. The form
 * model m_form holds the state: Build makes a widget for each table row the model has, user input
 * goes into the model, and Show copies the model back to the widgets, so that one option can
 * enable or change another. Apply works from the model alone: it validates, asks about clearing
 * logs, then runs the write through the window's instrument side. Build must run before Show,
 * which walks the widgets Build has registered in m_widgets.
 */
#include "pages/options/options_page.h"

#include "data/string_table.h"
#include "pages/instrument_host.h"
#include "pages/messages.h"
#include "pages/options/range_validator.h"
#include "pages/write_report.h"
#include "views/instrument/options_write.h"
#include "views/page_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace vidi::pages {
namespace {

namespace ctl = settings::ctl;

enum class Kind { Edit, SpinEdit, Check, Radio, List };

// The boxes of the forms: 0 holds the identity, the others carry their titles.
const char* const kBoxTitles[] = {"", "Instrument Options", "Industrial Hygiene Display Screens", "Alarm Options",
                                  "Datalog Options", "Auto-Calibration", "Calibration Due"};

// One control of the form. `box` is an index into kBoxTitles, and `spin` is the id under which the
// arrows of a SpinEdit are registered; other kinds leave it 0.
struct CControlRow {
    int id;
    Kind kind;
    const char* text;
    int box;
    int column; // 0 left, 1 right (the full form)
    int spin = 0;
};

// The order of the rows is the order on screen: a box is created at its first row present in the
// form, and later rows of the same box are added below. The rows of one box should name the same
// column, since only the first one places it.
const CControlRow kRows[] = {
    {ctl::kId, Kind::SpinEdit, "ID:", 0, 0, ctl::kIdSpin},
    {ctl::kName, Kind::Edit, "Name:", 0, 0},
    {ctl::kBacklight, Kind::SpinEdit, "Display Backlight Time On (minutes):", 0, 0, ctl::kBacklightSpin},
    {ctl::kSynchClock, Kind::Check, "Synch Instrument Time to PC", 0, 0},
    {ctl::kOperatingBeep, Kind::Check, "Operating Beep", 1, 0},
    {ctl::kFreshAir, Kind::Check, "Fresh Air Setup", 1, 0},
    {ctl::kAltLanguages, Kind::Check, "Ask Alternate Languages", 1, 0},
    {ctl::kAutoconfigure, Kind::Check, "Sensors Autoconfigure", 1, 0},
    {ctl::kPeak, Kind::Check, "Peak", 2, 0},
    {ctl::kSTEL, Kind::Check, "STEL", 2, 0},
    {ctl::kTWA, Kind::Check, "TWA", 2, 0},
    {ctl::kDisableAlarms, Kind::Check, "Disable Alarms", 3, 0},
    {ctl::kShowAlarms, Kind::Check, "Show Alarms at Power On", 3, 0},
    {ctl::kPromptDisable, Kind::Check, "Prompt for Alarm Disable at Power On", 3, 0},
    {ctl::kClearPeriodic, Kind::Check, "Clear Periodic Datalog", 4, 1},
    {ctl::kClearSession, Kind::Check, "Clear Session Datalog", 4, 1},
    {ctl::kInterval, Kind::List, "Periodic Log Interval:", 4, 1},
    {ctl::kAverageReadings, Kind::Check, "Average Readings", 4, 1},
    {ctl::kPeakReadings, Kind::Check, "Peak Readings", 4, 1},
    {ctl::kDataTagging, Kind::Check, "Data Tagging Enable", 4, 1},
    {ctl::kAutoCalibration, Kind::Check, " Enable", 5, 1},
    {ctl::kSimpleCalibration, Kind::Radio, "Simple Calibration", 5, 1},
    {ctl::kFullCalibration, Kind::Radio, "Full Calibration", 5, 1},
    {ctl::kCalDue, Kind::Check, "Cal Due On/Off", 6, 1},
    {ctl::kDaysPerCal, Kind::Edit, "Days per Cal:", 6, 1},
};

// An edit with the up and down arrows of a spin control beside it: the arrows step the
// number within their range; the edit's validator refuses what cannot become one.
QWidget* MakeSpinEdit(QLineEdit* edit, int low, int high, QWidget*& arrows)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(edit);
    // Handed back to the caller apart from the edit, because the arrows have an id and an enabled
    // state of their own.
    arrows = new QWidget;
    auto* column = new QVBoxLayout(arrows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int step : {+1, -1}) {
        auto* b = new QToolButton;
        b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(16, 11);
        b->setAutoRepeat(true);
        QObject::connect(b, &QToolButton::clicked, edit, [edit, step, low, high] {
            bool ok = false;
            const int v = edit->text().trimmed().toInt(&ok);
            // In a range of 0 to 20, "20" with the up arrow gives 21 and is held at 20; empty or
            // unreadable text starts at 0, the low end.
            const int next = std::clamp(ok ? v + step : low, low, high);
            edit->setText(QString::number(next));
            // QLineEdit::setText does not emit textEdited, so it is emitted by hand; without it
            // the new number would show but never reach the model.
            emit edit->textEdited(edit->text());
        });
        column->addWidget(b);
    }
    row->addWidget(arrows);
    edit->setMaximumWidth(60);
    return box;
}

// "Days per Cal: " for the control of that row, to put before a message about it.
std::string FieldLabel(int id)
{
    // An id without a row gives an empty string, so the message then stands alone.
    for (const CControlRow& row : kRows)
        if (row.id == id) return std::string(row.text) + " ";
    return {};
}

} // namespace

COptionsPageWidget::COptionsPageWidget(IPageHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_form(host.Record(), views::COptionsForm::KindFor(host.Record().instrumentClass))
{
    setObjectName("page");
    setAutoFillBackground(true);
    Build();
    Show();
}

QWidget* COptionsPageWidget::ControlWidget(int id) const
{
    // Uses find and not operator[], which would add an empty entry for an unknown id and leave
    // Show with a null widget.
    auto it = m_widgets.find(id);
    return it == m_widgets.end() ? nullptr : it->second;
}

void COptionsPageWidget::Build()
{
    const bool full = m_form.FormKind() == views::COptionsForm::Kind::Full;
    std::map<int, QGroupBox*> boxes;
    std::map<int, QFormLayout*> forms;
    auto* columns = new QHBoxLayout;
    QVBoxLayout* column[2] = {new QVBoxLayout, new QVBoxLayout};
    for (const CControlRow& row : kRows) {
        // The model decides which controls its kind of form has; a box with no control present is
        // never created.
        if (!m_form.Has(row.id)) continue;
        if (!boxes.count(row.box)) {
            auto* box = new QGroupBox(kBoxTitles[row.box]);
            forms[row.box] = new QFormLayout(box);
            boxes[row.box] = box;
            // The short form stacks all its boxes in the left column, whatever the table says.
            column[full ? row.column : 0]->addWidget(box);
        }
        QFormLayout* form = forms[row.box];
        const int id = row.id;
        switch (row.kind) {
        case Kind::Edit:
        case Kind::SpinEdit: {
            // Empty for a control with no numeric range; such an edit gets no range validator and
            // no arrows.
            const std::optional<settings::COptionRange> range = settings::OptionRange(id);
            auto* edit = new QLineEdit;
            edit->setObjectName(QString("control%1").arg(id));
            if (id == ctl::kName) {
                // The instrument shows plain ASCII; Apply checks the length.
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[\\x20-\\x7E]*"), edit));
            } else if (range) {
                edit->setValidator(new CRangeValidator(static_cast<int>(range->low), static_cast<int>(range->high), edit));
            }
            // Typing changes the model but does not call Show, so the text and the cursor stay as
            // the user has them. The m_showing check keeps text that Show itself puts in from
            // being taken for input.
            connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                if (!m_showing) m_form.SetText(id, text.toStdString());
            });
            m_widgets[id] = edit;
            if (row.kind == Kind::SpinEdit && range) {
                QWidget* arrows = nullptr;
                form->addRow(row.text, MakeSpinEdit(edit, static_cast<int>(range->low), static_cast<int>(range->high), arrows));
                // Registered under the spin id, so Show can enable or disable the arrows by that
                // control's state.
                m_widgets[row.spin] = arrows;
            } else {
                edit->setMaximumWidth(id == ctl::kName ? 120 : 60);
                form->addRow(row.text, edit);
            }
            break;
        }
        case Kind::Check:
        case Kind::Radio: {
            QAbstractButton* b = row.kind == Kind::Check ? static_cast<QAbstractButton*>(new QCheckBox(row.text))
                                                         : new QRadioButton(row.text);
            b->setObjectName(QString("control%1").arg(id));
            // Exclusive among the buttons with the same parent, which for the two calibration
            // choices is their group box.
            if (row.kind == Kind::Radio) b->setAutoExclusive(true);
            // clicked comes from the user only; toggled would also fire on setChecked in Show and
            // bring its changes back as input.
            connect(b, &QAbstractButton::clicked, this, [this, id] { OnChecked(id); });
            m_widgets[id] = b;
            form->addRow(b);
            break;
        }
        case Kind::List: {
            auto* list = new QComboBox;
            list->setObjectName(QString("control%1").arg(id));
            // Items are added in index order because the position in the list is the interval
            // index the model takes and returns.
            for (int i = 0; i < settings::kIntervalCount; ++i) list->addItem(settings::IntervalText(i));
            // activated fires only on the user's choice, so setCurrentIndex in Show does not lead
            // back here.
            connect(list, &QComboBox::activated, this, [this](int index) {
                m_form.SelectInterval(index);
                Show();
            });
            m_widgets[id] = list;
            form->addRow(row.text, list);
            break;
        }
        }
    }
    for (QVBoxLayout* c : column) c->addStretch(1);
    columns->addLayout(column[0]);
    if (full) columns->addLayout(column[1]);
    columns->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* apply = new QPushButton("&Apply");
    auto* reset = new QPushButton("&Reset");
    apply->setObjectName("apply");
    reset->setObjectName("reset");
    connect(apply, &QPushButton::clicked, this, &COptionsPageWidget::Apply);
    connect(reset, &QPushButton::clicked, this, &COptionsPageWidget::Reset);
    buttons->addWidget(apply);
    buttons->addWidget(reset);
    buttons->addStretch(1);

    auto* title = new QLabel("Options");
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(title);
    outer->addLayout(columns);
    outer->addLayout(buttons);
    outer->addStretch(1);
}

void COptionsPageWidget::Show()
{
    m_showing = true;
    // The spin arrows are in this map too; they match none of the casts below and only get their
    // enabled state.
    for (const auto& [id, widget] : m_widgets) {
        const settings::CControlState& c = m_form.Control(id);
        widget->setEnabled(c.enabled);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // setText moves the cursor to the end and drops the selection and undo history, so it
            // is left out when the text is already right.
            if (edit->text().toStdString() != c.text) edit->setText(QString::fromStdString(c.text));
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Qt ignores unchecking the checked button of an exclusive group, so for the radio
            // buttons it is checking the other one that switches the choice.
            button->setChecked(c.checked);
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            list->setCurrentIndex(c.index);
        }
    }
    m_showing = false;
}

// Qt has already flipped the button when this runs. Auto-calibration and calibration due have
// click methods of their own in the model, the others pass on the button's new state, and Show
// then puts the model's view of it on all widgets.
void COptionsPageWidget::OnChecked(int id)
{
    auto* button = qobject_cast<QAbstractButton*>(m_widgets[id]);
    if (id == ctl::kAutoCalibration) m_form.ClickAutoCalibration();
    else if (id == ctl::kCalDue) m_form.ClickCalibrationDue();
    else m_form.SetChecked(id, button && button->isChecked());
    Show();
}

void COptionsPageWidget::Reset()
{
    m_form.Reset();
    Show();
}

// The checks and questions come before the transfer is run, so each early return among them leaves
// without starting a write.
void COptionsPageWidget::Apply()
{
    IMessages& messages = m_host.Messages();
    if (auto error = m_form.Validate()) {
        // Name the field before the message and put the cursor into it.
        const int id = m_form.InvalidControl().value_or(0);
        messages.Tell(FieldLabel(id) + *error, MsgIcon::Warning);
        if (QWidget* field = ControlWidget(id)) field->setFocus();
        return;
    }
    if (auto question = m_form.ClearQuestion()) {
        if (messages.Show(*question, MsgIcon::Warning, MsgButtons::YesNo) != MsgAnswer::Yes) {
            // The refusal is recorded in the model, which is why the widgets are refreshed. Apply
            // ends here, and the user has to press it again to write the remaining options.
            m_form.DeclineClear();
            Show();
            return;
        }
        // A log the document holds unsaved is offered to be saved first; Cancel writes nothing.
        if (auto offer = m_form.SaveBeforeClearQuestion(); offer && !m_host.OfferSave(*offer)) return;
    }
    // Null when the window has no instrument side; there is then nothing to write to.
    IInstrumentHost* link = InstrumentHostOf(m_host);
    if (!link) return;
    // Lives until the end of Apply, since both the success line and the failure message read from
    // it after the run.
    CInstOpDlg write(link->Link());
    write.options = views::OptionsWriteOf(m_form.Input());
    const RunResult result = link->RunOnInstrument(write);
    if (result == RunResult::Done) {
        // Only a completed write marks the document as modified and moves on to the General page;
        // after a failure the form stays with its entries.
        m_host.SetModified();
        m_host.ShowStatus(QString::fromStdString(WriteSuccessLine("Instrument options", write, m_host.Record())));
        m_host.PostCommand(views::kPageGeneral);
        return;
    }
    // The window has already told the user about this case, so no second message follows.
    if (result == RunResult::OtherInstrument) return;
    // The design's words, then what actually happened.
    messages.Tell(std::string(LoadString(ids::kErrorApplyingChanges)) + "\n\n" + WriteFailureDetail(result, write), MsgIcon::Warning);
}

// The command is not needed, but the parameter keeps the signature of PageWidgetMaker.
QWidget* MakeOptionsPage(int, IPageHost& host, QWidget* parent) { return new COptionsPageWidget(host, parent); }

} // namespace vidi::pages
