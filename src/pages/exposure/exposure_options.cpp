/*
 * Fills the dialog from the settings it was given and writes them back in one assignment on OK.
 * The constructor maps the stored limits string to a combo entry, or to the path field when it
 * matches no shipped key, and accept maps the choices back. An own table must load before the
 * dialog closes; until then the caller's settings stay as they were.
 */
#include "pages/exposure/exposure_options.h"

#include "exposure/limits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace vidi::pages {

namespace {
// Each row holds the key stored in the settings, then the text shown; the row number is also the
// combo index.
const char* const kTables[][2] = {{"osha", "OSHA PEL (29 CFR 1910.1000)"},
                                  {"niosh", "NIOSH REL (Pocket Guide)"},
                                  {"eu", "EU indicative limits (Directives)"}};
// Equals the number of rows in kTables, because the own-table entry is added right after them; it
// has to grow when a row is added.
constexpr int kOwnTable = 3;
} // namespace

CExposureOptsDlg::CExposureOptsDlg(views::CExposureSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_table(new QComboBox), m_path(new QLineEdit), m_method(new QComboBox),
      m_briefScala(new QCheckBox("Reduce the TWA limit of shifts over 8 hours (Brief && Scala)")), m_gap(new QSpinBox)
{
    setWindowTitle("Exposure Report Options");
    for (const auto& table : kTables) m_table->addItem(table[1], QString(table[0]));
    m_table->addItem("Own table (file)...", QString());
    // With "niosh" stored the loop sets index to 1; a string that matches no key leaves 3 and is
    // then shown as the path.
    int index = kOwnTable;
    for (int i = 0; i < kOwnTable; ++i)
        if (QString::fromStdString(settings.limits) == kTables[i][0]) index = i;
    m_table->setCurrentIndex(index);
    if (index == kOwnTable) m_path->setText(QString::fromStdString(settings.limits));
    auto* browse = new QPushButton("Browse...");
    auto* own = new QHBoxLayout;
    own->addWidget(m_path, 1);
    own->addWidget(browse);
    const auto showOwn = [this, browse] {
        const bool on = m_table->currentIndex() == kOwnTable;
        m_path->setEnabled(on);
        browse->setEnabled(on);
    };
    // The combo is set before its signal is connected, so the first enabling is done by hand.
    showOwn();
    connect(m_table, qOverload<int>(&QComboBox::currentIndexChanged), this, showOwn);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Limit Table", m_path->text(), "Limit tables (*.csv);;All files (*)");
        if (!path.isEmpty()) m_path->setText(path);
    });
    m_method->addItem("8 hours: sum of value x time / 480 min (unsampled time counts as zero)");
    m_method->addItem("Sampled: sum of value x time / sampled time");
    m_method->setCurrentIndex(settings.method == exposure::TwaMethod::Sampled ? 1 : 0);
    m_briefScala->setChecked(settings.briefScala);
    // The range comes before setValue, as a spin box starts with 0 to 99 and would cut a gap of
    // 240 down to 99.
    m_gap->setRange(0, 100000);
    m_gap->setSuffix(" min");
    m_gap->setSpecialValueText("none (shifts end at power-on and settings changes)");
    m_gap->setValue(settings.shiftGapMinutes);

    auto* form = new QFormLayout;
    form->addRow("Limit table:", m_table);
    form->addRow("Own table:", own);
    form->addRow("TWA method:", m_method);
    form->addRow("", m_briefScala);
    form->addRow("Shift gap:", m_gap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CExposureOptsDlg::accept()
{
    views::CExposureSettings chosen;
    if (m_table->currentIndex() == kOwnTable) {
        chosen.limits = m_path->text().trimmed().toStdString();
        // The table is loaded just to check the file; the settings keep its path.
        const exposure::CLimitTableResult loaded = exposure::LoadLimitTable(chosen.limits);
        if (chosen.limits.empty() || !loaded.table) {
            QMessageBox::warning(this, windowTitle(),
                                 chosen.limits.empty() ? QString("Choose the file of your limit table.")
                                                       : QString::fromStdString(loaded.error));
            // Returning without QDialog::accept keeps the dialog open with the user's entries.
            return;
        }
    } else {
        chosen.limits = m_table->currentData().toString().toStdString();
    }
    // Index 1 means Sampled here and in the constructor, so the order of the two method entries
    // matters.
    chosen.method = m_method->currentIndex() == 1 ? exposure::TwaMethod::Sampled : exposure::TwaMethod::EightHour;
    chosen.briefScala = m_briefScala->isChecked();
    chosen.shiftGapMinutes = m_gap->value();
    m_settings = chosen;
    QDialog::accept();
}

} // namespace vidi::pages
