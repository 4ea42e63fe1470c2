/*
 * Shows the log of an incomplete transfer as a two-level tree under a warning heading. The
 * constructor does all the work: it takes the heading from the transfer, then walks the lines in
 * order, starting a new branch or adding to the current one. The transfer is used only during
 * construction and is not kept.
 */
#include "shell/sensor_details.h"

#include "vidi/thread_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vidi::shell {

CSensorDetails::CSensorDetails(CThreadDlg& transfer, const QStringList& lines, QWidget* parent) : QDialog(parent)
{
    setObjectName("sensorDetails");
    setWindowTitle("Marovent - Message Data");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    heading->addWidget(picture);
    // Prefers the transfer's text and falls back on its caption when the text is empty. Text() is
    // dereferenced, so it must not return null.
    const QString what = QString::fromUtf8(*transfer.Text() ? transfer.Text() : transfer.Caption());
    heading->addWidget(new QLabel(QString("%1: the transfer did not read everything.").arg(what), this), 1);
    layout->addLayout(heading);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    if (lines.isEmpty()) {
        // An empty log still gets one line, so that the tree is not blank; which one depends on
        // whether the transfer was cancelled.
        new QTreeWidgetItem(m_tree, QStringList{transfer.IsCancelled() ? "The transfer was cancelled." : "No messages."});
    }
    // The link logs a failed step, then the status it ended with ("READ_TIMEOUT"): the
    // status shows as the step's branch.
    static const QRegularExpression kStatus("^([A-Z0-9_]+|Unknown)$");
    // The branch that status lines attach to; null until the first step has been added.
    QTreeWidgetItem* step = nullptr;
    for (const QString& line : lines) {
        // A status with no step before it becomes a top-level item itself. With "Reading clock",
        // "READ_TIMEOUT", "Reading log" the tree gets two branches, the first with one child.
        if (step && kStatus.match(line).hasMatch()) {
            new QTreeWidgetItem(step, QStringList{line});
            // Leaves step unchanged, so several statuses in a row all go under the same step.
            continue;
        }
        step = new QTreeWidgetItem(m_tree, QStringList{line});
        step->setIcon(0, icon);
    }
    // Has to follow the loop, since it expands only the items that exist by then.
    m_tree->expandAll();
    layout->addWidget(m_tree, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so pressing it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, 300);
}

} // namespace vidi::shell
