/*
 * Builds the General Options dialog from a settings object and hands back the edited values as a
 * new one. The check boxes are driven by tables that tie an object name to a settings field: the
 * constructor creates each box from its row, and Values finds it again by that name. OK runs
 * through accept, which keeps the dialog open while an entry is invalid; Cancel rejects directly.
 * The dialog changes neither the caller's settings nor any stored ones, so the caller has to fetch
 * Values.
 */
#include "shell/general_opts.h"

#include "fleet/register_location.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vidi::shell {

namespace {

// One row per check box: object name, text, field.
struct CCheckRow {
    // Links the box to its field when the values are read back, so it must be unique among the
    // dialog's check boxes: findChild returns just one match.
    const char* name;
    const char* text;
    // A pointer to member, so the same row serves to read the setting into the box and to write
    // the box into the setting.
    bool CSettings::*field;
};
// Not built by CheckGroup: the constructor places these two in the port box itself. Values reads
// them back like the others.
constexpr CCheckRow kTransferChecks[] = {
    {"fastTransfer", "Fast Transfer Mode", &CSettings::fastTransfer},
    {"tryAllPorts", "Search for COM Port", &CSettings::tryAllPorts},
};
constexpr CCheckRow kReadChecks[] = {
    {"newSession", "Session Data Log", &CSettings::newSession},
    {"newPeriodic", "Periodic Data Log", &CSettings::newPeriodic},
};
constexpr CCheckRow kDisplayChecks[] = {
    {"startMax", "Start Window Maximized", &CSettings::startMax},
    {"includeButtons", "Include Button Bar", &CSettings::includeButtons},
};
constexpr CCheckRow kQueryChecks[] = {
    {"autoDetect", "Instrument Auto-Detect", &CSettings::autoDetect},
    {"errorDetail", "Message Detail On Errors", &CSettings::errorDetail},
};

// The array is taken by reference so that its length N is deduced and the loop needs no separate
// count.
template <size_t N>
QGroupBox* CheckGroup(QWidget* parent, const char* title, const CCheckRow (&rows)[N], const CSettings& settings)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    for (const CCheckRow& row : rows) {
        auto* check = new QCheckBox(row.text, box);
        check->setObjectName(row.name);
        check->setChecked(settings.*row.field);
        layout->addWidget(check);
    }
    layout->addStretch(1);
    return box;
}

template <size_t N>
void ReadChecks(const CGeneralOpts& dialog, const CCheckRow (&rows)[N], CSettings& settings)
{
    // A name without a box leaves its field as it was in `settings`.
    for (const CCheckRow& row : rows)
        if (QCheckBox* check = dialog.Check(row.name)) settings.*row.field = check->isChecked();
}

} // namespace

