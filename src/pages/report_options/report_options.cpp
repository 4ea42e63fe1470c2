/*
 * Builds and runs the two modal dialogs that choose what the datalog reports show. Each dialog
 * fills its widgets when it is constructed and stores the choices in its accept() override, which
 * the Apply button reaches; Cancel ends in reject(), which stores nothing here. The session dialog
 * keeps its choices in a CSessionOptions model: a tick in the tree goes to the model, and the
 * states the model arrives at are then painted back over the whole tree. The m_syncing flag keeps
 * that painting from being taken for more clicks.
 */
#include "pages/report_options/report_options.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vidi::pages {
namespace {

// The box is created without a parent; the layout it is added to hands it to the dialog, which
// then deletes it. accept is virtual, so the connection made through QDialog::accept still runs
// the override of the dialog passed in.
QDialogButtonBox* ApplyCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox;
    QPushButton* apply = buttons->addButton("Apply", QDialogButtonBox::AcceptRole);
    apply->setDefault(true);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Unchecked leaves the switch and shares the final return, so a value outside the enum also shows
// as unchecked.
Qt::CheckState QtState(views::CheckState s)
{
    switch (s) {
    case views::CheckState::Checked: return Qt::Checked;
    case views::CheckState::Partial: return Qt::PartiallyChecked;
    case views::CheckState::Unchecked: break;
    }
    return Qt::Unchecked;
}

} // namespace

std::function<void(QDialog&)> dialogShown;

bool RunReportOptions(QDialog& dialog)
{
    // exec() blocks, so the hook is queued first and runs once the dialog's own event loop turns.
    // The dialog is the timer's context object, which drops the call if the dialog is destroyed
    // before then.
    if (dialogShown) QTimer::singleShot(0, &dialog, [&dialog] { dialogShown(dialog); });
    return dialog.exec() == QDialog::Accepted;
}

CPeriodicOptsDlg::CPeriodicOptsDlg(CSentrova& record, QWidget* parent)
    : QDialog(parent), m_record(record), m_atmospheric(new QCheckBox("Display Atmospheric Information"))
{
    setWindowTitle("Periodic Report Options");
    m_atmospheric->setChecked(record.displayAtmospheric);
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox("Report Items");
    (new QVBoxLayout(box))->addWidget(m_atmospheric);
    layout->addWidget(box);
    layout->addWidget(ApplyCancel(this));
}

// The record changes here and nowhere else in this dialog, before the base class closes it with
// the Accepted result that RunReportOptions tests.
void CPeriodicOptsDlg::accept()
{
    m_record.displayAtmospheric = m_atmospheric->isChecked();
    QDialog::accept();
}

CSessionOptsDlg::CSessionOptsDlg(CSentrova& record, QWidget* parent)
    : QDialog(parent), m_options(record), m_tree(new QTreeWidget)
{
    setWindowTitle("Session Report Options");
    m_tree->setColumnCount(1);
    m_tree->setHeaderLabels({views::CSessionOptions::kColumnHeading});
    m_tree->setMinimumSize(260, 300);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon session = style()->standardIcon(QStyle::SP_FileIcon);
    const auto& groups = m_options.Groups();
    for (size_t g = 0; g < groups.size(); ++g) {
        auto* group = new QTreeWidgetItem(m_tree, {QString::fromStdString(groups[g].text)});
        group->setIcon(0, closed);
        // Without the auto-tristate flag Qt does not work out a group's partial mark from its
        // children; the model decides it and ShowStates sets it.
        group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        for (const views::CSessionNode& node : groups[g].sessions) {
            auto* item = new QTreeWidgetItem(group, {QString::fromStdString(node.text)});
            item->setIcon(0, session);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        }
    }
    // The first painting comes before itemChanged is connected, so filling the tree reaches no
    // handler.
    ShowStates();
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // itemChanged fires for any change to an item, a new icon or a mark set by code included,
        // so changes made under m_syncing must be dropped here or ShowStates would call itself
        // through ClickCheck.
        if (m_syncing) return;
        QTreeWidgetItem* parent = item->parent();
        if (parent) ClickCheck(m_tree->indexOfTopLevelItem(parent), parent->indexOfChild(item));
        else ClickCheck(m_tree->indexOfTopLevelItem(item), -1);
    });
    // The icons are captured by value because the lambda outlives the constructor.
    auto folder = [this, closed, open](QTreeWidgetItem* item, bool expanded) {
        const int g = m_tree->indexOfTopLevelItem(item);
        // Only groups are top-level items; the index is -1 for a session.
        if (g < 0) return;
        m_options.SetExpanded(g, expanded);
        m_syncing = true;
        item->setIcon(0, expanded ? open : closed);
        m_syncing = false;
    };
    connect(m_tree, &QTreeWidget::itemExpanded, this, [folder](QTreeWidgetItem* i) { folder(i, true); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [folder](QTreeWidgetItem* i) { folder(i, false); });

    auto* items = new QGroupBox("Report Items");
    auto* itemsLayout = new QVBoxLayout(items);
    const char* const texts[3] = {"Events", "Gas Readings", "Atmospheric Readings"};
    // The order of texts, values and m_boxes is one contract with accept(), which reads the boxes
    // back by index.
    const bool values[3] = {m_options.events, m_options.gasReadings, m_options.atmosphericReadings};
    for (int i = 0; i < 3; ++i) {
        m_boxes[i] = new QCheckBox(texts[i]);
        m_boxes[i]->setChecked(values[i]);
        itemsLayout->addWidget(m_boxes[i]);
    }
    itemsLayout->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(items);
    right->addStretch(1);
    right->addWidget(ApplyCancel(this));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(right);
}

// One click can change the marks of other items too, so the whole tree is painted again from the
// model rather than just the clicked item.
void CSessionOptsDlg::ClickCheck(int group, int session)
{
    if (session < 0) m_options.ClickGroup(group);
    else m_options.ClickSession(group, session);
    ShowStates();
}

void CSessionOptsDlg::ShowStates()
{
    m_syncing = true;
    const auto& groups = m_options.Groups();
    for (int g = 0; g < m_tree->topLevelItemCount() && g < static_cast<int>(groups.size()); ++g) {
        QTreeWidgetItem* group = m_tree->topLevelItem(g);
        group->setCheckState(0, QtState(groups[static_cast<size_t>(g)].state));
        for (int s = 0; s < group->childCount(); ++s)
            group->child(s)->setCheckState(0, QtState(groups[static_cast<size_t>(g)].sessions[static_cast<size_t>(s)].state));
    }
    m_syncing = false;
}

void CSessionOptsDlg::accept()
{
    m_options.events = m_boxes[0]->isChecked();
    m_options.gasReadings = m_boxes[1]->isChecked();
    m_options.atmosphericReadings = m_boxes[2]->isChecked();
    // The three row choices must be in the model before Apply() stores it.
    m_options.Apply();
    QDialog::accept();
}

} // namespace vidi::pages