// The copy in m_settings is the base for Values, so settings without a control here come back
// unchanged.
CGeneralOpts::CGeneralOpts(const CSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    setObjectName("generalOpts");
    setWindowTitle("General Options");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* portBox = new QGroupBox("Communications Port", this);
    auto* portGrid = new QGridLayout(portBox);
    m_ports = new QButtonGroup(this);
    for (int n = 1; n <= kPortCount; ++n) {
        auto* radio = new QRadioButton(QString("COM %1").arg(n), portBox);
        radio->setObjectName(QString("com%1").arg(n));
        // With a stored port outside 1 to kPortCount no button is checked, and Values then keeps
        // the stored number.
        radio->setChecked(settings.port == n);
        // The button id is the port number itself, so checkedId gives the port without any
        // conversion.
        m_ports->addButton(radio, n);
        portGrid->addWidget(radio, n - 1, 0);
#ifndef _WIN32
        // A reference to the array slot, so the next line stores the new field for Values; COM 1
        // uses slot 0.
        QLineEdit*& device = m_devices[size_t(n - 1)];
        device = new QLineEdit(QString::fromStdString(settings.DevicePath(n)), portBox);
        device->setObjectName(QString("device%1").arg(n));
        device->setToolTip(QString("Device of COM %1").arg(n));
        device->setMinimumWidth(150);
        portGrid->addWidget(device, n - 1, 1);
#endif
    }
    portGrid->setColumnStretch(1, 1);

    auto* fileBox = new QGroupBox("Default File Options", this);
    auto* fileGrid = new QGridLayout(fileBox);
    m_delimiter = new QLineEdit(QString::fromStdString(settings.delimiter), fileBox);
    m_delimiter->setObjectName("delimiter");
    // Also cuts a longer delimiter already in the field, since QLineEdit truncates its present
    // text to a new maximum.
    m_delimiter->setMaxLength(kMaxDelimiterLength);
    m_delimiter->setFixedWidth(m_delimiter->fontMetrics().horizontalAdvance("MMMM") + 12);
    m_path = new QLineEdit(QString::fromStdString(settings.defaultPath), fileBox);
    m_path->setObjectName("defaultPath");
    m_path->setMinimumWidth(260);
    auto* browse = new QPushButton("...", fileBox);
    browse->setObjectName("browse");
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance("...") + 24);
    connect(browse, &QPushButton::clicked, this, &CGeneralOpts::Browse);
    fileGrid->addWidget(new QLabel("Export File Delimiter", fileBox), 0, 0);
    fileGrid->addWidget(m_delimiter, 0, 1, Qt::AlignLeft);
    fileGrid->addWidget(new QLabel("Datafile Directory", fileBox), 1, 0);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    fileGrid->addLayout(pathRow, 1, 1);
    m_register = new QLineEdit(QString::fromStdString(settings.fleetRegister), fileBox);
    m_register->setObjectName("fleetRegister");
    // The placeholder shows what ChooseRegister gives for an empty choice. It is not part of the
    // field's text, so a field left blank is still stored as empty.
    m_register->setPlaceholderText(QString::fromStdString(fleet::ChooseRegister({})));
    m_register->setToolTip("A register file, or postgresql://user@host/database for a shared register "
                           "(the password goes in the PostgreSQL password file, never here)");
    fileGrid->addWidget(new QLabel("Fleet Register", fileBox), 2, 0);
    fileGrid->addWidget(m_register, 2, 1);
    fileGrid->setColumnStretch(1, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(portBox, 0, 0);
    grid->addWidget(CheckGroup(this, "Instrument Queries", kQueryChecks, settings), 0, 1);
    grid->addWidget(CheckGroup(this, "On New Connection Read", kReadChecks, settings), 1, 0);
    grid->addWidget(CheckGroup(this, "Default Display", kDisplayChecks, settings), 1, 1);
    // The two transfer options sit under the port list, as part of "Communications Port".
    int row = kPortCount;
    // The ports fill grid rows 0 to kPortCount - 1, so the first option lands on row kPortCount;
    // each spans the columns of both the radio buttons and the device fields.
    for (const CCheckRow& check : kTransferChecks) {
        auto* box = new QCheckBox(check.text, portBox);
        box->setObjectName(check.name);
        box->setChecked(settings.*check.field);
        portGrid->addWidget(box, row++, 0, 1, 2);
    }
    grid->addWidget(fileBox, 2, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGeneralOpts::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The window keeps to the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Searches all nested children, so the group box a check box sits in does not matter; an unknown
// name gives null.
QCheckBox* CGeneralOpts::Check(const char* name) const { return findChild<QCheckBox*>(name); }

void CGeneralOpts::Browse()
{
    const QString dir = QFileDialog::getExistingDirectory(this, "Select Default Data File Directory", m_path->text());
    // Cancel returns an empty string, which must not wipe the directory already entered.
    if (!dir.isEmpty()) m_path->setText(dir);
}

CSettings CGeneralOpts::Values() const
{
    // Can be called at any time, as it only reads the controls; it does no checking of its own,
    // which is the job of accept.
    CSettings s = m_settings;
    s.port = m_ports->checkedId() >= 1 ? m_ports->checkedId() : m_settings.port;
    // The list holds pointers to arrays, which must all have one type, so the four tables need the
    // same number of rows. A third row in only one of them would stop this line from compiling.
    for (const auto* rows : {&kTransferChecks, &kReadChecks, &kDisplayChecks, &kQueryChecks}) ReadChecks(*this, *rows, s);
    // Not trimmed, unlike the other texts, because a space or a tab can itself be the delimiter.
    s.delimiter = m_delimiter->text().toStdString();
    s.defaultPath = m_path->text().trimmed().toStdString();
    s.fleetRegister = m_register->text().trimmed().toStdString();
    // A blank device field keeps the stored device instead of clearing it. A field left untouched
    // is written back too, so the path DevicePath proposed becomes the stored one. The null test
    // covers Windows, where the constructor creates no device fields.
    for (int n = 1; n <= kPortCount; ++n)
        if (QLineEdit* device = m_devices[size_t(n - 1)]; device && !device->text().trimmed().isEmpty())
            s.portDevices[size_t(n - 1)] = device->text().trimmed().toStdString();
    return s;
}

void CGeneralOpts::accept()
{
    // Each failed check puts the focus on the field concerned and returns without calling
    // QDialog::accept, so the dialog stays open with the entries intact.
    if (m_delimiter->text().size() > kMaxDelimiterLength) {
        QMessageBox::warning(this, windowTitle(), QString("Please enter no more than %1 characters.").arg(kMaxDelimiterLength));
        m_delimiter->setFocus();
        return;
    }
    // Trimmed the same way as in Values, so the text checked is the text handed back. An empty
    // field is valid and skips the parser, and the parsed location is not kept: only success or
    // the error text matters here.
    if (const std::string where = m_register->text().trimmed().toStdString(); !where.empty()) {
        fleet::CRegisterLocation location;
        std::string error;
        if (!fleet::ParseRegisterLocation(where, location, error)) {
            QMessageBox::warning(this, windowTitle(), QString("Fleet Register: %1").arg(QString::fromStdString(error)));
            m_register->setFocus();
            return;
        }
    }
    QDialog::accept();
}

} // namespace vidi::shell
